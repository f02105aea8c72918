#pragma once
// The main window: it owns the state the whole program shares (`AppState`, the settings record, the correction
// tables) and the controls the other modules work with, under the names they know them by.

#include "cad/settingsrecord.h"
#include "platform/richtextbox.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "project/partmodel.h"
#include "tables/rodcorrection.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QTimer>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class RichTextEdit;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window is created hidden and runs its load handling at once, as the start-up expects.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    AppState state;
    cad::SettingsRecord settings;
    tables::RodCorrectionTables correctionTables;

    DptSeriesMemory dpt;

    // Controls.
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QComboBox* Combo1 = nullptr; // part selector
    QComboBox* Combo2 = nullptr; // scratch list of layer depths
    QComboBox* Combo3 = nullptr; // field selector
    QComboBox* Combo4 = nullptr; // side-panel mode
    QPlainTextEdit* Text1 = nullptr; // vertical field prompt
    QListWidget* List4 = nullptr;  // borehole list
    QListWidget* list5 = nullptr;  // borehole picker of the sections part
    QListWidget* List6 = nullptr;  // standard soil names of the hatch-deletion panel
    QListWidget* List3 = nullptr;  // the field labels
    QListWidget* chlist = nullptr;
    QListWidget* sjlist = nullptr;
    QListWidget* ytmclist = nullptr;
    QListWidget* dtmdlist = nullptr;
    QListWidget* dgzkytmclist = nullptr;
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
    QTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7, Timer8, Timer9, Timer10, Timer11, Timer12;

    // The menu item of that name (nullptr for an unknown name).
    QAction* menuItem(const QString& name) const { return m_menuItems.value(name); }
    const QHash<QString, QAction*>& menuItems() const { return m_menuItems; }

    // The current project path: empty for a project never saved.
    QString projectPath;

    // The part list with the committed part texts.
    PartModel parts{state};
    // This window's state and controls as the editing procedures reach them.
    Workspace workspace;

    // Shows the drawing options of `settings` in the menus' check marks and enabled states.
    void mirrorDrawingOptions();

    // The handlers the window system runs.
    void Form_Load();
    void Form_Resize();
    // True when the window may close.
    bool Form_Unload();
    void Form_DblClick();
    void Timer1_Timer();

    // Where each control stands now, in twips, as the layout rule left it.
    const QHash<QString, QRect>& placesInTwips() const { return m_places; }
    // The window's outer size in twips, as the layout rule measures it.
    QSize outerSizeInTwips() const;

    // Saves the project before the window closes; false when the save did not complete. Until project saving is
    // wired in, there is nothing that could save, and a "Yes" keeps the window open.
    std::function<bool()> saveproject;

signals:
    // The close handling has run to its end: the program is to end now.
    void programEnding();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildTimers();
    void fillWorkspace();
    void writeWelcomeText();
    void placeControls();
    void onMenuSwitch(const QString& name);
    void RichTextBox1_Change();

    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QWidget*> m_placed;
    QHash<QString, QRect> m_places;
    QWidget* m_surface = nullptr;
    bool m_shownOnce = false;
};
