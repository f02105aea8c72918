#pragma once
// The main window: it owns the state the whole program shares and the controls the other modules work with
// (shell/mainwindowcontext.h), and runs its menus' commands by the names of their items (shell/commandregistry.h).
// Outside shell/ it is seen only as a window with menu items; tests reach its insides through
// testsupport/mainwindowaccess.h.

#include "platform/richtextbox.h"
#include "shell/commandcontext.h"
#include "shell/commandregistry.h"
#include "shell/mainwindowcontext.h"
#include "shell/toolbartable.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class QAction;

class MainWindow : public QMainWindow, private MainWindowContext {
    Q_OBJECT
public:
    // The window is created hidden and runs its load handling at once, as the start-up expects.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The menu item of that name (nullptr for an unknown name).
    QAction* menuItem(const QString& name) const { return m_menuItems.value(name); }
    const QHash<QString, QAction*>& menuItems() const { return m_menuItems; }
    // Runs the command of the menu item `id` as choosing the item does, whatever the item's enabled state; an item
    // without a command runs nothing.
    CommandOutcome runCommand(const QString& id) { return m_commands.run(id); }

    // A toolbar button as an action (its icon, tooltip and enabled state), nullptr for an index the toolbar lacks;
    // the number of the picture it shows now.
    QAction* toolbarAction(Toolbar toolbar, int index) const;
    int toolbarPicture(Toolbar toolbar, int index) const;

    // Where each control stands now, in twips, as the layout rule left it.
    const QHash<QString, QRect>& placesInTwips() const { return m_places; }
    // The window's outer size in twips, as the layout rule measures it.
    QSize outerSizeInTwips() const;

    // The open project's file: empty for a project never saved.
    const QString& projectFile() const { return projectPath; }

    // The start-up's work on the window: the correction tables read from their text copies; the settings read (what
    // was kept of a damaged file reported), shown in the menus' marks, and the symbol palette shown as they ask.
    void loadcorrectiontables();
    void loadsettings();

    // For the program whose window this is: when a signal ends it (runfiles::endOnSignals) or the desktop session
    // ends without letting it ask, the changed project is kept in its recovery copy (project/recovery.h); a session
    // that lets it ask asks as 退出 does, and a Cancel keeps the session.
    void keepProjectAtProgramEnd();
    // What the end of the desktop session does: with `mayAsk`, asks as 退出 does and says whether the session may
    // end (false: the user cancelled, or a save he asked for did not complete); without, keeps the changed project
    // in its recovery copy and lets it end.
    bool sessionEnding(bool mayAsk);
    // The changed project kept in its recovery copy now, nothing asked.
    void keepchangedproject(project::recovery::Occasion occasion);
    // The start's offer of the recovery copies the last runs kept: each still there is offered in turn, until one is
    // recovered.
    void offerrecoverycopies();

signals:
    // The close handling has run to its end: the program is to end now.
    void programEnding();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests reach the state and the controls through this one seam.
    friend struct MainWindowTestAccess;
    // Each menu's commands, registered by their items' names; each menu sees its command context and the few
    // controls it names, never the window.
    std::vector<std::shared_ptr<void>> m_menus;
    void buildMenuCommands();

    CommandRegistry m_commands;
    // What a menu's commands work with.
    CommandContext commandContext();
    // Offers a registered item in the menu bar and runs its command from the registry when it is chosen.
    void offerCommand(const QString& id);
    // The toolbar buttons that stand for their menu items follow those items.
    void connectCommands();

    // The field selector (shell/fieldselector.cpp). It shows the editing core's field: fieldshown brings the
    // selector, the prompt, the sections' borehole picker and the phrase panel to a new field the core shows. The
    // user's pick from its list gives the core the field and runs the field jump.
    void fieldshown(const QString& field);
    void Combo3_Click();

