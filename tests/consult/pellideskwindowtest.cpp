/*
 * Drives the knowledge-base window through its own widgets and through the shared Form3::state():
 * choosing a category with the combo's textActivated signal, clicking tree items, typing into the
 * rich-text box and triggering menu or toolbar actions. Each test then checks which page the
 * document area shows, what is on disk, and what the ScriptedDialogs answers object recorded. The
 * fixture sets the shared state's root before each test and, after it, closes the window, flushes
 * deferred deletes and puts back the default preview maker. Two tests pair the window with a
 * separate Pellidesk over the same root, so that a second writer changes the catalogue underneath
 * the window. The last two tests check the shipped data itself, with no window.
 */
#include "consult/catalogue.h"
#include "consult/knowledgebase.h"
#include "consult/pellideskwindow.h"
#include "platform/installroot.h"
#include "platform/launcher.h"
#include "testsupport/recordinglauncher.h"
#include "platform/officeconverter.h"
#include "testsupport/officecheck.h"
#include "testsupport/patience.h"
#include "platform/richtextbox.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QProcess>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace pellideskwindowtest {

using namespace consult;

namespace {

// Pellimor's window over a data root seeded from the shipped tree.
class PellideskWindow : public ::testing::Test {
protected:
    // Form3::state() outlives each test, so its root is pointed at knowledgeBaseRoot() again every
    // time, once installroot::ensure has succeeded.
    void SetUp() override
    {
        ASSERT_TRUE(installroot::ensure(MIRT_DATA_SOURCE_DIR));
        Form3::state().setRoot(knowledgeBaseRoot());
    }
    void TearDown() override
    {
        // The window object must be gone before the next test's showWindow. closeWindow alone
        // leaves it queued for deferred deletion, and sendPostedEvents deletes it now.
        Form3::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The preview maker is put back because one test installs a lambda that captures a local
        // QString by reference. Left in place, it would outlive that local.
        Form3::previewMaker() = [](const QString& path, QString* error) {
            return officeconverter::pdfPreview(path, error);
        };
    }
    // Searches the whole tree, including collapsed branches, for an exact title and returns the
    // first match. It returns nullptr when there is none, so tests can also assert that a title is
    // absent.
    QTreeWidgetItem* item(Form3* window, const QString& title)
    {
        const auto found = window->TreeView1->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(Form3* window, QTreeWidgetItem* it)
    {
        // The item is scrolled into view first so that its visual rect lies inside the viewport.
        // The click goes to the viewport because that widget receives an item view's mouse events.
        window->TreeView1->scrollToItem(it);
        const QRect rect = window->TreeView1->visualItemRect(it);
        QTest::mouseClick(window->TreeView1->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Supplies scratch paths through root.file(...), for example for the converted document and
    // the fresh cache folder.
    TemporaryRoot root;
    // Answers are queued before the action that prompts. Messages and asked() record every prompt,
    // so tests can count them and check their order.
    dialogs::ScriptedDialogs answers;
};

} // namespace

TEST_F(PellideskWindow, StartsOnTheWelcomePageAndTheFirstCategorysTree)
{
    // showWindow(1) opens on tab index 0. The test with showWindow(2) shows that the argument is
    // one above the tab index.
    Form3* window = Form3::showWindow(1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Pellidesk");
    EXPECT_EQ(window->Combo1->count(), 3);
    EXPECT_EQ(window->Combo1->currentText(), categories(knowledgeBaseRoot()).first());
    EXPECT_EQ(window->TabStrip1->currentIndex(), 0);
    EXPECT_GT(window->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(window->documentArea->currentWidget(), window->RichTextBox1);
    EXPECT_TRUE(Form3::state().richText().text().startsWith("欢迎使用 Pellidesk 岩土工程知识库"));
}

TEST_F(PellideskWindow, ClickingATitleShowsItsDocumentAndTheIndexSearches)
{
    Form3* window = Form3::showWindow(1);
    window->Combo1->setCurrentText("规范要点");
    // setCurrentText does not emit textActivated, because Qt sends that signal only for user
    // interaction. The tests therefore emit it themselves to make the window load the category.
    emit window->Combo1->textActivated("规范要点");
    QTreeWidgetItem* root = window->TreeView1->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "勘察规范要点");
    root->setExpanded(true);
    QTreeWidgetItem* groundwater = item(window, "地下水");
    ASSERT_TRUE(groundwater);
    click(window, groundwater);
    EXPECT_TRUE(Form3::state().richText().text().startsWith("地下水"));

    window->TabStrip1->setCurrentIndex(1);
    // Index tab 1 sets mintCurFrame to 2 and lists all 9 titles of the category. Typing 试验 narrows
    // the list to one title, and selecting that row loads its document.
    EXPECT_EQ(Form3::state().mintCurFrame, 2);
    EXPECT_EQ(window->List1->count(), 9);
    window->Text2->insert("试验");
    EXPECT_EQ(window->List1->count(), 1);
    EXPECT_EQ(window->List1->item(0)->text(), "标准贯入试验");
    window->List1->setCurrentRow(0);
    EXPECT_TRUE(Form3::state().richText().text().startsWith("标准贯入试验"));
    // The filter text becomes 试验没有, which matches nothing. The list then holds one disabled
    // placeholder row instead of being empty.
    window->Text2->insert("没有");
    EXPECT_EQ(window->List1->item(0)->text(), "未找到相关主题");
    EXPECT_FALSE(window->List1->isEnabled());
}

TEST_F(PellideskWindow, OtherDocumentTypesShowAPreviewOrTheirNameAndAnOpenAction)
{
    // A Word document made by the office suite from one of the shipped pages.
    const QString folder = knowledgeBaseRoot() + "规范要点/";
    QString error;
    const int deadline = patience::scaled(120000);
    // The conversion runs under a deadline scaled by patience. The result is renamed to 水质分析.doc
    // so that the title 水质分析 finds a document that is not RTF.
    const auto doc = convertedByOffice(
        [&](QString* why) { return officeconverter::convert(folder + "地下水.rtf", "doc", root.file("made"), why, deadline); },
        &error);
    ASSERT_TRUE(doc) << error.toStdString();
    ASSERT_TRUE(QFile::rename(*doc, folder + "水质分析.doc"));

    // A new account: the cache folder the previews go to does not exist yet.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // The cache folder does not exist yet, so making the preview has to create it. The variable is
    // restored only after topicChosen, because the preview is already showing when the next check
    // runs.
    qputenv("XDG_CACHE_HOME", root.file("new-account-cache").toLocal8Bit());
    QString previewError;
    Form3::previewMaker() = [&previewError](const QString& path, QString* why) {
        const auto made = convertedByOffice([&](QString* e) { return officeconverter::pdfPreview(path, e); }, why);
        // A failure reason is copied into previewError, so a failed expectation on the preview
        // page reports why conversion failed.
        if (!made)
            previewError = *why;
        return made;
    };
    Form3* window = Form3::showWindow(1);
    Form3::state().selectCategory("规范要点");
    Form3::state().topicChosen("水质分析");
    qputenv("XDG_CACHE_HOME", oldCache);
    EXPECT_EQ(window->documentArea->currentWidget(), window->previewView) << previewError.toStdString();
    EXPECT_GT(window->previewView->document()->pageCount(), 0);

    // Without a converter the pane names the document and offers its program, on request only.
    Form3::previewMaker() = [](const QString&, QString* why) {
        *why = "未安装文档转换程序（LibreOffice）。";
        return std::optional<QString>();
    };
    // Another title is chosen before 水质分析 again, so the document is chosen afresh and the stub
    // preview maker runs.
    Form3::state().topicChosen("勘察阶段划分");
    Form3::state().topicChosen("水质分析");
    EXPECT_EQ(window->documentArea->currentWidget(), window->previewFallback);
    EXPECT_TRUE(window->previewFallbackText->text().contains("水质分析.doc"));
    launcher::RecordingLauncher recorder;
    // The recording launcher stays in place until the end of the test. Clicking openInProgram must
    // then make exactly one request, whose only argument is the document's full path.
    launcher::ScopedLauncher guard(&recorder);
    EXPECT_TRUE(recorder.requests.empty());
    QTest::mouseClick(window->openInProgram, Qt::LeftButton);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].arguments, QStringList{folder + "水质分析.doc"});
}

TEST_F(PellideskWindow, ClosingWritesTheCatalogueAndReopeningStartsAfresh)
{
    Form3* window = Form3::showWindow(2);
    EXPECT_EQ(window->TabStrip1->currentIndex(), 1) << "the index tab asked for";
    Form3::state().selectCategory("本程序使用说明");
    // The title is answered when dirAdd asks. The placement answer 3 is consumed at the following
    // nodeClick.
    answers.answerInput(QString("常见问题"));
    Form3::state().dirAdd();
    answers.answerInput(QString("3"));
    Form3::state().nodeClick(Form3::state().catalogue().root());
    Form3::closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form3::instance(), nullptr);
    // Reading the catalogue file back, after the window has closed, shows that closing wrote the
    // added title to disk.
    const Catalogue saved = Catalogue::load(knowledgeBaseRoot() + "本程序使用说明/treedir.txt");
    ASSERT_TRUE(saved.find("常见问题"));

