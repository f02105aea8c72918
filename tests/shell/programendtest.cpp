// MIRT ended without its window's close, as a logout, a shutdown or a closed terminal ends it: a child program set
// up as MIRT's main() sets it up opens a project, types into it and is ended by a signal. The project file stays
// as it was; the recovery copy beside it holds what was typed, and the next start offers it back.

#include "platform/installroot.h"
#include "platform/runfiles.h"
#include "platform/textfile.h"
#include "project/recovery.h"
#include "shell/splashwindow.h"
#include "testsupport/keyboard.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

#include <signal.h>

namespace programendtest {

namespace {

constexpr char kChild[] = "MIRT_TEST_MIRT_END_CHILD";
const QString typed = QStringLiteral("信号前输入的工程名");

// The start as the program runs it, on the data root this process has: the main window shown, the recovery copies
// of the last run offered.
std::unique_ptr<SplashWindow> startProgram()
{
    auto splash = std::make_unique<SplashWindow>();
    splash->Timer2_Timer();
    splash->Timer1_Timer();
    return splash;
}

QString projectPath()
{
    return installroot::root() + QStringLiteral("/工程/甲工程.txt");
}

// The child's project: the example project, in a folder of the data root.
bool placeProject()
{
    QDir().mkpath(QFileInfo(projectPath()).absolutePath());
    return QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), projectPath());
}

// Runs the child below with `project` ("named" or "unnamed") until it says it holds its typing, then ends it by
// `ending`; false when it did not end by the signal.
::testing::AssertionResult typeAndEnd(const char* project, int ending)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChild), QString::fromLatin1(project));
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier(endedBySignalsAsUsual);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=MirtEndChild.TypesAndWaits")});
    QByteArray said;
    const bool holding = QTest::qWaitFor(
        [&] {
            said += child.readAll();
            return said.contains("holding\n") || child.state() == QProcess::NotRunning;
        },
        patience::scaled(120000));
    if (!holding || !said.contains("holding\n")) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << "the child did not get to its typing: " << said.toStdString();
    }
    ::kill(pid_t(child.processId()), ending);
    if (!child.waitForFinished(patience::scaled(30000)))
        return ::testing::AssertionFailure() << "the program did not end at the signal";
    if (child.exitStatus() != QProcess::CrashExit)
        return ::testing::AssertionFailure() << "it did not end by the signal: " << said.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

// Run only as the child of the tests below: opens the project (or keeps the new one), types, and waits.
TEST(MirtEndChild, TypesAndWaits)
{
    const QString project = qEnvironmentVariable(kChild);
    if (project.isEmpty())
        GTEST_SKIP() << "run by MirtEnd.*";
    runfiles::endOnSignals();
    dialogs::ScriptedDialogs answers;
    std::unique_ptr<SplashWindow> splash = startProgram();
    MainWindow& window = *splash->mainWindow();
    window.keepProjectAtProgramEnd();
    if (project == u"named" || project == u"untouched") {
        answers.answerFile(projectPath());
        window.menuItem(QStringLiteral("mnufileopen"))->trigger();
        ASSERT_EQ(window.projectFile(), projectPath());
    }
    MainWindowContext& w = inside(window);
    if (project == u"untouched") {
        std::printf("holding\n");
        std::fflush(stdout);
        QEventLoop().exec();
        return;
    }
    // Typed into the project name's value, as a user types it.
    w.RichTextBox1.setSelStart(11);
    typeInto(w.editorView, typed);
    ASSERT_TRUE(w.state.richtextbox1change);
    std::printf("holding\n");
    std::fflush(stdout);
    QEventLoop().exec();
}

// The project file is not touched; its recovery copy holds the typing and is listed for the next start, which
// offers it: 是 opens it changed, and its save writes the project file and removes the copy.
TEST(MirtEnd, ASignalKeepsTheTypingForTheNextStart)
{
    for (const int ending : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(ending);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        const QByteArray before = fileBytes(projectPath());
        ASSERT_TRUE(typeAndEnd("named", ending));

        EXPECT_EQ(fileBytes(projectPath()), before) << "the project file was written without the user";
        const QString copy = project::recovery::copypath(projectPath());
        ASSERT_TRUE(QFileInfo(copy).isFile()) << "no recovery copy beside the project";
        EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(projectPath()).absolutePath());
        EXPECT_TRUE(textfile::read(copy).value_or(QString()).contains(typed));
        EXPECT_EQ(project::recovery::offered(), QStringList{projectPath()});

        dialogs::ScriptedDialogs answers;
        answers.answer(dialogs::Answer::Yes);
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        // The window's load has ended: what it leaves unchanged is not the recovered project.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inside(window).Timer1.isActive(); }, 5000));
        ASSERT_FALSE(answers.messages().isEmpty()) << "the start offered nothing";
        EXPECT_TRUE(answers.messages().first().contains(projectPath())) << answers.messages().first().toStdString();
        EXPECT_EQ(window.projectFile(), projectPath());
        EXPECT_TRUE(inside(window).state.richtextbox1change) << "a recovered project counts as changed";
        EXPECT_EQ(fileBytes(projectPath()), before) << "recovering wrote the project file";
        EXPECT_TRUE(QFileInfo(copy).isFile()) << "the copy went before the project was saved";

        window.menuItem(QStringLiteral("mnufilesave"))->trigger();
        EXPECT_TRUE(textfile::read(projectPath()).value_or(QString()).contains(typed))
            << "the saved project lacks the recovered typing";
        EXPECT_FALSE(QFileInfo(copy).exists()) << "the copy stayed after the save";
        EXPECT_TRUE(project::recovery::offered().isEmpty());
    }
}

