#include "shell/mainwindow.h"
#include "shell/mainwindowsurface.h"

#include "cad/drawingoptionsdialog.h"
#include "cad/hatchlibrarydialog.h"
#include "consult/pellideskwindow.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "platform/crlf.h"

#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "platform/runfiles.h"
#include "entry/registration.h"
#include "project/committing.h"
#include "project/recovery.h"
#include "project/sectioncache.h"
#include "shell/drawingmenu.h"
#include "shell/editmenu.h"
#include "shell/filemenu.h"
#include "shell/helpmenu.h"
#include "shell/inputmenu.h"
#include "shell/knowledgebasemenu.h"
#include "shell/layoutrule.h"
#include "platform/commandlog.h"
#include "shell/windowplacement.h"
#include "shell/menutable.h"
#include "shell/modifymenu.h"
#include "shell/reportmenu.h"
#include "shell/symbolpalette.h"
#include "shell/systemdatamenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSessionManager>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    buildMenus();
    buildToolbars();
    buildTimers();
    fillWorkspace();
    wireFileCommands();
    wireDrawingCommands();
    Form_Load();
    setupPartSwitching();
    setupFieldSelector();
    setupEditorKeyRules();
    wireEditorMouse();
    wirePhrasePanel();
    wireBoreholeEntry();
    wireStructureCommands();
    buildMenuCommands();
    connectCommands();
    mirrorEditingCore();
    restorePlacement();
}

MainWindowContext::MainWindowContext() = default;
MainWindowContext::~MainWindowContext() = default;

CommandContext MainWindow::commandContext()
{
    return CommandContext{
        editingCore,
        *editorSurface,
        settings,
        recentfiles,
        ReturnValue,
        [this] { return !List4->isHidden(); },
        [this] {
            const int row = List4->currentRow();
            return row < 0 ? -1 : row + int(project::PartModel::firstBoreholeIndex);
        },
        [this](const QString& name) { return menuItem(name); },
        *this};
}

void MainWindow::buildMenuCommands()
{
    // Each menu's command object offers its items as it registers them.
    m_commands.whenAdded([this](const QString& id) { offerCommand(id); });
    const CommandContext context = commandContext();
    m_menus.push_back(std::make_shared<FileMenu>(
        context,
        FileMenu::Window{[this](const QString& question) { return savechangesfirst(question); },
                         [this](const QString& kind) { return newproject(kind); }, [this] { exitproject(); }},
        m_commands));
    m_menus.push_back(std::make_shared<EditMenu>(
        context, EditMenu::Window{editorpanel, *List4, [this](bool shown) { switchsymbolpalette(shown); }},
        m_commands));
    m_menus.push_back(std::make_shared<InputMenu>(
        context,
        InputMenu::Window{[this](int index) { Combo1->setCurrentIndex(index); }, [this] { combo3click(); }},
        m_commands));
    m_menus.push_back(std::make_shared<ModifyMenu>(context, m_commands));
    m_menus.push_back(std::make_shared<ReportMenu>(context, m_commands));
    m_menus.push_back(std::make_shared<DrawingMenu>(
        context, DrawingMenu::Window{[this] { mirrorDrawingOptions(); }, Form12}, m_commands));
    m_menus.push_back(std::make_shared<SystemDataMenu>(
        context,
        SystemDataMenu::Window{editorpanel, phrasepanel, *Combo4, [this](bool on) { setpanelprotect(on); },
                               [this] { return savephrasestosystemfile(); }, *List6, *Command7, *Command8, *list5,
                               Form11},
        m_commands));
    m_menus.push_back(std::make_shared<HelpMenu>(
        context,
        HelpMenu::Window{editorpanel, phrasepanel, *panelView, *Combo4, *Image1, *Command1, *Command2, *Command3,
                         *List6, *Command7, *Command8, *list5, Form4},
        m_commands));
    m_menus.push_back(std::make_shared<KnowledgeBaseMenu>(context, m_commands));
    m_commands.whenAdded({});
}

