/*
 * Runs the single knowledge-base window: it builds the menus from a table, the toolbars and the
 * split panes, and then shows whatever the shared Pellidesk holds. Each change signal of the state
 * calls one show method, which refills its controls from the state. User actions in the controls
 * go back to the state as calls. m_updating is set while a show method fills controls, so handlers
 * that would report a selection ignore changes the code makes itself. The state outlives the
 * window, which is deleted on close and made again by showWindow.
 */
#include "consult/pellideskwindow.h"

#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/officeconverter.h"
#include "platform/richtextedit.h"
#include "platform/runfiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace consult {
namespace {

// Clears itself when the window is deleted on close, which is how showWindow and instance tell
// that no window is open.
QPointer<Form3> openWindow;

// The tree's images by their index: a title with sub-titles (2, 3 while expanded) and one without (5).
QIcon treeImage(int index)
{
    QStyle* style = QApplication::style();
    switch (index) {
    case branchImage:
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    case expandedBranchImage:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    // Any index other than the two branch images, 5 included, gets the file icon.
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// name is the object name and the key of m_menuItems. A null parent makes a top-level menu. A
// child's parent must come earlier in the table, because buildMenus looks it up among the menus
// made so far.
struct MenuItem {
    const char* name;
    const char* parent;
    const char16_t* caption;
    bool enabled;
};

// The menu bar as the user sees it; "-" is a separator.
const MenuItem menuTable[] = {
    {"mnufile", nullptr, u"文件(&F)", true},
    {"munfilenew", "mnufile", u"新建(&N)", true},
    {"mnufileopen", "mnufile", u"打开(&O)", true},
    {"-", "mnufile", u"", true},
    {"mnufilesavw", "mnufile", u"保存(&S)", true},
    {"mnufilesavesa", "mnufile", u"另存为", true},
    {"-", "mnufile", u"", true},
    {"munfileprint", "mnufile", u"打印(&P)", false},
    {"mnuedit", nullptr, u"编辑(&E)", true},
    {"mnueditundo", "mnuedit", u"撤消(&U)", false},
    {"-", "mnuedit", u"", true},
    {"mnueditcut", "mnuedit", u"剪切(&T)", true},
    {"mnueditcopy", "mnuedit", u"复制(&C)", true},
    {"mnueditpaste", "mnuedit", u"粘贴(&P)", true},
    {"-", "mnuedit", u"", true},
    {"muneditdel", "mnuedit", u"删除(&D)", true},
    {"mnuinsert", nullptr, u"插入(&I)", true},
    {"mnuinsertword", "mnuinsert", u"插入WORD文档", true},
    {"muninsertEXCEL", "mnuinsert", u"插入EXCEL表格", true},
    {"muninsertBMP", "mnuinsert", u"插入BMP图像", true},
    {"muninsertTIFF", "mnuinsert", u"插入TIFF图像", true},
    {"muninsertDWG", "mnuinsert", u"插入DWG图像", true},
    {"mnuformat", nullptr, u"格式(&O)", true},
    {"munformatletter", "mnuformat", u"文字……", true},
    {"munformatparagraph", "mnuformat", u"段落……", true},
    {"-", "mnuformat", u"", true},
    {"munformatcolor", "mnuformat", u"颜色……", true},
    {"mnudir", nullptr, u"目录操作", true},
    {"mnudirmodify", "mnudir", u"标题修改", true},
    {"mnudirmove", "mnudir", u"移动标题", true},
    {"-", "mnudir", u"", true},
    {"mnudiradd", "mnudir", u"增加标题", true},
    {"mnudirdel", "mnudir", u"删除标题", true},
    {"numhelp", nullptr, u"帮助(&H)", true},
    {"munhelpcatalog", "numhelp", u"目录……", true},
    {"munhelpindex", "numhelp", u"索引……", true},
};

} // namespace

Pellidesk& Form3::state()
{
    // Made once and not deleted, so each new window binds its m_state reference to the same
    // object.
    static Pellidesk* pellidesk = new Pellidesk; // lives as long as the program
    return *pellidesk;
}

Form3* Form3::instance()
{
    // Null while no window is open.
    return openWindow.data();
}

std::function<std::optional<QString>(const QString&, QString*)>& Form3::previewMaker()
{
    // Replaceable. showView checks for an empty function, so assigning an empty one turns every
    // non-RTF document into the fallback page.
    static std::function<std::optional<QString>(const QString&, QString*)> maker =
        [](const QString& path, QString* error) { return officeconverter::pdfPreview(path, error); };
    return maker;
}

Form3* Form3::showWindow(int frame)
{
    // The window is built, with its connections to the state, before load() runs, so the signals
    // load emits already refill this window.
    if (!openWindow) {
        auto* window = new Form3(state());
        window->setAttribute(Qt::WA_DeleteOnClose);
        openWindow = window;
        state().load();
        window->showMaximized();
    }
    Form3* window = openWindow.data();
    // The tab asked for is shown, also when the window was open already.
    if (frame == 1 || frame == 2)
        window->TabStrip1->setCurrentIndex(frame - 1);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool Form3::closeWindow()
{
    // True when no window is open. Otherwise close() runs closeEvent, and the result is false when
    // the state's unload declined.
    return !openWindow || openWindow->close();
}

void Form3::keepEditsAtProgramEnd()
{
    // On an ending signal there is no one to ask, so the edits are kept without a question.
    runfiles::atSignalEnd([] { state().keepEdits(false); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
        // The session may end the program after this without closing its window.
        if (!manager.allowsInteraction()) {
            state().keepEdits(false);
            return;
        }
        // keepEdits(true) may ask the user. The interaction is released afterwards, and a false
        // result, the user's Cancel, calls off the session's end.
        const bool kept = state().keepEdits(true);
        manager.release();
        if (!kept)
            manager.cancel();
    });
}

Form3::Form3(Pellidesk& state)
    : m_state(state)
{
    setWindowTitle(QStringLiteral("Pellidesk"));
    setObjectName(QStringLiteral("Form3"));
    resize(1000, 700);
    buildMenus();
    buildToolbars();
    buildPanes();

    // The show methods run once below to fill the controls from the state as it is now. showFrame
    // is not among them, so the tab stays on the first one until frameChanged or showWindow moves
    // it.
    connect(&m_state, &Pellidesk::categoriesChanged, this, &Form3::showCategories);
    connect(&m_state, &Pellidesk::catalogueChanged, this, &Form3::showCatalogue);
    connect(&m_state, &Pellidesk::topicsChanged, this, &Form3::showTopics);
    connect(&m_state, &Pellidesk::frameChanged, this, &Form3::showFrame);
    connect(&m_state, &Pellidesk::viewChanged, this, &Form3::showView);
    showCategories();
    showCatalogue();
    showTopics();
    showView();
}

void Form3::buildMenus()
{
    QHash<QString, QMenu*> menus;
    for (const MenuItem& item : menuTable) {
        const QString name = QString::fromLatin1(item.name);
        const QString caption = QString::fromUtf16(item.caption);
        if (!item.parent) {
            QMenu* menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            m_menuItems.insert(name, menu->menuAction());
            continue;
        }
        // Separators also need this lookup, since each one is added to its parent menu.
        QMenu* parent = menus.value(QString::fromLatin1(item.parent));
        if (name == u"-") {
            parent->addSeparator();
            continue;
        }
        QAction* action = parent->addAction(caption);
        action->setObjectName(name);
        action->setEnabled(item.enabled);
        m_menuItems.insert(name, action);
    }
    // Only the names listed below get a handler. The other enabled items, such as the other
    // insert, format and help entries, do nothing when chosen.
    const auto on = [this](const char* name, auto handler) {
        connect(m_menuItems.value(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("munfilenew", [this] { m_state.fileNew(); });
    on("mnufileopen", [this] { m_state.fileOpen(); });
    on("mnufilesavw", [this] { m_state.fileSave(); });
    on("mnufilesavesa", [this] { m_state.fileSaveAs(); });
    on("mnueditcut", [this] { m_state.editCut(); });
    on("mnueditcopy", [this] { m_state.editCopy(); });
    on("mnueditpaste", [this] { m_state.editPaste(); });
    on("muneditdel", [this] { m_state.editDelete(); });
    on("mnuinsertword", [this] { m_state.insertWordDocument(); });
    on("mnudirmodify", [this] { m_state.dirModify(); });
    on("mnudirmove", [this] { m_state.dirMove(); });
    on("mnudiradd", [this] { m_state.dirAdd(); });
    on("mnudirdel", [this] { m_state.dirDelete(); });
}

void Form3::buildToolbars()
{
    QStyle* style = QApplication::style();
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->addAction(style->standardIcon(QStyle::SP_FileIcon), QStringLiteral("新建"), this,
                        [this] { m_state.fileNew(); });
    // Open and save on the toolbar call their own toolbar methods of the state, not the menu's
    // fileOpen and fileSave.
    Toolbar1->addAction(style->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("打开"), this,
                        [this] { m_state.toolbarOpen(); });
    Toolbar1->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"), this,
                        [this] { m_state.toolbarSave(); });

    // The second toolbar and the font boxes are there to be seen; they carry no command.
    Toolbar2 = addToolBar(QStringLiteral("Toolbar2"));
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    for (const QString& caption : {QStringLiteral("粗体"), QStringLiteral("斜体"), QStringLiteral("下划线")})
        Toolbar2->addAction(caption);

    QToolBar* boxes = addToolBar(QStringLiteral("CoolBar1"));
    boxes->setObjectName(QStringLiteral("CoolBar1"));
    boxes->addWidget(new QLabel(QStringLiteral(" 字体 ")));
    Combo2 = new QComboBox;
    Combo2->setEditable(true);
    Combo2->addItems({"宋体", "楷体_GB2312", "黑体", "仿宋", "汉鼎简魏碑", "细圆"});
    boxes->addWidget(Combo2);
    boxes->addWidget(new QLabel(QStringLiteral(" 字号 ")));
    Combo3 = new QComboBox;
    Combo3->setEditable(true);
    // Sizes 1 to 72 are listed as text; the box is editable, so other text can be typed in.
    for (int size = 1; size <= 72; ++size)
        Combo3->addItem(QString::number(size));
    Combo3->setCurrentText(QStringLiteral("16"));
    boxes->addWidget(Combo3);
    boxes->addWidget(new QLabel(QStringLiteral(" 颜色 ")));
    Combo4 = new QComboBox;
    Combo4->setEditable(true);
    Combo4->addItems({"红色", "绿色", "兰色", "黄色", "品红", "青兰", "紫色", "黑色", "其他…"});
    Combo4->setCurrentText(QStringLiteral("黑色"));
    boxes->addWidget(Combo4);
    // Of the three boxes, only the colour box is connected.
    connect(Combo4, &QComboBox::textActivated, this, &Form3::colourChosen);
}

void Form3::colourChosen(const QString& text)
{
    // The box paints its own text in the colour named.
    static const QHash<QString, QColor> colours{
        {"黑色", Qt::black},         {"红色", Qt::red},          {"绿色", QColor(0, 128, 0)},
        {"兰色", Qt::blue},          {"黄色", QColor(200, 160, 0)}, {"品红", Qt::magenta},
        {"青兰", QColor(0, 128, 128)}, {"紫色", QColor(128, 0, 128)}};
    // Static, so a custom colour is remembered across calls and across windows, and the dialog
    // opens on it.
    static QColor chosen = Qt::black;
    // A name that is not in the table, such as typed text, paints black.
    QColor colour = colours.value(text, Qt::black);
    if (text == u"其他…") {
        const QColor picked = QColorDialog::getColor(chosen, this);
        // A cancelled dialog returns an invalid colour, which keeps the previous pick. On a first
        // cancel that pick is black.
        if (picked.isValid())
            chosen = picked;
        colour = chosen;
    }
    QPalette palette = Combo4->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    Combo4->setPalette(palette);
}

void Form3::buildPanes()
{
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel(QStringLiteral("活动子集"));
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    TabStrip1 = new QTabWidget;
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    auto* index = new QWidget;
    auto* indexLayout = new QVBoxLayout(index);
    Text2 = new QLineEdit;
    Text2->setObjectName(QStringLiteral("Text2"));
    List1 = new QListWidget;
    List1->setObjectName(QStringLiteral("List1"));
    indexLayout->addWidget(Text2);
    indexLayout->addWidget(List1);
    TabStrip1->addTab(TreeView1, QStringLiteral("目录(&D)"));
    TabStrip1->addTab(index, QStringLiteral("索引(&I)"));
    leftLayout->addWidget(Label1);
    leftLayout->addWidget(Combo1);
    leftLayout->addWidget(TabStrip1, 1);

    // The editor is built over the state's rich text, which outlives the window.
    RichTextBox1 = new RichTextEdit(m_state.richText());
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    m_pdf = new QPdfDocument(this);
    previewView = new QPdfView;
    previewView->setObjectName(QStringLiteral("previewView"));
    previewView->setDocument(m_pdf);
    previewView->setPageMode(QPdfView::PageMode::MultiPage);
    previewFallback = new QWidget;
    auto* fallbackLayout = new QVBoxLayout(previewFallback);
    previewFallbackText = new QLabel;
    previewFallbackText->setWordWrap(true);
    openInProgram = new QPushButton(QStringLiteral("用相应程序打开"));
    fallbackLayout->addStretch();
    fallbackLayout->addWidget(previewFallbackText);
    fallbackLayout->addWidget(openInProgram, 0, Qt::AlignLeft);
    fallbackLayout->addStretch();
    noDocumentPage = new QLabel;
    noDocumentPage->setObjectName(QStringLiteral("noDocumentPage"));
    noDocumentPage->setWordWrap(true);
    noDocumentPage->setAlignment(Qt::AlignCenter);
    noDocumentPage->setMargin(24);
    // The pages are stacked as editor, PDF view, fallback and no-document page. showView selects
    // them by widget, not by index.
    documentArea = new QStackedWidget;
    documentArea->addWidget(RichTextBox1);
    documentArea->addWidget(previewView);
    documentArea->addWidget(previewFallback);
    documentArea->addWidget(noDocumentPage);

    Frame1 = new QSplitter(Qt::Horizontal);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->addWidget(left);
    Frame1->addWidget(documentArea);
    // When the window grows, the extra width goes to the document area.
    Frame1->setStretchFactor(1, 1);
    // The left column starts 3480 twips (a little under two and a half inches) wide.
    Frame1->setSizes({logicalDpiX() * 3480 / 1440, 800});
    setCentralWidget(Frame1);

    connect(Combo1, &QComboBox::textActivated, this, [this](const QString& category) {
        // selectCategory returns false when the switch is refused.
        if (m_updating || m_state.selectCategory(category))
            return;
        // The user chose to stay: the box goes back to the category loaded.
        const QSignalBlocker blocker(Combo1);
        Combo1->setCurrentText(m_state.categoryText());
    });
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_updating)
            return;
        // Tabs 0 and 1 are passed as frames 1 and 2, the same numbering that showWindow and
        // showFrame use.
        m_state.tabClicked(index + 1);
        if (index == 1) {
            // Blocked, so the clearing does not reach searchChanged as an empty search.
            const QSignalBlocker blocker(Text2);
            Text2->clear();
            Text2->setFocus();
        }
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A click is reported even on the item already current; currentItemChanged fires only when
        // the item changes.
        if (CatalogueNode* node = nodeOf(item))
            m_state.nodeClick(node);
    });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_updating)
            m_state.setSelectedTitle(nodeOf(item));
    });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Only titles with sub-titles switch to the open-folder icon. Collapsing gives back the
        // node's own image.
        if (CatalogueNode* node = nodeOf(item); node && node->image == branchImage)
            item->setIcon(0, treeImage(expandedBranchImage));
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (CatalogueNode* node = nodeOf(item))
            item->setIcon(0, treeImage(node->image));
    });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.searchChanged(text); });
    connect(Text2, &QLineEdit::returnPressed, this, [this] { m_state.searchEnter(Text2->text()); });
    // Filling the list is ignored through m_updating, and the empty title reported when the list
    // empties is ignored here.
    connect(List1, &QListWidget::currentTextChanged, this, [this](const QString& title) {
        if (!m_updating && !title.isEmpty())
            m_state.topicChosen(title);
    });
    connect(openInProgram, &QPushButton::clicked, this, [this] {
        // Only on the user's request: the document's own program may run what the document carries.
        QString error;
        // A failure to launch is shown to the user as a message with the launcher's error text.
        if (!launcher::service().openWithDesktop(m_state.previewFile(), &error))
            dialogs::message(error);
    });
}

