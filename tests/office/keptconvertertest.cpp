// The converter kept for the whole run never outlives the program that keeps it, however and whenever that program
// ends, and leaves nothing in the temporary folder after the next start, nor any of the pipes its suite makes in
// /tmp (only its own go); a job whose suite ends under it is run once more on a fresh one; documents are converted with their macros never run; a watched job ends at its deadline.
#include "platform/keptconverter.h"
#include "platform/launcher.h"
#include "platform/officeconverter.h"
#include "platform/runfiles.h"
#include "testsupport/patience.h"
#include "testsupport/processtable.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/standinconverter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keptconvertertest {

namespace {

using Ending = officeconverter::Watch::Ending;

const char* const kStage = "MIRT_TEST_HOLDING_STAGE";
const char* const kLarge = "MIRT_TEST_LARGE_DOCUMENT";
const char* const kSignals = "MIRT_TEST_END_ON_SIGNALS";

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

bool haveConverter()
{
    return !officeconverter::program().isEmpty();
}

// A word-processor document the suite takes some seconds to lay out (and holds open while it reads and lays it
// out), made once per run of the tests by the suite itself from a long text.
QString largeDocument()
{
    static QTemporaryDir folder;
    static QString made;
    if (made.isEmpty()) {
        QByteArray text;
        for (int line = 0; line < 9000; ++line)
            text += QStringLiteral("第%1行 粉质黏土 灰黄色 可塑 含少量铁锰质结核 层厚%2.%3米\n")
                        .arg(line)
                        .arg(line % 7)
                        .arg(line % 10)
                        .toUtf8();
        const QString source = writeFile(folder.filePath(QStringLiteral("large.txt")), text);
        QString error;
        const auto docx = officeconverter::convert(source, QStringLiteral("docx:MS Word 2007 XML"),
                                                   folder.filePath(QStringLiteral("made")), &error,
                                                   patience::scaled(600000));
        made = docx.value_or(QString());
        EXPECT_FALSE(made.isEmpty()) << error.toStdString();
    }
    return made;
}

// The suites that hold `path` open: they are reading or laying out that document.
QList<qint64> suitesWorkingOn(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    return suitesHolding([&](const QString& file) { return file == target; });
}

// This run's temporary folders of process `pid`.
QStringList temporaryFoldersOf(qint64 pid)
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("mirt-*-%1-*").arg(pid)}, QDir::Dirs | QDir::Hidden);
}

// The pipes in /tmp of the suites of process `pid`'s kept converters that exist now, made since `sinceMs` (since
// the epoch): the one each accepts on is named by the program's process id and the time it was made, and a process
// of an earlier run may have had the same id.
QStringList acceptPipesOf(qint64 pid, qint64 sinceMs)
{
    QStringList pipes;
    for (const QString& name : QDir(QStringLiteral("/tmp"))
                                   .entryList({QStringLiteral("OSL_PIPE_%1_mirt-office-%2-*").arg(::getuid()).arg(pid)},
                                              QDir::System | QDir::Hidden))
        if (name.section(u'-', -1).toLongLong() >= sinceMs)
            pipes << QStringLiteral("/tmp/") + name;
    return pipes;
}

// Those of `paths` that are still there.
QStringList existing(const QStringList& paths)
{
    QStringList there;
    for (const QString& path : paths)
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            there << path;
    return there;
}

// Whether no process holds any of `pipes` any more: a suite's threads may still be closing its files for a moment
// after the process is gone from the table of processes.
bool released(const QStringList& pipes)
{
    const auto bound = runfiles::boundSockets();
    return bound && std::none_of(pipes.begin(), pipes.end(), [&](const QString& pipe) {
        return std::find(bound->cbegin(), bound->cend(), QFile::encodeName(pipe)) != bound->cend();
    });
}

// A Unix socket of this test at `path` in /tmp, named as a suite names its pipes; listening until it is closed,
// after which its file stays behind as a killed suite's does.
class TestPipe {
public:
    explicit TestPipe(const QString& name)
        : m_path(QStringLiteral("/tmp/OSL_PIPE_%1_%2-%3").arg(::getuid()).arg(name).arg(::getpid()))
    {
        ::unlink(QFile::encodeName(m_path).constData());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_path);
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        m_listening = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                      && ::listen(m_socket, 1) == 0;
    }
    ~TestPipe()
    {
        close();
        ::unlink(QFile::encodeName(m_path).constData());
    }
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }
    bool listening() const { return m_listening; }
    const QString& path() const { return m_path; }
    bool there() const { return QFileInfo(m_path).exists(); }

private:
    QString m_path;
    int m_socket = -1;
    bool m_listening = false;
};

// Run only as the child of the tests below: keeps the converter at the stage it is told and waits to be ended.
TEST(KeptConverterChild, HoldsTheConverter)
{
    const QString stage = qEnvironmentVariable(kStage);
    if (stage.isEmpty())
        GTEST_SKIP() << "run by the tests of the kept converter";
    if (!qEnvironmentVariableIsEmpty(kSignals))
        runfiles::endOnSignals();
    const auto say = [](const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    };
    QTemporaryDir work(runfiles::temporaryFolderTemplate(QStringLiteral("contents")));
    const QString small = writeFile(work.filePath(QStringLiteral("甲.txt")), "甲");
    const int deadline = patience::scaled(600000);
    if (stage == QLatin1String("unwatched")) {
        // The converter found first on the search path is the test's: the job waits on it, blocked, until ended.
        say("holding");
        QString error;
        officeconverter::convert(small, QStringLiteral("pdf"), work.filePath(QStringLiteral("out")), &error,
                                 deadline);
        say(qPrintable(QStringLiteral("converted ") + error));
        return;
    }
    if (stage == QLatin1String("starting")) {
        officeconverter::startKeptConverter();
    } else {
        QString error;
        if (!officeconverter::convert(small, QStringLiteral("pdf"), work.filePath(QStringLiteral("out")), &error,
                                      deadline))
            say(qPrintable(QStringLiteral("failed ") + error));
        if (stage == QLatin1String("failed")) {
            const QString broken = writeFile(work.filePath(QStringLiteral("坏.docx")),
                                             QByteArray("PK\3\4") + QByteArray(64, '\x7f'));
            officeconverter::convert(broken, QStringLiteral("pdf"), work.filePath(QStringLiteral("out")), &error,
                                     deadline);
        }
    }
    say("holding");
    if (stage == QLatin1String("converting"))
        officeconverter::convert(qEnvironmentVariable(kLarge), QStringLiteral("pdf"),
                                 work.filePath(QStringLiteral("out")), nullptr, deadline);
    QEventLoop().exec();
}

