#include "consult/categorylock.h"
#include "consult/knowledgebase.h"
#include "consult/pellidesk.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/fulldisk.h"
#include "testsupport/patience.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellidesktest {

using namespace consult;
using dialogs::Answer;

namespace {

// Lets a reader that waits on the pipe at `pipe` go, should the steps watched not end within a long while: a program
// waiting on the pipe then goes on, and the test fails where it would have hung.
class PipeWatch {
public:
    explicit PipeWatch(const QString& pipe)
        : m_thread([this, name = QFile::encodeName(pipe)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_finished.wait_for(lock, std::chrono::milliseconds(patience::scaled(20000)), [&] { return m_done; }))
                  return;
              m_released = true;
              for (int i = 0; i < 100 && !m_done; ++i) {
                  lock.unlock();
                  const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (writer >= 0)
                      ::close(writer);
                  lock.lock();
                  m_finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_done; });
              }
          })
    {
    }
    ~PipeWatch() { finish(); }
    // The steps watched are over. Whether a reader waited on the pipe and had to be let go.
    bool finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::atomic<bool> m_released = false;
    std::thread m_thread;
};

// Answers as `answers` does, noting at each message whether the category folder `folder` was free of any lock.
class LockNotingDialogs : public dialogs::DialogService {
public:
    LockNotingDialogs(dialogs::ScriptedDialogs& answers, const QString& folder) : m_answers(answers), m_folder(folder)
    {
        dialogs::install(this);
    }
    ~LockNotingDialogs() override { dialogs::install(&m_answers); }
    Answer message(const QString& text, dialogs::Buttons buttons, const QString& title, dialogs::Icon icon) override
    {
        lockFree.push_back(!CategoryLock(m_folder).busy());
        return m_answers.message(text, buttons, title, icon);
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override
    {
        return m_answers.input(prompt, title, initial);
    }
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) override
    {
        return m_answers.openFile(title, filter, folder);
    }
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& folder,
                                    const QString& initialName) override
    {
        return m_answers.saveFile(title, filter, folder, initialName);
    }
    void setWaitCursor(bool on) override { m_answers.setWaitCursor(on); }

    std::vector<bool> lockFree;

private:
    dialogs::ScriptedDialogs& m_answers;
    QString m_folder;
};

// A knowledge base of one category 规范 whose catalogue is
//   总则 ─┬─ 地基 ── 承载力
//         └─ 勘探
// with 地基.rtf, 承载力.rtf and 勘探.doc beside it.
class KnowledgeBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/Pellimor/";
        folder = root + "规范/";
        QDir().mkpath(folder);
        QDir().mkpath(root + "岩土名词");
        writeOriginalCatalogue();
        writeRtf(folder + "地基.rtf", "地基的说明");
        writeRtf(folder + "承载力.rtf", "承载力的说明");
        writeFile(folder + "勘探.doc", "not really a word document");
        writeRtf(root + "欢迎光临.rtf", "欢迎使用知识库");
        desk.setRoot(root);
        desk.documentText = [](const QString&, QString*) { return std::optional<QString>("插入的文字"); };
    }

    // A catalogue with one changed character in a parent line: 地基's sub-title 承载力 cannot be placed.
    static QByteArray damagedCatalogue()
    {
        return textfile::encode("\r\n1\r\n总则\r\n1\r\n总则\r\n地基\r\n0\r\n地墓\r\n承载力\r\n"
                                "0\r\n总则\r\n勘探\r\n**end\r\n")
            .value();
    }
    static void writeRtf(const QString& path, const QString& text)
    {
        RichTextBox box;
        box.setText(text);
        ASSERT_TRUE(box.saveFile(path));
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    QStringList titles() const
    {
        QStringList out;
        for (const CatalogueNode* node : desk.catalogue().preorder())
            out << QString(node->parent ? node->parent->title + ">" : QString()) + node->title;
        return out;
    }
    CatalogueNode* node(const QString& title) { return desk.catalogue().find(title); }
    // The ways a document shown in the view is left: each says whether it was left.
    struct WayOfLeaving {
        const char* name;
        std::function<bool(Pellidesk&)> leave;
    };
    std::vector<WayOfLeaving> waysOfLeaving()
    {
        return {
            {"another title", [this](Pellidesk& d) { d.nodeClick(node("承载力")); return d.richText().text() == "承载力的说明"; }},
            {"a topic of the index", [](Pellidesk& d) { d.topicChosen("承载力"); return d.richText().text() == "承载力的说明"; }},
            {"another category", [](Pellidesk& d) { return d.selectCategory("岩土名词"); }},
            {"closing the window", [](Pellidesk& d) { return d.unload(); }},
            {"new", [](Pellidesk& d) { d.fileNew(); return d.richText().text().isEmpty(); }},
        };
    }
    QStringList savedCatalogue() const { return textfile::readLines(folder + "treedir.txt").value_or(QStringList()); }
    // The titles of a category's catalogue file read back, as titles() gives those of the tree.
    QStringList savedTitles(const QString& category = "规范") const
    {
        QStringList out;
        const Catalogue saved = Catalogue::load(root + category + "/treedir.txt");
        for (const CatalogueNode* node : saved.preorder())
            out << QString(node->parent ? node->parent->title + ">" : QString()) + node->title;
        return out;
    }
    // The fixture's catalogue file, written again.
    void writeOriginalCatalogue()
    {
        ASSERT_TRUE(textfile::writeLines(folder + "treedir.txt", {"", "1", "总则", "1", "总则", "地基", "0", "地基",
                                                                  "承载力", "0", "总则", "勘探", "**end"}));
    }

    QTemporaryDir dir;
    QString root;
    QString folder;
    Pellidesk desk;
    dialogs::ScriptedDialogs answers;
};

} // namespace

TEST_F(KnowledgeBase, LoadShowsTheFirstCategoryItsTopicsAndTheWelcomePage)
{
    desk.load();
    EXPECT_EQ(desk.categoryList(), (QStringList{"岩土名词", "规范"}));
    // Name order puts 岩土名词 first; its folder has no catalogue, so the tree is empty.
    EXPECT_EQ(desk.categoryText(), "岩土名词");
    EXPECT_TRUE(desk.catalogue().isEmpty());
    EXPECT_EQ(desk.mintCurFrame, 1);
    EXPECT_EQ(desk.richText().text(), "欢迎使用知识库");
    EXPECT_EQ(desk.view(), Pellidesk::View::RichText);

    desk.selectCategory("规范");
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>地基", "地基>承载力", "总则>勘探"}));
    // The list follows the category at once.
    EXPECT_EQ(desk.topicList(), (QStringList{"勘探", "地基", "承载力"}));
}

TEST_F(KnowledgeBase, ARootWithoutCategoriesOrWelcomePageOpensEmpty)
{
    QTemporaryDir empty;
    desk.setRoot(empty.path());
    desk.load();
    EXPECT_TRUE(desk.categoryList().isEmpty());
    EXPECT_TRUE(desk.catalogue().isEmpty());
    EXPECT_EQ(desk.richText().text(), "");
    EXPECT_TRUE(answers.messages().isEmpty());
}

