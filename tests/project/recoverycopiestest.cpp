// Where a recovery copy lives, whose it is and what its offer says: a copy is offered unless the very run that kept
// it still goes, is kept in the data root when the project's folder cannot take it, belongs to the file it lies
// beside, and its offer says which is newer, the copy or the file.

#include "projectworkspace.h"

#include "platform/dialogs.h"
#include "platform/runfiles.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/recovery.h"
#include "project/saving.h"
#include "testsupport/mountedfolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace project;

namespace recoverycopiestest {

namespace {

const QString typed = QStringLiteral("恢复前输入的文字");

// A new run of the program for every test, and after it: what one run keeps is offered to the next.
struct RecoveryCopies : ::testing::Test {
    ProjectWorkspace w;
    RecoveryCopies() { recovery::forget(); }
    ~RecoveryCopies() override { recovery::forget(); }

    // The example project at `path` (made in its folder), opened and typed into: a project with changes not saved.
    void openAndType(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFileInfo::exists(path)) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(w.core.openproject(path), OpenResult::Opened);
        // Into the project name's value, as a user types it.
        w.RichTextBox1.setSelStart(11);
        w.RichTextBox1.setSelText(typed);
        w.state.richtextbox1change = true;
    }

    // The project at `path` kept in a copy by a run that then ended: the copy's path.
    QString keptBy(const QString& path)
    {
        openAndType(path);
        QString error;
        EXPECT_TRUE(recovery::keep(w.ws, recovery::Occasion::Signal, &error)) << error.toStdString();
        const QString copy = recovery::sessioncopy().value_or(QString());
        EXPECT_TRUE(QFileInfo(copy).isFile());
        recovery::forget();
        return copy;
    }

    // The offers of recovery copies among the messages.
    QStringList offers() const
    {
        QStringList found;
        for (const QString& message : w.dialogs.messages())
            if (message.contains(QStringLiteral("恢复副本")))
                found.append(message);
        return found;
    }
};

// The line `key=…` of a copy's own lines set to `value`, or left out with `value` null, as a copy kept before that
// line existed would be.
void setCopyLine(const QString& copy, const QByteArray& key, const QByteArray& value)
{
    QByteArray bytes = fileBytes(copy);
    if (const qsizetype at = bytes.indexOf("\r\n" + key + "="); at >= 0)
        bytes.remove(at, bytes.indexOf("\r\n", at + 2) - at);
    if (!value.isNull()) {
        // After the line that opens the copy's own lines.
        const qsizetype at = bytes.indexOf(textfile::encode(QStringLiteral("\r\n**恢复副本\r\n")).value());
        ASSERT_GE(at, 0);
        bytes.insert(bytes.indexOf("\r\n", at + 2), "\r\n" + key + "=" + value);
    }
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A process that runs while the test needs it, and goes with the test, also when the test is killed.
struct Sleeper {
    QProcess process;
    Sleeper()
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        EXPECT_TRUE(process.waitForStarted());
    }
    ~Sleeper()
    {
        process.kill();
        process.waitForFinished();
    }
    qint64 pid() const { return process.processId(); }
};

// A process that has ended and is not yet reaped, and what told its run apart while it ran (its boot and start).
struct Ended {
    pid_t pid = ::fork();
    QByteArray run;
    Ended()
    {
        if (pid == 0)
            _exit(0);
        QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        EXPECT_TRUE(boot.open(QIODevice::ReadOnly));
        QList<QByteArray> fields;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            return fields.size() > 19 && fields[0] == "Z";
        }));
        run = boot.readAll().trimmed() + ' ' + fields.value(19);
    }
    ~Ended() { ::waitpid(pid, nullptr, 0); }
};

} // namespace

