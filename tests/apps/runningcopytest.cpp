// Two copies of MIRT on one data root: the one that holds the section-cache lock keeps its pages, the other says
// that MIRT is running and which project it has open.

#include "platform/installroot.h"
#include "project/sectioncache.h"
#include "project/sectioncachelock.h"
#include "testsupport/processtable.h"
#include "testsupport/signaldefaults.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>

namespace runningcopytest {

using namespace project;

namespace {

// The program of the build tree, started offscreen on the current data root.
void startProgram(QProcess& program, const QString& path = QStringLiteral(MIRT_PROGRAM))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setChildProcessModifier(endedBySignalsAsUsual);
    program.start(path, {});
    ASSERT_TRUE(program.waitForStarted());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(RunningCopy, SecondProgramNamesTheOpenProjectAndLeavesTheCache)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    // This process is the first copy: it holds the lock as the program does and has a project open.
    SectionCacheLock first;
    ASSERT_TRUE(first.tryLock());
    const QString project = root.file(QStringLiteral("工程/甲工程.txt"));
    first.recordOpenProject(project);
    const QByteArray page = "{\\rtf1 first copy's page}";
    writeFile(SectionCache::filePath(u"ZK1"), page);
    writeFile(SectionCache::filePath(u"工程概况"), page);

    QProcess second;
    startProgram(second);
    QByteArray said;
    const bool told = QTest::qWaitFor([&] {
        said += second.readAll();
        return QString::fromUtf8(said).contains(project);
    }, 60000);
    // The second copy waits on its message box; nothing it could do from there touches the cache.
    const bool stillRunning = second.state() == QProcess::Running;
    second.kill();
    second.waitForFinished();
    ASSERT_TRUE(told) << said.toStdString();
    EXPECT_TRUE(QString::fromUtf8(said).contains(QStringLiteral("MIRT 已经在运行"))) << said.toStdString();
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(fileBytes(SectionCache::filePath(u"ZK1")), page);
    EXPECT_EQ(fileBytes(SectionCache::filePath(u"工程概况")), page);
}

TEST(RunningCopy, RunningProgramHoldsTheLockUntilItEnds)
{
    TemporaryRoot root;
    QProcess running;
    startProgram(running);
    // The running program records its (new, unnamed) project beside the lock once it holds it.
    ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(SectionCacheLock::openProjectFilePath()); }, 60000))
        << running.readAll().toStdString();
    {
        SectionCacheLock second;
        EXPECT_FALSE(second.tryLock());
        EXPECT_TRUE(SectionCacheLock::alreadyRunningMessage().contains(QStringLiteral("新工程（未命名）")));
    }
    // A program that did not end cleanly leaves its lock behind; the next copy takes it over.
    running.kill();
    running.waitForFinished();
    SectionCacheLock next;
    EXPECT_TRUE(next.tryLock());
}

// The program ended by SIGTERM, SIGHUP or SIGINT removes its temporary folders before it ends by the signal, even
// with no one to answer a question; its start removes what runs whose process is gone left there, never what a
// running process keeps.
TEST(RunningCopy, ASignalEndsTheProgramAfterItRemovedItsTemporaryFolders)
{
    TemporaryRoot root;
    const qint64 ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const QDir temporary(QDir::tempPath());
    for (const int ending : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(ending);
        const QString leftover = QStringLiteral("mirt-contents-%1-Lft0v3").arg(ended);
        const QString othersRunning = QStringLiteral("mirt-contents-%1-Run1ng").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(temporary.mkpath(leftover + QStringLiteral("/out")));
        ASSERT_TRUE(temporary.mkpath(othersRunning));
        QFile::remove(SectionCacheLock::openProjectFilePath());

        QProcess running;
        startProgram(running);
        ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(SectionCacheLock::openProjectFilePath()); }, 60000))
            << running.readAll().toStdString();
        EXPECT_FALSE(temporary.exists(leftover)) << "the start left a folder of a run that ended";
        EXPECT_TRUE(temporary.exists(othersRunning)) << "the start removed a folder of a running process";
        // A folder of its own, as a page-number step in progress has.
        const QString own = QStringLiteral("mirt-contents-%1-0wnJ0b").arg(running.processId());
        ASSERT_TRUE(temporary.mkpath(own + QStringLiteral("/out")));

        ::kill(pid_t(running.processId()), ending);
        ASSERT_TRUE(running.waitForFinished(30000)) << "the program did not end at the signal";
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
        EXPECT_FALSE(temporary.exists(own)) << "the program left its temporary folder";
        QDir(temporary.filePath(othersRunning)).removeRecursively();
        QDir(temporary.filePath(leftover)).removeRecursively();
        QDir(temporary.filePath(own)).removeRecursively();
    }
}

// Pellimor keeps the same converter for its previews, and ends at a signal as MIRT does.
TEST(RunningCopy, PellimorEndedBySignalRemovesItsTemporaryFoldersToo)
{
    TemporaryRoot root;
    const qint64 ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const QDir temporary(QDir::tempPath());
    const QString leftover = QStringLiteral("mirt-office-profile-%1-Lft0v3").arg(ended);
    ASSERT_TRUE(temporary.mkpath(leftover));

    QProcess running;
    startProgram(running, QStringLiteral(PELLIMOR_PROGRAM));
    // Its start removes what the ended run left: then its signal handling is in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !temporary.exists(leftover); }, 60000)) << running.readAll().toStdString();
    const QString own = QStringLiteral("mirt-office-profile-%1-0wnJ0b").arg(running.processId());
    ASSERT_TRUE(temporary.mkpath(own));
    ::kill(pid_t(running.processId()), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(30000)) << "Pellimor did not end at the signal";
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit) << "it did not end by the signal";
    EXPECT_FALSE(temporary.exists(own)) << "Pellimor left its temporary folder";
    QDir(temporary.filePath(own)).removeRecursively();
    QDir(temporary.filePath(leftover)).removeRecursively();
}

} // namespace runningcopytest