// A child program holding the converter at `stage`, started with `environment` added.
class HoldingProgram {
public:
    // `converterFolder`, when given, is searched first for the converter.
    HoldingProgram(const QString& stage, bool endOnSignals, const QString& converterFolder = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!converterFolder.isEmpty())
            environment.insert(QStringLiteral("PATH"), converterFolder + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QString::fromLatin1(kStage), stage);
        if (stage == QLatin1String("converting"))
            environment.insert(QString::fromLatin1(kLarge), largeDocument());
        if (endOnSignals)
            environment.insert(QString::fromLatin1(kSignals), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier(endedBySignalsAsUsual);
        m_process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                        {QStringLiteral("--gtest_filter=KeptConverterChild.HoldsTheConverter")});
    }
    ~HoldingProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits for the child to say it holds the converter at its stage. False, with what it said, when it does not.
    bool holding(QString* said)
    {
        const int deadline = patience::scaled(300000);
        const bool held = QTest::qWaitFor(
            [&] {
                m_said += m_process.readAllStandardOutput();
                return m_said.contains("holding\n") || m_process.state() == QProcess::NotRunning;
            },
            deadline);
        *said = QString::fromUtf8(m_said);
        return held && m_said.contains("holding\n") && !m_said.contains("failed ");
    }

    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }
    // What names this child's converter: its private profile.
    QByteArray profileName() const { return QStringLiteral("mirt-office-profile-%1-").arg(pid()).toUtf8(); }
    // The helper that keeps this child's converter, the leader of the converter's process group.
    qint64 helper() const
    {
        for (const ProcessEntry& process : livingProcesses())
            if (process.parent == pid() && process.commandLine.contains(profileName()))
                return process.pid;
        return 0;
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

// A program killed outright (SIGKILL, as by the system or a crash) takes its converter with it within a few seconds
// at every stage, and the next start removes its temporary folders.
TEST(KeptConverter, NoneOfItsProcessesOutlivesAProgramKilledAtAnyStage)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    for (const char* stage : {"starting", "idle", "converting", "failed"}) {
        SCOPED_TRACE(stage);
        const qint64 since = QDateTime::currentMSecsSinceEpoch();
        HoldingProgram child(QString::fromLatin1(stage), false);
        QString said;
        ASSERT_TRUE(child.holding(&said)) << said.toStdString();
        const QByteArray profile = child.profileName();
        const int deadline = patience::scaled(240000);
        if (QLatin1String(stage) == QLatin1String("starting")) {
            // The suite's launcher started: the helper waits for the suite to listen.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    for (const ProcessEntry& process : livingProcesses())
                        if (process.name.startsWith("oosplash") && process.commandLine.contains(profile))
                            return true;
                    return false;
                },
                deadline));
        } else if (QLatin1String(stage) == QLatin1String("converting")) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !suitesWorkingOn(largeDocument()).isEmpty(); }, deadline))
                << "the suite never took up the large document";
        }
        const qint64 group = child.helper();
        ASSERT_GT(group, 0);
        ASSERT_FALSE(processesNaming(profile).isEmpty());
        // The suite may not have made its pipes yet while it starts.
        QStringList pipes = officePipesOf(group);
        if (QLatin1String(stage) != QLatin1String("starting")) {
            ASSERT_GE(pipes.size(), 2) << pipes.join(u' ').toStdString();
        }

        const qint64 killed = child.pid();
        // Looked at before the kill: once the program is gone, any other start of it (another test program's, say)
        // may remove what it left.
        ASSERT_FALSE(temporaryFoldersOf(killed).isEmpty()) << "the program made no temporary folder";
        ::kill(pid_t(killed), SIGKILL);
        child.process().waitForFinished();
        const int ending = patience::scaled(5000);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return groupMembers(group).isEmpty() && processesNaming(profile).isEmpty(); }, ending))
            << patience::ranOut(QStringLiteral("the end of the converter of a program killed while %1")
                                    .arg(QLatin1String(stage)),
                                ending)
                   .toStdString();

        // A suite killed while it converts may still be closing its files when the group is gone: the next start
        // comes later than that, so the removal is asked again for a moment before what stays is named.
        QStringList left;
        const bool removed = QTest::qWaitFor(
            [&] {
                runfiles::removeLeftoversOfEndedRuns();
                left = temporaryFoldersOf(killed);
                return left.isEmpty();
            },
            patience::scaled(5000));
        // What keeps a folder from going: the files left in it.
        for (const QString& folder : QStringList(left))
            for (QDirIterator file(QDir::temp().filePath(folder), QDir::AllEntries | QDir::Hidden | QDir::System,
                                   QDirIterator::Subdirectories);
                 file.hasNext();)
                left << file.next();
        EXPECT_TRUE(removed) << left.join(u' ').toStdString();
        pipes << acceptPipesOf(killed, since);
        pipes.removeDuplicates();
        EXPECT_EQ(existing(pipes), QStringList{});
    }
}