// Whether the run that kept a copy still goes is told by that run, not by its process number: a number a kernel
// thread (2) or any other process holds now is no writer, and only the writer's own run keeps its copy from the
// offer. A copy kept before copies named their run is offered unless its number runs this very program.
TEST_F(RecoveryCopies, OnlyTheRunThatKeptACopyKeepsItFromTheOffer)
{
    const QString path = w.file(QStringLiteral("甲/工程.txt"));
    const QString copy = keptBy(path);
    Sleeper other;
    const QByteArray otherRun = runfiles::processIdentity(other.pid()).toLatin1();
    ASSERT_FALSE(otherRun.isEmpty());
    const QByteArray otherBoot = "00000000-0000-0000-0000-000000000000" + otherRun.mid(otherRun.indexOf(' '));
    const Ended ended;
    struct Case {
        const char* what;
        qint64 writer;
        QByteArray run; // null: a copy kept before copies named their run
        bool offered;
    };
    const Case cases[] = {
        {"a kernel thread's number", 2, otherRun, true},
        {"a kernel thread's number, an older copy", 2, QByteArray(), true},
        {"another process's number", other.pid(), "00000000-0000-0000-0000-000000000000 1", true},
        {"the number in another boot", other.pid(), otherBoot, true},
        {"another program's number, an older copy", other.pid(), QByteArray(), true},
        {"the writer's run ended, not yet reaped", ended.pid, ended.run, true},
        {"the writer's run still going", other.pid(), otherRun, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCopyLine(copy, "writer", QByteArray::number(c.writer));
        setCopyLine(copy, "run", c.run);
        const std::optional<recovery::Kept> kept = recovery::readcopy(copy);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->writer, c.writer);
        EXPECT_EQ(recovery::copiesof(path).contains(copy), c.offered);
        EXPECT_EQ(recovery::offered().contains(copy), c.offered);
    }
}

// A project opened from a folder that cannot take a file keeps its copy in the data root, where the next start and
// the project's open find it, and 是 recovers it onto that project.
TEST_F(RecoveryCopies, AFolderThatCannotTakeTheCopyHasItKeptInTheDataRoot)
{
    const QString folder = w.file(QStringLiteral("只读"));
    const QString path = folder + QStringLiteral("/工程.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
    const QByteArray before = fileBytes(path);
    QString copy;
    {
        MountedFolder readOnly(folder, MountedFolder::Kind::ReadOnly);
        if (!readOnly.active())
            GTEST_SKIP() << "no right to mount a folder read-only here";
        openAndType(path);
        QString error;
        ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Signal, &error)) << error.toStdString();
        copy = recovery::sessioncopy().value_or(QString());
        EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(recovery::copypath(QString())).absolutePath());
        recovery::forget();
        EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'|').toStdString();

        EXPECT_EQ(recovery::offered(), QStringList{copy});
        EXPECT_EQ(recovery::copiesof(path), QStringList{copy});
        const std::optional<recovery::Kept> kept = recovery::readcopy(copy);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->project, path);
        // Another project of the same name elsewhere has no part in it.
        EXPECT_TRUE(recovery::copiesof(w.file(QStringLiteral("别处/工程.txt"))).isEmpty());

        w.dialogs.answer(dialogs::Answer::Yes);
        ASSERT_EQ(w.core.openproject(path), OpenResult::Opened);
        ASSERT_EQ(offers().size(), 1);
        EXPECT_TRUE(offers().first().contains(path)) << offers().first().toStdString();
        EXPECT_EQ(w.projectPath, path);
        EXPECT_TRUE(w.state.richtextbox1change);
        EXPECT_TRUE(w.RichTextBox1.text().contains(typed));
    }
    EXPECT_EQ(fileBytes(path), before);
}

