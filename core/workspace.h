#pragma once
// What the editing procedures of every subsystem work on: the shared state, the editor surface (the window around
// the editor) and the editing services (the project's operations a lower subsystem calls). The main window fills
// one Workspace with its own members; tests fill one with a recording surface and scripted services. The controls
// and hooks below them are what borehole entry and the drawing commands still reach directly.

#include "core/appstate.h"
#include "core/editresults.h"

#include <QStringList>
#include <functional>

class EditingServices;
class EditorSurface;
class QComboBox;
class QListWidget;
class QProgressBar;
class QTimer;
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

    RichTextBox* RichTextBox1 = nullptr; // the editor
    RichTextBox* RichTextBox4 = nullptr; // new-borehole template holder
    RichTextBox* RichTextBox5 = nullptr; // side panel
    QComboBox* Combo1 = nullptr; // part selector
    QComboBox* Combo2 = nullptr; // scratch list of layer depths
    QComboBox* Combo3 = nullptr; // field selector
    QListWidget* List3 = nullptr;
    QListWidget* List4 = nullptr;
    QListWidget* list5 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;
    QTimer* Timer8 = nullptr;
    QTimer* Timer9 = nullptr;
    QTimer* Timer10 = nullptr;

    // The current project path: empty for a project never saved.
    QString* projectPath = nullptr;

    // Operations of higher subsystems, wired by the main window. Each may be empty in a test that does not need it.
    std::function<CommitResult()> commitcurrentblock;

    // The recent-project list: the captions of the File menu's recent items, newest first ("1、" + path).
    QStringList* recentfiles = nullptr;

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
