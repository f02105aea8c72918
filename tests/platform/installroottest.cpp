#include "platform/installroot.h"
#include "platform/textfile.h"
#include "testsupport/fulldisk.h"
#include "testsupport/mountedfolder.h"
#include "testsupport/testsupport.h"
#include "testsupport/usersprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace installroottest {

namespace {

void makeSeed(const QString& seed)
{
    QDir().mkpath(seed + QStringLiteral("/Quorvane/计算参数表"));
    textfile::write(seed + QStringLiteral("/Quorvane/NEW输入新孔.rtf"), QStringLiteral("{\\rtf1}"));
    textfile::write(seed + QStringLiteral("/Quorvane/计算参数表/bgjzxs.txt"), QStringLiteral("8\r\n"));
    textfile::write(seed + QStringLiteral("/README.md"), QStringLiteral("about the seed"));
}

} // namespace

TEST(InstallRoot, MapsTheOriginalPathsBelowTheRoot)
{
    TemporaryRoot root;
    EXPECT_EQ(installroot::root(), root.path());
    EXPECT_EQ(installroot::path(u"c:\\MIRT\\gcwz.txt"), root.file(QStringLiteral("gcwz.txt")));
    EXPECT_EQ(installroot::path(u"C:\\mirt\\Quorvane\\gcrtf\\"), root.file(QStringLiteral("Quorvane/gcrtf/")));
    EXPECT_EQ(installroot::path(u"c:\\MIRT"), root.path());
    EXPECT_EQ(installroot::path(u"c:\\my documents\\"), QDir::homePath() + QStringLiteral("/"));
    EXPECT_EQ(installroot::path(u"c:\\MIRTX\\a.txt"), QStringLiteral("c:/MIRTX/a.txt"));
}

TEST(InstallRoot, FallsBackToHomeWithoutTheVariable)
{
    const QByteArray old = qgetenv("MIRT_ROOT");
    qunsetenv("MIRT_ROOT");
    EXPECT_EQ(installroot::root(), QDir::homePath() + QStringLiteral("/MIRT"));
    if (!old.isEmpty())
        qputenv("MIRT_ROOT", old);
}

