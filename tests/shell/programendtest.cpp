// MIRT ended without its window's close, as a logout, a shutdown or a closed terminal ends it: a child program set
// up as MIRT's main() sets it up opens a project, types into it and is ended by a signal. The project file stays
// as it was; the recovery copy beside it holds what was typed, and the next start offers it back.

#include "platform/installroot.h"
#include "platform/runfiles.h"
#include "platform/textfile.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/recovery.h"
#include "shell/splashwindow.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/keyboard.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/patience.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSessionManager>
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
const QString newNumber = QStringLiteral("ZK99");
const QStringList descriptions{QStringLiteral("素填土：杂色，含植物根系"), QStringLiteral("粉质黏土：褐黄色，可塑")};

// The start as the program runs it, on the data root this process has: the main window shown, the recovery copies
// of the last run offered.
std::unique_ptr<SplashWindow> startProgram()
{
    auto splash = std::make_unique<SplashWindow>();
    splash->Timer2_Timer();
    splash->Timer1_Timer();
    return splash;
}

// The project of the data root, or the one a test gives a child of another data root.
constexpr char kProject[] = "MIRT_TEST_MIRT_END_PROJECT";

QString projectPath()
{
    const QString given = qEnvironmentVariable(kProject);
    return given.isEmpty() ? installroot::root() + QStringLiteral("/工程/甲工程.txt") : given;
}

// The child's project: the example project, in a folder of the data root.
bool placeProject()
{
    QDir().mkpath(QFileInfo(projectPath()).absolutePath());
    return QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), projectPath());
}

// The project of the data root opened through the File menu of a started program, and `typed` typed into the
// overview's first line.
MainWindowContext& openAndType(MainWindow& window, dialogs::ScriptedDialogs& answers)
{
    answers.answerFile(projectPath());
    window.menuItem(QStringLiteral("mnufileopen"))->trigger();
    MainWindowContext& w = inside(window);
    w.RichTextBox1.setSelStart(11);
    typeInto(w.editorView, typed);
    return w;
}