// A converter whose whole group is killed outright (nothing of it had a way to clean up), in a program then killed
// outright too, leaves its suite's pipes until the next start, which removes them: those of a converter idle, and
// the one a suite killed while it starts accepts on, listed before the suite started.
TEST(KeptConverter, TheNextStartRemovesThePipesOfAConverterKilledOutright)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    for (const char* stage : {"idle", "starting"}) {
        SCOPED_TRACE(stage);
        const qint64 since = QDateTime::currentMSecsSinceEpoch();
        HoldingProgram child(QString::fromLatin1(stage), false);
        QString said;
        ASSERT_TRUE(child.holding(&said)) << said.toStdString();
        const qint64 killed = child.pid();
        qint64 group = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (group = child.helper()) > 0; }, patience::scaled(10000)));
        QStringList pipes;
        if (QLatin1String(stage) == QLatin1String("idle")) {
            pipes = officePipesOf(group);
            ASSERT_GE(pipes.size(), 2) << pipes.join(u' ').toStdString();
        } else {
            // The helper held once the suite runs, before it connects to it (and lists what it finds then): only
            // what it listed beforehand names the pipe.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QList<qint64> members = groupMembers(group);
                    return std::any_of(members.begin(), members.end(), [](qint64 pid) {
                        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
                        return name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "soffice.bin";
                    });
                },
                patience::scaled(60000)));
            ::kill(pid_t(group), SIGSTOP);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !(pipes = acceptPipesOf(killed, since)).isEmpty(); },
                                        patience::scaled(60000)))
                << "the suite never made the pipe it accepts on";
        }

        ::kill(-pid_t(group), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return groupMembers(group).isEmpty() && released(pipes); },
                                    patience::scaled(5000)));
        ::kill(pid_t(killed), SIGKILL);
        child.process().waitForFinished();
        ASSERT_EQ(existing(pipes), pipes) << "nothing was left for the next start to remove";

        runfiles::removeLeftoversOfEndedRuns();
        EXPECT_EQ(existing(pipes), QStringList{});
        EXPECT_EQ(temporaryFoldersOf(killed), QStringList{});
    }
}

// The next start removes the pipes an ended run's folder lists that no process holds, and nothing else: not a pipe
// a process listens on although a list names it, not a file that is no socket, not a left pipe no list names.
TEST(KeptConverter, TheNextStartRemovesOnlyTheListedPipesNoProcessHolds)
{
    const qint64 gone = endedProcessId();
    ASSERT_GT(gone, 0);
    TestPipe live(QStringLiteral("SingleOfficeIPC_testlive"));
    TestPipe listedLeft(QStringLiteral("mirt-office-testleft"));
    TestPipe unlistedLeft(QStringLiteral("SingleOfficeIPC_testleft"));
    ASSERT_TRUE(live.listening() && listedLeft.listening() && unlistedLeft.listening());
    listedLeft.close();
    unlistedLeft.close();
    const QString plain = QStringLiteral("/tmp/OSL_PIPE_%1_testplain-%2").arg(::getuid()).arg(::getpid());
    writeFile(plain, "");

    const QString folder = QDir::temp().filePath(QStringLiteral("mirt-office-profile-%1-pIpEs1").arg(gone));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(runfiles::socketListPath(folder),
              (QStringList{live.path(), listedLeft.path(), plain}.join(u'\n') + u'\n').toUtf8());
    runfiles::removeLeftoversOfEndedRuns();
    EXPECT_FALSE(listedLeft.there()) << "a listed pipe nothing holds stayed";
    EXPECT_TRUE(live.there()) << "a pipe a process listens on went";
    EXPECT_TRUE(unlistedLeft.there()) << "a pipe no list names went";
    EXPECT_TRUE(QFileInfo::exists(plain)) << "a file that is no socket went";
    // The list is kept while a pipe it names is held, for a start after the pipe is released.
    EXPECT_TRUE(QFileInfo::exists(runfiles::socketListPath(folder))) << "the list went with a pipe still held";
    live.close();
    runfiles::removeLeftoversOfEndedRuns();
    EXPECT_FALSE(live.there()) << "a listed pipe released since stayed";
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(plain)) << "a file that is no socket went";
    QFile::remove(plain);
    QDir(folder).removeRecursively();
}

// A program ended by SIGTERM, SIGHUP or SIGINT stops its converter and removes its temporary folders itself,
// before it ends by that signal.
TEST(KeptConverter, AProgramEndedBySignalStopsItAndRemovesItsFolders)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    for (const int ending : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(ending);
        const qint64 since = QDateTime::currentMSecsSinceEpoch();
        HoldingProgram child(QStringLiteral("idle"), true);
        QString said;
        ASSERT_TRUE(child.holding(&said)) << said.toStdString();
        const QByteArray profile = child.profileName();
        const qint64 group = child.helper();
        ASSERT_GT(group, 0);
        const qint64 pid = child.pid();
        ASSERT_FALSE(temporaryFoldersOf(pid).isEmpty());
        const QStringList pipes = officePipesOf(group);
        ASSERT_GE(pipes.size(), 2) << pipes.join(u' ').toStdString();

        ::kill(pid_t(pid), ending);
        ASSERT_TRUE(child.process().waitForFinished(patience::scaled(10000)));
        EXPECT_EQ(child.process().exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
        // Nothing left, and no later run needed to remove anything.
        EXPECT_TRUE(groupMembers(group).isEmpty());
        EXPECT_TRUE(processesNaming(profile).isEmpty());
        EXPECT_EQ(temporaryFoldersOf(pid), QStringList{});
        EXPECT_EQ(existing(pipes), QStringList{});
        EXPECT_EQ(acceptPipesOf(pid, since), QStringList{});
    }
}