TEST_F(KnowledgeBase, AClickShowsTheTitlesDocumentByTypeOrder)
{
    desk.load();
    desk.selectCategory("规范");
    desk.nodeClick(node("承载力"));
    EXPECT_EQ(desk.view(), Pellidesk::View::RichText);
    EXPECT_EQ(desk.richText().text(), "承载力的说明");
    EXPECT_EQ(desk.saveasfilename, folder + "承载力.rtf");

    desk.nodeClick(node("勘探"));
    EXPECT_EQ(desk.view(), Pellidesk::View::Preview);
    EXPECT_EQ(desk.previewFile(), folder + "勘探.doc");

    // An .rtf beside a .doc of the same title wins.
    writeRtf(folder + "勘探.rtf", "勘探的说明");
    desk.nodeClick(node("勘探"));
    EXPECT_EQ(desk.view(), Pellidesk::View::RichText);
    EXPECT_EQ(desk.richText().text(), "勘探的说明");

    // A title without a document says so where its page would be, not the document clicked before.
    desk.nodeClick(node("总则"));
    EXPECT_EQ(desk.view(), Pellidesk::View::NoDocument);
    EXPECT_EQ(desk.noDocumentText(), pellideskText::noDocument.arg("总则"));
    EXPECT_FALSE(desk.richText().isVisible());
    EXPECT_EQ(desk.documentFile(), "");
}

TEST_F(KnowledgeBase, AddPlacesTheNewTitleAtTheNextClick)
{
    desk.load();
    desk.selectCategory("规范");
    struct Case {
        const char* clicked;
        const char* answer;
        QStringList expected;
    } cases[] = {
        {"勘探", "1", {"总则", "总则>地基", "地基>承载力", "总则>新", "总则>勘探"}},
        {"勘探", "2", {"总则", "总则>地基", "地基>承载力", "总则>勘探", "总则>新"}},
        {"地基", "3", {"总则", "总则>地基", "地基>承载力", "地基>新", "总则>勘探"}},
        {"总则", "7", {"总则", "总则>地基", "地基>承载力", "总则>勘探", "总则>新"}}, // root: always last sub-title
        {"勘探", "4", {"总则", "总则>地基", "地基>承载力", "总则>勘探"}},                // not an add answer
        {"勘探", " 1", {"总则", "总则>地基", "地基>承载力", "总则>勘探"}},               // exact texts only
    };
    for (const Case& c : cases) {
        writeOriginalCatalogue();
        desk.treedirload();
        answers.answerInput(QString("新"));
        desk.dirAdd();
        EXPECT_TRUE(desk.newtile);
        answers.answerInput(QString(c.answer));
        desk.nodeClick(node(c.clicked));
        EXPECT_FALSE(desk.newtile);
        EXPECT_EQ(titles(), c.expected) << c.clicked << " " << c.answer;
    }
}

TEST_F(KnowledgeBase, TitlesThatCannotNameADocumentOrAreTakenAreRefused)
{
    desk.load();
    desk.selectCategory("规范");
    for (const QString& bad : {QString("../x"), QString("a/b"), QString("*"), QString("a?"), QString(".."),
                               QString("地基"), QString("勘探")}) {
        answers.clear();
        answers.answerInput(bad);
        desk.dirAdd();
        EXPECT_FALSE(desk.newtile) << bad.toStdString();
        EXPECT_EQ(answers.messages().size(), 1) << bad.toStdString();
    }
    EXPECT_EQ(titles().size(), 4);

    // Titles name files: two that differ only in letter case would share their documents.
    answers.answerInput(QString("GB"));
    desk.dirAdd();
    answers.answerInput(QString("3"));
    desk.nodeClick(node("勘探"));
    answers.clear();
    answers.answerInput(QString("gb"));
    desk.dirAdd();
    EXPECT_FALSE(desk.newtile);
    EXPECT_EQ(answers.messages().size(), 1);
}

// A document in the folder takes its name whether or not a title leads to it: a store under that name (a new
// document or one opened elsewhere, by Save or Save As) is refused with the catalogue's own message and replaces
// nothing; a name no document has is stored.
TEST_F(KnowledgeBase, AStoreUnderANameADocumentHasIsRefused)
{
    struct Case {
        const char* document; // in the folder, named by no title
        const char* title;    // the title typed
        bool refused;
    } cases[] = {
        {"丙.rtf", "丙", true},
        {"丙.xls", "丙", true},
        {"丙.DOC", "丙", true},
        {"Gb.ppt", "gB", true},
        {"丙.txt", "丙", false},
        {"丙丁.rtf", "丙", false},
    };
    desk.load();
    desk.selectCategory("规范");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const QString document = folder + QString::fromUtf8(c.document);
        writeFile(document, "a document no title leads to");
        for (const bool saveAs : {false, true}) {
            answers.clear();
            const QStringList before = files();
            // The document of the store refused before is asked about as New leaves it, and dropped.
            const bool refusedBefore = desk.documentEdited();
            if (refusedBefore)
                answers.answer(Answer::No);
            desk.fileNew();
            EXPECT_EQ(answers.messages().size(), refusedBefore ? 1 : 0);
            answers.clear();
            desk.richText().userInsert("新的内容");
            answers.answerInput(QString::fromUtf8(c.title));
            if (saveAs)
                desk.fileSaveAs();
            else
                desk.fileSave();
            answers.answerInput(QString("3"));
            desk.nodeClick(node("勘探"));
            EXPECT_EQ(fileBytes(document), "a document no title leads to");
            if (c.refused) {
                EXPECT_EQ(answers.messages(), QStringList{pellideskText::titleTaken.arg(c.title)});
                EXPECT_FALSE(savedTitles().contains(QString("勘探>") + c.title));
                EXPECT_EQ(files(), before);
            } else {
                EXPECT_EQ(answers.messages(), QStringList());
                EXPECT_TRUE(savedTitles().contains(QString("勘探>") + c.title));
                // Gone again for the next case.
                desk.setSelectedTitle(node(c.title));
                answers.answer(Answer::Ok);
                desk.dirDelete();
                QFile::remove(folder + c.title + ".rtf");
            }
        }
        QFile::remove(document);
    }
}

TEST_F(KnowledgeBase, AddToAnEmptyCategoryMakesTheRootAndLeavingSavesIt)
{
    desk.load(); // 岩土名词, no catalogue file
    answers.answerInput(QString("黏性土"));
    desk.dirAdd();
    EXPECT_FALSE(desk.newtile);
    EXPECT_EQ(titles(), QStringList{"黏性土"});
    desk.selectCategory("规范");
    EXPECT_EQ(textfile::readLines(root + "岩土名词/treedir.txt").value(),
              (QStringList{"", "1", "黏性土", "**end"}));
}