// Runs the child below with `project` until it says it holds its typing, then, `afterMs` later, ends it by
// `ending`; false when it did not end by the signal. With `ending` 0 the child ends by itself.
::testing::AssertionResult typeAndEnd(const char* project, int ending, int afterMs = 0)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChild), QString::fromLatin1(project));
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier(endedBySignalsAsUsual);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=MirtEndChild.TypesAndWaits")});
    const QByteArray awaited = ending == 0 ? "ended\n" : "holding\n";
    QByteArray said;
    const bool holding = QTest::qWaitFor(
        [&] {
            said += child.readAll();
            return said.contains(awaited) || child.state() == QProcess::NotRunning;
        },
        patience::scaled(120000));
    if (!holding || !said.contains(awaited)) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << "the child did not get to its typing: " << said.toStdString();
    }
    if (ending == 0) {
        if (!child.waitForFinished(patience::scaled(30000)) || child.exitStatus() != QProcess::NormalExit)
            return ::testing::AssertionFailure() << "the program did not end by itself";
        return ::testing::AssertionSuccess();
    }
    if (afterMs > 0)
        QTest::qWait(afterMs);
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
    auto hold = [] {
        std::printf("holding\n");
        std::fflush(stdout);
        QEventLoop().exec();
    };
    if (project != u"unnamed" && project != u"quits") {
        answers.answerFile(projectPath());
        window.menuItem(QStringLiteral("mnufileopen"))->trigger();
        ASSERT_EQ(window.projectFile(), projectPath());
    }
    MainWindowContext& w = inside(window);
    auto choose = [&](const QString& part) {
        w.Combo1->setCurrentIndex(w.Combo1->findText(part));
        ASSERT_EQ(w.state.savertfname, part);
    };
    // The caret behind the layout blanks of the value line under `label`.
    auto valueOf = [&](const QString& label) {
        const int line = testdoc::lineOf(w.RichTextBox1, label);
        ASSERT_GE(line, 0) << label.toStdString();
        w.RichTextBox1.setSelStart(testdoc::TextLines(w.RichTextBox1.text()).start(line + 1) + 2);
    };
    if (project == u"untouched") {
        hold();
        return;
    }
    if (project == u"newborehole") {
        // Its number and depths typed, its layers not yet: the state of almost every borehole being typed.
        choose(QStringLiteral("输入新孔"));
        window.runCommand(QStringLiteral("mnuoptionzkgk"));
        typeInto(w.editorView, newNumber);
        window.runCommand(QStringLiteral("mnuoptionks"));
        typeValues(w.editorView, {QStringLiteral("0"), QStringLiteral("3.5")});
        ASSERT_TRUE(w.state.richtextbox1change);
        hold();
        return;
    }
    if (project == u"registered" || project == u"registeredkilled") {
        // Past the Enter on the empty line after the depths, which lays out the layers and registers the number,
        // and on into the descriptions: where a borehole spends nearly all its typing.
        choose(QStringLiteral("输入新孔"));
        window.runCommand(QStringLiteral("mnuoptionzkgk"));
        typeInto(w.editorView, newNumber);
        window.runCommand(QStringLiteral("mnuoptionks"));
        typeValues(w.editorView, {QStringLiteral("0"), QStringLiteral("1.2"), QStringLiteral("3.5")});
        pressEnter(w.editorView);
        ASSERT_EQ(w.state.savertfname, newNumber) << "the Enter on the empty line did not register the borehole";
        ASSERT_EQ(w.Combo1->currentText(), newNumber);
        window.runCommand(QStringLiteral("mnuoptionfch"));
        typeValues(w.editorView, {QStringLiteral("1")});
        typeInto(w.editorView, QStringLiteral("2"));
        window.runCommand(QStringLiteral("mnuoptionyxms"));
        typeValues(w.editorView, {descriptions[0]});
        typeInto(w.editorView, descriptions[1]);
        ASSERT_TRUE(w.state.richtextbox1change);
        if (project == u"registeredkilled") {
            // The background beat, quickened, keeps the typing before the kill comes.
            w.recoverycopytimer.setInterval(50);
            const QString copy = project::recovery::copypath(projectPath());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return textfile::read(copy).value_or(QString()).contains(descriptions[1]); },
                patience::scaled(60000)));
            project::recovery::waitforbackground();
        }
        hold();
        return;
    }
    if (project == u"badvalue") {
        // A value the commit refuses beside a new description.
        choose(QStringLiteral("ZK1"));
        valueOf(QStringLiteral("孔口高程："));
        typeInto(w.editorView, QStringLiteral("abc"));
        window.runCommand(QStringLiteral("mnuoptionyxms"));
        typeInto(w.editorView, typed);
        ASSERT_TRUE(w.RichTextBox1.text().contains(typed));
        ASSERT_TRUE(w.RichTextBox1.text().contains(QStringLiteral("abc")));
        ASSERT_TRUE(w.state.richtextbox1change);
        hold();
        return;
    }
    // Typed into the project name's value, as a user types it.
    w.RichTextBox1.setSelStart(11);
    typeInto(w.editorView, typed);
    ASSERT_TRUE(w.state.richtextbox1change);
    if (project == u"quits") {
        // The program's end without its window's close, as a session that asks nothing ends it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        std::printf("ended\n");
        std::fflush(stdout);
        return;
    }
    if (project == u"periodic" || project == u"rewriting") {
        // The background copy at a beat a test can wait for; the copy is there once the beat has come.
        w.recoverycopytimer.setInterval(project == u"periodic" ? 50 : 1);
        const QString copy = project::recovery::copypath(projectPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(copy); }, patience::scaled(60000)));
        if (project == u"rewriting") {
            // Typing goes on, and every beat writes the copy anew, until the kill comes in the middle of one.
            QTimer typing;
            QObject::connect(&typing, &QTimer::timeout, [&] { typeInto(w.editorView, QStringLiteral("x")); });
            typing.start(2);
            hold();
            return;
        }
    }
    hold();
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
        EXPECT_EQ(project::recovery::offered(), QStringList{copy});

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
        MainWindowContext& w = openAndType(window, answers);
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


