#pragma once
// What the editing procedures of every subsystem work on: the shared state and the main window's boxes, selectors,
// lists and one-shot timers, under the names the procedures know them by. The main window fills one Workspace
// with its own members; tests can fill one with stand-alone controls. Procedures of a subsystem that need one of
// a higher subsystem call it through the hooks at the end, which the main window wires.

#include "core/appstate.h"
#include "core/editresults.h"

#include <QStringList>
#include <functional>

class EditingServices;
class EditorSurface;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QWidget;
class RichTextBox;
class PartModel;

namespace settings {
struct SettingsRecord;
}
namespace tables {
class RodCorrectionTables;
}

struct Workspace {
    AppState* state = nullptr;
    DptSeriesMemory* dpt = nullptr;
    PartModel* parts = nullptr; // the part list, the committed texts and the borehole lists
    settings::SettingsRecord* settings = nullptr;
    tables::RodCorrectionTables* correctionTables = nullptr;

    // The window around the editor, and the project's services to borehole entry.
    EditorSurface* surface = nullptr;
    EditingServices* services = nullptr;

    QWidget* window = nullptr; // the main window: caption and mouse pointer
    RichTextBox* RichTextBox1 = nullptr; // the editor
    RichTextBox* RichTextBox2 = nullptr; // scratch document of the part loaders
    RichTextBox* RichTextBox3 = nullptr; // template holder of the sections loader
    RichTextBox* RichTextBox4 = nullptr; // new-borehole template holder
    RichTextBox* RichTextBox5 = nullptr; // side panel
    QComboBox* Combo1 = nullptr; // part selector
    QComboBox* Combo2 = nullptr; // scratch list of layer depths
    QComboBox* Combo3 = nullptr; // field selector
    QComboBox* Combo4 = nullptr; // side-panel mode
    QPlainTextEdit* Text1 = nullptr;
    QListWidget* List3 = nullptr;
    QListWidget* List4 = nullptr;
    QListWidget* list5 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;
    QTimer* Timer6 = nullptr;
    QTimer* Timer7 = nullptr;
    QTimer* Timer8 = nullptr;
    QTimer* Timer9 = nullptr;
    QTimer* Timer10 = nullptr;
    QTimer* Timer11 = nullptr;
    QTimer* Timer12 = nullptr;

    // The current project path: empty for a project never saved.
    QString* projectPath = nullptr;

    // Operations of higher subsystems, wired by the main window. Each may be empty in a test that does not need it.
    std::function<CommitResult()> commitcurrentblock;
    std::function<void()> combo3click;
    // Settles a pending borehole copy before another part is opened (borehole entry).
    std::function<RegistrationResult()> commitnewborehole;

    // The recent-project list: the captions of the File menu's recent items, newest first ("1、" + path).
    QStringList* recentfiles = nullptr;
    // Runs after the project was written: the main window shows the new recent list and the option marks.
    std::function<void()> projectsaved;

    // Borehole entry's calls into the part list and the section cache, wired by the main window.
    // Appends a registered borehole at the end of the part list (which `Combo1`, `List4` and `list5` show),
    // selecting nothing; its part index.
    std::function<int(const QString& number)> appendborehole;
    // True in a continuous dynamic penetration project ("动探工程"), whose new boreholes start from its own template.
    std::function<bool()> isdptproject;
    // Writes the editor's document as the section-cache page of the open part (`savertfname`); false, the failure
    // reported, when it could not be written.
    std::function<bool()> savecachepage;
    // Brings part `index` into the editor as opening it does, without committing anything: the empty new-borehole
    // document, or a borehole's cache page when it has a committed text and its record otherwise; `savertfname` and
    // `combo1listindex` then name it. False, the failure reported and the open part unchanged, when it cannot.
    std::function<bool(int index)> loadpart;
};