// Every change of the tree is in the catalogue file at once, in the category: a program that ends without its
// window's close (a signal, a logout) has lost no title.
TEST_F(KnowledgeBase, EveryChangeOfTheCatalogueIsWrittenAtOnce)
{
    struct Case {
        const char* what;
        const char* category;
        std::function<void()> change;
        QStringList expected;
        QStringList told = {}; // the messages shown: the change's own questions, none about the catalogue file
    };
    const std::vector<Case> cases = {
        {"a title added", "规范",
         [&] {
             answers.answerInput(QString("新标题"));
             desk.dirAdd();
             answers.answerInput(QString("2"));
             desk.nodeClick(node("勘探"));
         },
         {"总则", "总则>地基", "地基>承载力", "总则>勘探", "总则>新标题"}},
        {"a new document saved under a new title", "规范",
         [&] {
             desk.fileNew();
             desk.richText().userInsert("新文档");
             answers.answerInput(QString("新文档"));
             desk.fileSave();
             answers.answerInput(QString("3"));
             desk.nodeClick(node("勘探"));
         },
         {"总则", "总则>地基", "地基>承载力", "总则>勘探", "勘探>新文档"}},
        {"a title renamed", "规范",
         [&] {
             desk.setSelectedTitle(node("地基"));
             answers.answerInput(QString("地基基础"));
             desk.dirModify();
         },
         {"总则", "总则>地基基础", "地基基础>承载力", "总则>勘探"}},
        {"a title moved", "规范",
         [&] {
             desk.setSelectedTitle(node("地基"));
             answers.answer(Answer::Ok);
             desk.dirMove();
             answers.answerInput(QString("3"));
             desk.nodeClick(node("勘探"));
         },
         {"总则", "总则>勘探", "勘探>地基", "地基>承载力"}, {"请选择新的目录位置！"}},
        {"a title removed", "规范",
         [&] {
             desk.setSelectedTitle(node("勘探"));
             answers.answer(Answer::Ok);
             desk.dirDelete();
         },
         {"总则", "总则>地基", "地基>承载力"}, {"确实删除勘探"}},
        {"the first title of an empty category", "岩土名词",
         [&] {
             answers.answerInput(QString("黏性土"));
             desk.dirAdd();
         },
         {"黏性土"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOriginalCatalogue();
        desk.load();
        desk.selectCategory(c.category);
        answers.clear();
        c.change();
        EXPECT_EQ(titles(), c.expected);
        EXPECT_EQ(savedTitles(c.category), c.expected);
        EXPECT_FALSE(desk.isCatalogueChanged());
        EXPECT_EQ(answers.messages(), c.told);
        QFile::remove(root + "岩土名词/treedir.txt");
        for (const char* name : {"新文档.rtf", "地基基础.rtf"})
            QFile::remove(folder + QString::fromUtf8(name));
        writeRtf(folder + "地基.rtf", "地基的说明");
    }
}

TEST_F(KnowledgeBase, MoveTakesTheWholeBranchAndRefusesItsOwnBranchAndTheRoot)
{
    desk.load();
    desk.selectCategory("规范");
    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirMove();
    ASSERT_EQ(desk.movingTitle, node("地基"));
    answers.answerInput(QString("3"));
    desk.nodeClick(node("承载力")); // inside its own branch
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>地基", "地基>承载力", "总则>勘探"}));
    EXPECT_EQ(desk.movingTitle, nullptr);

    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirMove();
    answers.answerInput(QString("3"));
    desk.nodeClick(node("总则")); // the root as target moves nothing
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>地基", "地基>承载力", "总则>勘探"}));

    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirMove();
    answers.answerInput(QString("3"));
    desk.nodeClick(node("勘探"));
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>勘探", "勘探>地基", "地基>承载力"}));

    // A pending move ends when its title is deleted; the next click shows a document again.
    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirMove();
    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirDelete();
    EXPECT_EQ(desk.movingTitle, nullptr);
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>勘探"}));
}

TEST_F(KnowledgeBase, ACategorySwitchEndsAPendingMove)
{
    desk.load();
    desk.selectCategory("规范");
    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirMove();
    desk.selectCategory("规范");
    EXPECT_EQ(desk.movingTitle, nullptr);
}

TEST_F(KnowledgeBase, DeletingEveryTitleIsSaved)
{
    desk.load();
    desk.selectCategory("规范");
    desk.setSelectedTitle(node("总则"));
    answers.answer(Answer::Ok);
    desk.dirDelete();
    EXPECT_TRUE(desk.catalogue().isEmpty());
    desk.unload();
    desk.load();
    desk.selectCategory("规范");
    EXPECT_TRUE(desk.catalogue().isEmpty());
    // The documents stay.
    EXPECT_EQ(files(), (QStringList{"treedir.txt", "勘探.doc", "地基.rtf", "承载力.rtf"}));
}

TEST_F(KnowledgeBase, DeleteAndRenameNeedASelectedTitle)
{
    desk.load();
    desk.selectCategory("规范");
    desk.dirDelete();
    desk.dirModify();
    desk.dirMove();
    EXPECT_EQ(answers.messages(), (QStringList{"请先选择欲删除的目录标题！", "请先选择欲修改的目录标题！",
                                               "请先选择欲移动的目录标题！"}));
}

TEST_F(KnowledgeBase, RenameTakesTheDocumentsAlongAndRefusesATakenName)
{
    desk.load();
    desk.selectCategory("规范");
    desk.nodeClick(node("地基"));
    writeFile(folder + "地基.xls", "sheet");
    desk.richText().setText("地基的说明（改）");
    answers.answerInput(QString("地基基础"));
    desk.dirModify();
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>地基基础", "地基基础>承载力", "总则>勘探"}));
    EXPECT_EQ(files(), (QStringList{"treedir.txt", "勘探.doc", "地基基础.rtf", "地基基础.xls", "承载力.rtf"}));
    // The view showed this title's document: its edits are kept under the new name.
    RichTextBox check;
    ASSERT_TRUE(check.loadFile(folder + "地基基础.rtf"));
    EXPECT_EQ(check.text(), "地基的说明（改）");

    // A stray file of the new name stops the rename before anything moves.
    writeFile(folder + "勘察.doc", "other");
    desk.setSelectedTitle(node("勘探"));
    answers.answerInput(QString("勘察"));
    desk.dirModify();
    EXPECT_TRUE(node("勘探"));
    EXPECT_TRUE(QFile::exists(folder + "勘探.doc"));
    EXPECT_EQ(answers.messages().size(), 1);

    // The view shows another title's document: nothing is written under the renamed title.
    desk.setSelectedTitle(node("总则"));
    answers.answerInput(QString("总述"));
    desk.dirModify();
    EXPECT_FALSE(QFile::exists(folder + "总述.rtf"));
}

// A rename goes with the catalogue's write: when the catalogue file cannot take it (here the user puts off writing a
// damaged one), the title keeps its name and its documents, in the window and on disk, and the user is told.
TEST_F(KnowledgeBase, ARenameTheCatalogueFileDoesNotTakeIsUndoneAndSaid)
{
    const QByteArray damaged = damagedCatalogue();
    writeFile(folder + "treedir.txt", damaged);
    desk.load();
    desk.selectCategory("规范");
    desk.setSelectedTitle(node("勘探"));
    answers.clear();
    answers.answerInput(QString("勘察"));
    answers.answer(Answer::No);
    desk.dirModify();
    ASSERT_EQ(answers.messages().size(), 2);
    EXPECT_EQ(answers.messages()[1], "目录文件未保存，标题“勘探”未改为“勘察”。");
    EXPECT_TRUE(node("勘探"));
    EXPECT_FALSE(node("勘察"));
    EXPECT_FALSE(desk.isCatalogueChanged());
    EXPECT_EQ(fileBytes(folder + "treedir.txt"), damaged);
    EXPECT_EQ(fileBytes(folder + "勘探.doc"), "not really a word document");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"treedir.txt", "勘探.doc", "地基.rtf", "承载力.rtf"}));
}