namespace {

// The recovery copies there are of the project, by name.
QStringList copiesThere()
{
    QStringList copies;
    const QDir folder(QFileInfo(projectPath()).absolutePath());
    for (const QString& name : folder.entryList({QStringLiteral("*恢复副本*")}, QDir::Files | QDir::Hidden))
        copies.append(folder.absoluteFilePath(name));
    return copies;
}

// The offers of recovery copies among the messages.
QStringList offers(const dialogs::ScriptedDialogs& answers)
{
    QStringList found;
    for (const QString& message : answers.messages())
        if (message.contains(QStringLiteral("恢复副本")))
            found.append(message);
    return found;
}

} // namespace

// The part open in the editor is kept as the window shows it, also where its commit would refuse: after 是 it is
// shown as it was typed, and the commit's refusal comes when the user saves.
TEST(MirtEnd, ThePartBeingTypedComesBackAsTypedAndItsRefusalAtTheSave)
{
    struct Case {
        const char* child;
        QString part;
        QStringList shown; // what the editor shows after 是
    };
    const Case cases[] = {
        {"newborehole", QStringLiteral("输入新孔"), {newNumber, QStringLiteral("3.5")}},
        {"badvalue", QStringLiteral("ZK1"), {QStringLiteral("abc"), typed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        const QByteArray before = fileBytes(projectPath());
        ASSERT_TRUE(typeAndEnd(c.child, SIGTERM));
        ASSERT_TRUE(QFileInfo(project::recovery::copypath(projectPath())).isFile());

        dialogs::ScriptedDialogs answers;
        answers.answer(dialogs::Answer::Yes);
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inside(window).Timer1.isActive(); }, 5000));
        ASSERT_EQ(offers(answers).size(), 1) << answers.messages().join(u'|').toStdString();
        EXPECT_TRUE(offers(answers).first().contains(c.part)) << "the offer names not the part being typed";
        MainWindowContext& w = inside(window);
        EXPECT_EQ(w.state.savertfname, c.part);
        for (const QString& text : c.shown)
            EXPECT_TRUE(w.RichTextBox1.text().contains(text)) << text.toStdString();
        EXPECT_TRUE(w.state.richtextbox1change);

        // The save commits the part as it was typed: refused, and nothing is written.
        answers.clear();
        window.menuItem(QStringLiteral("mnufilesave"))->trigger();
        QTest::qWait(300);
        EXPECT_FALSE(answers.messages().isEmpty()) << "the save took the part without its commit's refusal";
        EXPECT_EQ(fileBytes(projectPath()), before);
        EXPECT_TRUE(QFileInfo(project::recovery::copypath(projectPath())).isFile());
        for (const QString& text : c.shown)
            EXPECT_TRUE(w.RichTextBox1.text().contains(text)) << "the refusal lost " << text.toStdString();
    }
}

// A new borehole registered by the Enter after its depths, its descriptions typed, is no committed part yet: the
// copy kept at a signal, or in the background before a kill, brings it back after 是 under its number as the window
// showed it, and the save writes it.
TEST(MirtEnd, ANewBoreholeRegisteredByItsEnterComesBackAsTypedAndIsSaved)
{
    struct Case {
        const char* child;
        int ending;
    };
    for (const Case& c : {Case{"registered", SIGTERM}, Case{"registeredkilled", SIGKILL}}) {
        SCOPED_TRACE(c.child);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        ASSERT_TRUE(typeAndEnd(c.child, c.ending));
        const QString copy = project::recovery::copypath(projectPath());
        ASSERT_TRUE(textfile::read(copy).value_or(QString()).contains(descriptions[1])) << "the typing was not kept";

        dialogs::ScriptedDialogs answers;
        answers.answer(dialogs::Answer::Yes);
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inside(window).Timer1.isActive(); }, 5000));
        ASSERT_EQ(offers(answers).size(), 1) << answers.messages().join(u'|').toStdString();
        EXPECT_TRUE(offers(answers).first().contains(QStringLiteral("正在输入的部分")));
        EXPECT_TRUE(offers(answers).first().contains(newNumber)) << offers(answers).first().toStdString();
        EXPECT_EQ(answers.messages().size(), 1) << answers.messages().join(u'|').toStdString();
        MainWindowContext& w = inside(window);
        EXPECT_EQ(w.state.savertfname, newNumber);
        EXPECT_EQ(w.Combo1->currentText(), newNumber) << "the part selector shows another part";
        EXPECT_GE(w.Combo1->findText(newNumber), project::PartModel::firstBoreholeIndex);
        for (const QString& text : descriptions)
            EXPECT_TRUE(w.RichTextBox1.text().contains(text)) << text.toStdString();
        EXPECT_TRUE(w.state.richtextbox1change);
        EXPECT_TRUE(QFileInfo(copy).isFile()) << "the copy went before the save";

        answers.clear();
        window.menuItem(QStringLiteral("mnufilesave"))->trigger();
        EXPECT_TRUE(answers.messages().isEmpty()) << answers.messages().join(u'|').toStdString();
        const std::optional<project::ProjectDocument> saved = project::ProjectDocument::read(projectPath());
        ASSERT_TRUE(saved);
        const project::ProjectDocument::Block* record = saved->findRecord(newNumber);
        ASSERT_TRUE(record) << "the save wrote the project without the new borehole";
        for (const QString& text : descriptions)
            EXPECT_TRUE(record->text().contains(text)) << text.toStdString();
        EXPECT_TRUE(saved->boreholeNumbers().contains(newNumber));
        EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy stayed after the save";
    }
}