// Where neither the project's folder nor the data root can take the copy, the window says so once, not at every
// beat; a copy kept again ends the silence.
TEST_F(RecoveryCopies, ACopyThatCannotBeKeptAnywhereIsSaidOnce)
{
    const QString folder = w.file(QStringLiteral("只读"));
    const QString path = folder + QStringLiteral("/工程.txt");
    openAndType(path);
    const QString root = QFileInfo(recovery::copypath(QString())).absolutePath();
    auto failures = [&] {
        int said = 0;
        for (const QString& message : w.dialogs.messages())
            said += message.contains(QStringLiteral("无法保存到恢复副本"));
        return said;
    };
    {
        MountedFolder readOnly(folder, MountedFolder::Kind::ReadOnly);
        MountedFolder readOnlyRoot(root, MountedFolder::Kind::ReadOnly);
        if (!readOnly.active() || !readOnlyRoot.active())
            GTEST_SKIP() << "no right to mount a folder read-only here";
        for (int beat = 0; beat < 4; ++beat) {
            w.RichTextBox1.setSelText(QStringLiteral("字"));
            recovery::keepinbackground(w.ws);
            recovery::waitforbackground();
        }
        EXPECT_EQ(failures(), 1) << w.dialogs.messages().join(u'|').toStdString();
        EXPECT_FALSE(recovery::keep(w.ws, recovery::Occasion::Signal));
    }
    recovery::keepinbackground(w.ws);
    recovery::waitforbackground();
    EXPECT_TRUE(QFileInfo(recovery::sessioncopy().value_or(QString())).isFile());
    EXPECT_EQ(failures(), 1);
}

// A copy belongs to the file it lies beside: a project folder copied or moved with its copy recovers onto the file
// opened there, and the offer names that file; the original stays as it was.
TEST_F(RecoveryCopies, ACopiedOrMovedFolderRecoversOntoTheFileOpened)
{
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "copied");
        const QString original = w.file(moved ? QStringLiteral("乙/工程.txt") : QStringLiteral("甲/工程.txt"));
        const QString copy = keptBy(original);
        const QByteArray originalBytes = fileBytes(original);
        const QString there = w.file(moved ? QStringLiteral("乙移到此处") : QStringLiteral("甲的副本"));
        ASSERT_TRUE(QDir().mkpath(there));
        for (const QString& file : {original, copy}) {
            const QString to = there + u'/' + QFileInfo(file).fileName();
            ASSERT_TRUE(moved ? QFile::rename(file, to) : QFile::copy(file, to));
        }
        if (moved) {
            ASSERT_TRUE(QDir(QFileInfo(original).absolutePath()).removeRecursively());
        }
        const QString opened = there + QStringLiteral("/工程.txt");
        const QString copyThere = there + u'/' + QFileInfo(copy).fileName();
        EXPECT_EQ(recovery::readcopy(copyThere)->project, opened);

        w.dialogs.clear();
        w.dialogs.answer(dialogs::Answer::Yes);
        ASSERT_EQ(w.core.openproject(opened), OpenResult::Opened);
        ASSERT_EQ(offers().size(), 1);
        const QString offer = offers().first();
        EXPECT_TRUE(offer.contains(QStringLiteral("工程“%1”").arg(opened))) << offer.toStdString();
        EXPECT_FALSE(offer.contains(QStringLiteral("已被删除"))) << offer.toStdString();
        EXPECT_FALSE(offer.contains(QStringLiteral("已被其他程序修改"))) << offer.toStdString();
        EXPECT_EQ(w.projectPath, opened);

        // Saved as the window saves: the part typed committed first.
        w.dialogs.clear();
        ASSERT_EQ(w.core.commitcurrentblock(), CommitResult::Committed);
        ASSERT_EQ(w.core.saveproject(), SaveResult::Saved) << w.dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(textfile::read(opened).value_or(QString()).contains(typed));
        EXPECT_FALSE(QFileInfo::exists(copyThere));
        if (!moved) {
            EXPECT_EQ(fileBytes(original), originalBytes) << "the original was written";
            EXPECT_TRUE(QFileInfo::exists(copy));
            QFile::remove(copy);
        }
        recovery::forget();
    }
}