void MainWindow::offerCommand(const QString& id)
{
    QAction* item = menuItem(id);
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this, id] { m_commands.run(id); });
}

void MainWindow::connectCommands()
{
    // The help button is its menu item: it is offered exactly while the item is, and choosing it chooses the item.
    for (Toolbar which : {Toolbar::Main, Toolbar::Entry}) {
        for (const ToolbarButton& button : toolbarTable(which)) {
            if (!button.enabled || !button.command || !runsAsMenuItem(button))
                continue;
            QAction* action = toolbarAction(which, button.index);
            QAction* item = menuItem(QString::fromLatin1(button.command));
            action->setEnabled(item && item->isEnabled());
            if (item)
                connect(item, &QAction::changed, action, [action, item] { action->setEnabled(item->isEnabled()); });
        }
    }
}

MainWindow::~MainWindow()
{
    // The library window has no owner; it does not outlive the window whose settings it changes.
    delete Form11;
}

void MainWindow::buildControls()
{
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("Form1Surface"));
    m_surface->installEventFilter(this);
    setCentralWidget(m_surface);

    auto place = [this](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        m_placed.insert(QString::fromLatin1(name), w);
    };

    Toolbar1 = new QToolBar(m_surface);
    place(Toolbar1, "Toolbar1");
    Toolbar2 = new QToolBar(m_surface);
    place(Toolbar2, "Toolbar2");

    Combo1 = new QComboBox(m_surface);
    place(Combo1, "Combo1");
    Combo3 = new QComboBox(m_surface);
    place(Combo3, "Combo3");
    Combo3->setEditable(true);
    // The fields a borehole's caret can stand in; the series' type and the overview's name are no choice of their own.
    for (const fieldlabels::FieldLabel& field : fieldlabels::all())
        if (field.label != fieldlabels::label(fieldlabels::Series)
            && field.label != fieldlabels::label(fieldlabels::ProjectName))
            Combo3->addItem(field.category);
    Combo3->setEditText(editingCore.currentField());
    Combo4 = new QComboBox(m_surface);
    place(Combo4, "Combo4");
    Combo4->setEditable(true);
    Combo4->addItems({QStringLiteral("辅助输入数据显示"), QStringLiteral("辅助输入数据编辑"),
                      QStringLiteral("辅助输入数据保存")});

    Text1 = new QPlainTextEdit(m_surface);
    place(Text1, "Text1");
    Text1->setReadOnly(true);
    List4 = new QListWidget(m_surface);
    place(List4, "List4");
    List4->hide();

    editorView = new RichTextEdit(RichTextBox1, m_surface);
    place(editorView, "RichTextBox1");
    panelView = new RichTextEdit(RichTextBox5, m_surface);
    place(panelView, "RichTextBox5");
    // The core raises the change flag; the editor only tells it.
    connect(&RichTextBox1, &RichTextBox::change, this, [this] { editingCore.editorchanged(); });

    Image1 = new QLabel(m_surface);
    place(Image1, "Image1");
    Image1->setScaledContents(true);
    Image1->lower();

    list5 = new QListWidget(m_surface);
    place(list5, "list5");
    list5->hide();
    List6 = new QListWidget(m_surface);
    place(List6, "List6");
    List6->hide();

    const struct {
        QPushButton** button;
        const char* name;
        const char16_t* caption;
    } buttons[] = {
        {&Command1, "Command1", u"前进"}, {&Command2, "Command2", u"后退"}, {&Command3, "Command3", u"退出"},
        {&Command4, "Command4", u"前进"}, {&Command5, "Command5", u"后退"}, {&Command6, "Command6", u"退出"},
        {&Command7, "Command7", u"删 除"}, {&Command8, "Command8", u"退 出"},
    };
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf16(b.caption), m_surface);
        place(*b.button, b.name);
        (*b.button)->hide();
    }

    Label1 = new QLabel(QStringLiteral("运行状态"), m_surface);
    place(Label1, "Label1");
    ProgressBar1 = new QProgressBar(m_surface);
    place(ProgressBar1, "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    // The status line beside "运行状态" is the bar's own row: a message stands on the bar while it is empty.
    statusLine = new QLabel(ProgressBar1);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    auto* statusRow = new QHBoxLayout(ProgressBar1);
    statusRow->setContentsMargins(6, 0, 6, 0);
    statusRow->addWidget(statusLine);

    m_places = layoutrule::designedPlaces();
    // The window was designed for a client area of 11880 x 6570 twips.
    const double perPixel = layoutrule::twipsPerPixel(logicalDpiX());
    resize(int(11880 / perPixel), int(6570 / perPixel) + menuBar()->sizeHint().height());
}

