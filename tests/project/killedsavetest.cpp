// A save killed while it writes leaves its private file beside the project: the next open or save of that project
// removes it, and nothing else in the folder (another file's, a file the user keeps, a write still at work).

#include "platform/runfiles.h"
#include "project/opening.h"
#include "project/saving.h"
#include "projectworkspace.h"
#include "testsupport/patience.h"
#include "testsupport/signaldefaults.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cstdio>

#include <functional>

#include <signal.h>

namespace killedsavetest {

using namespace project;

namespace {

constexpr char kChild[] = "MIRT_TEST_KILLED_SAVE_CHILD";

QStringList hiddenFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp"));
}

// Kills a writer of `path` while it writes: what its write leaves in the folder, by name.
QStringList killedWriteOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList before = hiddenFiles(folder);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChild), path);
    environment.insert(QStringLiteral("MIRT_TEST_KILLED_SAVE_SIZE"), QStringLiteral("64"));
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier(endedBySignalsAsUsual);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=KilledSaveChild.WritesForEver")});
    QStringList left;
    // A child that ends before it writes leaves nothing: said by the caller.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (const QString& name : hiddenFiles(folder))
                if (!before.contains(name))
                    left << name;
            return !left.isEmpty() || child.state() == QProcess::NotRunning;
        },
        patience::scaled(60000)));
    child.kill();
    child.waitForFinished();
    left.clear();
    for (const QString& name : hiddenFiles(folder))
        if (!before.contains(name))
            left << name;
    return left;
}

} // namespace

// Run only as the child of the tests below: writes a large file at the path given, again and again, and says when
// a write failed.
TEST(KilledSaveChild, WritesForEver)
{
    const QString path = qEnvironmentVariable(kChild);
    if (path.isEmpty())
        GTEST_SKIP() << "run by KilledSave.*";
    const QByteArray bytes(qEnvironmentVariableIntValue("MIRT_TEST_KILLED_SAVE_SIZE") << 20, 'x');
    for (;;) {
        QString error;
        if (!textfile::writeBytes(path, bytes, &error)) {
            std::printf("failed: %s\n", error.toUtf8().constData());
            std::fflush(stdout);
        }
    }
}

// Open and save each remove what a killed write of the project left, and only that.
TEST(KilledSave, TheNextOpenOrSaveRemovesWhatItLeft)
{
    struct Way {
        const char* name;
        std::function<bool(ProjectWorkspace&, const QString&)> before; // what runs before the write is killed
        std::function<bool(ProjectWorkspace&, const QString&)> after;
    };
    const auto none = [](ProjectWorkspace&, const QString&) { return true; };
    const auto open = [](ProjectWorkspace& w, const QString& path) { return openproject(w.ws, path); };
    const Way ways[] = {
        {"open", none, open},
        {"save", open,
         [](ProjectWorkspace& w, const QString&) {
             w.state.richtextbox1change = true;
             return saveproject(w.ws);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ProjectWorkspace w;
        const QString path = w.example(QStringLiteral("example-project.txt"));
        ASSERT_TRUE(way.before(w, path));
        const QString other = w.file(QStringLiteral("乙工程.txt"));
        const QStringList ofProject = killedWriteOf(path);
        ASSERT_EQ(ofProject.size(), 1) << "the killed write left nothing to remove";
        // What another file's killed write left, and a hidden file of the user's that looks like a private one.
        const QStringList ofOther = killedWriteOf(other);
        ASSERT_EQ(ofOther.size(), 1);
        const QString users = w.file(QStringLiteral(".0123456789abcdef0123456789abcdef.tmp"));
        QFile(users).open(QIODevice::WriteOnly);

        ASSERT_TRUE(way.after(w, path));
        const QStringList left = hiddenFiles(w.projects.path());
        EXPECT_FALSE(left.contains(ofProject.first())) << "the killed save's file stayed";
        EXPECT_TRUE(left.contains(ofOther.first())) << "another file's leftover went";
        EXPECT_TRUE(QFileInfo::exists(users)) << "a file the program did not name for the project went";
    }
}

// Another program saving the same project meanwhile keeps its write: what it writes now is not taken for a
// leftover.
TEST(KilledSave, AWriteAtWorkIsLeftAlone)
{
    ProjectWorkspace w;
    const QString path = w.file(QStringLiteral("甲工程.txt"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChild), path);
    environment.insert(QStringLiteral("MIRT_TEST_KILLED_SAVE_SIZE"), QStringLiteral("16"));
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier(endedBySignalsAsUsual);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=KilledSaveChild.WritesForEver")});
    ASSERT_TRUE(child.waitForStarted());
    int met = 0;
    for (int round = 0; round < 2000 && met < 20; ++round) {
        if (!hiddenFiles(w.projects.path()).isEmpty()) {
            ++met;
            textfile::removeleftovers(path, runfiles::processRunning);
        }
        QThread::msleep(1);
    }
    child.kill();
    child.waitForFinished();
    const QByteArray said = child.readAllStandardOutput();
    ASSERT_GT(met, 0) << "the writer's file was never met";
    EXPECT_FALSE(said.contains("failed")) << said.toStdString();
}

} // namespace killedsavetest