    window = Form3::showWindow(1);
    EXPECT_EQ(window->TabStrip1->currentIndex(), 0);
    // After reopening, the tab and combo1prtext are back at their starting values, so no selection
    // carries over from the closed window.
    EXPECT_EQ(Form3::state().combo1prtext, categories(knowledgeBaseRoot()).first());
}

TEST_F(PellideskWindow, ABadCatalogueIsReportedAndKeptByteForByte)
{
    const QString path = knowledgeBaseRoot() + "规范要点/treedir.txt";
    const QByteArray good = fileBytes(path);
    QStringList lines = textfile::splitLines(textfile::decode(good));
    // The file has 3 header lines, 8 records of 3 lines each and a closing line: 3 + 24 + 1 = 28.
    // Record lines start at index 3, so lines[6] is the second record's first line.
    ASSERT_EQ(lines.size(), 3 + 3 * 8 + 1);
    ASSERT_EQ(lines[6], "1") << "the second record's title has sub-titles";

    const QString text = textfile::decode(good);
    QByteArray utf16("\xFF\xFE");
    // Appends the raw UTF-16 code units, two bytes each, after the FF FE byte-order mark.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringList changedParent = lines;
    // lines[10] is the third record's second line.
    changedParent[10] += "x";
    QStringList withNul = lines;
    withNul[10].insert(1, QChar(0));
    QStringList deep{"", "1", "t0"};
    // Each record names the previous title as its parent, which builds a chain 150000 levels deep
    // from t0.
    for (int i = 1; i <= 150000; ++i)
        deep << "1" << QString("t%1").arg(i - 1) << QString("t%1").arg(i);
    deep << "**end";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* finding;
    } cases[] = {
        {"saved as UTF-16", utf16, "不是GBK编码"},
        {"a changed parent line", textfile::encode(changedParent.join("\r\n") + "\r\n").value(), "上级标题"},
        {"a NUL", textfile::encode(withNul.join("\r\n") + "\r\n").value(), "不是GBK编码"},
        {"truncated", good.left(good.size() / 2), "不完整"},
        {"deep", textfile::encode(deep.join("\r\n") + "\r\n").value(), "层次超过"},
    };
    for (const Case& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Cleared for each case, so the message count below belongs to that case alone.
        answers.clear();
        Form3* window = Form3::showWindow(1);
        // 规范要点 is selected twice with another category in between. The bad file is therefore read,
        // and reported, twice. The test demands exactly two messages, each naming the file's
        // native path and the finding.
        for (const QString category : {"规范要点", "本程序使用说明", "规范要点"}) {
            window->Combo1->setCurrentText(category);
            emit window->Combo1->textActivated(category);
        }
        Form3::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Form3::instance(), nullptr) << c.name;
        const QStringList messages = answers.messages();
        ASSERT_EQ(messages.size(), 2) << c.name << ": once at each reading";
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path))) << c.name;
        EXPECT_TRUE(messages[0].contains(c.finding)) << c.name << messages[0].toStdString();
        // Reading and reporting must not rewrite the bad file or leave a .bak copy beside it.
        EXPECT_TRUE(fileBytes(path) == c.bytes) << c.name;
        EXPECT_FALSE(QFile::exists(path + ".bak")) << c.name;
    }
}