    // The editor's key rules (shell/editorkeyrules.cpp): labels and lines survive editing, the caret passes over
    // labels, and no key reaches the system clipboard.
    void RichTextBox1_GotFocus();
    void RichTextBox1_LostFocus();
    void RichTextBox1_KeyDown(RichTextBox::KeyEvent& event);
    void RichTextBox1_KeyPress(RichTextBox::KeyPressEvent& event);
    void RichTextBox1_KeyUp(RichTextBox::KeyEvent& event);
    // An edit the editor refused says why in the status line, until the text changes or another part opens.
    void RichTextBox1_EditRefused(RichTextBox::Refusal why);
    void showStatus(const QString& text);
    // The editor's mouse and dragging (shell/editormouse.cpp): a press on a label selects the value line below it;
    // a release keeps the selection within one value line and off the labels, offers the Edit menu's commands,
    // settles a pending new borehole and tells the field tracking where the caret is; dragged text goes to the
    // program's own clipboard, and a drop onto a label is refused before anything moves. A release over the field
    // prompt gives the editor the focus back.
    void RichTextBox1_MouseDown(const RichTextBox::MouseEvent& event);
    void RichTextBox1_MouseUp(const RichTextBox::MouseEvent& event);
    void RichTextBox1_OLEStartDrag();
    void Text1_MouseUp();

    // The phrase panel (shell/phrasepanelcommands.cpp): the mode selector, the timers of the mode selector and of
    // the lithology pick, and the panel's keys and mouse.
    void Combo4_Click();
    void Timer8_Timer();
    void Timer11_Timer();
    void RichTextBox5_KeyDown(RichTextBox::KeyEvent& event);
    void RichTextBox5_KeyPress(RichTextBox::KeyPressEvent& event);
    // Key release and mouse release in the panel do the same: its selection, cut to its first line, is offered to
    // the Edit menu.
    void RichTextBox5_MouseUp();

    // The end of the program, asking first when the project has changed (shell/newproject.cpp).
    void exitproject();

    // Shows the symbol palette as start-up does; shows or hides it for its switch, keeping the setting and the
    // palette button's picture with it.
    void showsymbolpalette();
    void switchsymbolpalette(bool shown);

    // Shows the drawing options of `settings` in the menus' check marks and enabled states.
    void mirrorDrawingOptions();

    // The handlers the window system runs.
    void Form_Load();
    void Form_Resize();
    // True when the window may close.
    bool Form_Unload();
    // The project's changes saved or given up as the user answers, then the phrase panel's: false when he
    // cancelled, or a save he asked for did not complete.
    bool settlechanges();
    // The place the window had when the program last ended, when it fits on a screen; the layout's first size
    // otherwise. The window's place is kept as it closes.
    void restorePlacement();
    void keepPlacement();
    void Form_DblClick();
    void Timer1_Timer();

    // Part switching (shell/partswitching.cpp). Choosing a part in the part selector, or assigning its index from
    // code, runs Combo1_Click at once, which has the editing core switch to the part chosen (switchpart, which says
    // what became of the switch; `commitOpenPart` false leaves the open part uncommitted, for a part about to go);
    // the borehole list is a second way to choose a borehole. The timers give the field selector and the focus back once the event
    // that armed them has finished.
    void Combo1_Click();
    SwitchResult switchpart(int k, bool commitOpenPart = true);
    void List4_Click();
    void List4_MouseUp();
    void Timer4_Timer();
    void Timer6_Timer();
    void Timer7_Timer();
    void Timer12_Timer();

    // Field navigation (shell/fieldnavigation.cpp): a field picked in the field selector's list or from the
    // Input-option menu takes the caret to the field's first value line in the open borehole; on the overview or
    // the sections nothing moves and the selector goes back to the part's name (Timer7).
    void combo3click();

    // Enter in the editor (shell/editorkeys.cpp): it never types a line break; it settles a pending borehole,
    // runs the entry procedure of the field (a new borehole's depths: enternewborehole) or moves to the next
    // value, and leaves the value there selected.
    void RichTextBox1_EnterKey(RichTextBox::KeyPressEvent& event);

    // The sections' borehole picker beside the editor (shell/structurecommands.cpp).
    void list5_Click();