// The offer says which is newer, the copy or its file, first when it is the file; and by whose hand the file changed
// where it can know: a save of MIRT's own that the program's end cut short before it removed the copy. 是 to such a
// copy leaves the file as it is until the save asks, saying so.
TEST_F(RecoveryCopies, TheOfferSaysWhichIsNewerTheCopyOrTheFile)
{
    enum class Then { Nothing, AnotherProgram, OwnSave, FailedSaveThenAnotherProgram };
    struct Case {
        const char* what;
        Then then;
        QString first; // how the offer begins; empty: with what happened
        QString said;
        QString atSave; // how the save's question begins; empty: the save asks nothing
    };
    const Case cases[] = {
        {"nothing since", Then::Nothing, QString(), QStringLiteral("恢复副本比工程文件新"), QString()},
        {"another program after the copy", Then::AnotherProgram, QStringLiteral("注意：工程文件比这个恢复副本新"),
         QStringLiteral("已被其他程序修改"), QStringLiteral("工程文件在打开或上次保存后已被其他程序修改")},
        {"MIRT's own save after the copy", Then::OwnSave, QStringLiteral("注意：工程文件比这个恢复副本新：MIRT于"),
         QStringLiteral("保存后程序没能删除它"), QStringLiteral("工程文件比恢复的内容新：MIRT于")},
        {"a save of MIRT's that failed, then another program", Then::FailedSaveThenAnotherProgram,
         QStringLiteral("注意：工程文件比这个恢复副本新：它在"), QStringLiteral("已被其他程序修改"),
         QStringLiteral("工程文件在打开或上次保存后已被其他程序修改")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = w.file(QStringLiteral("工程.txt"));
        QFile::remove(path);
        openAndType(path);
        ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Periodic));
        const QString copy = recovery::sessioncopy().value_or(QString());
        QString newer = textfile::read(path).value_or(QString());
        newer.replace(QStringLiteral("ZK1"), QStringLiteral("ZK1"));
        newer += QStringLiteral("\r\n");
        if (c.then == Then::OwnSave) {
            // The save's file written, and the program ended before it removed the copy.
            recovery::savebegins();
            ASSERT_TRUE(textfile::write(path, newer));
        }
        if (c.then == Then::FailedSaveThenAnotherProgram) {
            MountedFolder readOnly(QFileInfo(path).absolutePath(), MountedFolder::Kind::ReadOnly);
            if (!readOnly.active())
                continue;
            ASSERT_EQ(w.core.commitcurrentblock(), CommitResult::Committed);
            ASSERT_EQ(w.core.saveproject(), SaveResult::WriteFailed);
        }
        recovery::forget();
        if (c.then == Then::AnotherProgram || c.then == Then::FailedSaveThenAnotherProgram) {
            // A minute after the copy, as a colleague's change would come.
            ASSERT_TRUE(textfile::write(path, newer));
            QFile changed(path);
            ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
            ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        const QByteArray file = fileBytes(path);

        w.dialogs.clear();
        w.dialogs.answer(dialogs::Answer::Yes);
        ASSERT_EQ(w.core.openproject(path), OpenResult::Opened);
        ASSERT_EQ(offers().size(), 1);
        const QString offer = offers().first();
        EXPECT_TRUE(offer.contains(c.said)) << offer.toStdString();
        if (c.first.isEmpty())
            EXPECT_FALSE(offer.startsWith(QStringLiteral("注意"))) << offer.toStdString();
        else
            EXPECT_TRUE(offer.startsWith(c.first)) << offer.toStdString();

        w.dialogs.clear();
        w.dialogs.answer(dialogs::Answer::Cancel);
        const SaveResult saved = saveProjectWithResult(w.ws).result;
        if (c.atSave.isEmpty()) {
            EXPECT_EQ(saved, SaveResult::Saved);
            EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'|').toStdString();
        } else {
            EXPECT_EQ(saved, SaveResult::Cancelled);
            ASSERT_EQ(w.dialogs.messages().size(), 1);
            EXPECT_TRUE(w.dialogs.messages().first().startsWith(c.atSave)) << w.dialogs.messages().first().toStdString();
            EXPECT_EQ(fileBytes(path), file) << "the newer file was written over";
            w.core.discardchanges();
            EXPECT_TRUE(recovery::newerfile().isEmpty()) << "a later save would say it still";
        }
        EXPECT_FALSE(QFileInfo::exists(copy));
        recovery::forget();
    }
}