QTreeWidgetItem* Form3::itemOf(const CatalogueNode* node) const
{
    // A linear search over every shown item, since m_nodes is keyed by item and not by node.
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        if (it.value() == node)
            return it.key();
    }
    return nullptr;
}

void Form3::showCategories()
{
    // Setting the current text while m_updating is on keeps textActivated handling and selection
    // reports out of the way.
    m_updating = true;
    Combo1->clear();
    Combo1->addItems(m_state.categoryList());
    Combo1->setCurrentText(m_state.categoryText());
    m_updating = false;
}

void Form3::showCatalogue()
{
    m_updating = true;
    // The open branches stay open. While the catalogue is the one shown its nodes name them (a title renamed stays
    // open); once it was read again (a catch-up with another window's) the nodes shown are gone, and the titles the
    // items show name them.
    const bool sameCatalogue = m_shownReading == m_state.catalogueReading();
    QSet<const CatalogueNode*> expanded;
    QSet<QString> expandedTitles;
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        if (!it.key()->isExpanded())
            continue;
        if (sameCatalogue)
            expanded.insert(it.value());
        else if (m_shownCategory == m_state.categoryText())
            expandedTitles.insert(it.key()->text(0));
    }
    m_shownReading = m_state.catalogueReading();
    m_shownCategory = m_state.categoryText();
    // Clearing the tree deletes its items, and m_nodes is cleared right after so that no deleted
    // item stays as a key.
    TreeView1->clear();
    m_nodes.clear();
    QTreeWidgetItem* selected = nullptr;
    // In pre-order, so every parent's item exists before its sub-titles' (and no recursion, however deep).
    QHash<const CatalogueNode*, QTreeWidgetItem*> items;
    for (CatalogueNode* node : m_state.catalogue().preorder()) {
        // A node whose parent has no item yet would get null here and become a top-level item. The
        // pre-order walk is what prevents that.
        QTreeWidgetItem* parent = node->parent ? items.value(node->parent) : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, node->title);
        item->setIcon(0, treeImage(node->image));
        items.insert(node, item);
        m_nodes.insert(item, node);
        if (node == m_state.selectedTitle())
            selected = item;
    }
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        // Expansion by title opens every title with that text, so duplicate titles all open
        // together.
        if (expanded.contains(it.key()) || expandedTitles.contains(it.key()->title))
            it.value()->setExpanded(true);
    }
    // m_updating is still set, so the current-item handler does not send this selection back to
    // the state.
    if (selected)
        TreeView1->setCurrentItem(selected);
    {
        const QSignalBlocker blocker(Combo1);
        Combo1->setCurrentText(m_state.categoryText());
    }
    m_updating = false;
}