// Each project never saved keeps a copy of its own: a second one kept while the first still waits takes no place
// of it, and the next start offers both, one after the other.
TEST(MirtEnd, EveryProjectNeverSavedKeepsItsOwnCopyAndEachIsOffered)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(typeAndEnd("unnamed", SIGTERM));
    const QString first = project::recovery::copypath(QString());
    const QByteArray firstBytes = fileBytes(first);
    // The second run's start offers the first copy and is answered 取消 (the child's unanswered question).
    ASSERT_TRUE(typeAndEnd("unnamed", SIGTERM));
    EXPECT_EQ(fileBytes(first), firstBytes) << "the second copy was written over the first";
    ASSERT_EQ(project::recovery::offered().size(), 2);

    dialogs::ScriptedDialogs answers;
    answers.answer(dialogs::Answer::Cancel);
    answers.answer(dialogs::Answer::Yes);
    std::unique_ptr<SplashWindow> splash = startProgram();
    MainWindow& window = *splash->mainWindow();
    EXPECT_EQ(offers(answers).size(), 2) << answers.messages().join(u'|').toStdString();
    EXPECT_TRUE(inside(window).state.richtextbox1change) << "the second copy was not recovered";
    EXPECT_TRUE(QFileInfo(first).isFile()) << "the copy left for later went";
}

// A recovered project whose file another program changed after the copy was kept asks before its save writes over
// that change, and the offer says so beforehand.
TEST(MirtEnd, AFileChangedSinceTheCopyIsAskedAboutBeforeTheSave)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(placeProject());
    ASSERT_TRUE(typeAndEnd("named", SIGTERM));
    // A colleague's version, a restored backup: the file is another now.
    QByteArray changed = fileBytes(projectPath());
    changed.replace("ZK10", "ZK10");
    changed.append("\r\n");
    {
        QFile file(projectPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(changed);
    }

    dialogs::ScriptedDialogs answers;
    answers.answer(dialogs::Answer::Yes);
    std::unique_ptr<SplashWindow> splash = startProgram();
    MainWindow& window = *splash->mainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inside(window).Timer1.isActive(); }, 5000));
    ASSERT_EQ(offers(answers).size(), 1);
    EXPECT_TRUE(offers(answers).first().contains(QStringLiteral("已被其他程序修改"))) << offers(answers).first().toStdString();
    ASSERT_TRUE(inside(window).state.richtextbox1change);

    answers.clear();
    answers.answer(dialogs::Answer::Cancel);
    window.menuItem(QStringLiteral("mnufilesave"))->trigger();
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_TRUE(answers.messages().first().startsWith(QStringLiteral("工程文件在打开或上次保存后已被其他程序修改")));
    EXPECT_EQ(fileBytes(projectPath()), changed) << "the save wrote over the other program's change";
}