void MainWindow::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : mainMenuTable()) {
        const QString name = QString::fromLatin1(entry.name);
        const QString caption = QString::fromUtf16(entry.caption);
        if (!entry.parent) {
            QMenu* menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            m_menuItems.insert(name, menu->menuAction());
            continue;
        }
        QMenu* parentMenu = menus.value(QString::fromLatin1(entry.parent));
        if (name == QLatin1String("-")) {
            parentMenu->addSeparator();
            continue;
        }
        // An item that heads a submenu is a menu of its own.
        const bool headsSubmenu = std::any_of(mainMenuTable().begin(), mainMenuTable().end(), [&](const MenuEntry& e) {
            return e.parent && name == QLatin1String(e.parent);
        });
        QAction* action = nullptr;
        if (headsSubmenu) {
            QMenu* submenu = parentMenu->addMenu(caption);
            submenu->setObjectName(name);
            menus.insert(name, submenu);
            action = submenu->menuAction();
        } else {
            action = parentMenu->addAction(caption);
            if (*entry.shortcut) {
                action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
                // The editor hands these keys to the window before it acts on them itself.
                action->setShortcutContext(Qt::WindowShortcut);
            }
            action->setCheckable(entry.checkable);
            // Commands arrive one by one as the program grows; until then an item is shown but not offered.
            action->setEnabled(false);
        }
        action->setObjectName(name);
        m_menuItems.insert(name, action);
    }

    // The mark-only items of the automatic-function menu.
    for (const char* name : {"mnuautodpm", "mnuautopmbzt", "mnuautoczl", "mnuautomzl", "mnuautozzt", "mnuautofc",
                             "mnuautopmt"}) {
        QAction* a = menuItem(QString::fromLatin1(name));
        a->setEnabled(true);
        a->setChecked(true);
    }
    menuItem(QStringLiteral("mnuautooption"))->setEnabled(true);
    wireSelectionFlags();
    // The check marks as laid out; start-up then sets them from the settings.
    for (const settings::FlagMirror& mirror : settings::flagMirrors())
        if (QAction* a = menuItem(QString::fromLatin1(mirror.menuItem)))
            a->setChecked(QLatin1String(mirror.menuItem) != QLatin1String("pmlx"));
}

void MainWindow::fillWorkspace()
{
    editorSurface = std::make_unique<MainWindowSurface>(
        static_cast<MainWindowContext&>(*this), [this](const QString& field) { fieldshown(field); },
        [this] {
            showrecentfiles();
            mirrorDrawingOptions();
        });
    editingCore.attachwindow(*editorSurface, settings, correctionTables, recentfiles);
}

