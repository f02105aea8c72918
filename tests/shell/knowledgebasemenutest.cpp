/*
 * Drives the knowledge base window Form3 as MIRT's menu opens it. Form3::instance() is the single
 * window, and Form3::state() holds the category, catalogue and document being edited. kcfasy opens
 * the window on tab 1 and kcfaml on tab 0. Closing MIRT's main window also ends Form3: it saves
 * the catalogue, and asks about an edited or new document with Yes/No/Cancel, where Cancel stops
 * MIRT from closing.
 */
#include "consult/catalogue.h"
#include "consult/knowledgebase.h"
#include "consult/pellideskwindow.h"
#include "testsupport/startedprogram.h"

#include <QTabWidget>

namespace knowledgebasemenutest {

using namespace consult;

TEST(KnowledgeBaseMenu, ShowsTheWindowOnTheTabAskedForAndClosingMirtSavesItsCatalogue)
{
    StartedProgram program;
    // The state is pointed at the knowledge base root before the window opens, so the file paths
    // checked below resolve under it.
    Form3::state().setRoot(knowledgeBaseRoot());
    program.item("kcfasy")->trigger();
    Form3* window = Form3::instance();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->TabStrip1->currentIndex(), 1);
    EXPECT_EQ(window->parentWidget(), nullptr) << "modeless, without an owner";
    program.item("kcfaml")->trigger();
    EXPECT_EQ(Form3::instance(), window) << "one window per program";
    EXPECT_EQ(window->TabStrip1->currentIndex(), 0);

    Form3::state().selectCategory("岩土工程名词");
    // The queued inputs answer the prompts that follow, in order. After MIRT closes, the catalogue
    // file must hold 碎石土 under 土的分类.
    program.dialogs.answerInput(QString("碎石土"));
    Form3::state().dirAdd();
    program.dialogs.answerInput(QString("3"));
    Form3::state().nodeClick(Form3::state().catalogue().find("土的分类"));

    program.main().close();
    // Posted deferred deletions are sent before instance() is expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form3::instance(), nullptr);
    const Catalogue saved = Catalogue::load(knowledgeBaseRoot() + "岩土工程名词/treedir.txt");
    ASSERT_TRUE(saved.find("碎石土"));
    EXPECT_EQ(saved.find("碎石土")->parent->title, "土的分类");
}

TEST(KnowledgeBaseMenu, ClosingMirtAsksForAnEditedDocumentAndCancelKeepsBothWindows)
{
    StartedProgram program;
    Form3::state().setRoot(knowledgeBaseRoot());
    program.item("kcfaml")->trigger();
    Form3* window = Form3::instance();
    ASSERT_TRUE(window);
    Form3::state().selectCategory("岩土工程名词");
    Form3::state().nodeClick(Form3::state().catalogue().find("粉土"));
    const QString file = knowledgeBaseRoot() + "岩土工程名词/粉土.rtf";
    ASSERT_EQ(Form3::state().documentFile(), file);
    // The file's bytes are kept to show that answering No leaves the document on disk as it was.
    const QByteArray before = fileBytes(file);
    Form3::state().richText().userInsert("改");

    program.dialogs.clear();
    program.dialogs.answer(dialogs::Answer::Cancel);
    // Cancel makes close() return false and keeps both the main window and Form3, after exactly
    // one Yes/No/Cancel question.
    EXPECT_FALSE(program.main().close());
    EXPECT_TRUE(program.main().isVisible());
    EXPECT_EQ(Form3::instance(), window);
    ASSERT_EQ(program.dialogs.asked().size(), 1);
    EXPECT_EQ(program.dialogs.asked()[0].buttons, dialogs::Buttons::YesNoCancel);

    program.dialogs.answer(dialogs::Answer::No);
    EXPECT_TRUE(program.main().close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form3::instance(), nullptr);
    EXPECT_EQ(fileBytes(file), before);
}

// A new document typed in MIRT's 知识库 is asked about when MIRT closes, as a title's is: 取消 keeps both windows and
// the text, 否 drops it.
TEST(KnowledgeBaseMenu, ClosingMirtAsksForANewDocumentTyped)
{
    StartedProgram program;
    Form3::state().setRoot(knowledgeBaseRoot());
    program.item("kcfaml")->trigger();
    Form3* window = Form3::instance();
    ASSERT_TRUE(window);
    window->menuItem("munfilenew")->trigger();
    Form3::state().richText().userInsert("新的内容");

    program.dialogs.clear();
    program.dialogs.answer(dialogs::Answer::Cancel);
    EXPECT_FALSE(program.main().close());
    EXPECT_TRUE(program.main().isVisible());
    EXPECT_EQ(Form3::instance(), window);
    // The question speaks of the new document rather than a file, and Cancel leaves its typed text
    // in place.
    EXPECT_EQ(program.dialogs.messages(), QStringList{"新建的文档已修改，是否保存？"});
    EXPECT_EQ(Form3::state().richText().text(), "新的内容");

    program.dialogs.answer(dialogs::Answer::No);
    EXPECT_TRUE(program.main().close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form3::instance(), nullptr);
}

} // namespace knowledgebasemenutest