// A name of a copy held by a FIFO or a link is refused as the copy and said once, at the project's open and at the
// start, and is never opened nor touched.
TEST_F(RecoveryCopies, ACopyNameHeldByAFifoOrALinkIsSaidOnce)
{
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        const QString path = w.file(fifo ? QStringLiteral("管道/工程.txt") : QStringLiteral("链接/工程.txt"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
        const QString copy = recovery::copypath(path);
        const QString elsewhere = w.file(QStringLiteral("别处.txt"));
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(copy).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(elsewhere, copy));
        ASSERT_TRUE(textfile::writeLines(recovery::listpath(), {copy}));
        w.dialogs.clear();
        EXPECT_TRUE(recovery::offered().isEmpty());
        for (int open = 0; open < 2; ++open)
            ASSERT_EQ(w.core.openproject(path), OpenResult::Opened);
        ASSERT_EQ(w.dialogs.messages().size(), 1) << w.dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(w.dialogs.messages().first().contains(copy));
        EXPECT_TRUE(w.dialogs.messages().first().contains(QStringLiteral("不是一个普通文件")));
        EXPECT_TRUE(recovery::offered().isEmpty());
        EXPECT_EQ(w.dialogs.messages().size(), 1);
        EXPECT_FALSE(textfile::readLines(recovery::listpath()).value_or(QStringList()).contains(copy))
            << "the start would name it again";
        EXPECT_TRUE(fifo ? QFileInfo(copy).exists() : QFileInfo(copy).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
    }
}

// Copies are offered in the order of their numbers, and what killed writes of copies left (hidden files as large as
// the project) goes where copies are listed: at the project's open and at the start.
TEST_F(RecoveryCopies, CopiesComeInTheirNumbersOrderAndKilledWritesLeaveNothing)
{
    const QString path = w.file(QStringLiteral("工程.txt"));
    const QString first = keptBy(path);
    QStringList copies{first};
    for (const int n : {2, 10}) {
        QString numbered = first;
        numbered.insert(numbered.size() - 4, QStringLiteral("（%1）").arg(n));
        ASSERT_TRUE(QFile::copy(first, numbered));
        copies.append(numbered);
    }
    EXPECT_EQ(recovery::copiesof(path), copies);

    // A writer that ended, as a killed one has.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 dead = ended.processId();
    auto leftover = [&](const QString& of) {
        const QString prefix = QString::fromLatin1(
            QCryptographicHash::hash(QFile::encodeName(QFileInfo(of).fileName()), QCryptographicHash::Sha1).toHex().left(16));
        const QString name = QStringLiteral("%1/.%2%3%4.tmp")
                                 .arg(QFileInfo(of).absolutePath(), prefix)
                                 .arg(quint32(dead), 8, 16, QChar(u'0'))
                                 .arg(QStringLiteral("0badf00d"));
        EXPECT_TRUE(textfile::writeLines(name, {QStringLiteral("cut short")}));
        return name;
    };
    QString eleventh = first;
    eleventh.insert(eleventh.size() - 4, QStringLiteral("（11）"));
    QStringList left{leftover(first), leftover(copies[2]), leftover(eleventh)};
    recovery::copiesof(path);
    for (const QString& name : left)
        EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();

    // A project never saved: its copies are those the start offers.
    const QString unnamed = recovery::copypath(QString());
    QDir().mkpath(QFileInfo(unnamed).absolutePath());
    ASSERT_TRUE(textfile::writeLines(recovery::listpath(), {unnamed}));
    const QString name = leftover(unnamed);
    recovery::offered();
    EXPECT_FALSE(QFileInfo::exists(name));
}

// The offer says what happened to the run that kept the copy, which need not be the last run: "被系统结束" only for
// a copy kept at a signal; and a project without a file lists no parts that differ from one.
TEST_F(RecoveryCopies, TheOfferSaysWhatHappened)
{
    struct Case {
        recovery::Occasion occasion;
        bool ended;
    };
    for (const Case c : {Case{recovery::Occasion::Signal, true}, Case{recovery::Occasion::Session, false},
                         Case{recovery::Occasion::Periodic, false}}) {
        for (const bool named : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.occasion)).arg(named).toStdString());
            if (named) {
                openAndType(w.file(QStringLiteral("工程.txt")));
            } else {
                w.core.newproject(ProjectDocument::dptProjectKind());
                w.RichTextBox1.setSelStart(0);
                w.RichTextBox1.setSelText(typed);
                w.state.richtextbox1change = true;
            }
            ASSERT_TRUE(recovery::keep(w.ws, c.occasion));
            const QString copy = recovery::sessioncopy().value_or(QString());
            recovery::forget();
            w.dialogs.clear();
            w.dialogs.answer(dialogs::Answer::Cancel);
            EXPECT_EQ(recovery::ask(copy), recovery::Choice::Later);
            const QString offer = w.dialogs.messages().value(0);
            EXPECT_EQ(offer.contains(QStringLiteral("被系统结束")), c.ended) << offer.toStdString();
            EXPECT_FALSE(offer.contains(QStringLiteral("MIRT上次"))) << offer.toStdString();
            if (!named) {
                EXPECT_FALSE(offer.contains(QStringLiteral("与工程文件不同的部分"))) << offer.toStdString();
            }
            recovery::remove(copy);
        }
    }
}

