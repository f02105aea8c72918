#pragma once
// The knowledge-base window's state and commands, without a widget: the category box, the catalogue of the loaded
// category with its editing commands, the topic index, and the document pane (the rich-text view and the preview
// of documents only their own program can show). The window (Form3) shows this state and hands it the user's
// clicks; tests drive it directly, with the dialog service answering its questions.
//
// A title is placed in two steps: a command leaves a pending action (a save, a move, a new title) and the next click
// on a catalogue title carries it out relative to the clicked title. A click with nothing pending shows the title's
// document. The catalogue is written to its file as soon as the user adds, renames, moves or removes a title, and
// only when he changed it, so that a program ended without its window's close (a signal, a logout) loses no title
// the tree showed; a catalogue the reader had to leave titles out of is reported, and written over its file only
// after he confirms, the file kept as a backup beside it. Documents are written when a save is placed, and a
// catalogue document edited in the view goes back to its own file on Save; leaving it edited asks first. So does
// leaving a new document, or one opened from elsewhere, that was typed into: its Yes is Save's, asking for a title,
// and the document stays until the next click places it, so that a store refused asks again at the click after.
// A rename and a placed save move documents with the catalogue's write (DocumentChange), so that a title and its
// documents are found together whenever the program ends; a change the catalogue file could not take is undone and
// said.
// Every write into the category (catalogue, documents) holds the category's lock (CategoryLock): while another
// window holds it, a change asked for is refused and said, an edit put off waits, and the reading of the category
// leaves the other's change in progress alone.
//
// Two windows (MIRT's and Pellimor's, or two Pellimors) may have one category loaded. So every change starts, under
// the lock, from the catalogue file as it is: when another window wrote it since this one read or wrote it, this
// window takes that catalogue, shows it and says so once; its own edits not yet written are carried over where
// their titles still stand (CatalogueEdit), and an edit, or the change at hand, the other window's catalogue stands in
// the way of is refused with a message saying what the other window did. Nothing of the catalogue replaced is used
// after a catch-up: a click, a question or a change holds its titles by their text and finds them again. A title's document edited in the view is written back only while its
// title stands and its file is the one the view loaded. A title leading to no document says so in the pane.

#include "consult/catalogue.h"
#include "consult/catalogueedits.h"
#include "consult/categorylock.h"
#include "consult/documentchange.h"
#include "platform/richtextbox.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace consult {

class Pellidesk : public QObject {
    Q_OBJECT
public:
    explicit Pellidesk(QObject* parent = nullptr);

    // The knowledge-base root (with a trailing slash); the data root's by default.
    QString root() const { return m_root; }
    void setRoot(const QString& root);

    // --- The window's public state -------------------------------------------------------------------------
    int mintCurFrame = 0;      // the tab whose pane is shown: 1 catalogue, 2 index
    bool savetotree = false;   // a save of the shown document is pending
    QString treefilename;      // the title of the pending save or of the pending new title
    bool newandopen = false;   // the shown document is new or came from outside the catalogue
    bool newtile = false;      // a new title is pending
    QString combo1prtext;      // the category whose catalogue is loaded
    QString saveasfilename;    // the document last opened, shown or stored
    QString tulp;              // the base path of the document being opened
    QByteArray editstr;        // the window's own clipboard: the RTF of the last copy or cut
    // The title chosen for moving. Held as the node itself, so that a deletion cannot make it name another title;
    // a deletion of that title or a category switch ends the pending move.
    CatalogueNode* movingTitle = nullptr;

    // --- Load and close ------------------------------------------------------------------------------------
    // The window's load: catalogue tab, categories, the first category's catalogue, the topics, the welcome page.
    void load();
    // The window's close: an edited document and a changed catalogue are saved, as the user answers. False when he
    // cancelled: the window stays open.
    bool unload();
    // What the close keeps, kept while the window stays: an edited document of a title written back to its file and
    // a catalogue not yet written (its write failed, or the user put off a question) written. With `mayAsk` as the
    // close asks: false when the user cancelled. Without it, for a program that ends where no one may answer (a
    // signal, the end of the desktop session), as if he had answered Yes: a damaged catalogue's file kept as its
    // backup first. False then when something could not be written (the program's log says why).
    bool keepEdits(bool mayAsk);
    bool isLoaded() const { return m_loaded; }