TEST_F(KnowledgeBase, SavePlacementStoresTheShownDocumentBeforeRemovingTheOldOnes)
{
    desk.load();
    desk.selectCategory("规范");
    // A .doc opened from outside, then saved over the title 地基 (which has an .rtf).
    const QString outside = dir.path() + "/外部.doc";
    writeFile(outside, "外部文档");
    answers.answerFile(outside);
    desk.fileOpen();
    EXPECT_TRUE(desk.newandopen);
    EXPECT_EQ(desk.view(), Pellidesk::View::Preview);
    answers.answerInput(QString("随便"));
    desk.toolbarSave();
    EXPECT_TRUE(desk.savetotree);
    answers.answerInput(QString(" 4 "));
    desk.nodeClick(node("地基"));
    EXPECT_FALSE(desk.savetotree);
    EXPECT_EQ(files(), (QStringList{"treedir.txt", "勘探.doc", "地基.doc", "承载力.rtf"}));
    EXPECT_EQ(desk.saveasfilename, folder + "地基.doc");

    // The document stored is the one shown, not the file last chosen in a dialog: show an RTF title, save it as
    // a new title after 勘探.
    desk.nodeClick(node("承载力"));
    answers.answerInput(QString("承载力副本"));
    desk.fileSaveAs();
    answers.answerInput(QString("2"));
    desk.nodeClick(node("勘探"));
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>地基", "地基>承载力", "总则>勘探", "总则>承载力副本"}));
    RichTextBox check;
    ASSERT_TRUE(check.loadFile(folder + "承载力副本.rtf"));
    EXPECT_EQ(check.text(), "承载力的说明");
}

TEST_F(KnowledgeBase, SaveQuestionsFollowWhatIsShown)
{
    desk.load();
    desk.selectCategory("规范");
    // A topic opened from the catalogue: Save asks nothing, Save As does.
    desk.nodeClick(node("地基"));
    desk.fileSave();
    EXPECT_TRUE(answers.asked().isEmpty());
    answers.answerInput(std::nullopt);
    desk.fileSaveAs();
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_FALSE(desk.savetotree);

    // New, then Save asks; cancelling clears newandopen so the next Save asks no more.
    desk.fileNew();
    answers.clear();
    answers.answerInput(std::nullopt);
    desk.fileSave();
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].title, "保存文件");
    desk.fileSave();
    EXPECT_EQ(answers.asked().size(), 1);

    // An empty or invalid title leaves no pending save.
    answers.answerInput(QString("a/b"));
    desk.fileSaveAs();
    EXPECT_FALSE(desk.savetotree);
}

TEST_F(KnowledgeBase, ThePrivateClipboardMovesFormattedText)
{
    desk.load();
    desk.richText().setText("甲乙丙");
    desk.richText().select(1, 1);
    desk.richText().setSelColor(Qt::red);
    desk.editCut();
    EXPECT_EQ(desk.richText().text(), "甲丙");
    desk.richText().setSelStart(2);
    desk.editPaste();
    EXPECT_EQ(desk.richText().text(), "甲丙乙");
    desk.richText().select(2, 1);
    EXPECT_EQ(desk.richText().selColor(), QColor(Qt::red));
    desk.richText().setSelStart(0);
    desk.insertWordDocument();
    answers.answerFile(dir.path() + "/x.doc");
    desk.insertWordDocument();
    EXPECT_EQ(desk.richText().text(), "插入的文字甲丙乙");
}

TEST_F(KnowledgeBase, IndexSearchesFileNamesAndFollowsTheCategory)
{
    desk.load();
    desk.selectCategory("规范");
    writeFile(folder + "readme.txt", "x");
    QDir().mkpath(folder + "图集.doc");
    struct Case {
        const char* text;
        bool enter;
        QStringList expected;
        bool enabled;
    } cases[] = {
        {"", false, {"readme", "勘探", "地基", "承载力"}, true},
        {"doc", false, {"勘探"}, true},
        {"DOC", false, {"未找到相关主题"}, false},
        {" 地基 ", false, {"地基"}, true},
        {" 地基", true, {"未找到相关主题"}, false},
        {"treedir", false, {"未找到相关主题"}, false},
    };
    for (const Case& c : cases) {
        if (c.enter)
            desk.searchEnter(c.text);
        else
            desk.searchChanged(c.text);
        EXPECT_EQ(desk.topicList(), c.expected) << c.text;
        EXPECT_EQ(desk.topicListEnabled(), c.enabled) << c.text;
    }
    // The tab switch lists every topic again; a chosen topic opens its document.
    desk.tabClicked(2);
    EXPECT_EQ(desk.mintCurFrame, 2);
    EXPECT_EQ(desk.topicList().size(), 4);
    desk.topicChosen("地基");
    EXPECT_EQ(desk.richText().text(), "地基的说明");
    desk.topicChosen("readme");
    EXPECT_EQ(desk.richText().text(), "地基的说明");

    // A category switch searches again in the new category.
    desk.searchChanged("地基");
    desk.selectCategory("岩土名词");
    EXPECT_EQ(desk.topicList(), QStringList{"未找到相关主题"});
    EXPECT_FALSE(desk.topicListEnabled());
}

TEST_F(KnowledgeBase, TheTopicListIsFilledOnceWhenTheWindowLoads)
{
    // The first category (岩土名词) has no documents: its list is empty, not the search's "nothing found".
    desk.load();
    EXPECT_EQ(desk.categoryText(), "岩土名词");
    EXPECT_TRUE(desk.topicList().isEmpty());
    EXPECT_TRUE(desk.topicListEnabled());

    // A first category with documents lists each of them once.
    ASSERT_TRUE(QDir(root + "岩土名词").removeRecursively());
    desk.load();
    EXPECT_EQ(desk.categoryText(), "规范");
    EXPECT_EQ(desk.topicList(), (QStringList{"勘探", "地基", "承载力"}));
    EXPECT_TRUE(desk.topicListEnabled());
}