TEST(InstallRoot, CreatesAMissingRootFromTheSeedAndNeverOverwrites)
{
    TemporaryRoot root;
    QTemporaryDir seedDir;
    makeSeed(seedDir.path());
    QString error;
    ASSERT_TRUE(installroot::ensure(seedDir.path(), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"))));
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/计算参数表/bgjzxs.txt"))));
    EXPECT_TRUE(QFileInfo(root.file(QStringLiteral("Quorvane/gcrtf"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("README.md"))));

    // The user's edits survive the next start.
    ASSERT_TRUE(textfile::write(root.file(QStringLiteral("Quorvane/计算参数表/bgjzxs.txt")), QStringLiteral("9\r\n")));
    ASSERT_TRUE(installroot::ensure(seedDir.path(), &error));
    EXPECT_EQ(textfile::read(root.file(QStringLiteral("Quorvane/计算参数表/bgjzxs.txt"))), QStringLiteral("9\r\n"));
    EXPECT_EQ(QDir(QFileInfo(root.path()).path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("MIRT")});
}

// A root an earlier version made, without the record of what it was given: it gains every shipped file it lacks.
TEST(InstallRoot, AnOlderRootGainsWhatIsShippedSinceAndKeepsWhatTheUserEdited)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    ASSERT_TRUE(QFile::remove(root.file(installroot::seededListName())));
    const QString removed = root.file(QStringLiteral("Quorvane/计算参数表/bgjzxs.txt"));
    const QString edited = root.file(QStringLiteral("Quorvane/计算参数表/zejzxs.txt"));
    ASSERT_TRUE(QFile::remove(removed));
    ASSERT_TRUE(QDir(root.file(QStringLiteral("Pellimor"))).removeRecursively());
    ASSERT_TRUE(textfile::write(edited, QStringLiteral("9\r\n")));

    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    EXPECT_EQ(fileBytes(removed), fileBytes(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/计算参数表/bgjzxs.txt")));
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("Pellimor/规范要点/treedir.txt"))));
    EXPECT_EQ(textfile::read(edited), QStringLiteral("9\r\n"));
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("README.md"))));
    // A name the user's root holds in another letter case is the same file: no second copy is added.
    const QString lower = root.file(QStringLiteral("Quorvane/new输入新孔.rtf"));
    ASSERT_TRUE(QFile::rename(root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf")), lower));
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"))));
    EXPECT_TRUE(QFileInfo::exists(lower));
}

// The shipped files are copied into a root once: what the user renamed or deleted stays so at every later start,
// and a start gives the root only what a newer program ships and it never had.
TEST(InstallRoot, WhatTheUserRenamedOrDeletedStaysAndOnlyWhatIsShippedSinceIsAdded)
{
    TemporaryRoot root;
    QTemporaryDir seedDir;
    makeSeed(seedDir.path());
    ASSERT_TRUE(installroot::ensure(seedDir.path()));
    const QString renamed = root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"));
    ASSERT_TRUE(QFile::rename(renamed, root.file(QStringLiteral("Quorvane/我的新孔.rtf"))));
    ASSERT_TRUE(QDir(root.file(QStringLiteral("Quorvane/计算参数表"))).removeRecursively());
    // What a newer program ships: a file beside one the user kept, a file in the folder he removed, a new folder.
    textfile::write(seedDir.path() + QStringLiteral("/Quorvane/新模板.rtf"), QStringLiteral("{\\rtf1}"));
    textfile::write(seedDir.path() + QStringLiteral("/Quorvane/计算参数表/新表.txt"), QStringLiteral("1\r\n"));
    QDir().mkpath(seedDir.path() + QStringLiteral("/Pellimor/新类别"));
    textfile::write(seedDir.path() + QStringLiteral("/Pellimor/新类别/treedir.txt"), QStringLiteral("\r\n1\r\n"));

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start of the newer program" : "the next start");
        ASSERT_TRUE(installroot::ensure(seedDir.path()));
        EXPECT_FALSE(QFileInfo::exists(renamed));
        EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/我的新孔.rtf"))));
        EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/计算参数表/bgjzxs.txt"))));
        EXPECT_EQ(textfile::read(root.file(QStringLiteral("Quorvane/计算参数表/新表.txt"))), QStringLiteral("1\r\n"));
        EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("Pellimor/新类别/treedir.txt"))));
        // Once given, a new file is the user's like the others: deleted, it stays deleted.
        EXPECT_EQ(QFile::remove(root.file(QStringLiteral("Quorvane/新模板.rtf"))), start == 0);
    }
}