    // --- Categories and catalogue --------------------------------------------------------------------------
    const QStringList& categoryList() const { return m_categories; }
    // The category box's text.
    QString categoryText() const { return m_categoryText; }
    // The category switch: writes the loaded catalogue, then reads the chosen one. False, with nothing changed,
    // when the user cancelled leaving an edited document or catalogue.
    bool selectCategory(const QString& category);
    Catalogue& catalogue() { return m_catalogue; }
    const Catalogue& catalogue() const { return m_catalogue; }
    // Writes the loaded catalogue when it was changed (an emptied tree too), as the category is left or the window
    // closed. A catalogue that was read damaged is written only once the user confirms, after its file was copied
    // to a backup; a No there drops the edit, while a No at the same question right after an edit only put it off. A write that fails is reported
    // and the user chooses: write again, write it to another file (另存为), or drop the edit; until then the
    // catalogue stays as edited. False when he cancelled: the window stays where it is, the edit kept.
    bool savetree();
    // Reads the category's catalogue, after settling what a program killed in the middle of a change left there;
    // a change another window has in progress is left to it.
    void treedirload();
    bool isCatalogueChanged() const { return m_catalogueChanged; }
    const CatalogueDamage& catalogueDamage() const { return m_damage; }
    CatalogueNode* selectedTitle() const { return m_selected; }
    // Changes each time the catalogue is replaced by one read from its file (the category's reading, a catch-up with
    // another window's catalogue): the nodes of the one before are gone, and a title held is found again by its text.
    int catalogueReading() const { return m_catalogueReading; }
    void setSelectedTitle(CatalogueNode* node) { m_selected = node; }

    // A click on a catalogue title: places a pending save, move or new title, or shows the title's document.
    void nodeClick(CatalogueNode* node);

    // Menu "目录操作".
    void dirModify();
    void dirMove();
    void dirAdd();
    void dirDelete();

    // --- Document pane -------------------------------------------------------------------------------------
    // NoDocument: the title clicked leads to no document; the pane says so (noDocumentText) instead of a page.
    enum class View { RichText, Preview, NoDocument };
    RichTextBox& richText() { return m_richText; }
    View view() const { return m_view; }
    // The document shown in the preview (a file of another type than RTF).
    QString previewFile() const { return m_previewFile; }
    // What the pane says for a title without a document.
    QString noDocumentText() const { return m_noDocumentText; }
    // The document the pane shows, which a save stores: the rich-text view's content, or a file of another type.
    struct CurrentDocument {
        enum class Kind { RichText, File };
        Kind kind = Kind::RichText;
        QString path; // the file shown; for the rich-text view the file it was loaded from, if any
    };
    const CurrentDocument& currentDocument() const { return m_current; }
    // The catalogue file the shown rich-text document belongs to, which Save writes it back to; empty for a new
    // document, one opened from elsewhere and the welcome page.
    QString documentFile() const { return m_documentFile; }
    // Whether the user changed the shown document since it was shown or saved.
    bool documentEdited() const { return m_documentEdited; }

    // Shows the first existing document of `title` in `folder` (.rtf in the view, another type as a preview) and
    // returns its path; nothing, and nothing changed, when none exists.
    std::optional<QString> showdocument(const QString& folder, const QString& title);

    void fileNew();
    void fileOpen();
    void toolbarOpen();
    void fileSave();
    void toolbarSave();
    void fileSaveAs();
    void editCopy();
    void editCut();
    void editPaste();
    void editDelete();
    void insertWordDocument();
    // How the text of a word-processor document is taken; the office converter by default.
    std::function<std::optional<QString>(const QString& path, QString* error)> documentText;

    // --- Topic index ---------------------------------------------------------------------------------------
    const QStringList& topicList() const { return m_topics; }
    bool topicListEnabled() const { return m_topicsEnabled; }
    QString searchText() const { return m_searchText; }
    void listload();
    // The search box changed (the text is trimmed) or Enter was pressed in it (the text as typed).
    void searchChanged(const QString& text);
    void searchEnter(const QString& text);
    void topicChosen(const QString& title);
    void tabClicked(int tab);

