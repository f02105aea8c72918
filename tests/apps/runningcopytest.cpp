// Two copies of MIRT on one data root: the one that holds the section-cache lock keeps its pages, the other says
// that MIRT is running and which project it has open.

#include "platform/installroot.h"
#include "project/sectioncache.h"
#include "project/sectioncachelock.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace runningcopytest {

using namespace project;

namespace {

// The program of the build tree, started offscreen on the current data root.
void startProgram(QProcess& program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(MIRT_PROGRAM), {});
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

} // namespace runningcopytest