// A record that cannot be read is set aside as it is and said once, and the record starts again from what is
// shipped now: a file the user deleted does not come back, and a file shipped later is still added.
TEST(InstallRoot, AnUnreadableRecordOfWhatWasCopiedIsSetAsideAndStartedAgain)
{
    struct Case {
        const char* name;
        QByteArray record;
        bool folder = false;
        bool link = false;
    } cases[] = {
        {"a path going up", "Quorvane/\n../elsewhere.txt\n"},
        {"an absolute path", "Quorvane/\n/etc/passwd\n"},
        {"an empty component", "Quorvane//NEW输入新孔.rtf\n"},
        {"GBK", QByteArray("Quorvane/") + textfile::encode(QStringLiteral("新孔.rtf")).value() + "\n"},
        {"CR LF line ends", "Quorvane/\r\nQuorvane/NEW输入新孔.rtf\r\n"},
        {"a folder", QByteArray(), true},
        {"a link leading out of the root", QByteArray(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryRoot root;
        QTemporaryDir seedDir;
        QTemporaryDir outside;
        makeSeed(seedDir.path());
        ASSERT_TRUE(installroot::ensure(seedDir.path()));
        ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"))));
        const QString record = root.file(installroot::seededListName());
        ASSERT_TRUE(QFile::remove(record));
        const QString outsideRecord = outside.filePath(QStringLiteral("record"));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(record));
        } else if (c.link) {
            ASSERT_TRUE(textfile::writeBytes(outsideRecord, "Quorvane/\n"));
            ASSERT_TRUE(QFile::link(outsideRecord, record));
        } else {
            ASSERT_TRUE(textfile::writeBytes(record, c.record));
        }
        QString notice;
        ASSERT_TRUE(installroot::ensure(seedDir.path(), nullptr, &notice));
        EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"))));
        const QStringList aside =
            QDir(root.path()).entryList({installroot::seededListName() + QStringLiteral(".无法读取-*")},
                                        QDir::AllEntries | QDir::Hidden | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(notice.contains(aside[0])) << notice.toStdString();
        if (!c.folder && !c.link) {
            EXPECT_EQ(fileBytes(root.file(aside[0])), c.record);
        }
        if (c.link) {
            EXPECT_TRUE(QFileInfo(root.file(aside[0])).isSymLink());
            EXPECT_EQ(fileBytes(outsideRecord), "Quorvane/\n") << "nothing written through the link";
        }
        EXPECT_TRUE(QFileInfo(record).isFile() && !QFileInfo(record).isSymLink());
        EXPECT_TRUE(installroot::parseSeededList(fileBytes(record)));

        // Shipped later: added at the next start, which says nothing.
        textfile::write(seedDir.path() + QStringLiteral("/Quorvane/新模板.rtf"), QStringLiteral("{\\rtf1}"));
        notice.clear();
        ASSERT_TRUE(installroot::ensure(seedDir.path(), nullptr, &notice));
        EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/新模板.rtf"))));
        EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"))));
    }
}

// Shipped data is never written through a link leading out of the root: a shipped folder the root holds as such a
// link, or a link standing where a folder's parent is, gets nothing new.
TEST(InstallRoot, NothingIsWrittenThroughALinkLeadingOutOfTheRoot)
{
    TemporaryRoot root;
    QTemporaryDir seedDir;
    QTemporaryDir outside;
    makeSeed(seedDir.path());
    ASSERT_TRUE(installroot::ensure(seedDir.path()));
    // The user keeps Quorvane elsewhere and links it in; the record already names the folder.
    const QString quorvane = root.file(QStringLiteral("Quorvane"));
    ASSERT_TRUE(QDir().rename(quorvane, outside.filePath(QStringLiteral("Quorvane"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("Quorvane")), quorvane));
    textfile::write(seedDir.path() + QStringLiteral("/Quorvane/新模板.rtf"), QStringLiteral("{\\rtf1}"));
    QDir().mkpath(seedDir.path() + QStringLiteral("/Quorvane/新文件夹"));
    textfile::write(seedDir.path() + QStringLiteral("/Quorvane/新文件夹/新表.txt"), QStringLiteral("1\r\n"));
    ASSERT_TRUE(installroot::ensure(seedDir.path()));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("Quorvane/新模板.rtf"))));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("Quorvane/新文件夹"))));
}