    // The path of a catalogue file and of a category folder.
    QString categoryFolder(const QString& category) const;

signals:
    void categoriesChanged();
    void catalogueChanged();
    void topicsChanged();
    void viewChanged();
    void frameChanged();

private:
    void askTitleForSave();
    bool switchCategory(const QString& category, bool refreshTopics);
    // `undone` is what a No at the damaged catalogue's question does to the change at hand when the change moves
    // documents and is undone at once unless the catalogue file takes it; empty for a change the window keeps.
    void editedCatalogue(const QString& undone = QString());
    // Said unless `mayAsk` is false (then logged).
    bool writeDocumentBack(bool mayAsk = true);
    // The view shows the title's document `path`, as its file holds it now.
    void documentLoadedFrom(const QString& path);
    // Whether the file at `path` holds the bytes the view loaded, and no other window's since.
    bool holdsLoadedDocument(const QString& path) const;
    // Whether the shown document may be left: not edited, written back, or dropped as the user answered. False while
    // it stays (a Cancel, a write that failed, or a Yes for a document without a title, which waits to be placed).
    bool leaveDocument();
    void showNoDocument(const QString& title);
    void resetDocument();
    QString askPlacement(bool withReplace);
    // The placing steps of a click, given the clicked title by its text: a question they ask, or the change they
    // begin, may take another window's catalogue, which replaces every node.
    void newtilesub(const QString& clicked);
    void savetotreesub(const QString& clicked);
    void movesub(const QString& clicked);
    // The shown document's extension and bytes as a title's document stores them.
    bool currentDocumentBytes(QString* extension, QByteArray* bytes, QString* error) const;
    bool writeCatalogue(bool leaving, const QString& undone = QString());
    // Takes the lock of the category folder `folder` into `lock`, unless a change of this window holds it already;
    // false while another window holds it.
    bool lockCategory(std::optional<CategoryLock>& lock, const QString& folder) const;
    // Whether the loaded category may be changed now: false, and said, while another window changes it.
    bool categoryFree();
    void reportRecovery(const DocumentChange::Recovery& recovery);
    // `withDocuments`: a document of that name in the category folder takes the title as well (a store).
    bool checkNewTitle(const QString& title, const CatalogueNode* except = nullptr, bool withDocuments = false);
    // Begins a change of the loaded category: takes its lock into `lock` (unless this window holds it already) and
    // brings the catalogue up to its file (catchUp). False, said unless `mayAsk` is false, while another window
    // holds the category. The caller marks itself holding (m_holdingCategory) while the change lasts.
    bool beginChange(std::optional<CategoryLock>& lock, bool mayAsk = true);
    // The catalogue file taken when another window wrote it since this one read or wrote it, this window's
    // unwritten edits carried over; said once (to the log when no one may answer). True when it was taken.
    bool catchUp(bool mayAsk);
    // The title of the loaded catalogue now called `title`, or nullptr, said, when another window renamed or deleted
    // it: the change at hand is not made.
    CatalogueNode* standing(const QString& title);
    // What the catalogue file holds now, as this window compares it with what it read or wrote.
    QByteArray catalogueStamp() const;
    void noteWritten();
    // The edits are not to be written: the tree keeps them, the file does not.
    void dropEdits();
    void showRichFile(const QString& path);
    void showPreview(const QString& path);
    void runSearch(const QString& text);
    void cancelMoveIfGone();

    QString m_root;
    bool m_loaded = false;
    QStringList m_categories;
    QString m_categoryText;
    Catalogue m_catalogue;
    bool m_catalogueChanged = false;
    CatalogueDamage m_damage;
    QString m_documentFile;
    bool m_documentEdited = false;
    // The view's document is new or came from elsewhere: no title leads to it, and leaving it edited asks whether
    // to store it under one. Not the welcome page, which Save never stores.
    bool m_documentUntitled = false;
    bool m_placingDocument = false;
    // A change holds the category's lock from reading the catalogue file to its end: what it writes is under it.
    bool m_holdingCategory = false;
    CatalogueNode* m_selected = nullptr;
    int m_catalogueReading = 0;
    RichTextBox m_richText;
    View m_view = View::RichText;
    QString m_previewFile;
    QString m_noDocumentText;
    // What the catalogue file held when this window last read or wrote it (catalogueStamp).
    QByteArray m_catalogueStamp;
    // The edits of the tree since the catalogue file was last written, carried over onto another window's.
    std::vector<CatalogueEdit> m_unwritten;
    // The bytes of the title's document the view loaded, which Save may write over only while the file holds them.
    QByteArray m_documentLoaded;
    CurrentDocument m_current;
    QStringList m_topics;
    bool m_topicsEnabled = true;
    QString m_searchText;
};

