// Pellimor ended without its window's close, as a logout ends it: a child program set up as Pellimor's main() sets
// it up saves a new document under a new title, types on in it, and is ended by a signal; the next start finds the
// title in the catalogue and the document as it was typed.

#include "consult/pellidesk.h"
#include "consult/pellideskwindow.h"
#include "platform/installroot.h"
#include "platform/runfiles.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/testsupport.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

#include <signal.h>

namespace programendtest {

using namespace consult;

namespace {

constexpr char kChild[] = "MIRT_TEST_PELLIMOR_END_CHILD";
const QString newTitle = QStringLiteral("信号前保存的标题");
const QString firstText = QStringLiteral("新文档的内容");
const QString typedOn = QStringLiteral("，保存后又写的一句");

} // namespace

// Run only as the child of the test below: waits, with its edits, to be ended.
TEST(PellimorEndChild, SavesATitleTypesOnAndWaits)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "run by PellimorEnd.ASignalKeepsTheSavedTitleAndTheTypedDocument";
    runfiles::endOnSignals();
    Form3::keepEditsAtProgramEnd();
    dialogs::ScriptedDialogs answers;
    Pellidesk& desk = Form3::state();
    desk.setRoot(knowledgeBaseRoot());
    ASSERT_TRUE(Form3::showWindow(1));
    ASSERT_FALSE(desk.catalogue().isEmpty());

    // 文件 > 新建, a line typed, 保存 under a new title placed below the catalogue's root.
    desk.fileNew();
    desk.richText().userInsert(firstText);
    answers.answerInput(newTitle);
    desk.fileSave();
    answers.answerInput(QStringLiteral("3"));
    desk.nodeClick(desk.catalogue().root());
    ASSERT_TRUE(desk.catalogue().find(newTitle));
    // Typed on in the title's document, not saved again.
    desk.richText().setSelStart(desk.richText().textLength());
    desk.richText().userInsert(typedOn);
    ASSERT_TRUE(desk.documentEdited());
    std::printf("holding\n");
    std::fflush(stdout);
    QEventLoop().exec();
}

// The saved title is in the catalogue after a restart, and the document holds what was typed after its save, as
// after the window's close answered Yes.
TEST(PellimorEnd, ASignalKeepsTheSavedTitleAndTheTypedDocument)
{
    for (const int ending : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(ending);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier(endedBySignalsAsUsual);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=PellimorEndChild.SavesATitleTypesOnAndWaits")});
        QByteArray said;
        const int deadline = patience::scaled(120000);
        const bool holding = QTest::qWaitFor(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("holding\n") || child.state() == QProcess::NotRunning;
            },
            deadline);
        ASSERT_TRUE(holding && said.contains("holding\n")) << said.toStdString();

        ::kill(pid_t(child.processId()), ending);
        ASSERT_TRUE(child.waitForFinished(patience::scaled(30000))) << "the program did not end at the signal";
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";

        // The next start reads the catalogue from its file.
        Pellidesk restarted;
        restarted.setRoot(knowledgeBaseRoot());
        restarted.load();
        CatalogueNode* title = restarted.catalogue().find(newTitle);
        ASSERT_TRUE(title) << "the title is not in the catalogue after the restart";
        EXPECT_EQ(title->parent, restarted.catalogue().root());
        restarted.nodeClick(title);
        EXPECT_EQ(restarted.richText().text(), firstText + typedOn);
    }
}

} // namespace programendtest