// A program ended by a signal while it waits, blocked, on a job that would take minutes ends within moments, with
// every process of the converter, whichever converter the job waits on: the kept one (which never becomes ready
// here) or a suite started for the job alone (the kept one cannot start).
TEST(KeptConverter, ASignalEndsAProgramBlockedOnAJob)
{
    struct Case {
        const char* name;
        const char* converter;
    };
    // The stand-in says when it is at work, and then works for ten minutes.
    const Case cases[] = {
        {"the kept converter", "touch \"$PIDS.working\"\nsleep 600 &\necho $! >> \"$PIDS\"\nwait"},
        {"a suite of the job's own",
         "case \"$*\" in *--accept=*) exit 1;; esac\ntouch \"$PIDS.working\"\nsleep 600 &\necho $! >> \"$PIDS\"\nwait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInConverter converter(QString::fromLatin1(c.converter));
        const QString folder = QFileInfo(converter.path()).path();
        HoldingProgram child(QStringLiteral("unwatched"), true, folder);
        QString said;
        ASSERT_TRUE(child.holding(&said)) << said.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("/pids.working")); },
                                    patience::scaled(60000)))
            << "the converter was never started";
        const qint64 pid = child.pid();
        ASSERT_FALSE(temporaryFoldersOf(pid).isEmpty());

        ::kill(pid_t(pid), SIGTERM);
        // Far inside the job's ten minutes: a program that waits for its job to end is caught.
        const int ending = patience::scaled(10000);
        EXPECT_TRUE(child.process().waitForFinished(ending))
            << patience::ranOut(QStringLiteral("the end of a program blocked on a job at SIGTERM"), ending).toStdString();
        EXPECT_EQ(child.process().exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
        for (const qint64 started : converter.processIds())
            EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(started); }, patience::scaled(5000))) << started;
        EXPECT_EQ(temporaryFoldersOf(pid), QStringList{});
    }
}

// A converter that does not answer at all (its suite stopped while it starts, or while it is idle before the job)
// is stopped and replaced by a fresh one, on which the job runs, far inside the job's own limit.
TEST(KeptConverter, AConverterThatDoesNotAnswerIsReplaced)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    QTemporaryDir dir;
    const QString small = writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲");
    const QByteArray profile = QStringLiteral("mirt-office-profile-%1-").arg(::getpid()).toUtf8();
    for (const char* stage : {"starting", "idle"}) {
        SCOPED_TRACE(stage);
        officeconverter::stopConverters();
        QString error;
        if (QLatin1String(stage) == QLatin1String("idle")) {
            ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("first")),
                                                 &error, patience::scaled(600000)))
                << error.toStdString();
        } else {
            officeconverter::startKeptConverter();
        }
        // The suite of this process's converter, stopped as soon as it shows.
        qint64 group = 0;
        qint64 suite = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<ProcessEntry> living = livingProcesses();
                for (const ProcessEntry& process : living)
                    if (process.parent == ::getpid() && process.commandLine.contains(profile))
                        group = process.pid;
                for (const ProcessEntry& process : living)
                    if (group > 0 && process.group == group && process.name == "soffice.bin")
                        suite = process.pid;
                return suite > 0;
            },
            patience::scaled(60000)));
        ::kill(pid_t(suite), SIGSTOP);

        // Long enough for a fresh converter's start and the job on a busy machine, far too short for a wait to
        // the end of the job's limit: the stopped suite would never answer.
        const int deadline = patience::scaled(180000);
        QElapsedTimer clock;
        clock.start();
        const auto made = officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")),
                                                   &error, deadline);
        std::printf("made %.1f s after the suite was stopped while %s\n", clock.elapsed() / 1000.0, stage);
        ASSERT_TRUE(made) << error.toStdString();
        EXPECT_NE(officeconverter::keptConverterProcess(), group);
        EXPECT_TRUE(groupMembers(group).isEmpty()) << "the converter that did not answer was kept";
    }
}

// A converter stopped by its program, or replaced because it ended, takes its suite's pipes along, and only those: a
// pipe of another program stays, whether that program listens on it or left it.
TEST(KeptConverter, AConverterStoppedOrReplacedTakesItsPipesAlong)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    const qint64 since = QDateTime::currentMSecsSinceEpoch();
    TestPipe live(QStringLiteral("SingleOfficeIPC_testlive"));
    TestPipe left(QStringLiteral("SingleOfficeIPC_testleft"));
    ASSERT_TRUE(live.listening() && left.listening());
    left.close();
    QTemporaryDir dir;
    const QString small = writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲");
    const int deadline = patience::scaled(600000);
    QString error;
    ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("1")), &error,
                                         deadline))
        << error.toStdString();
    const qint64 first = officeconverter::keptConverterProcess();
    ASSERT_GT(first, 0);
    const QStringList firstPipes = officePipesOf(first);
    ASSERT_GE(firstPipes.size(), 2) << firstPipes.join(u' ').toStdString();

    // Ended from outside: the next job's converter takes its place (on the same profile, and so the same pipe by
    // which a second start finds the first).
    ::kill(-pid_t(first), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return groupMembers(first).isEmpty() && released(firstPipes); },
                                patience::scaled(5000)));
    ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("2")), &error,
                                         deadline))
        << error.toStdString();
    const qint64 second = officeconverter::keptConverterProcess();
    ASSERT_NE(second, first);
    const QStringList secondPipes = officePipesOf(second);
    ASSERT_GE(secondPipes.size(), 2) << secondPipes.join(u' ').toStdString();
    QStringList gone = firstPipes;
    for (const QString& pipe : secondPipes)
        gone.removeAll(pipe);
    EXPECT_FALSE(gone.isEmpty());
    EXPECT_EQ(existing(gone), QStringList{});

    officeconverter::stopConverters();
    EXPECT_EQ(existing(secondPipes), QStringList{});
    EXPECT_EQ(acceptPipesOf(::getpid(), since), QStringList{});
    EXPECT_TRUE(live.there());
    EXPECT_TRUE(left.there());
}