// The offer says what happened and when; a copy kept in the background survives a kill, and one kept at the
// program's end says so; neither says the program ended without a save after a normal end.
TEST(MirtEnd, TheOfferSaysWhatHappenedAndWhen)
{
    struct Case {
        const char* child;
        int ending;
        QString said;
    };
    const Case cases[] = {
        {"named", SIGTERM, QStringLiteral("被系统结束")},
        {"periodic", SIGKILL, QStringLiteral("没有正常退出")},
        {"quits", 0, QStringLiteral("桌面会话结束")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        ASSERT_TRUE(typeAndEnd(c.child, c.ending));
        dialogs::ScriptedDialogs answers;
        answers.answer(dialogs::Answer::Yes);
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        ASSERT_EQ(offers(answers).size(), 1) << answers.messages().join(u'|').toStdString();
        const QString offer = offers(answers).first();
        EXPECT_TRUE(offer.contains(c.said)) << offer.toStdString();
        EXPECT_FALSE(offer.contains(QStringLiteral("未经保存就结束了")));
        EXPECT_TRUE(offer.contains(QStringLiteral("保存于%1年").arg(QDate::currentDate().year())))
            << "the offer does not say when";
        EXPECT_TRUE(offer.contains(project::PartModel::overviewPartName())) << "the offer does not say what differs";
        EXPECT_TRUE(inside(window).state.richtextbox1change);
        EXPECT_TRUE(inside(window).RichTextBox1.text().contains(typed));
    }
}

// A kill while the copy is being written leaves the copy kept before it or the new one, each whole: never half a
// copy, and the project file as it was.
TEST(MirtEnd, AKillWhileTheCopyIsWrittenLeavesAWholeCopy)
{
    for (const int after : {0, 7, 50, 230}) {
        SCOPED_TRACE(after);
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        const QByteArray before = fileBytes(projectPath());
        ASSERT_TRUE(typeAndEnd("rewriting", SIGKILL, after));
        EXPECT_EQ(fileBytes(projectPath()), before);
        const QString copy = project::recovery::copypath(projectPath());
        QString error;
        ASSERT_TRUE(project::recovery::readcopy(copy, &error)) << error.toStdString();
        EXPECT_TRUE(textfile::read(copy).value_or(QString()).contains(typed));
        EXPECT_EQ(copiesThere(), QStringList{copy});
    }
}

// A copy kept while the program goes on (a session's checkpoint, the background beat) goes once the project is saved
// or its changes given up; a project typed back to its file keeps no copy.
TEST(MirtEnd, ACopyKeptWhileTheProgramGoesOnGoesWithTheSaveOrTheGivingUp)
{
    enum class Then { Save, GiveUpAtTheClose, TypeBack, SaveAfterTheBeat };
    for (const Then then : {Then::Save, Then::GiveUpAtTheClose, Then::TypeBack, Then::SaveAfterTheBeat}) {
        SCOPED_TRACE(int(then));
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        dialogs::ScriptedDialogs answers;
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        MainWindowContext& w = openAndType(window, answers);
        const QString copy = project::recovery::copypath(projectPath());
        // The session's end and the background beat, as the program sets them up.
        window.keepProjectAtProgramEnd();
        if (then == Then::SaveAfterTheBeat) {
            w.recoverycopytimer.setInterval(1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(copy).isFile(); }, patience::scaled(30000)));
            project::recovery::waitforbackground();
        } else {
            // The session asks the program to keep its data, letting it ask nothing, and the program goes on.
            QSessionManager* session = qApp->findChild<QSessionManager*>();
            ASSERT_TRUE(session) << "the application has no session manager";
            ASSERT_FALSE(session->allowsInteraction());
            emit qApp->commitDataRequest(*session);
        }
        ASSERT_TRUE(QFileInfo(copy).isFile());
        answers.clear();
        switch (then) {
        case Then::Save:
        case Then::SaveAfterTheBeat: window.menuItem(QStringLiteral("mnufilesave"))->trigger(); break;
        case Then::GiveUpAtTheClose:
            answers.answer(dialogs::Answer::No);
            EXPECT_TRUE(MainWindowTestAccess::Form_Unload(window));
            break;
        case Then::TypeBack:
            for (qsizetype i = 0; i < typed.size(); ++i)
                QTest::keyClick(w.editorView, Qt::Key_Backspace);
            ASSERT_TRUE(w.state.richtextbox1change);
            emit qApp->commitDataRequest(*qApp->findChild<QSessionManager*>());
            break;
        }
        // A beat after it, and a write the beat had begun, bring nothing back.
        QTest::qWait(50);
        project::recovery::waitforbackground();
        EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy outlived its reason";
        EXPECT_TRUE(project::recovery::offered().isEmpty());
    }
}