// A first write that finds its free name taken by another program's copy meanwhile leaves that copy alone, and the
// next beat keeps this run's changes under a name of its own, though nothing was typed since.
TEST_F(RecoveryCopies, AFirstWriteLostToAnotherProgramIsKeptAtTheNextBeat)
{
    openAndType(w.file(QStringLiteral("工程.txt")));
    const std::optional<recovery::Prepared> prepared = recovery::prepare(w.ws, recovery::Occasion::Periodic);
    ASSERT_TRUE(prepared);
    const QStringList others{QStringLiteral("另一个程序的恢复副本")};
    ASSERT_TRUE(textfile::writeLines(prepared->path, others));
    EXPECT_FALSE(recovery::write(*prepared));
    recovery::keepinbackground(w.ws);
    recovery::waitforbackground();
    const QString copy = recovery::sessioncopy().value_or(QString());
    EXPECT_NE(copy, prepared->path);
    const std::optional<recovery::Kept> kept = recovery::readcopy(copy);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->writer, QCoreApplication::applicationPid());
    EXPECT_EQ(textfile::readLines(prepared->path), others);
    EXPECT_TRUE(w.dialogs.messages().isEmpty()) << "a name taken was said as a copy not kept";
}

// A part typed and taken back keeps no copy only while every other part is as the file holds it: a borehole
// committed anew elsewhere still differs.
TEST_F(RecoveryCopies, APartTypedBackKeepsNoCopyOnlyWhenNothingElseDiffers)
{
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "a borehole changed elsewhere" : "nothing else changed");
        const QString path = w.file(QStringLiteral("工程.txt"));
        QFile::remove(path);
        openAndType(path);
        w.core.discardchanges();
        ASSERT_EQ(w.core.openproject(path), OpenResult::Opened);
        ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Periodic));
        if (elsewhere) {
            const int item = PartModel::firstBoreholeIndex;
            const ProjectDocument::Block* record = w.parts.basisDocument()->findRecord(w.parts.itemText(item));
            ASSERT_TRUE(record);
            w.parts.storeCommittedText(item, record->text() + QStringLiteral("\r\n"));
        }
        w.RichTextBox1.setSelStart(11);
        w.RichTextBox1.setSelText(typed);
        w.state.richtextbox1change = true;
        ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Periodic));
        const QString kept = recovery::sessioncopy().value_or(QString());
        ASSERT_TRUE(QFileInfo::exists(kept));
        w.RichTextBox1.setSelStart(11);
        w.RichTextBox1.setSelLength(int(typed.size()));
        w.RichTextBox1.setSelText(QString());
        ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Periodic));
        EXPECT_EQ(QFileInfo::exists(kept), elsewhere);
        EXPECT_EQ(recovery::sessioncopy().has_value(), elsewhere);
        w.core.discardchanges();
    }
}