// The next start removes the folders of runs that ended (a process not yet reaped among them), never those of a
// run still working.
TEST(KeptConverter, TheNextStartRemovesOnlyTheFoldersOfEndedRuns)
{
    const qint64 gone = endedProcessId();
    ASSERT_GT(gone, 0);
    QProcess running;
    running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 alive = running.processId();

    // A process that ended but is not reaped yet (as a program killed a moment ago whose parent has not looked yet)
    // has ended too.
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processEnded(zombie); }, patience::scaled(5000)));
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(zombie))) << "the ended child was reaped";

    const QString temporary = QDir::tempPath();
    const QStringList made = {QStringLiteral("mirt-office-profile-%1-aB3dE6").arg(gone),
                              QStringLiteral("mirt-contents-%1-Zz09xY").arg(gone),
                              QStringLiteral("mirt-office-profile-%1-aB3dE6").arg(alive),
                              QStringLiteral("mirt-contents-%1-Zz09xY").arg(::getpid()),
                              QStringLiteral("mirt-contents-%1-Z0mb1e").arg(zombie)};
    for (const QString& name : made) {
        ASSERT_TRUE(QDir(temporary).mkpath(name + QStringLiteral("/user")));
        writeFile(temporary + u'/' + name + QStringLiteral("/user/registrymodifications.xcu"), "<items/>");
    }
    runfiles::removeLeftoversOfEndedRuns();
    EXPECT_FALSE(QFileInfo::exists(temporary + u'/' + made[0]));
    EXPECT_FALSE(QFileInfo::exists(temporary + u'/' + made[1]));
    EXPECT_TRUE(QFileInfo::exists(temporary + u'/' + made[2]));
    EXPECT_TRUE(QFileInfo::exists(temporary + u'/' + made[3]));
    EXPECT_FALSE(QFileInfo::exists(temporary + u'/' + made[4])) << "a zombie was taken for a running process";
    ::waitpid(zombie, nullptr, 0);
    running.kill();
    running.waitForFinished();
    for (const QString& name : made)
        QDir(temporary + u'/' + name).removeRecursively();
}

// A job whose suite ends under it (killed here while it lays the document out) is run once more on a fresh
// converter; when that one ends too the job fails saying so, and the next job finds a fresh converter again.
TEST(KeptConverter, AJobWhoseSuiteEndsIsRunOnceMoreOnAFreshOne)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    const QString large = largeDocument();
    ASSERT_FALSE(large.isEmpty());
    const int deadline = patience::scaled(600000);
    QTemporaryDir dir;
    const QString small = writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲");
    for (const int kills : {1, 2}) {
        SCOPED_TRACE(kills);
        QString error;
        ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")),
                                             &error, deadline))
            << error.toStdString();
        const qint64 before = officeconverter::keptConverterProcess();
        ASSERT_GT(before, 0);

        officeconverter::Watch watch;
        QSet<qint64> killed;
        QTimer killer;
        killer.setInterval(20);
        const QString target = QFileInfo(large).absoluteFilePath();
        QObject::connect(&killer, &QTimer::timeout, [&] {
            killSuitesHolding([&](const QString& file) { return file == target; }, killed, kills);
        });
        killer.start();
        const auto made = officeconverter::convert(large, QStringLiteral("pdf"), dir.filePath(QStringLiteral("big")),
                                                   &error, deadline, &watch);
        killer.stop();
        EXPECT_EQ(killed.size(), kills);
        if (kills == 1) {
            ASSERT_TRUE(made) << error.toStdString();
            EXPECT_TRUE(QFileInfo(*made).size() > 0);
            EXPECT_EQ(int(watch.ending()), int(Ending::Finished));
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(int(watch.ending()), int(Ending::ConverterEnded)) << error.toStdString();
        }
        // The converter that lost its suite is never used again.
        EXPECT_TRUE(groupMembers(before).isEmpty());
        ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("after")),
                                             &error, deadline))
            << error.toStdString();
        EXPECT_NE(officeconverter::keptConverterProcess(), before);
    }
}