void Form3::showTopics()
{
    m_updating = true;
    List1->clear();
    List1->addItems(m_state.topicList());
    List1->setEnabled(m_state.topicListEnabled());
    m_updating = false;
}

void Form3::showFrame()
{
    m_updating = true;
    // mintCurFrame 2 shows the index tab; any other value shows the catalogue tab.
    TabStrip1->setCurrentIndex(m_state.mintCurFrame == 2 ? 1 : 0);
    m_updating = false;
}

void Form3::showView()
{
    if (m_state.view() == Pellidesk::View::RichText) {
        documentArea->setCurrentWidget(RichTextBox1);
        return;
    }
    if (m_state.view() == Pellidesk::View::NoDocument) {
        noDocumentPage->setText(m_state.noDocumentText());
        documentArea->setCurrentWidget(noDocumentPage);
        return;
    }
    // Every view other than RichText and NoDocument is previewed from the file.
    const QString file = m_state.previewFile();
    const QFileInfo info(file);
    QString error;
    std::optional<QString> pdf;
    // No converter reads drawings; they are named and offered to their own program.
    if (!file.endsWith(QStringLiteral(".dwg"), Qt::CaseInsensitive)) {
        dialogs::WaitCursor wait;
        // The wait cursor lasts only for the conversion, since it is scoped to this block.
        pdf = previewMaker() ? previewMaker()(file, &error) : std::nullopt;
    }
    // A conversion result that fails to load also falls through to the fallback page.
    if (pdf && m_pdf->load(*pdf) == QPdfDocument::Error::None) {
        documentArea->setCurrentWidget(previewView);
        return;
    }
    // Closed so the PDF view does not keep showing the previous document behind the fallback.
    m_pdf->close();
    // For a file a.xls of 2048 bytes and no error, this reads "a.xls", "类型：XLS", "大小：2048 字节".
    previewFallbackText->setText(QStringLiteral("%1\n类型：%2\n大小：%3 字节%4")
                                     .arg(info.fileName(), info.suffix().toUpper(), QString::number(info.size()),
                                          error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    documentArea->setCurrentWidget(previewFallback);
}

void Form3::closeEvent(QCloseEvent* event)
{
    // When unload declines, the event is ignored, the window stays open and closeWindow returns
    // false.
    if (m_state.unload())
        event->accept();
    else
        event->ignore();
}

} // namespace consult