// A catalogue file that is a pipe is no catalogue: the category opens at once with the finding said, and an edit is
// not written over the pipe (nor copied from it to a backup, which would wait on it too).
TEST_F(KnowledgeBase, ACatalogueThatIsAPipeIsRefusedNotWaitedOn)
{
    const QString pipe = folder + "treedir.txt";
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeWatch watch(pipe);
    desk.load();
    desk.selectCategory("规范");
    const QStringList opened = answers.messages();
    answers.clear();
    answers.answerInput(QString("黏性土"));
    answers.answer(Answer::Yes);
    desk.dirAdd();
    const QStringList edited = answers.messages();
    EXPECT_FALSE(watch.finish()) << "the program waited on the pipe";
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains("它不是普通文件")) << opened[0].toStdString();
    EXPECT_TRUE(edited.contains(pellideskText::catalogueNotAFile.arg(QDir::toNativeSeparators(pipe))))
        << edited.join("\n").toStdString();
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(KnowledgeBase, AnUnchangedCatalogueIsNeverWritten)
{
    // Written by another program: no final line break, other lines 1 and 2. Switching and closing leave it alone.
    const QByteArray bytes = textfile::encode("x\r\n2\r\n总则\r\n0\r\n总则\r\n地基\r\n**end").value();
    writeFile(folder + "treedir.txt", bytes);
    desk.load();
    desk.selectCategory("规范");
    desk.selectCategory("岩土名词");
    desk.selectCategory("规范");
    desk.unload();
    EXPECT_EQ(fileBytes(folder + "treedir.txt"), bytes);
    EXPECT_FALSE(QFile::exists(root + "岩土名词/treedir.txt"));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(KnowledgeBase, ACatalogueThatCannotBeWrittenStaysInTheWindowUntilTheUserChooses)
{
    using Kind = dialogs::ScriptedDialogs::Kind;
    const QString elsewhere = dir.path() + "/其他/treedir.txt";
    QDir().mkpath(dir.path() + "/其他");
    const QStringList added = {"总则", "总则>地基", "地基>承载力", "地基>新标题", "总则>勘探"};
    struct Case {
        const char* what;
        std::function<void()> answer;
        bool keptInWindow;         // the edit waits in the window for the next write
        QList<Kind> asked;
    };
    const std::vector<Case> cases = {
        {"cancelled, and the edit not dropped: the window stays with it",
         [&] { answers.answer(Answer::Cancel); answers.answer(Answer::No); }, true,
         {Kind::Message, Kind::Message}},
        {"written again, failing again, then staying",
         [&] { answers.answer(Answer::Yes); answers.answer(Answer::Cancel); answers.answer(Answer::No); }, true,
         {Kind::Message, Kind::Message, Kind::Message}},
        {"saved as another file",
         [&] { answers.answer(Answer::No); answers.answerFile(elsewhere); }, false, {Kind::Message, Kind::SaveFile}},
        {"another file not chosen, then the edit dropped",
         [&] { answers.answer(Answer::No); answers.answerFile(std::nullopt); answers.answer(Answer::Cancel);
               answers.answer(Answer::Yes); }, false,
         {Kind::Message, Kind::SaveFile, Kind::Message, Kind::Message}},
    };
    const QStringList original = savedCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(elsewhere);
        ASSERT_TRUE(textfile::writeLines(folder + "treedir.txt", original));
        desk.load();
        desk.selectCategory("规范");
        // The catalogue's file cannot be replaced: a folder stands in its place.
        QFile::remove(folder + "treedir.txt");
        QDir().mkpath(folder + "treedir.txt");
        answers.answerInput(QString("新标题"));
        desk.dirAdd();
        answers.clear();
        answers.answerInput(QString("3"));
        c.answer();
        desk.nodeClick(node("地基"));
        QList<Kind> asked;
        for (const auto& a : answers.asked())
            asked << a.kind;
        asked.removeFirst(); // the placement
        EXPECT_EQ(asked, c.asked);
        ASSERT_FALSE(answers.messages().isEmpty());
        EXPECT_TRUE(answers.messages().first().contains(folder + "treedir.txt")) << answers.messages().first().toStdString();
        EXPECT_EQ(titles(), added);
        EXPECT_EQ(desk.isCatalogueChanged(), c.keptInWindow);
        if (QString(c.what) == "saved as another file") {
            EXPECT_TRUE(textfile::readLines(elsewhere).value_or(QStringList()).contains("新标题"));
        }
        // While the file cannot be written, leaving the category asks again and the window stays with the edit.
        if (c.keptInWindow) {
            answers.clear();
            answers.answer(Answer::Cancel);
            answers.answer(Answer::No);
            EXPECT_FALSE(desk.selectCategory("岩土名词"));
            EXPECT_EQ(desk.categoryText(), "规范");
            EXPECT_EQ(titles(), added);
        }
        // The folder can be written again: the edit still held goes to its file when the user leaves.
        QDir(folder + "treedir.txt").removeRecursively();
        ASSERT_TRUE(textfile::writeLines(folder + "treedir.txt", original));
        answers.clear();
        EXPECT_TRUE(desk.unload());
        EXPECT_TRUE(answers.asked().isEmpty());
        EXPECT_EQ(savedCatalogue().contains("新标题"), c.keptInWindow);
    }
}

TEST_F(KnowledgeBase, ClosingTheWindowWithACatalogueThatCannotBeWrittenCanBeCancelled)
{
    desk.load();
    desk.selectCategory("规范");
    QFile::remove(folder + "treedir.txt");
    QDir().mkpath(folder + "treedir.txt");
    answers.answerInput(QString("新标题"));
    desk.dirAdd();
    // The write at the placement fails: the user keeps the edit in the window.
    answers.answerInput(QString("2"));
    answers.answer(Answer::Cancel);
    answers.answer(Answer::No);
    desk.nodeClick(node("勘探"));
    ASSERT_TRUE(desk.isCatalogueChanged());
    answers.answer(Answer::Cancel);
    answers.answer(Answer::No);
    EXPECT_FALSE(desk.unload());
    EXPECT_TRUE(desk.isLoaded());
    EXPECT_TRUE(desk.isCatalogueChanged());
    EXPECT_TRUE(node("新标题"));
}

