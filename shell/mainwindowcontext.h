#pragma once
// The state the whole program shares (`AppState`, the settings record, the correction tables, the part list) and
// the main window's controls, under the names the other modules know them by. The main window owns them privately;
// it hands each menu command object (shell/*menu.h) its command context and the few controls that menu names, and
// tests reach them through one seam (testsupport/mainwindowaccess.h).

#include "settings/settingsrecord.h"
#include "platform/richtextbox.h"
#include "core/appstate.h"
#include "entry/phrasepanel.h"
#include "project/editingcore.h"
#include "project/partmodel.h"
#include "shell/editorpanelstate.h"
#include "tables/rodcorrection.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class RichTextEdit;
class GuideWindow;
class SymbolPalette;
struct ToolbarButton;
namespace cad {
class DrawingOptionsDialog;
class HatchLibraryDialog;
}

struct MainWindowContext {
    MainWindowContext();
    ~MainWindowContext();

    // The editing core owns the project being edited: the window reads the part list and the project's path from
    // it and changes the project through its operations; the report and table commands read the saved project
    // through it (projectsource).
    project::EditingCore editingCore;
    const AppState& state = editingCore.state();
    const project::PartModel& parts = editingCore.parts();
    // The current project path: empty for a project never saved.
    const QString& projectPath = editingCore.projectFile();

    settings::SettingsRecord settings;
    tables::RodCorrectionTables correctionTables;

    // The editor panel's own state: what the side panel remembers between the editor's keys and clicks, which the
    // phrase procedures are handed, and what the Edit menu and the guide keep.
    entry::PhrasePanelState phrasepanel;
    EditorPanelState editorpanel;

    // Controls.
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QComboBox* Combo1 = nullptr; // part selector
    QComboBox* Combo3 = nullptr; // field selector
    QComboBox* Combo4 = nullptr; // side-panel mode
    QPlainTextEdit* Text1 = nullptr; // vertical field prompt
    QListWidget* List4 = nullptr;  // borehole list
    QListWidget* list5 = nullptr;  // borehole picker of the sections part
    QListWidget* List6 = nullptr;  // standard soil names of the hatch-deletion panel
    RichTextBox RichTextBox1; // the editor
    RichTextBox RichTextBox2; // scratch document of the part loaders
    RichTextBox RichTextBox3; // template holder of the sections loader
    RichTextBox RichTextBox4; // new-borehole template holder
    RichTextBox RichTextBox5; // side panel
    RichTextEdit* editorView = nullptr;
    RichTextEdit* panelView = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* statusLine = nullptr; // on the progress bar: why the editor did not take what was typed
    QTimer Timer1, Timer2, Timer4, Timer5, Timer6, Timer7, Timer8, Timer9, Timer10, Timer11, Timer12;
    // The background recovery copy's beat (MainWindow::keepProjectAtProgramEnd).
    QTimer recoverycopytimer;
    // The process id of the CAD program the drawing and hatch commands started last: their follow-ups (Timer5,
    // Timer9, Timer10) address it.
    qint64 ReturnValue = 0;
    SymbolPalette* Form13 = nullptr; // the symbol palette, hidden until shown

    // Procedures of borehole entry that the window's field display and the editor's keys run. Each is empty until
    // the procedure is built (a test may put a spy in); an empty one is passed over.
    struct EntryProcedures {
        std::function<void()> showauxinputsection;
        std::function<void()> quickinsertauxitem;
        std::function<void()> insertlayer;
        std::function<void()> repeatundisturbedsampleline;
        std::function<void()> repeatdisturbedsampleline;
        std::function<void()> repeatrocksampleline;
        std::function<void()> repeatsptline;
        std::function<void()> repeatdptblowline;
        std::function<void()> repeatheavydptline;
        std::function<void()> repeatsectionholeline;
    };
    EntryProcedures entryprocedures;

    // The guide window of the operation guide, while it is open.
    QPointer<GuideWindow> Form4;

    // The editor surface over these controls, as the workspace reaches it.
    std::unique_ptr<EditorSurface> editorSurface;

    // A toolbar button hands its command here; the window runs it (runtoolbarcommand) unless a test records it
    // instead.
    std::function<void(const ToolbarButton& button)> toolbarcommand;

    // Saves the project before the window closes; false when the save did not complete.
    std::function<bool()> saveproject;

    // The hatch-pattern library window, modeless and one at a time.
    QPointer<cad::HatchLibraryDialog> Form11;
    // The combined drawing options: absent until a menu switch sets one of its boxes (it is then created hidden)
    // or `tjzhxx` opens it; closing it ends it.
    std::unique_ptr<cad::DrawingOptionsDialog> Form12;

    // The recent-project list, newest first: the captions of the items `runfilename` ("1、" + path).
    QStringList recentfiles;
    QList<QAction*> runfilename;
};