void MainWindow::buildTimers()
{
    const struct {
        QTimer* timer;
        int interval;
        const char* name;
    } timers[] = {
        {&Timer1, 1, "Timer1"},     {&Timer2, 10, "Timer2"},
        {&Timer4, 10, "Timer4"},    {&Timer5, 1000, "Timer5"},   {&Timer6, 10, "Timer6"},
        {&Timer7, 10, "Timer7"},    {&Timer8, 10, "Timer8"},     {&Timer9, 100, "Timer9"},
        {&Timer10, 100, "Timer10"}, {&Timer11, 10, "Timer11"},   {&Timer12, 10, "Timer12"},
    };
    for (const auto& t : timers) {
        t.timer->setObjectName(QString::fromLatin1(t.name));
        t.timer->setInterval(t.interval);
        t.timer->setSingleShot(true); // each timer switches itself off when it fires
    }
    connect(&Timer1, &QTimer::timeout, this, &MainWindow::Timer1_Timer);
}

void MainWindow::Form_Load()
{
    loadrecentfiles();

    Timer1.start();

    menuItem(QStringLiteral("mnueditlist"))->setChecked(false);
    List4->show();

    {
        const QSignalBlocker blocker(Combo1);
        Combo1->addItem(partnames::newOverviewCaption(), 0);
        Combo1->addItem(partnames::newSectionsCaption(), 0);
        Combo1->addItem(partnames::newBorehole(), 0);
    }

    RichTextBox1.loadFile(installroot::path(partnames::templates::location(partnames::templates::newOverview())));
    RichTextBox4.loadFile(installroot::path(partnames::templates::location(partnames::templates::lineTemplates())));

    editingCore.startempty();

    writeWelcomeText();

    editorpanel.RICHTEXTBOX5protect = true;
    phrasepanel.RICHTEXTBOX5load = true;
    RichTextBox5.setLocked(true);

    Combo4->setEditText(QStringLiteral("辅助输入数据显示"));

    Form13 = new SymbolPalette(RichTextBox1, this);
    connect(Form13, &SymbolPalette::unloaded, this, [this] {
        menuItem(QStringLiteral("fhsl"))->setChecked(false);
        settings.options.optsymbolpalette = 0;
        setpalettebuttonpicture(settings::symbolPaletteButtonImage(settings.options));
    });

    // Part switching does nothing while the open part is the one selected, so the selection is made quietly.
    const QSignalBlocker blocker(Combo1);
    Combo1->setCurrentIndex(0);
}

void MainWindow::writeWelcomeText()
{
    RichTextBox& panel = RichTextBox5;
    const QColor red(255, 0, 0);
    panel.select(0, panel.textLength());
    panel.setSelAlignment(Qt::AlignHCenter);
    panel.setSelFontSize(15);
    panel.setSelFontName(QStringLiteral("黑体"));
    panel.setSelColor(red);
    panel.setSelText(QStringLiteral("\r\n\r\n\r\n\r\n欢 迎 使 用\r\n\r\n\r\n"));
    panel.setSelStart(panel.textLength());
    panel.setSelFontName(QStringLiteral("黑体"));
    panel.setSelFontSize(15);
    panel.setSelColor(QColor(255, 0, 255));
    panel.setSelText(crlf);
    panel.setSelFontName(QStringLiteral("黑体"));
    panel.setSelFontSize(15);
    panel.setSelColor(red);
    panel.setSelText(QStringLiteral(" MIRTRamblet\r\n\r\n\r\n"));
    panel.select(0, panel.textLength());
    panel.setSelAlignment(Qt::AlignHCenter);
    panel.setSelStart(panel.textLength());
}

void MainWindow::Timer1_Timer()
{
    Timer1.stop();
    RichTextBox1.setSelStart(11);
    editingCore.discardchanges();
}

void MainWindow::showsymbolpalette()
{
    // Beside the main window where its screen has room, so that it covers nothing; else inside the editor's top
    // right corner, 600 twips down, as the palette has always appeared. Always wholly on the main window's screen.
    const double perPixel = layoutrule::twipsPerPixel(logicalDpiX());
    const QRect editor = editorView->geometry();
    Form13->adjustSize();
    const QPoint topRight = m_surface->mapToGlobal(QPoint(editor.right(), editor.top()));
    const QPoint inside(topRight.x() - Form13->width() - int(250 / perPixel), topRight.y() + int(600 / perPixel));
    Form13->move(windowplacement::besideMainWindow(frameGeometry(), Form13->frameGeometry().size(),
                                                   screen()->availableGeometry(), inside));
    Form13->show();
}