// A program ended where no one may answer (a signal, a logout that allows no question) keeps what the window's close
// keeps after Yes answers: a title's edited document written back, a catalogue whose write failed or whose question
// was put off written, a damaged one's file kept as its backup first.
TEST_F(KnowledgeBase, KeepingTheEditsWithoutAQuestionKeepsWhatTheCloseWouldKeep)
{
    const QByteArray damaged = damagedCatalogue();
    struct Case {
        const char* what;
        std::function<void()> before; // before the category is loaded
        std::function<void()> edit;
        std::function<void()> after; // before the edits are kept
        QString document;            // the document read back, when one was edited
        bool backup = false;         // the damaged file kept beside the catalogue
    };
    const std::vector<Case> cases = {
        {"an edited title's document", [] {},
         [&] {
             desk.nodeClick(node("地基"));
             desk.richText().setSelStart(desk.richText().textLength());
             desk.richText().userInsert("，补充");
         },
         [] {}, "地基的说明，补充"},
        {"a catalogue whose write failed", [] {},
         [&] {
             QFile::remove(folder + "treedir.txt");
             QDir().mkpath(folder + "treedir.txt");
             answers.answerInput(QString("新标题"));
             desk.dirAdd();
             answers.answerInput(QString("2"));
             answers.answer(Answer::Cancel);
             answers.answer(Answer::No);
             desk.nodeClick(node("勘探"));
         },
         [&] {
             QDir(folder + "treedir.txt").removeRecursively();
             writeOriginalCatalogue();
         },
         {}},
        {"a damaged catalogue whose question was put off", [&] { writeFile(folder + "treedir.txt", damaged); },
         [&] {
             desk.setSelectedTitle(node("勘探"));
             answers.answer(Answer::Ok);
             answers.answer(Answer::Cancel);
             desk.dirDelete();
         },
         [] {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOriginalCatalogue();
        QFile::remove(folder + "treedir.txt.bak");
        c.before();
        desk.load();
        desk.selectCategory("规范");
        answers.clear();
        c.edit();
        ASSERT_TRUE(desk.documentEdited() || desk.isCatalogueChanged());
        c.after();
        answers.clear();
        EXPECT_TRUE(desk.keepEdits(false));
        EXPECT_TRUE(answers.asked().isEmpty());
        EXPECT_FALSE(desk.documentEdited());
        EXPECT_FALSE(desk.isCatalogueChanged());
        EXPECT_EQ(savedTitles(), titles());
        EXPECT_EQ(QFile::exists(folder + "treedir.txt.bak"), c.backup);
        if (c.backup) {
            EXPECT_EQ(fileBytes(folder + "treedir.txt.bak"), damaged);
        }
        if (!c.document.isEmpty()) {
            RichTextBox check;
            ASSERT_TRUE(check.loadFile(folder + "地基.rtf"));
            EXPECT_EQ(check.text(), c.document);
        }
        writeRtf(folder + "地基.rtf", "地基的说明");
    }
}

TEST_F(KnowledgeBase, ADamagedCatalogueIsReportedAndWrittenOnlyAfterAnEditAndAYes)
{
    const QByteArray bytes = damagedCatalogue();
    writeFile(folder + "treedir.txt", bytes);
    desk.load();
    desk.selectCategory("规范");
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_TRUE(answers.messages()[0].contains(QDir::toNativeSeparators(folder + "treedir.txt")));
    EXPECT_TRUE(answers.messages()[0].contains("1个标题的上级标题不在它之前"));
    EXPECT_EQ(titles(), (QStringList{"总则", "总则>地基", "总则>勘探"}));

    struct Case {
        const char* name;
        Answer answer;
        bool written;
        bool left;
    } cases[] = {
        {"cancel stays in the category", Answer::Cancel, false, false},
        {"no leaves the file as it was", Answer::No, false, true},
        {"yes keeps the file as a backup and writes", Answer::Yes, true, true},
    };
    for (const Case& c : cases) {
        desk.load();
        desk.selectCategory("规范");
        desk.setSelectedTitle(node("勘探"));
        answers.clear();
        answers.answer(Answer::Ok);
        answers.answer(c.answer);
        desk.dirDelete();
        ASSERT_EQ(answers.asked().size(), 2) << c.name;
        EXPECT_TRUE(answers.asked()[1].text.contains("treedir.txt.bak")) << c.name;
        // A Cancel or a No puts the question off to the category's end, where it comes again; a No there drops the
        // edit.
        answers.answer(c.answer);
        EXPECT_EQ(desk.selectCategory("岩土名词"), c.left) << c.name;
        EXPECT_EQ(answers.asked().size(), c.answer == Answer::Yes ? 2 : 3) << c.name;
        EXPECT_EQ(desk.categoryText(), c.left ? "岩土名词" : "规范") << c.name;
        if (!c.written) {
            EXPECT_EQ(fileBytes(folder + "treedir.txt"), bytes) << c.name;
            EXPECT_FALSE(QFile::exists(folder + "treedir.txt.bak")) << c.name;
        }
    }
    EXPECT_EQ(fileBytes(folder + "treedir.txt.bak"), bytes);
    EXPECT_EQ(savedCatalogue(), (QStringList{"", "1", "总则", "0", "总则", "地基", "**end"}));
    // The backup is no topic.
    desk.selectCategory("规范");
    EXPECT_FALSE(desk.topicList().contains("treedir.txt"));
    EXPECT_EQ(desk.topicList().size(), 3);
    // Written whole, the catalogue is no longer damaged: the next edit is saved without a question.
    answers.clear();
    desk.setSelectedTitle(node("地基"));
    answers.answer(Answer::Ok);
    desk.dirDelete();
    desk.unload();
    EXPECT_EQ(answers.messages(), QStringList{"确实删除地基"});
    EXPECT_EQ(savedCatalogue(), (QStringList{"", "1", "总则", "**end"}));
}

// A No at a damaged catalogue's question right after an edit keeps the edit in the window: the close asks again, and
// what it is answered there holds (a Yes keeps the file as its backup and writes the catalogue; a No drops the
// edit, as the question says).
TEST_F(KnowledgeBase, ANoAtADamagedCataloguesQuestionIsAskedAgainAtTheClose)
{
    const QByteArray damaged = damagedCatalogue();
    for (const Answer atClose : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(atClose == Answer::Yes ? "yes at the close" : "no at the close");
        writeFile(folder + "treedir.txt", damaged);
        QFile::remove(folder + "treedir.txt.bak");
        desk.load();
        desk.selectCategory("规范");
        desk.setSelectedTitle(node("勘探"));
        answers.clear();
        answers.answer(Answer::Ok);
        answers.answer(Answer::No);
        desk.dirDelete();
        ASSERT_EQ(answers.asked().size(), 2);
        EXPECT_TRUE(answers.asked()[1].text.contains("关闭窗口时再问")) << answers.asked()[1].text.toStdString();
        EXPECT_TRUE(desk.isCatalogueChanged());
        EXPECT_EQ(fileBytes(folder + "treedir.txt"), damaged);

        answers.answer(atClose);
        EXPECT_TRUE(desk.unload());
        ASSERT_EQ(answers.asked().size(), 3);
        EXPECT_TRUE(answers.asked()[2].text.contains("treedir.txt.bak"));
        if (atClose == Answer::Yes) {
            EXPECT_EQ(fileBytes(folder + "treedir.txt.bak"), damaged);
            EXPECT_EQ(savedCatalogue(), (QStringList{"", "1", "总则", "0", "总则", "地基", "**end"}));
        } else {
            EXPECT_TRUE(answers.asked()[2].text.contains("放弃对目录的修改"));
            EXPECT_EQ(fileBytes(folder + "treedir.txt"), damaged);
            EXPECT_FALSE(QFile::exists(folder + "treedir.txt.bak"));
        }
    }
}

TEST_F(KnowledgeBase, SaveWritesAnEditedDocumentBackAndItIsThereAfterARestart)
{
    desk.load();
    desk.selectCategory("规范");
    desk.nodeClick(node("地基"));
    desk.richText().setSelStart(desk.richText().textLength());
    desk.richText().userInsert("，补充");
    EXPECT_TRUE(desk.documentEdited());
    desk.fileSave();
    EXPECT_TRUE(answers.asked().isEmpty()) << "a title's document is saved without a question";
    EXPECT_FALSE(desk.documentEdited());
    desk.nodeClick(node("承载力"));
    EXPECT_TRUE(answers.asked().isEmpty());
    desk.unload();

    Pellidesk again;
    again.setRoot(root);
    again.load();
    again.selectCategory("规范");
    again.nodeClick(again.catalogue().find("地基"));
    EXPECT_EQ(again.richText().text(), "地基的说明，补充");

    // The toolbar's Save does the same.
    again.richText().setSelStart(0);
    again.richText().userInsert("一、");
    again.toolbarSave();
    RichTextBox check;
    ASSERT_TRUE(check.loadFile(folder + "地基.rtf"));
    EXPECT_EQ(check.text(), "一、地基的说明，补充");
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(KnowledgeBase, LeavingAnEditedDocumentAsksWhetherToSaveIt)
{
    const QByteArray original = fileBytes(folder + "地基.rtf");
    const std::vector<WayOfLeaving> ways = waysOfLeaving();
    for (const WayOfLeaving& way : ways) {
        for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
            writeFile(folder + "地基.rtf", original);
            desk.load();
            desk.selectCategory("规范");
            desk.nodeClick(node("地基"));
            desk.richText().setSelStart(0);
            desk.richText().userInsert("改");
            answers.clear();
            answers.answer(answer);
            const bool left = way.leave(desk);
            const std::string name = std::string(way.name) + " " + std::to_string(int(answer));
            ASSERT_EQ(answers.asked().size(), 1) << name;
            EXPECT_EQ(answers.asked()[0].buttons, dialogs::Buttons::YesNoCancel) << name;
            EXPECT_TRUE(answers.asked()[0].text.contains("地基")) << name;
            EXPECT_EQ(left, answer != Answer::Cancel) << name;
            if (answer == Answer::Cancel) {
                EXPECT_EQ(desk.richText().text(), "改地基的说明") << name;
            }
            RichTextBox saved;
            ASSERT_TRUE(saved.loadFile(folder + "地基.rtf"));
            EXPECT_EQ(saved.text(), answer == Answer::Yes ? "改地基的说明" : "地基的说明") << name;
            if (answer != Answer::Yes) {
                EXPECT_EQ(fileBytes(folder + "地基.rtf"), original) << name;
            }
            desk.unload();
        }
    }
}

// A new document, or an RTF opened from elsewhere, typed into and then left in any way is asked about as a title's
// document is. 是 asks for its title as Save does and keeps it in the window, where the next click places it; 否
// drops it; 取消, or no title given, keeps it. Not typed into, or the welcome page typed into, it is left unasked.
TEST_F(KnowledgeBase, LeavingATypedNewOrOpenedDocumentAsksWhetherToStoreIt)
{
    const QString outside = dir.path() + "/外部.rtf";
    writeRtf(outside, "外部的说明");
    struct Document {
        const char* name;
        std::function<void(Pellidesk&)> show;
        QString question;
        QString typed; // the text after "改" is typed at its start
    } documents[] = {
        {"new", [](Pellidesk& d) { d.fileNew(); }, "新建的文档已修改，是否保存？", "改"},
        {"opened", [&](Pellidesk& d) { answers.answerFile(outside); d.fileOpen(); }, "“外部.rtf”已修改，是否保存？",
         "改外部的说明"},
        {"opened from the toolbar", [&](Pellidesk& d) { answers.answerFile(outside); d.toolbarOpen(); },
         "“外部.rtf”已修改，是否保存？", "改外部的说明"},
    };
    const std::vector<WayOfLeaving> ways = waysOfLeaving();
    struct Reply {
        const char* name;
        Answer answer;
        std::optional<QString> title; // the answer to the title question that 是 asks
    } replies[] = {
        {"取消", Answer::Cancel, std::nullopt},
        {"否", Answer::No, std::nullopt},
        {"是, a title", Answer::Yes, QString("新说明")},
        {"是, no title", Answer::Yes, std::nullopt},
    };
    for (const Document& document : documents) {
        for (const WayOfLeaving& way : ways) {
            for (const Reply& reply : replies) {
                const std::string name = std::string(document.name) + ", " + way.name + ", " + reply.name;
                SCOPED_TRACE(name);
                desk.load();
                desk.selectCategory("规范");
                document.show(desk);
                desk.richText().setSelStart(0);
                desk.richText().userInsert("改");
                answers.clear();
                answers.answer(reply.answer);
                if (reply.answer == Answer::Yes)
                    answers.answerInput(reply.title);
                const bool left = way.leave(desk);
                ASSERT_FALSE(answers.asked().isEmpty());
                EXPECT_EQ(answers.asked()[0].text, document.question);
                EXPECT_EQ(answers.asked()[0].buttons, dialogs::Buttons::YesNoCancel);
                EXPECT_EQ(left, reply.answer == Answer::No);
                EXPECT_EQ(desk.savetotree, reply.title.has_value());
                if (reply.answer != Answer::No) {
                    EXPECT_EQ(desk.richText().text(), document.typed);
                    EXPECT_TRUE(desk.documentEdited());
                }
                if (reply.answer == Answer::Yes) {
                    ASSERT_EQ(answers.asked().size(), 2);
                    EXPECT_EQ(answers.asked()[1].title, "保存文件");
                }
                if (reply.title) {
                    answers.answerInput(QString("2"));
                    desk.nodeClick(node("勘探"));
                    RichTextBox stored;
                    ASSERT_TRUE(stored.loadFile(folder + "新说明.rtf"));
                    EXPECT_EQ(stored.text(), document.typed);
                    EXPECT_TRUE(savedTitles().contains("总则>新说明"));
                    EXPECT_FALSE(desk.documentEdited());
                    ASSERT_TRUE(QFile::remove(folder + "新说明.rtf"));
                    writeOriginalCatalogue();
                }
                answers.clear();
                answers.answer(Answer::No);
                desk.unload();
            }
        }
    }

    // Not typed into, or the welcome page typed into: a click shows the title unasked.
    for (const bool newDocument : {true, false}) {
        desk.load();
        desk.selectCategory("规范");
        if (newDocument)
            desk.fileNew();
        else
            desk.richText().userInsert("改");
        answers.clear();
        desk.nodeClick(node("地基"));
        EXPECT_TRUE(answers.asked().isEmpty()) << newDocument;
        EXPECT_EQ(desk.richText().text(), "地基的说明") << newDocument;
        desk.unload();
    }
}

// A store refused while the other window changes the category leaves the new document as it was: the next click asks
// about it instead of dropping it, and its 是 stores it.
TEST_F(KnowledgeBase, ANewDocumentWhoseStoreWasRefusedIsAskedAboutAtTheNextClick)
{
    desk.load();
    desk.selectCategory("规范");
    desk.fileNew();
    desk.richText().userInsert("新的说明");
    answers.answerInput(QString("新说明"));
    desk.fileSave();
    ASSERT_TRUE(desk.savetotree);
    {
        const CategoryLock other(folder);
        ASSERT_FALSE(other.busy());
        desk.nodeClick(node("勘探"));
    }
    EXPECT_EQ(answers.messages(), QStringList{pellideskText::categoryBusy.arg("规范")});
    answers.clear();
    answers.answer(Answer::Cancel);
    desk.nodeClick(node("承载力"));
    EXPECT_EQ(answers.messages(), QStringList{"新建的文档已修改，是否保存？"});
    EXPECT_EQ(desk.richText().text(), "新的说明");

    answers.clear();
    answers.answer(Answer::Yes);
    answers.answerInput(QString("新说明"));
    desk.nodeClick(node("承载力"));
    EXPECT_EQ(desk.richText().text(), "新的说明");
    answers.answerInput(QString("2"));
    desk.nodeClick(node("勘探"));
    RichTextBox stored;
    ASSERT_TRUE(stored.loadFile(folder + "新说明.rtf"));
    EXPECT_EQ(stored.text(), "新的说明");
    EXPECT_TRUE(savedTitles().contains("总则>新说明"));
    EXPECT_EQ(answers.messages(), QStringList{"新建的文档已修改，是否保存？"});
}

// A title's document replaced by a pipe while the view shows it edited: Save refuses it as the catalogue's reader
// refuses a pipe, saying so before it takes the category's lock, and neither waits on the pipe nor replaces it. A
// rename of the title does not wait on it either.
TEST_F(KnowledgeBase, ADocumentThatIsAPipeIsRefusedAtSaveWithoutWaitingOrHoldingTheLock)
{
    const QString pipe = folder + "地基.rtf";
    const QString refused = "文档“地基.rtf”不是普通文件，文档未保存。\n修改仍在窗口中，可用“另存为”存入目录。";
    desk.load();
    desk.selectCategory("规范");
    desk.nodeClick(node("地基"));
    desk.richText().setSelStart(0);
    desk.richText().userInsert("改");
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void(Pellidesk&)> save;
        QStringList said;
    } cases[] = {
        {"Save", [](Pellidesk& d) { d.fileSave(); }, {refused}},
        {"the toolbar's Save", [](Pellidesk& d) { d.toolbarSave(); }, {refused}},
        {"是 at leaving it", [this](Pellidesk& d) { answers.answer(Answer::Yes); d.nodeClick(node("承载力")); },
         {"“地基”已修改，是否保存？", refused}},
        {"a rename of its title",
         [this](Pellidesk& d) {
             d.setSelectedTitle(node("地基"));
             answers.answerInput(QString("地基基础"));
             d.dirModify();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        LockNotingDialogs noting(answers, folder);
        PipeWatch watch(pipe);
        c.save(desk);
        EXPECT_FALSE(watch.finish()) << "waited on the pipe";
        EXPECT_EQ(answers.messages(), c.said);
        EXPECT_EQ(noting.lockFree, std::vector<bool>(c.said.size(), true)) << "said while holding the lock";
        EXPECT_TRUE(desk.documentEdited());
        EXPECT_EQ(desk.richText().text(), "改地基的说明");
        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    }
}

// A title leading to no document (another window renamed its file, say) offers no page to write on: the pane says
// so, Save and Save As store nothing, and the title gets a document only when one is stored under it.
TEST_F(KnowledgeBase, ATitleWithoutADocumentSaysSoAndOffersNoPageToWriteOn)
{
    ASSERT_TRUE(QFile::remove(folder + "承载力.rtf"));
    desk.load();
    desk.selectCategory("规范");
    desk.nodeClick(node("承载力"));
    ASSERT_EQ(desk.view(), Pellidesk::View::NoDocument);
    desk.fileSave();
    desk.toolbarSave();
    EXPECT_TRUE(answers.asked().isEmpty());
    answers.answerInput(QString("承载力"));
    desk.fileSaveAs();
    answers.answerInput(QString("4"));
    desk.nodeClick(node("承载力"));
    EXPECT_EQ(answers.messages(), QStringList{"窗口中没有文档可存入目录。"});
    EXPECT_FALSE(QFile::exists(folder + "承载力.rtf"));

    desk.fileNew();
    desk.richText().userInsert("承载力的新说明");
    answers.answerInput(QString("随便"));
    desk.fileSave();
    answers.answerInput(QString("4"));
    desk.nodeClick(node("承载力"));
    RichTextBox saved;
    ASSERT_TRUE(saved.loadFile(folder + "承载力.rtf"));
    EXPECT_EQ(saved.text(), "承载力的新说明");
}

TEST_F(KnowledgeBase, NewStartsInThePlainFormatWhateverWasShownBefore)
{
    desk.load();
    desk.fileNew();
    const auto plainSize = desk.richText().selFontSize();
    const auto plainBold = desk.richText().selBold();
    const auto plainFont = desk.richText().selFontName();

    // A document that opens with a large bold heading.
    RichTextBox heading;
    heading.setText("第一章 总则\r\n正文");
    heading.select(0, 6);
    heading.setSelBold(true);
    heading.setSelFontSize(22);
    heading.setSelFontName("黑体");
    ASSERT_TRUE(heading.saveFile(folder + "地基.rtf"));
    desk.selectCategory("规范");
    desk.nodeClick(node("地基"));
    desk.richText().setSelStart(0);
    ASSERT_EQ(desk.richText().selFontSize(), 22);

    desk.fileNew();
    EXPECT_EQ(desk.richText().text(), "");
    EXPECT_EQ(desk.richText().selFontSize(), plainSize);
    EXPECT_EQ(desk.richText().selBold(), plainBold);
    EXPECT_EQ(desk.richText().selFontName(), plainFont);
    desk.richText().userInsert("新文档");
    desk.richText().select(0, 3);
    EXPECT_EQ(desk.richText().selFontSize(), plainSize);
    EXPECT_EQ(desk.richText().selBold(), plainBold);
}

// Every write of the knowledge base onto a full disk: the catalogue as a new title is placed, a title's document
// saved back, and a document stored under a new title. Each says why, naming the file,
// and every file of the category keeps its bytes.
TEST_F(KnowledgeBase, AWriteOntoAFullDiskIsReportedAndEveryFileKeepsItsBytes)
{
    struct Case {
        const char* name;
        std::function<void(Pellidesk&)> prepare;
        std::function<void(Pellidesk&)> write; // run on the full disk
        QString named;                          // the file the message names
    };
    const QList<Case> cases{
        {"catalogue",
         [&](Pellidesk& d) {
             answers.answerInput(QString("新"));
             d.dirAdd();
         },
         [&](Pellidesk& d) {
             answers.answerInput(QString("1"));
             d.nodeClick(d.catalogue().find("勘探"));
             ASSERT_TRUE(d.catalogue().find("新"));
         },
         folder + "treedir.txt"},
        {"document saved back",
         [](Pellidesk& d) {
             d.nodeClick(d.catalogue().find("地基"));
             d.richText().setSelStart(d.richText().textLength());
             d.richText().userInsert("，补充");
         },
         [](Pellidesk& d) { d.fileSave(); }, folder + "地基.rtf"},
        {"document stored under a title",
         [&](Pellidesk& d) {
             d.nodeClick(d.catalogue().find("承载力"));
             answers.answerInput(QString("承载力副本"));
             d.fileSaveAs();
         },
         [&](Pellidesk& d) {
             answers.answerInput(QString("2"));
             d.nodeClick(d.catalogue().find("勘探"));
         },
         folder + "承载力副本.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, QByteArray> before;
        for (const QString& name : files())
            before.insert(name, fileBytes(folder + name));
        Pellidesk d;
        d.setRoot(root);
        d.load();
        d.selectCategory("规范");
        c.prepare(d);
        answers.clear();
        {
            FullDisk full;
            ASSERT_TRUE(full.active());
            c.write(d);
        }
        const QStringList shown = answers.messages();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const QString& m) { return m.contains("无法写入文件：" + c.named); }))
            << shown.join(u'\n').toStdString();
        QStringList after = files();
        QStringList expected = before.keys();
        std::sort(expected.begin(), expected.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, expected);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(fileBytes(folder + it.key()), it.value()) << it.key().toStdString();
    }
}

} // namespace pellidesktest