// The messages and questions of the catalogue commands.
namespace pellideskText {
inline const QString placementTitle = QStringLiteral("输入放置方式");
inline const QString placementPrompt = QStringLiteral("1:置前   2:置后   3:子节点");
inline const QString placementPromptWithReplace = QStringLiteral("1:置前   2:置后   3:子节点  4:替换");
inline const QString saveTitlePrompt = QStringLiteral("输入标题名称，按确定后，选择目录位置");
inline const QString saveTitleTitle = QStringLiteral("保存文件");
inline const QString addPrompt = QStringLiteral("输入新标题名称，按确定后，选择目录位置");
inline const QString addTitle = QStringLiteral("增加标题");
inline const QString noTopicFound = QStringLiteral("未找到相关主题");
inline const QString welcomePage = QStringLiteral("欢迎光临.rtf");
inline const QString catalogueSaveFailed =
    QStringLiteral("目录文件“%1”保存失败：%2\n\n修改后的目录仍在窗口中。选“是”再次保存，选“否”另存为其他文件，"
                   "选“取消”放弃对目录的修改。");
inline const QString catalogueSaveAsTitle = QStringLiteral("目录另存为");
inline const QString catalogueFilter = QStringLiteral("目录文件 (*.txt);;所有文件 (*)");
inline const QString categoryBusy = QStringLiteral("另一个知识库窗口正在修改类别“%1”，请等它完成后再试。");
inline const QString catalogueBusyKept =
    QStringLiteral("另一个知识库窗口正在修改类别“%1”，目录暂未保存。\n修改留在窗口中，离开此类别或关闭窗口时再保存。");
inline const QString catalogueBusyLeaving =
    QStringLiteral("另一个知识库窗口正在修改类别“%1”，目录暂不能保存。\n\n修改后的目录仍在窗口中。选“是”再试，"
                   "选“否”放弃对目录的修改，选“取消”暂不离开。");
inline const QString documentBusy =
    QStringLiteral("另一个知识库窗口正在修改这个类别，“%1”暂未保存，修改留在窗口中，请稍后再保存。");
inline const QString changeSetAside =
    QStringLiteral("类别“%1”中留有一项未完成的修改，不是本程序能照着完成的，未作任何改动。\n"
                   "它的记录和文件已原样移到“%2”。");
inline const QString caughtUp = catalogueEditsText::caughtUp;
// One refusal, said alike whether the change at hand or an edit carried over onto the other window's catalogue
// meets it.
inline const QString titleGone = catalogueEditsText::titleGone;
inline const QString changeNotMade = QStringLiteral("，这项修改未做。");
inline const QString documentKept = QStringLiteral("\n修改仍在窗口中，可用“另存为”存入目录。");
inline const QString documentGone = titleGone + QStringLiteral("，文档未保存。") + documentKept;
inline const QString documentChanged =
    QStringLiteral("文档“%1”已被另一个知识库窗口修改，本窗口的修改未保存，以免覆盖。") + documentKept;
inline const QString documentNotAFile = QStringLiteral("文档“%1”不是普通文件，文档未保存。") + documentKept;
// Asked as an edited document is left; %1 names it: a title's document or a file from elsewhere by its name
// (editedName), a new document as one (newDocumentName).
inline const QString documentEditedQuestion = QStringLiteral("%1已修改，是否保存？");
inline const QString editedName = QStringLiteral("“%1”");
inline const QString newDocumentName = QStringLiteral("新建的文档");
inline const QString noDocument =
    QStringLiteral("标题“%1”没有文档：类别文件夹中没有“%1”的 RTF、DOC、XLS、WPS、PPT 或 DWG 文件。\n"
                   "可以新建或打开一个文档，用“另存为”以“替换”方式存到这个标题下。");
inline const QString catalogueNotAFile = QStringLiteral("目录文件“%1”不是普通文件，目录未保存。");
inline const QString titleTaken = QStringLiteral("目录中已有标题“%1”！");
inline const QString discardCatalogueEdit = QStringLiteral("放弃对“%1”目录的修改吗？新增、改名、移动或删除的标题都将不再保存。");
} // namespace pellideskText

} // namespace consult
