/*
 * Checks clearattributesrecursive against real folders in a temporary directory. Below the given
 * root, it adds owner read and write to each file and folder the user owns, leaves the group and
 * other bits as they were, and returns how many entries it changed. Tree records each entry's mode
 * while the tree is built, and applyModes sets them all at once, so tests must call it before the
 * reset. The tests also check that the root itself, links and their targets, pipes, another user's
 * files and unusable roots stay unchanged.
 */
#include "tables/attributereset.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace attributeresettest {

using tables::clearattributesrecursive;

namespace {

// A tree below a temporary root, built from relative paths; modes are set after everything is made, folders
// last, so a closed folder can still be filled.
class Tree {
public:
    Tree() { QDir().mkpath(root()); }
    // The root is not in the list, so a test that closes the root reopens it itself before the
    // temporary folder goes.
    ~Tree()
    {
        // Let the temporary folder remove what the test closed.
        for (const QString& folder : m_folders)
            ::chmod(QFile::encodeName(path(folder)).constData(), 0700);
    }

    QString root() const { return m_dir.filePath(QStringLiteral("MIRT")); }
    // A sibling of the root in the same temporary directory, so links below the root can point
    // outside it and still be removed with it.
    QString outside() const { return m_dir.filePath(QStringLiteral("outside")); }
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }

    void folder(const QString& relative, mode_t mode)
    {
        QDir().mkpath(path(relative));
        m_folders.prepend(relative); // deepest first when modes are set
        // Folders are appended, so a parent's mode is set before its child's; every folder mode
        // these tests use keeps owner execute, which the child's chmod needs to reach it.
        m_modes.append({relative, mode});
    }
    void file(const QString& relative, mode_t mode)
    {
        QFile f(path(relative));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        // Files go to the front, so their modes are set before any folder above them is closed.
        m_modes.prepend({relative, mode});
    }
    void applyModes() const
    {
        for (const auto& [relative, mode] : m_modes)
            ::chmod(QFile::encodeName(path(relative)).constData(), mode);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_folders;
    QList<std::pair<QString, mode_t>> m_modes;
};

// lstat makes a link report its own mode, not its target's; the 07777 mask drops the file-type
// bits, and mode_t(-1) on failure never equals an expected mode.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

// For entries outside Tree: the mode is set at once instead of through applyModes.
void makeFile(const QString& path, mode_t mode)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace

TEST(AttributeReset, GivesTheOwnerReadAndWriteBelowTheRootAndNothingToOthers)
{
    Tree tree;
    tree.folder(QStringLiteral("Quorvane"), 0555);
    tree.folder(QStringLiteral("Quorvane/计算参数表"), 0550);
    tree.file(QStringLiteral("Quorvane/计算参数表/bgjzxs.txt"), 0444);
    tree.file(QStringLiteral("Quorvane/计算参数表/zejzxs.txt"), 0400);
    tree.file(QStringLiteral("Quorvane/计算参数表/script.sh"), 0500);
    tree.folder(QStringLiteral(".hidden"), 0500);
    tree.file(QStringLiteral(".hidden/inner.txt"), 0000);
    tree.file(QStringLiteral("gcwz.txt"), 0644); // already writable: left as it is
    tree.applyModes();
    ::chmod(QFile::encodeName(tree.root()).constData(), 0555);

    // The trailing slash is accepted; 7 is the eight entries less gcwz.txt, already 0644, with
    // 0555 becoming 0755 and 0000 becoming 0600.
    EXPECT_EQ(clearattributesrecursive(tree.root() + QLatin1Char('/')), 7);

    struct Case {
        const char* entry;
        mode_t expected;
    };
    const std::vector<Case> cases = {
        {"Quorvane", 0755},
        {"Quorvane/计算参数表", 0750},
        {"Quorvane/计算参数表/bgjzxs.txt", 0644},
        {"Quorvane/计算参数表/zejzxs.txt", 0600},
        {"Quorvane/计算参数表/script.sh", 0700},
        {".hidden", 0700},
        {".hidden/inner.txt", 0600},
        {"gcwz.txt", 0644},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modeOf(tree.path(QString::fromUtf8(c.entry))), c.expected) << c.entry;
    // The root keeps its own rights.
    EXPECT_EQ(modeOf(tree.root()), mode_t(0555));
    ::chmod(QFile::encodeName(tree.root()).constData(), 0755);

    // A second run finds nothing left to change.
    EXPECT_EQ(clearattributesrecursive(tree.root()), 0);
}

TEST(AttributeReset, NeverFollowsALinkOutOfTheRoot)
{
    Tree tree;
    QDir().mkpath(tree.outside() + QStringLiteral("/folder"));
    makeFile(tree.outside() + QStringLiteral("/file.txt"), 0444);
    makeFile(tree.outside() + QStringLiteral("/folder/deep.txt"), 0444);
    ::chmod(QFile::encodeName(tree.outside() + QStringLiteral("/folder")).constData(), 0555);
    tree.folder(QStringLiteral("links"), 0755);
    tree.applyModes();
    ASSERT_TRUE(QFile::link(tree.outside() + QStringLiteral("/file.txt"), tree.path(QStringLiteral("links/file.txt"))));
    ASSERT_TRUE(QFile::link(tree.outside() + QStringLiteral("/folder"), tree.path(QStringLiteral("links/folder"))));
    ASSERT_TRUE(QFile::link(tree.outside() + QStringLiteral("/missing"), tree.path(QStringLiteral("links/dangling"))));

    // Zero: the links folder is already 0755, and none of the three links, the dangling one
    // included, is counted or followed.
    EXPECT_EQ(clearattributesrecursive(tree.root()), 0);
    EXPECT_EQ(modeOf(tree.outside() + QStringLiteral("/file.txt")), mode_t(0444));
    EXPECT_EQ(modeOf(tree.outside() + QStringLiteral("/folder")), mode_t(0555));
    // deep.txt unchanged shows the folder link was not descended into.
    EXPECT_EQ(modeOf(tree.outside() + QStringLiteral("/folder/deep.txt")), mode_t(0444));
    ::chmod(QFile::encodeName(tree.outside() + QStringLiteral("/folder")).constData(), 0755);
}

TEST(AttributeReset, ResetsEveryEntryOnceAndGoesOnAfterEachSubFolder)
{
    Tree tree;
    // Files at the root alternate with sub-folders, so a walk that stopped after its first
    // sub-folder would leave later names at 0444.
    for (const char* name : {"1.txt", "A/a.txt", "3.txt", "B/b.txt", "5.txt", "C/c.txt", "7.txt"}) {
        const QString relative = QString::fromUtf8(name);
        if (relative.contains(QLatin1Char('/')))
            tree.folder(relative.section(QLatin1Char('/'), 0, 0), 0555);
        tree.file(relative, 0444);
    }
    tree.applyModes();
    // Ten: the seven files plus A, B and C, each folder going from 0555 to 0755.
    EXPECT_EQ(clearattributesrecursive(tree.root()), 10);
    for (const char* name : {"1.txt", "A/a.txt", "3.txt", "B/b.txt", "5.txt", "C/c.txt", "7.txt"})
        EXPECT_EQ(modeOf(tree.path(QString::fromUtf8(name))), mode_t(0644)) << name;
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(modeOf(tree.path(QString::fromUtf8(name))), mode_t(0755)) << name;
}

TEST(AttributeReset, LeavesOtherUsersEntriesAndSpecialFilesAlone)
{
    Tree tree;
    tree.file(QStringLiteral("pipe-owner.txt"), 0444);
    tree.applyModes();
    const QString pipe = tree.path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0400), 0);
    const QString foreign = tree.path(QStringLiteral("foreign.txt"));
    makeFile(foreign, 0444);
    // Giving a file to another user needs privilege on most systems; when chown fails the file
    // stays the test's own and is reset like any other.
    const bool canGiveAway = ::chown(QFile::encodeName(foreign).constData(), ::geteuid() + 4242, ::getegid()) == 0;

    // One, for pipe-owner.txt alone, when foreign.txt changed owner, two when it did not; the fifo
    // at 0400 is not counted.
    EXPECT_EQ(clearattributesrecursive(tree.root()), canGiveAway ? 1 : 2);
    EXPECT_EQ(modeOf(pipe), mode_t(0400));
    if (canGiveAway) {
        EXPECT_EQ(modeOf(foreign), mode_t(0444));
    }
}

TEST(AttributeReset, AMissingEmptyOrFileRootChangesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file.txt"));
    makeFile(file, 0444);
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    for (const QString& root : {dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("empty")), file,
                                QString()})
        EXPECT_EQ(clearattributesrecursive(root), 0) << root.toStdString();
    // The file given as root keeps 0444, so a root that is a file is not itself reset.
    EXPECT_EQ(modeOf(file), mode_t(0444));
}

} // namespace attributeresettest