// A large job leaves the suite holding far more memory than a small one: once no job has come for a while, a fresh
// converter takes its place, so that after the next small job the converter holds about what it held after the first.
// A job that comes at once still finds the one that did the large job, warm.
TEST(KeptConverter, ALargeJobsMemoryIsGivenBack)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    const QString large = largeDocument();
    ASSERT_FALSE(large.isEmpty());
    officeconverter::stopConverters();
    auto& limits = officeconverter::keptConverter().limits;
    const auto restore = qScopeGuard([&, idle = limits.outgrownIdleMs] { limits.outgrownIdleMs = idle; });
    limits.outgrownIdleMs = 3000;
    QTemporaryDir dir;
    QString error;
    const QString small = writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲");
    const int deadline = patience::scaled(600000);
    const auto smallJob = [&](const char* folder) {
        return officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QString::fromLatin1(folder)),
                                        &error, deadline)
            .has_value();
    };
    ASSERT_TRUE(smallJob("1")) << error.toStdString();
    const qint64 first = officeconverter::keptConverterProcess();
    const qint64 afterSmall = officeconverter::keptConverterMemory();
    ASSERT_GT(afterSmall, 0);
    QStringList firstPipes = officePipesOf(first);
    ASSERT_GE(firstPipes.size(), 2) << firstPipes.join(u' ').toStdString();

    ASSERT_TRUE(officeconverter::convert(large, QStringLiteral("pdf"), dir.filePath(QStringLiteral("2")), &error,
                                         deadline))
        << error.toStdString();
    ASSERT_TRUE(smallJob("at once")) << error.toStdString();
    EXPECT_EQ(officeconverter::keptConverterProcess(), first) << "the warm converter was replaced at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return groupMembers(first).isEmpty(); },
                                limits.outgrownIdleMs + patience::scaled(30000)))
        << "the converter of the large job was kept";
    ASSERT_TRUE(smallJob("3")) << error.toStdString();
    const qint64 afterNext = officeconverter::keptConverterMemory();
    EXPECT_NE(officeconverter::keptConverterProcess(), first) << "the converter of the large job was kept";
    EXPECT_LT(afterNext, afterSmall + (100ll << 20))
        << afterSmall / (1 << 20) << " MiB after the first small job, " << afterNext / (1 << 20)
        << " MiB after the small job after the large one";
    EXPECT_TRUE(groupMembers(first).isEmpty());
    // The one replaced took its pipes along, but for the one its successor made anew on the same profile.
    for (const QString& pipe : officePipesOf(officeconverter::keptConverterProcess()))
        firstPipes.removeAll(pipe);
    EXPECT_EQ(existing(firstPipes), QStringList{});
}

// The suite's processes run on jemalloc where the machine has it beside its C library (tools/setup.sh installs it):
// the suite's reading and layout of a long report spend much of their time allocating, and take about half as long
// on it. Looked for in the suite's own memory maps after a job. The allocator gives freed memory back on a thread of
// its own (named so by it), not on the suite's main thread while a report is laid out.
TEST(KeptConverter, TheSuiteRunsOnTheFasterAllocator)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    QString libcFolder;
    QFile ownMaps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(ownMaps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : ownMaps.readAll().split('\n'))
        if (line.endsWith("/libc.so.6"))
            libcFolder = QFileInfo(QString::fromLocal8Bit(line.mid(line.indexOf('/')))).canonicalPath();
    ASSERT_FALSE(libcFolder.isEmpty());
    if (!QFileInfo::exists(libcFolder + QStringLiteral("/libjemalloc.so.2")))
        GTEST_SKIP() << "no jemalloc beside " << libcFolder.toStdString() << " (tools/setup.sh installs it)";
    officeconverter::stopConverters();
    QTemporaryDir dir;
    QString error;
    const QString small = writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲");
    ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")), &error,
                                         patience::scaled(600000))
                    .has_value())
        << error.toStdString();
    QStringList suites;
    QStringList onIt;
    QStringList givingBack;
    for (const qint64 pid : groupMembers(officeconverter::keptConverterProcess())) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("soffice.bin"))
            continue;
        suites << QString::number(pid);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        if (maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libjemalloc.so.2"))
            onIt << QString::number(pid);
        for (const QString& thread :
             QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile threadName(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(thread));
            if (threadName.open(QIODevice::ReadOnly) && threadName.readAll().startsWith("jemalloc_bg_thd")) {
                givingBack << QString::number(pid);
                break;
            }
        }
    }
    ASSERT_FALSE(suites.isEmpty());
    EXPECT_EQ(onIt, suites);
    EXPECT_EQ(givingBack, suites);
}

// The converter and its suite run in a session of their own: where the scheduler shares a busy machine out by
// session first, a suite in the program's session shares one share with everything started from there (the load
// beside it among them) and lays a report out at half the pace of a suite started on its own.
TEST(KeptConverter, TheSuiteHasASessionOfItsOwn)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(officeconverter::convert(writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲"), QStringLiteral("pdf"),
                                         dir.filePath(QStringLiteral("out")), &error, patience::scaled(600000))
                    .has_value())
        << error.toStdString();
    const qint64 group = officeconverter::keptConverterProcess();
    ASSERT_GT(group, 0);
    const QList<qint64> members = groupMembers(group);
    ASSERT_GE(members.size(), 2);
    for (const qint64 pid : members) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(::getsid(pid_t(pid)), pid_t(group));
    }
    EXPECT_NE(::getsid(0), pid_t(group));
}