// A beat prepared before the save and written after it brings no copy back: the save has taken everything.
TEST_F(RecoveryCopies, ABeatInFlightAtTheSaveBringsNoCopyBack)
{
    const QString path = w.file(QStringLiteral("工程.txt"));
    openAndType(path);
    const std::optional<recovery::Prepared> prepared = recovery::prepare(w.ws, recovery::Occasion::Periodic);
    ASSERT_TRUE(prepared);
    ASSERT_EQ(w.core.commitcurrentblock(), CommitResult::Committed);
    ASSERT_EQ(w.core.saveproject(), SaveResult::Saved);
    EXPECT_TRUE(recovery::write(*prepared));
    EXPECT_FALSE(QFileInfo::exists(prepared->path));
    EXPECT_TRUE(recovery::offered().isEmpty());
    EXPECT_TRUE(recovery::copiesof(path).isEmpty());
}

// A character the code page lacks, typed into the open part, still leaves a copy: the part as typed is kept whole
// (its rich text holds any character), and only the lines for a person to read go; 是 shows it as typed.
TEST_F(RecoveryCopies, ACharacterTheCodePageLacksInTheTypingStillLeavesACopy)
{
    const QString path = w.file(QStringLiteral("工程.txt"));
    const QString lacking = QStringLiteral("\U0001F600");
    ASSERT_FALSE(textfile::encode(lacking));
    openAndType(path);
    w.RichTextBox1.setSelText(lacking);
    QString error;
    ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Signal, &error)) << error.toStdString();
    const QString copy = recovery::sessioncopy().value_or(QString());
    recovery::forget();
    ASSERT_TRUE(recovery::readcopy(copy));
    w.dialogs.answer(dialogs::Answer::Yes);
    ASSERT_EQ(w.core.openproject(path), OpenResult::Opened);
    EXPECT_TRUE(w.RichTextBox1.text().contains(typed + lacking)) << w.RichTextBox1.text().toStdString();
}

// The copy records the file as the project knew it when it was opened, not as it is when the copy is kept: a file
// another program changed meanwhile is said to have changed, and the save asks before it writes over it.
TEST_F(RecoveryCopies, TheCopyRecordsTheFileAsTheProjectKnewIt)
{
    const QString path = w.file(QStringLiteral("工程.txt"));
    openAndType(path);
    const ProjectDocument::FileStamp known = w.parts.basisStamp();
    QString changed = textfile::read(path).value_or(QString());
    ASSERT_TRUE(textfile::write(path, changed + QStringLiteral("\r\n")));
    ASSERT_TRUE(recovery::keep(w.ws, recovery::Occasion::Signal));
    const QString copy = recovery::sessioncopy().value_or(QString());
    recovery::forget();
    const std::optional<recovery::Kept> kept = recovery::readcopy(copy);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stamp.size, known.size);
    EXPECT_EQ(kept->stamp.digest, known.digest);
    EXPECT_FALSE(ProjectDocument::unchangedSince(path, kept->stamp));
    w.dialogs.answer(dialogs::Answer::Cancel);
    EXPECT_EQ(recovery::ask(copy), recovery::Choice::Later);
    EXPECT_TRUE(w.dialogs.messages().value(0).contains(QStringLiteral("已被其他程序修改")))
        << w.dialogs.messages().value(0).toStdString();
}

} // namespace recoverycopiestest