// A copy that cannot be read is named as the copy, and 否 removes it; a copy's name held by a link is never
// written through: the file it leads to stays as it was, and the copy gets a name of its own.
TEST(MirtEnd, ADamagedOrPlantedCopyIsNamedAndNeverWrittenThrough)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(placeProject());
    ASSERT_TRUE(typeAndEnd("named", SIGTERM));
    const QString copy = project::recovery::copypath(projectPath());
    QByteArray cut = fileBytes(copy);
    cut.truncate(cut.size() / 2);
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cut);
    }
    {
        dialogs::ScriptedDialogs answers;
        answers.answer(dialogs::Answer::No);
        std::unique_ptr<SplashWindow> splash = startProgram();
        ASSERT_EQ(answers.messages().size(), 1);
        const QString message = answers.messages().first();
        EXPECT_TRUE(message.contains(QFileInfo(copy).absoluteFilePath())) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("否：删除该恢复副本"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("工程文件有误")));
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(project::recovery::offered().isEmpty());
    }
    {
        // Kept for later, a damaged copy keeps no one from the project's file.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cut);
    }
    {
        dialogs::ScriptedDialogs answers;
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        answers.answer(dialogs::Answer::Yes);
        answers.answerFile(projectPath());
        window.menuItem(QStringLiteral("mnufileopen"))->trigger();
        EXPECT_EQ(window.projectFile(), projectPath());
        EXPECT_FALSE(inside(window).state.richtextbox1change);
        EXPECT_TRUE(QFileInfo(copy).isFile());
        ASSERT_TRUE(QFile::remove(copy));
    }

    const QString outside = root.file(QStringLiteral("别处的文件.txt"));
    ASSERT_TRUE(textfile::write(outside, QStringLiteral("不属于MIRT")));
    const QByteArray outsideBytes = fileBytes(outside);
    ASSERT_TRUE(QFile::link(outside, copy));
    ASSERT_TRUE(typeAndEnd("named", SIGTERM));
    EXPECT_EQ(fileBytes(outside), outsideBytes) << "the copy was written through the link";
    EXPECT_TRUE(QFileInfo(copy).isSymLink());
    const QStringList offered = project::recovery::offered();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_NE(offered.first(), copy);
    EXPECT_TRUE(textfile::read(offered.first()).value_or(QString()).contains(typed));
}

// A project never saved, recovered with a borehole it holds, is saved with that borehole whole.
TEST(MirtEnd, ARecoveredProjectNeverSavedSavesItsBoreholesWhole)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    // A project never saved that holds the example's boreholes: the example copied under a new name by 工程另存为
    // would have a file, so its records are put into a new project's part list as committed parts.
    const std::optional<project::ProjectDocument> example =
        project::ProjectDocument::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"));
    ASSERT_TRUE(example);
    QString committed;
    {
        dialogs::ScriptedDialogs answers;
        std::unique_ptr<SplashWindow> splash = startProgram();
        MainWindow& window = *splash->mainWindow();
        MainWindowContext& w = inside(window);
        w.RichTextBox1.setSelStart(11);
        typeInto(w.editorView, typed);
        project::PartModel& parts = *workspaceOf(window).parts;
        const int item = parts.appendBorehole(QStringLiteral("ZK1"));
        parts.storeCommittedText(item, example->findRecord(QStringLiteral("ZK1"))->text());
        committed = example->findRecord(QStringLiteral("ZK1"))->text();
        ASSERT_TRUE(window.sessionEnding(false));
    }
    dialogs::ScriptedDialogs answers;
    answers.answer(dialogs::Answer::Yes);
    std::unique_ptr<SplashWindow> splash = startProgram();
    MainWindow& window = *splash->mainWindow();
    ASSERT_TRUE(inside(window).state.richtextbox1change);
    const QString saved = root.file(QStringLiteral("新工程.txt"));
    answers.answerFile(saved);
    window.menuItem(QStringLiteral("mnufilesave"))->trigger();
    const std::optional<project::ProjectDocument> file = project::ProjectDocument::read(saved);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->findRecord(QStringLiteral("ZK1")));
    const QStringList savedLines = file->findRecord(QStringLiteral("ZK1"))->lines();
    QStringList expected = textfile::splitLines(committed);
    // The save gives the record the project's name (its third line).
    ASSERT_GT(expected.size(), 3);
    expected[2] = savedLines.value(2);
    EXPECT_EQ(savedLines, expected);
    EXPECT_FALSE(QFileInfo::exists(project::recovery::copypath(QString())));
}