// A spreadsheet whose cell calls a Basic function of the document: were its macros run, the function would write a
// file and the cell would show its result. The converter opens it with macros never run: no file, no result.
TEST(KeptConverter, ADocumentsMacrosNeverRun)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString sheet = writeFile(
        dir.filePath(QStringLiteral("宏.fods")),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:ooo=\"http://openoffice.org/2004/office\" "
            "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
            "xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\" office:version=\"1.3\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
            "<office:scripts><office:script script:language=\"ooo:Basic\"><ooo:libraries>"
            "<ooo:library-embedded ooo:name=\"Standard\"><ooo:module ooo:name=\"Module1\"><ooo:source-code>"
            "Function MacroRan() As String\n"
            "  Open &quot;%1&quot; For Output As #1\n"
            "  Print #1, &quot;ran&quot;\n"
            "  Close #1\n"
            "  MacroRan = &quot;宏已运行&quot;\n"
            "End Function\n"
            "</ooo:source-code></ooo:module></ooo:library-embedded></ooo:libraries></office:script>"
            "</office:scripts>\n"
            "<office:body><office:spreadsheet><table:table table:name=\"表1\"><table:table-row>"
            "<table:table-cell table:formula=\"of:=MACRORAN()\"><text:p/></table:table-cell>"
            "<table:table-cell office:value-type=\"string\"><text:p>原样</text:p></table:table-cell>"
            "</table:table-row></table:table></office:spreadsheet></office:body></office:document>\n")
            .arg(marker.toHtmlEscaped())
            .toUtf8());
    QString error;
    const auto made = officeconverter::convert(sheet, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                               dir.filePath(QStringLiteral("out")), &error,
                                               patience::scaled(600000));
    ASSERT_TRUE(made) << error.toStdString();
    QFile csv(*made);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("原样"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("宏已运行"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the document's macro ran";
}

// A watched job given a short deadline ends at it, as TimedOut, and every process of the converter ends.
TEST(KeptConverter, AWatchedJobEndsAtItsDeadline)
{
    if (!haveConverter())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    const QString large = largeDocument();
    ASSERT_FALSE(large.isEmpty());
    QTemporaryDir dir;
    QString error;
    const QString small = writeFile(dir.filePath(QStringLiteral("甲.txt")), "甲");
    ASSERT_TRUE(officeconverter::convert(small, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")), &error,
                                         patience::scaled(600000)))
        << error.toStdString();
    const qint64 converter = officeconverter::keptConverterProcess();
    ASSERT_GT(converter, 0);

    // Far shorter than the suite takes for the large document: the deadline, not the document, ends the job.
    const int deadlineMs = 1500;
    officeconverter::Watch watch;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(officeconverter::convert(large, QStringLiteral("pdf"), dir.filePath(QStringLiteral("big")), &error,
                                          deadlineMs, &watch));
    const qint64 took = clock.elapsed();
    EXPECT_EQ(int(watch.ending()), int(Ending::TimedOut)) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("文档转换超时"))) << error.toStdString();
    // Timers may fire a little early (by up to a twentieth).
    EXPECT_GE(took, deadlineMs * 9 / 10);
    // A wide margin for a loaded machine: ending late by a whole deadline or more is what is caught.
    EXPECT_LT(took, deadlineMs + patience::scaled(deadlineMs)) << took << " ms";
    // Its processes end in the background, the job returned: within the moment the helper is given to end on its
    // own, then killed.
    const int ending = patience::scaled(10000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return groupMembers(converter).isEmpty(); }, ending))
        << patience::ranOut(QStringLiteral("the end of the converter stopped at the deadline"), ending).toStdString();
    EXPECT_TRUE(suitesWorkingOn(large).isEmpty());
}

// --- the converter's limits, on a stand-in for the suite's bridge ----------------------------------------------

// A request of the line protocol to convert `input` to PDF in `folder`.
QByteArray pdfRequest(const QString& input, const QString& folder)
{
    return QUrl::fromLocalFile(input).toEncoded() + '\t'
           + QUrl::fromLocalFile(folder + QStringLiteral("/out.pdf")).toEncoded() + "\t\t\n";
}

using Answer = officeconverter::KeptConverter::Answer;