// A title whose document is gone (another window renamed the file, say) shows no page to write on: where the page
// would be, the window says the title has no document.
TEST_F(PellideskWindow, ATitleWithoutADocumentSaysSoWhereItsPageWouldBe)
{
    ASSERT_TRUE(QFile::remove(knowledgeBaseRoot() + "规范要点/地下水.rtf"));
    Form3* window = Form3::showWindow(1);
    window->Combo1->setCurrentText("规范要点");
    emit window->Combo1->textActivated("规范要点");
    window->TreeView1->topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* groundwater = item(window, "地下水");
    ASSERT_TRUE(groundwater);
    click(window, groundwater);
    EXPECT_EQ(window->documentArea->currentWidget(), window->noDocumentPage);
    EXPECT_EQ(window->noDocumentPage->text(), pellideskText::noDocument.arg("地下水"));
    EXPECT_FALSE(window->RichTextBox1->isVisible());
    // No question is asked. The missing document only switches the page to noDocumentPage.
    EXPECT_TRUE(answers.asked().isEmpty());
}

// The window and another one (the other program's) on one category: the window's next change starts from the
// catalogue the other wrote, and the tree shows both changes.
TEST_F(PellideskWindow, TheNextChangeShowsTheOtherWindowsCatalogue)
{
    Form3* window = Form3::showWindow(1);
    window->Combo1->setCurrentText("规范要点");
    emit window->Combo1->textActivated("规范要点");
    Pellidesk other;
    other.setRoot(knowledgeBaseRoot());
    other.load();
    ASSERT_TRUE(other.selectCategory("规范要点"));
    other.setSelectedTitle(other.catalogue().find("地下水"));
    answers.answerInput(QString("地下水与水质"));
    // The other Pellidesk renames the title and writes the catalogue, and its dirModify raises no
    // message.
    other.dirModify();
    ASSERT_TRUE(answers.messages().isEmpty());
    EXPECT_TRUE(item(window, "地下水")) << "the window has not read the catalogue again yet";

    answers.answerInput(QString("新标题"));
    window->menuItem("mnudiradd")->trigger();
    answers.answerInput(QString("3"));
    // The click that places the new title is where the window takes the other's catalogue.
    // caughtUp is shown once, and both the rename and the addition end up in the tree and on disk.
    click(window, window->TreeView1->topLevelItem(0));
    EXPECT_EQ(answers.messages(), QStringList{pellideskText::caughtUp.arg("规范要点")});
    EXPECT_FALSE(item(window, "地下水"));
    EXPECT_TRUE(item(window, "地下水与水质"));
    EXPECT_TRUE(item(window, "新标题"));
    const Catalogue saved = Catalogue::load(knowledgeBaseRoot() + "规范要点/treedir.txt");
    EXPECT_TRUE(saved.find("地下水与水质"));
    EXPECT_TRUE(saved.find("新标题"));
    EXPECT_TRUE(QFile::exists(knowledgeBaseRoot() + "规范要点/地下水与水质.rtf"));
}