// Two programs on one project at once, of one data root or of two, keep their copies apart: the second leaves the
// first one's copy to it (and does not offer it while that program runs), each copy holds its own program's typing,
// and the project's open offers both.
TEST(MirtEnd, TwoProgramsOnOneProjectKeepTheirCopiesApart)
{
    for (const bool twoRoots : {false, true}) {
        SCOPED_TRACE(twoRoots ? "two data roots" : "one data root");
        TemporaryRoot root;
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ASSERT_TRUE(placeProject());
        const QString project = projectPath();
        QProcess programs[2];
        const char* modes[2] = {"periodic", "named"};
        std::optional<TemporaryRoot> other;
        for (int i = 0; i < 2; ++i) {
            if (i == 1 && twoRoots) {
                other.emplace();
                ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
            }
            QProcess& child = programs[i];
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kChild), QString::fromLatin1(modes[i]));
            environment.insert(QString::fromLatin1(kProject), project);
            child.setProcessEnvironment(environment);
            child.setChildProcessModifier(endedBySignalsAsUsual);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                        {QStringLiteral("--gtest_filter=MirtEndChild.TypesAndWaits")});
            QByteArray said;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    said += child.readAll();
                    return said.contains("holding\n") || child.state() == QProcess::NotRunning;
                },
                patience::scaled(120000)));
            ASSERT_TRUE(said.contains("holding\n")) << said.toStdString();
        }
        for (QProcess& child : programs) {
            ::kill(pid_t(child.processId()), SIGTERM);
            ASSERT_TRUE(child.waitForFinished(patience::scaled(30000)));
        }
        // Each start offers what its own root listed; the project's open, whatever the root, offers both.
        if (twoRoots) {
            EXPECT_EQ(project::recovery::offered().size(), 1);
        }
        other.reset();
        EXPECT_EQ(project::recovery::offered().size(), twoRoots ? 1 : 2);
        EXPECT_EQ(project::recovery::copiesof(project).size(), 2);
        const QStringList copies = copiesThere();
        ASSERT_EQ(copies.size(), 2) << copies.join(u'|').toStdString();
        QList<qint64> writers;
        for (const QString& copy : copies) {
            const std::optional<project::recovery::Kept> kept = project::recovery::readcopy(copy);
            ASSERT_TRUE(kept);
            writers.append(kept->writer);
            EXPECT_TRUE(textfile::read(copy).value_or(QString()).contains(typed));
        }
        EXPECT_NE(writers[0], writers[1]);
    }
}

// 否 to one copy of a project and 取消 to another at the start: the project opens as its file holds it, without
// asking about the copy left for later again; that one stays.
TEST(MirtEnd, CopiesAnsweredAtTheStartAreNotAskedAboutAgainAtTheirProjectsOpen)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(placeProject());
    ASSERT_TRUE(typeAndEnd("named", SIGTERM));
    const QString first = project::recovery::copypath(projectPath());
    QString second = first;
    second.insert(second.size() - 4, QStringLiteral("（2）"));
    ASSERT_TRUE(QFile::copy(first, second));
    ASSERT_TRUE(textfile::writeLines(project::recovery::listpath(), {first, second}));

    dialogs::ScriptedDialogs answers;
    answers.answer(dialogs::Answer::No);
    answers.answer(dialogs::Answer::Cancel);
    std::unique_ptr<SplashWindow> splash = startProgram();
    MainWindow& window = *splash->mainWindow();
    EXPECT_EQ(offers(answers).size(), 2) << answers.messages().join(u'|').toStdString();
    EXPECT_EQ(window.projectFile(), projectPath());
    EXPECT_FALSE(inside(window).state.richtextbox1change);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(project::recovery::offered(), QStringList{second});
}

} // namespace programendtest