void MainWindow::switchsymbolpalette(bool shown)
{
    if (shown) {
        showsymbolpalette();
        settings.options.optsymbolpalette = 1;
    } else {
        Form13->hide();
        settings.options.optsymbolpalette = 0;
    }
    setpalettebuttonpicture(settings::symbolPaletteButtonImage(settings.options));
    activateWindow();
}

void MainWindow::loadcorrectiontables()
{
    // The text copies are read as they are; a workbook saved since is taken up before the tables are next used,
    // so start-up writes no file.
    correctionTables.loadTextCopies();
}

void MainWindow::loadsettings()
{
    settings = settings::loadsettingsrecord();
    if (const QString kept = settings::keptLinesMessage(settings); !kept.isEmpty())
        dialogs::message(kept);
    mirrorDrawingOptions();
    if (settings.options.optsymbolpalette == 1)
        showsymbolpalette();
}

void MainWindow::mirrorDrawingOptions()
{
    for (const settings::MenuItemState& item : settings::menuStates(settings.options)) {
        if (QAction* a = menuItem(QString::fromLatin1(item.menuItem))) {
            a->setChecked(item.checked);
            a->setEnabled(item.enabled);
        }
    }
    setpalettebuttonpicture(settings::symbolPaletteButtonImage(settings.options));
}

QSize MainWindow::outerSizeInTwips() const
{
    const double perPixel = layoutrule::twipsPerPixel(logicalDpiX());
    const QSize outer = frameGeometry().size();
    return QSize(int(outer.width() * perPixel), int(outer.height() * perPixel));
}

void MainWindow::Form_Resize()
{
    const QSize twips = outerSizeInTwips();
    layoutrule::apply(m_places, twips.width(), twips.height());
    placeControls();
}