// The steps that once read a freed title, through the window: a title's document edited, the other window's change,
// a click on a third title answered 是. The document is saved, the other's catalogue shown and said once, the title
// clicked shown and selected, and the branches open before stay open.
TEST_F(PellideskWindow, AClickThatTakesTheOtherWindowsCatalogueShowsTheTitleAndKeepsTheTree)
{
    const QString folder = knowledgeBaseRoot() + "规范要点/";
    Form3* window = Form3::showWindow(1);
    window->Combo1->setCurrentText("规范要点");
    emit window->Combo1->textActivated("规范要点");
    window->TreeView1->topLevelItem(0)->setExpanded(true);
    item(window, "取样与原位测试")->setExpanded(true);
    item(window, "勘探点布置")->setExpanded(true);
    click(window, item(window, "地下水"));
    window->RichTextBox1->setFocus();
    // Ctrl+Home puts the cursor at the start, so the typed keys come before the document's first
    // word.
    QTest::keyClick(window->RichTextBox1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(window->RichTextBox1, "AB");

    Pellidesk other;
    other.setRoot(knowledgeBaseRoot());
    other.load();
    ASSERT_TRUE(other.selectCategory("规范要点"));
    other.setSelectedTitle(other.catalogue().find("勘察阶段划分"));
    answers.answerInput(QString("勘察阶段"));
    other.dirModify();
    ASSERT_TRUE(answers.messages().isEmpty());

    answers.answer(dialogs::Answer::Yes);
    click(window, item(window, "标准贯入试验"));
    // The save question comes first, then caughtUp. The edit to 地下水 is saved before the other's
    // catalogue replaces the tree.
    EXPECT_EQ(answers.messages(),
              (QStringList{"“地下水”已修改，是否保存？", pellideskText::caughtUp.arg("规范要点")}));
    EXPECT_TRUE(item(window, "勘察阶段"));
    EXPECT_FALSE(item(window, "勘察阶段划分"));
    EXPECT_EQ(window->documentArea->currentWidget(), window->RichTextBox1);
    EXPECT_TRUE(Form3::state().richText().text().startsWith("标准贯入试验"));
    ASSERT_TRUE(window->TreeView1->currentItem());
    EXPECT_EQ(window->TreeView1->currentItem()->text(0), "标准贯入试验");
    EXPECT_TRUE(window->TreeView1->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(item(window, "取样与原位测试")->isExpanded());
    // Not on the way to the title selected: open because it was.
    EXPECT_TRUE(item(window, "勘探点布置")->isExpanded());
    RichTextBox saved;
    ASSERT_TRUE(saved.loadFile(folder + "地下水.rtf"));
    EXPECT_TRUE(saved.text().startsWith("AB地下水"));
}

TEST_F(PellideskWindow, SaveKeepsAnEditAndAnswerNoLeavesTheFile)
{
    const QString file = knowledgeBaseRoot() + "规范要点/地下水.rtf";
    const auto open = [&](const QString& title) {
        Form3* window = Form3::showWindow(1);
        window->Combo1->setCurrentText("规范要点");
        emit window->Combo1->textActivated("规范要点");
        // Every branch is expanded so that nested titles can be found and clicked.
        window->TreeView1->expandAll();
        QTreeWidgetItem* it = item(window, title);
        EXPECT_TRUE(it);
        click(window, it);
        return window;
    };
    const auto type = [](Form3* window, const QString& keys) {
        window->RichTextBox1->setFocus();
        QTest::keyClick(window->RichTextBox1, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(window->RichTextBox1, keys);
    };

    // Edit, Save from the menu, another title, a new window: the edit is there.
    Form3* window = open("地下水");
    type(window, "AB");
    window->menuItem("mnufilesavw")->trigger();
    click(window, item(window, "标准贯入试验"));
    // After the menu save, leaving the title asks nothing, because no unsaved edit remains.
    EXPECT_TRUE(answers.asked().isEmpty());
    Form3::closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = open("地下水");
    EXPECT_TRUE(Form3::state().richText().text().startsWith("AB地下水"));

    // The toolbar's Save too.
    type(window, "C");
    window->Toolbar1->actions().at(2)->trigger();
    click(window, item(window, "标准贯入试验"));
    click(window, item(window, "地下水"));
    // Each save prepends at the start, so C comes before the earlier AB.
    EXPECT_TRUE(Form3::state().richText().text().startsWith("CAB地下水"));
    EXPECT_TRUE(answers.asked().isEmpty());

    // Edit, another title, 否: the file is as it was.
    const QByteArray saved = fileBytes(file);
    type(window, "D");
    answers.answer(dialogs::Answer::No);
    click(window, item(window, "标准贯入试验"));
    ASSERT_EQ(answers.asked().size(), 1);
    // Leaving an edited title offers three choices. 否 discards the edit, loads the clicked title
    // and leaves the file's bytes unchanged.
    EXPECT_EQ(answers.asked()[0].buttons, dialogs::Buttons::YesNoCancel);
    EXPECT_TRUE(Form3::state().richText().text().startsWith("标准贯入试验"));
    EXPECT_EQ(fileBytes(file), saved);

    // Edit, close the window, 取消: the window stays with the edit.
    click(window, item(window, "地下水"));
    type(window, "E");
    answers.answer(dialogs::Answer::Cancel);
    // 取消 makes closeWindow return false and keeps the same instance, with its unsaved text still
    // in the box.
    EXPECT_FALSE(Form3::closeWindow());
    EXPECT_EQ(Form3::instance(), window);
    EXPECT_TRUE(Form3::state().richText().text().startsWith("ECAB地下水"));
    EXPECT_EQ(fileBytes(file), saved);
    // Queued for the close in TearDown, which asks again about the edit still pending. 否 lets the
    // window close without saving.
    answers.answer(dialogs::Answer::No);
}

// A new document typed in the window and a title clicked: the question, 取消 keeps the text and the page; 是 asks
// for a title and the next click stores the document under it. The window's close asks about one too.
TEST_F(PellideskWindow, ANewDocumentTypedIsAskedAboutAtAClickAndStoredUnderATitle)
{
    const QString folder = knowledgeBaseRoot() + "规范要点/";
    Form3* window = Form3::showWindow(1);
    window->Combo1->setCurrentText("规范要点");
    emit window->Combo1->textActivated("规范要点");
    window->TreeView1->expandAll();
    // Toolbar action 0 starts a new, untitled document in the rich-text box.
    window->Toolbar1->actions().at(0)->trigger();
    window->RichTextBox1->setFocus();
    QTest::keyClicks(window->RichTextBox1, "NEWTEXT");

    answers.answer(dialogs::Answer::Cancel);
    click(window, item(window, "地下水"));
    EXPECT_EQ(answers.messages(), QStringList{"新建的文档已修改，是否保存？"});
    EXPECT_EQ(Form3::state().richText().text(), "NEWTEXT");
    EXPECT_EQ(window->documentArea->currentWidget(), window->RichTextBox1);

    answers.clear();
    answers.answer(dialogs::Answer::Yes);
    answers.answerInput(QString("新的要点"));
    // After 是 and a title, the text stays on the page. The document is stored only when the next
    // click consumes the placement answer 2, which makes three prompts in all.
    click(window, item(window, "地下水"));
    EXPECT_EQ(Form3::state().richText().text(), "NEWTEXT");
    answers.answerInput(QString("2"));
    click(window, item(window, "标准贯入试验"));
    ASSERT_EQ(answers.asked().size(), 3);
    EXPECT_EQ(answers.asked()[0].text, "新建的文档已修改，是否保存？");
    EXPECT_EQ(answers.asked()[1].title, pellideskText::saveTitleTitle);
    EXPECT_EQ(answers.asked()[2].title, pellideskText::placementTitle);
    RichTextBox stored;
    ASSERT_TRUE(stored.loadFile(folder + "新的要点.rtf"));
    EXPECT_EQ(stored.text(), "NEWTEXT");
    EXPECT_TRUE(Catalogue::load(folder + "treedir.txt").find("新的要点"));
    EXPECT_TRUE(item(window, "新的要点"));

    // Another new document, typed, and the window closed: asked, and 取消 keeps the window with it.
    answers.clear();
    window->Toolbar1->actions().at(0)->trigger();
    window->RichTextBox1->setFocus();
    QTest::keyClicks(window->RichTextBox1, "MORE");
    answers.answer(dialogs::Answer::Cancel);
    // Closing with a typed new document asks the same question as a click does, and 取消 keeps the
    // window.
    EXPECT_FALSE(Form3::closeWindow());
    EXPECT_EQ(answers.messages(), QStringList{"新建的文档已修改，是否保存？"});
    EXPECT_EQ(Form3::instance(), window);
    EXPECT_EQ(Form3::state().richText().text(), "MORE");
    // Lets TearDown's close discard the new text.
    answers.answer(dialogs::Answer::No);
}

TEST(ShippedKnowledgeBase, EveryTitleHasADocumentTheOfficeSuiteReads)
{
    const QString root = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Pellimor/");
    const QStringList shipped = categories(root);
    EXPECT_GE(shipped.size(), 3);
    int documents = 0;
    for (const QString& category : shipped) {
        const Catalogue catalogue = Catalogue::load(categoryFolder(root, category) + "treedir.txt");
        ASSERT_FALSE(catalogue.isEmpty()) << category.toStdString();
        // Every catalogue node, parents included, must have a document whose text starts with its
        // title. At least 12 documents must exist across at least 3 categories.
        for (const CatalogueNode* node : catalogue.preorder()) {
            const auto document = findDocument(categoryFolder(root, category), node->title);
            ASSERT_TRUE(document) << node->title.toStdString();
            RichTextBox box;
            ASSERT_TRUE(box.loadFile(*document));
            EXPECT_TRUE(box.text().startsWith(node->title)) << node->title.toStdString();
            ++documents;
        }
    }
    EXPECT_GE(documents, 12);

    QString error;
    // The welcome page is read through the office suite's text conversion, not through
    // RichTextBox.
    const auto text =
        convertedByOffice([&](QString* why) { return officeconverter::plainText(root + "欢迎光临.rtf", why); }, &error);
    ASSERT_TRUE(text) << error.toStdString();
    EXPECT_TRUE(text->contains("欢迎使用 Pellidesk 岩土工程知识库"));
    EXPECT_TRUE(text->contains("活动子集"));
}

TEST(ShippedKnowledgeBase, IsWhatTheGeneratorMakes)
{
    QProcess generator;
    // The generator is run in --check mode against the shipped data.
    generator.start("python3", {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_knowledge_base.py"), "--check"});
    const int deadline = patience::scaled(60000);
    ASSERT_TRUE(generator.waitForFinished(deadline))
        << patience::ranOut(QStringLiteral("tools/make_knowledge_base.py --check"), deadline).toStdString();
    // A non-zero exit fails the test and prints the generator's standard output.
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAll().toStdString();
}

} // namespace pellideskwindowtest