// The question at the next start decides: 否 removes the copy and leaves the project as its file holds it; 取消
// leaves both for later, and the open of the project offers the copy again.
TEST(MirtEnd, TheAnswerDecidesWhatBecomesOfTheCopy)
{
    struct Case {
        const char* name;
        dialogs::Answer answer;
        bool copyStays;
        bool projectOpen;
    };
    const Case cases[] = {
        {"discard", dialogs::Answer::No, false, true},
        {"later", dialogs::Answer::Cancel, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        const QByteArray before = fileBytes(projectPath());
        ASSERT_TRUE(typeAndEnd("named", SIGTERM));
        const QString copy = project::recovery::copypath(projectPath());
        ASSERT_TRUE(QFileInfo(copy).isFile());

        dialogs::ScriptedDialogs answers;
        answers.answer(c.answer);
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        EXPECT_EQ(QFileInfo(copy).exists(), c.copyStays);
        EXPECT_EQ(window.projectFile() == projectPath(), c.projectOpen);
        EXPECT_FALSE(inside(window).state.richtextbox1change);
        EXPECT_EQ(fileBytes(projectPath()), before);
        if (c.copyStays) {
            // Offered again at the project's open.
            answers.clear();
            answers.answer(dialogs::Answer::Yes);
            answers.answerFile(projectPath());
            window.menuItem(QStringLiteral("mnufileopen"))->trigger();
            EXPECT_EQ(window.projectFile(), projectPath());
            EXPECT_TRUE(inside(window).state.richtextbox1change);
        }
    }
}

// A project opened and not changed keeps nothing: there is nothing to offer.
TEST(MirtEnd, AnUnchangedProjectLeavesNoCopy)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(placeProject());
    ASSERT_TRUE(typeAndEnd("untouched", SIGTERM));
    EXPECT_FALSE(QFileInfo::exists(project::recovery::copypath(projectPath())));
    EXPECT_TRUE(project::recovery::offered().isEmpty());
}

// A project never saved is kept in the data root, and recovered as a project still without a file: its save asks
// for one.
TEST(MirtEnd, AProjectNeverSavedIsKeptInTheDataRoot)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(typeAndEnd("unnamed", SIGTERM));
    const QString copy = project::recovery::copypath(QString());
    ASSERT_EQ(QFileInfo(copy).absolutePath(), installroot::root());
    ASSERT_TRUE(QFileInfo(copy).isFile());

    dialogs::ScriptedDialogs answers;
    answers.answer(dialogs::Answer::Yes);
    std::unique_ptr<SplashWindow> splash = startProgram();
    MainWindow& window = *splash->mainWindow();
    EXPECT_TRUE(window.projectFile().isEmpty());
    EXPECT_TRUE(inside(window).state.richtextbox1change);

    const QString saved = root.file(QStringLiteral("新工程.txt"));
    answers.answerFile(saved);
    window.menuItem(QStringLiteral("mnufilesave"))->trigger();
    EXPECT_TRUE(textfile::read(saved).value_or(QString()).contains(typed));
    EXPECT_FALSE(QFileInfo(copy).exists());
}

// The end of the desktop session: where it lets the program ask, the question 退出 asks, Cancel keeping the session
// and the project as it is, 否 giving the changes up; where it does not, the recovery copy, never the project file.
TEST(MirtEnd, TheSessionsEndAsksAsExitDoesOrKeepsACopy)
{
    struct Case {
        const char* what;
        bool mayAsk;
        std::optional<dialogs::Answer> answer;
        bool sessionEnds;
        bool copyKept;
    };
    const Case cases[] = {
        {"asked, cancelled", true, dialogs::Answer::Cancel, false, false},
        {"asked, given up", true, dialogs::Answer::No, true, false},
        {"no question allowed", false, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        const QByteArray before = fileBytes(projectPath());
        dialogs::ScriptedDialogs answers;
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        answers.answerFile(projectPath());
        window.menuItem(QStringLiteral("mnufileopen"))->trigger();
        MainWindowContext& w = inside(window);
        w.RichTextBox1.setSelStart(11);
        typeInto(w.editorView, typed);
        ASSERT_TRUE(w.state.richtextbox1change);
        answers.clear();
        if (c.answer)
            answers.answer(*c.answer);

        EXPECT_EQ(window.sessionEnding(c.mayAsk), c.sessionEnds);
        EXPECT_EQ(answers.messages().size(), c.mayAsk ? 1 : 0) << answers.messages().join(u'|').toStdString();
        EXPECT_EQ(fileBytes(projectPath()), before) << "the project file was written without the user";
        EXPECT_EQ(QFileInfo::exists(project::recovery::copypath(projectPath())), c.copyKept);
        EXPECT_EQ(w.state.richtextbox1change, !c.sessionEnds || !c.mayAsk) << "what became of the changes";
    }
}

} // namespace programendtest