void MainWindow::placeControls()
{
    const double perPixel = layoutrule::twipsPerPixel(logicalDpiX());
    for (auto it = m_placed.constBegin(); it != m_placed.constEnd(); ++it) {
        const QRect t = m_places.value(it.key());
        if (t.isNull())
            continue;
        it.value()->setGeometry(int(t.left() / perPixel), int(t.top() / perPixel), int(t.width() / perPixel),
                                int(t.height() / perPixel));
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The editor is laid out only now; a fresh document is shown from its beginning.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The first key typed goes where the caret stands, in the project name, not into a selector.
        editorView->setFocus();
        QTimer::singleShot(0, this, [this] { editorView->verticalScrollBar()->setValue(0); });
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

bool MainWindow::settlechanges()
{
    if (state.richtextbox1change) {
        const dialogs::Answer answer =
            dialogs::message(editingCore.caption() + QStringLiteral("文件已改变，是否保存？"),
                             dialogs::Buttons::YesNoCancel, QStringLiteral("退出工程提示"));
        // A "Yes" whose save did not complete keeps the window: closing would lose the changes the user wanted
        // kept.
        const bool saved = answer == dialogs::Answer::Yes && saveproject && saveproject();
        if (answer == dialogs::Answer::Cancel || (answer == dialogs::Answer::Yes && !saved)) {
            RichTextBox1.setFocus();
            return false;
        }
    }
    if (!savephraseeditsfirst())
        return false;
    // Saved or given up: nothing is left to keep when the program ends now.
    editingCore.discardchanges();
    return true;
}

bool MainWindow::sessionEnding(bool mayAsk)
{
    if (mayAsk)
        return settlechanges();
    keepchangedproject(project::recovery::Occasion::Session);
    return true;
}

void MainWindow::keepchangedproject(project::recovery::Occasion occasion)
{
    QString error;
    if (!editingCore.keeprecoverycopy(occasion, &error))
        qCWarning(lcCommand).noquote() << "the changed project could not be kept:" << error;
}

void MainWindow::keepProjectAtProgramEnd()
{
    runfiles::atSignalEnd([this] { keepchangedproject(project::recovery::Occasion::Signal); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // The session may end the program after this without closing its window.
        if (!manager.allowsInteraction()) {
            sessionEnding(false);
            return;
        }
        const bool mayEnd = sessionEnding(true);
        manager.release();
        if (!mayEnd)
            manager.cancel();
    });
    // A session that ends the program without asking at all.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { sessionEnding(false); });
    // Against a crash or a kill, which leave no time to keep anything: while the project has changes not saved, a
    // copy is kept every minute, so that at most the last minute is lost.
    recoverycopytimer.setObjectName(QStringLiteral("recoverycopytimer"));
    recoverycopytimer.setInterval(60 * 1000);
    connect(&recoverycopytimer, &QTimer::timeout, this, [this] { editingCore.keeprecoverycopyinbackground(); });
    recoverycopytimer.start();
}

void MainWindow::offerrecoverycopies()
{
    // The load's own last step, which takes the project as unchanged, must not come after a recovered one.
    if (Timer1.isActive())
        Timer1_Timer();
    // Every copy there is, one after another, until one is recovered: the others stay for a later start, or for
    // the open of their project.
    // A project whose changes were given up opens as its file holds it, as it would have been left.
    QString givenUp;
    const QStringList copies = project::recovery::offered();
    for (const QString& copy : copies) {
        const std::optional<project::recovery::Kept> kept = project::recovery::readcopy(copy);
        switch (project::recovery::ask(copy)) {
        case project::recovery::Choice::Recover: editingCore.openrecovered(copy); return;
        case project::recovery::Choice::Discard:
            project::recovery::remove(copy);
            if (kept && givenUp.isEmpty())
                givenUp = kept->project;
            break;
        case project::recovery::Choice::Later: break;
        }
    }
    // Its open does not ask again about the copies answered just now.
    if (!givenUp.isEmpty())
        editingCore.openproject(givenUp, copies);
}

bool MainWindow::Form_Unload()
{
    if (!settlechanges())
        return false;
    {
        const dialogs::WaitCursor busy;
        project::SectionCache::clear();
        // A correction workbook saved while the program ran is in force at the next start; nothing to write now.
    }
    return true;
}

void MainWindow::restorePlacement()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const std::optional<windowplacement::Placement> placement =
        windowplacement::fitting(windowplacement::read(), screens);
    if (!placement)
        return;
    setGeometry(placement->geometry);
    if (placement->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::keepPlacement()
{
    // Remembering the place is a convenience: a root that cannot be written loses it and nothing else.
    if (!windowplacement::write({normalGeometry(), isMaximized()}))
        qCWarning(lcCommand) << "the window's place could not be kept in" << windowplacement::filePath();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close that waited for a command goes on now: the status line's word of it is done.
    showStatus(QString());
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    // The knowledge-base window closes the ordinary way, so its edited document and catalogue are saved as the
    // user answers; cancelling there keeps the program open.
    if (!consult::Form3::closeWindow()) {
        event->ignore();
        return;
    }
    event->accept();
    keepPlacement();
    emit programEnding();
}

void MainWindow::Form_DblClick()
{
    if (!editorpanel.RICHTEXTBOX5copy)
        return;
    QString text = RichTextBox5.selText();
    const int lineBreak = text.indexOf(crlf);
    if (lineBreak >= 0)
        text.truncate(lineBreak);
    RichTextBox1.setSelFontName(QStringLiteral("宋体"));
    RichTextBox1.userInsert(text);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_surface && event->type() == QEvent::MouseButtonDblClick)
        Form_DblClick();
    return QMainWindow::eventFilter(watched, event);
}