// A job that runs longer than a converter may stay silent is waited on to its end as long as the suite answers the
// pings meanwhile, or works (uses the processor) while its answers come late, as on a busy machine; a suite that
// does neither is taken for one that hangs, long before the job's own limit.
TEST(KeptConverterLimits, AnsweredPingsKeepAJobLongerThanTheSilenceLimit)
{
    // A wait without a watch looks at the helper about once a second: the silence allowed spans a few looks.
    const int silentMs = patience::scaled(2500);
    const QString slow = QStringLiteral("STANDIN_SLOW_SECONDS=%1").arg(2.5 * silentMs / 1000.0);
    const QString idle = QStringLiteral("exec sleep 600");
    const struct Case {
        const char* what;
        QString suite;
        QStringList environment;
        Answer answer;
    } cases[] = {
        {"the suite answers", idle, {slow}, Answer::Done},
        {"the suite does not answer", idle, {slow, QStringLiteral("STANDIN_SILENT=1")}, Answer::Hung},
        {"the suite works, answering only after the job", QStringLiteral("while :; do :; done"),
         {slow, QStringLiteral("STANDIN_LATE_SECONDS=%1").arg(3.0 * silentMs / 1000.0)}, Answer::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInConverter suite(c.suite);
        suite.bridgeStandIn(c.environment);
        QTemporaryDir dir;
        const QString input = writeFile(dir.filePath(QStringLiteral("slow.doc")), "甲");
        officeconverter::KeptConverter office;
        office.limits = {60000, 100, silentMs};
        ASSERT_TRUE(office.start(suite.path()));
        QString said;
        EXPECT_EQ(int(office.run(pdfRequest(input, dir.path()), patience::scaled(120000), nullptr, &said)),
                  int(c.answer))
            << said.toStdString();
        office.stop();
        office.finishStopping();
        for (const qint64 id : suite.processIds())
            EXPECT_TRUE(processEnded(id)) << id;
    }
}

// A suite that keeps the processor busy while it starts answers every ping, yet one that has used more processor
// time than a start takes without ending its start never will: it is taken for one that hangs, well before the
// job's own limit. One that starts slowly while using little of the processor (its machine busy with others) is
// waited for, however long it takes.
TEST(KeptConverterLimits, AStartIsLimitedByTheProcessorTimeItUses)
{
    const int processorMs = 2000;
    const int slowStartMs = patience::scaled(2 * processorMs);
    const struct Case {
        const char* what;
        QString suite;
        QStringList environment;
        Answer answer;
    } cases[] = {
        {"a suite that starts at once", QStringLiteral("exec sleep 600"), {}, Answer::Done},
        {"a busy suite that never listens", QStringLiteral("while :; do :; done"),
         {QStringLiteral("STANDIN_NEVER_LISTENS=1")}, Answer::Hung},
        {"a suite that starts slowly, using little of the processor", QStringLiteral("exec sleep 600"),
         {QStringLiteral("STANDIN_LISTENS_AFTER_SECONDS=%1").arg(slowStartMs / 1000.0)}, Answer::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInConverter suite(c.suite);
        suite.bridgeStandIn(c.environment);
        QTemporaryDir dir;
        const QString input = writeFile(dir.filePath(QStringLiteral("text.doc")), "甲");
        officeconverter::KeptConverter office;
        office.limits = {processorMs, 100, 600000};
        ASSERT_TRUE(office.start(suite.path()));
        QString said;
        EXPECT_EQ(int(office.run(pdfRequest(input, dir.path()), 5 * patience::scaled(processorMs), nullptr, &said)),
                  int(c.answer))
            << said.toStdString();
        office.stop();
        office.finishStopping();
        for (const qint64 id : suite.processIds())
            EXPECT_TRUE(processEnded(id)) << id;
    }
}

// A job whose suite stops answering is run once more on a fresh converter; when that one stops answering too, the
// job fails saying so, and the watch tells it from a suite that ended.
TEST(KeptConverterLimits, AReplacementThatStopsAnsweringTooIsSaidToHaveStoppedAnswering)
{
    StandInConverter suite(QStringLiteral("exec sleep 600"));
    suite.bridgeStandIn({QStringLiteral("STANDIN_SILENT=1"), QStringLiteral("STANDIN_HANG=1")});
    launcher::RecordingLauncher programs;
    suite.installIn(programs);
    launcher::ScopedLauncher scoped(&programs);
    officeconverter::KeptConverter& kept = officeconverter::keptConverter();
    const officeconverter::KeptConverter::Limits limits = kept.limits;
    kept.limits.pingMs = 100;
    kept.limits.silentMs = patience::scaled(1000);
    QTemporaryDir dir;
    const QString input = writeFile(dir.filePath(QStringLiteral("甲.doc")), "甲");
    officeconverter::Watch watch;
    QString error;
    EXPECT_FALSE(officeconverter::convert(input, QStringLiteral("pdf"), dir.filePath(QStringLiteral("out")), &error,
                                          patience::scaled(120000), &watch));
    EXPECT_EQ(int(watch.ending()), int(Ending::ConverterSilent));
    EXPECT_EQ(error, QStringLiteral("文档转换程序没有响应，重新启动后仍没有响应：%1").arg(input));
    officeconverter::stopConverters();
    kept.limits = limits;
    // Two helpers, each with the suite it started.
    EXPECT_EQ(suite.processIds().size(), 2);
    for (const qint64 id : suite.processIds())
        EXPECT_TRUE(processEnded(id)) << id;
}

// A stopped converter ends in the background: the stop returns at once, even when its helper and suite were
// themselves stopped (and so cannot end on their own), and the converter started next on its profile starts its
// suite only once the stopped one's group has ended.
TEST(KeptConverterLimits, AStopReturnsAtOnceAndTheNextStartWaitsForTheEnd)
{
    StandInConverter suite(QStringLiteral("exec sleep 600"));
    suite.bridgeStandIn();
    QTemporaryDir dir;
    const QString input = writeFile(dir.filePath(QStringLiteral("text.doc")), "甲");
    officeconverter::KeptConverter office;
    ASSERT_TRUE(office.start(suite.path()));
    QString said;
    ASSERT_EQ(int(office.run(pdfRequest(input, dir.path()), patience::scaled(60000), nullptr, &said)),
              int(Answer::Done))
        << said.toStdString();
    const pid_t group = pid_t(office.processId());
    ASSERT_GT(group, 0);
    // Stopped whole: nothing of it answers, or ends, until it is killed.
    ASSERT_EQ(::kill(-group, SIGSTOP), 0);
    // The helper, stopped, cannot end within the moment it is given: a stop that waited for the group's end would
    // return only once it was killed.
    office.stop();
    EXPECT_FALSE(groupMembers(group).isEmpty()) << "the stop waited for the group to end";
    ASSERT_TRUE(office.start(suite.path()));
    ASSERT_EQ(int(office.run(pdfRequest(input, dir.path()), patience::scaled(60000), nullptr, &said)),
              int(Answer::Done))
        << said.toStdString();
    EXPECT_TRUE(groupMembers(group).isEmpty()) << "the next suite started beside the one stopped";
    office.stop();
    office.finishStopping();
}

// The helper runs from a file of the program's private profile, named on its command line: the command line shows
// no source, and the file holds the helper as built into the program.
TEST(KeptConverterLimits, TheHelperRunsFromAFile)
{
    StandInConverter suite(QStringLiteral("exec sleep 600"));
    suite.bridgeStandIn();
    officeconverter::KeptConverter office;
    ASSERT_TRUE(office.start(suite.path()));
    QTemporaryDir dir;
    const QString input = writeFile(dir.filePath(QStringLiteral("text.doc")), "甲");
    QString said;
    ASSERT_EQ(int(office.run(pdfRequest(input, dir.path()), patience::scaled(60000), nullptr, &said)),
              int(Answer::Done))
        << said.toStdString();
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(office.processId()));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = commandLine.readAll().split('\0');
    ASSERT_GE(arguments.size(), 3);
    EXPECT_LT(arguments.join(' ').size(), 1000) << arguments.join(' ').toStdString();
    // The stand-in's Python runs "-S <file> ...", as the suite's runs "-I <file> ...".
    const QString file = QString::fromLocal8Bit(arguments[2]);
    EXPECT_TRUE(file.startsWith(office.profile.folderFor(suite.path()) + u'/')) << file.toStdString();
    QFile helper(file);
    ASSERT_TRUE(helper.open(QIODevice::ReadOnly)) << file.toStdString();
    QFile source(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../platform/officehelper.py"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(helper.readAll(), source.readAll());
    office.stop();
    office.finishStopping();
}

} // namespace

} // namespace keptconvertertest