TEST(InstallRoot, MissingSeedIsReported)
{
    TemporaryRoot root;
    QString error;
    EXPECT_FALSE(installroot::ensure(root.file(QStringLiteral("../no-such-seed")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.path()));
}

// A data root that cannot be made is named (MIRT_ROOT, as the user set it) with what stands in the way: never a
// file of the shipped tree or the name the root is copied under before it takes its own.
TEST(InstallRoot, ARootThatCannotBeMadeIsNamedWithItsCause)
{
    // Both where a user's process reaches them, whatever the temporary folder is.
    QTemporaryDir seedDir(usersTemporaryFolder() + QStringLiteral("/installroottest-XXXXXX"));
    makeSeed(seedDir.path());
    textfile::writeBytes(seedDir.filePath(QStringLiteral("Quorvane/大文件.dat")), QByteArray(200 * 1024, 'x'));
    const QByteArray oldRoot = qgetenv("MIRT_ROOT");
    const bool hadRoot = qEnvironmentVariableIsSet("MIRT_ROOT");
    QTemporaryDir base(usersTemporaryFolder() + QStringLiteral("/installroottest-XXXXXX"));
    const QString blocker = base.filePath(QStringLiteral("文件"));
    ASSERT_TRUE(textfile::write(blocker, QStringLiteral("x")));
    const QString full = base.filePath(QStringLiteral("满"));
    const QString readOnly = base.filePath(QStringLiteral("只读"));
    ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(readOnly));

    // The cause of each, with the condition it needs; a case whose condition cannot be made here is left out.
    auto failure = [&](const QString& root) {
        qputenv("MIRT_ROOT", QFile::encodeName(root));
        QString error;
        EXPECT_FALSE(installroot::ensure(seedDir.path(), &error));
        return error;
    };
    const QString fileRoot = blocker + QStringLiteral("/MIRT");
    EXPECT_EQ(failure(fileRoot),
              QStringLiteral("无法建立程序数据文件夹：%1（“%2”是一个文件，不是文件夹）").arg(fileRoot, blocker));
    {
        const QString root = base.filePath(QStringLiteral("MIRT"));
        FullDisk disk(64 * 1024);
        ASSERT_TRUE(disk.active());
        const QString error = failure(root);
        disk.free();
        EXPECT_EQ(error, QStringLiteral("无法建立程序数据文件夹：%1（文件太大）").arg(root));
    }
    {
        MountedFolder small(full, MountedFolder::Kind::Small);
        if (small.active()) {
            const QString root = full + QStringLiteral("/MIRT");
            EXPECT_EQ(failure(root), QStringLiteral("无法建立程序数据文件夹：%1（磁盘空间不足）").arg(root));
            EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
    }
    {
        MountedFolder mounted(readOnly, MountedFolder::Kind::ReadOnly);
        if (mounted.active()) {
            const QString root = readOnly + QStringLiteral("/MIRT");
            EXPECT_EQ(failure(root),
                      QStringLiteral("无法建立程序数据文件夹：%1（文件夹不可写入：文件系统是只读的）").arg(root));
        }
    }
    {
        // A folder the user may not write to: made in a user's process, for whom its rights hold.
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        const QString locked = base.filePath(QStringLiteral("锁住"));
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(QFile::setPermissions(locked, readable & ~QFile::WriteOwner));
        ASSERT_TRUE(QFile::setPermissions(base.path(), readable) && QFile::setPermissions(seedDir.path(), readable));
        const QString root = locked + QStringLiteral("/MIRT");
        qputenv("MIRT_ROOT", QFile::encodeName(root));
        const QByteArray told = inAUsersProcess([&] {
            QString error;
            return installroot::ensure(seedDir.path(), &error) ? QByteArray("made") : error.toUtf8();
        });
        EXPECT_EQ(QString::fromUtf8(told), QStringLiteral("无法建立程序数据文件夹：%1（文件夹不可写入）").arg(root));
    }
    // Nothing is left beside the roots that were not made.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("只读"), QStringLiteral("文件"), QStringLiteral("满"), QStringLiteral("锁住")}));
    if (hadRoot)
        qputenv("MIRT_ROOT", oldRoot);
    else
        qunsetenv("MIRT_ROOT");
}

TEST(InstallRoot, ResolvesNamesWithoutRegardToLetterCase)
{
    TemporaryRoot root;
    QTemporaryDir seedDir;
    makeSeed(seedDir.path());
    ASSERT_TRUE(installroot::ensure(seedDir.path()));
    const QString expected = root.file(QStringLiteral("Quorvane/NEW输入新孔.rtf"));
    EXPECT_EQ(installroot::path(u"c:\\MIRT\\Quorvane\\new输入新孔.rtf"), expected);
    EXPECT_EQ(installroot::path(u"c:\\MIRT\\quorvane\\New输入新孔.RTF"), expected);
    EXPECT_EQ(installroot::findCaseInsensitive(root.file(QStringLiteral("Quorvane")), QStringLiteral("absent.rtf")),
              root.file(QStringLiteral("Quorvane/absent.rtf")));
}

TEST(InstallRoot, ShippedDataTreeSeedsARoot)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    EXPECT_TRUE(QFileInfo(root.file(QStringLiteral("Quorvane/gcrtf"))).isDir());
    EXPECT_TRUE(QDir(root.file(QStringLiteral("Quorvane/gcrtf"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral(".gitattributes"))));
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("README.md"))));
}

} // namespace installroottest