    // The two toolbars (shell/toolbars.cpp), built from shell/toolbartable.h. A click on button `index` (from 1)
    // hands the button to `toolbarcommand`; a disabled button and one without a command do nothing.
    void Toolbar1_ButtonClick(int index);
    void Toolbar2_ButtonClick(int index);
    void runtoolbarcommand(const ToolbarButton& button);

    // The File menu's recent projects (shell/filecommands.cpp). A recent project of the File menu, by its place in the list (0 the newest).
    void runfilename_Click(int index);
    // Asks `question` (Yes, No, Cancel; `title` empty for the application's) when the project has changed, and
    // saves on Yes. True when the asking command may go on: "No", or "Yes" and the project was saved. Cancel, and a
    // Yes whose save did not complete, keep the project as it is.
    bool savechangesfirst(const QString& question, const QString& title = {});
    // Reads the recent-project list into the File menu (the window's load does it first).
    void loadrecentfiles();
    // Shows `recentfiles` as the recent items `runfilename` after the separator `runsep`.
    void showrecentfiles();

    void buildControls();
    void buildMenus();
    void buildTimers();
    void fillWorkspace();
    void writeWelcomeText();
    void placeControls();
    // The side panel's focus and selection flags, which route the Edit menu's commands.
    void wireSelectionFlags();
    // Part switching's connections, the selectors' mirror of the part list and their key handling.
    void setupPartSwitching();
    // The window shows what the editing core announces: the open part in the selectors, the commands that act on
    // it enabled, the others disabled (their toolbar buttons too), and the core's caption as the window's title.
    void mirrorEditingCore();
    void showOpenPartInSelectors();
    // What the editor takes on the empty line after the open part's last value.
    void keepTrailingLineOfOpenPart();
    void enableCommandsForOpenPart();
    // The Enter key of borehole entry.
    void wireBoreholeEntry();
    // The entry procedures and the borehole picker.
    void wireStructureCommands();
    // The borehole moves' common guard: a borehole shown and selected in the borehole list; its part index.
    std::optional<int> movableborehole(bool checkPart = true) const;
    // The part check of the borehole moves and the deletion: a borehole's field is shown, not the new-borehole
    // entry, the overview or the sections.
    bool boreholepartshown() const;
    // The open borehole changes places with the one above it; `checkPart` false leaves out the part check.
    void moveboreholeup(bool checkPart);
    // The recent-project list and the save the close handling runs.
    void wireFileCommands();
    // The timers that complete the CAD program's commands.
    void wireDrawingCommands();
    // What the CAD commands and their follow-ups work with.
    cad::CadContext cadcontext();
    QAction* m_runsep = nullptr;
    // The field selector's handlers, the side panel's first fill and the editor's key rules.
    void setupFieldSelector();
    bool fillsidepanel();
    // The phrase panel's wiring; its protection (the state flag and the box's refusal of user edits) set together;
    // the panel written to the system phrase file, a failure reported.
    void wirePhrasePanel();
    void setpanelprotect(bool on);
    bool savephrasestosystemfile();
    // Before the program ends: phrases edited in the panel and not yet in a file are saved to the system phrase
    // file, or given up, as the user answers. False when he cancelled or the save failed: the program stays.
    bool savephraseeditsfirst();
    void setupEditorKeyRules();
    void wireEditorMouse();
    // The Edit menu's items follow a selection made with the mouse or the keyboard.
    void followEditorSelection();
    // New project of either kind (`kind` "动探工程" or empty), with the caption `caption` asks for: true when the new
    // project is open; false when the question was cancelled or a template could not be read.
    bool newproject(const QString& kind,
                    project::EditingCore::UnnamedCaption caption = project::EditingCore::UnnamedCaption::OfKind);
    void buildToolbars();
    void toolbarclick(Toolbar toolbar, int index);
    // The main toolbar's whole-borehole copy and the entry toolbar's palette switch; the palette button's picture.
    void toolbarcopyborehole();
    void toolbarpaletteswitch();
    void setpalettebuttonpicture(int picture);

    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QWidget*> m_placed;
    QHash<QString, QRect> m_places;
    QWidget* m_surface = nullptr;
    bool m_shownOnce = false;
};
