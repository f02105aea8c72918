/*
 * Tests how the section cache turns names into file names and paths, and what clearing it removes.
 * The name test checks a fixed table: readable characters stay, while separators, a leading dot,
 * percent signs, control and reserved characters become %XX of their UTF-8 bytes. The path test
 * writes one file per awkward name under a temporary root and checks that each file lands directly
 * in the cache folder, stays under 256 UTF-8 bytes, and gets its own file. The clearing tests
 * check which entries survive, that a cache folder linking outside the root is refused with a
 * message, and that a missing folder counts as cleared.
 */
#include "platform/installroot.h"
#include "project/sectioncache.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sectioncachetest {

using namespace project;

namespace {

// Writes a minimal RTF body, so the file is created with content. Returns false if the file cannot
// be opened for writing or nothing was written, which the tests use as proof that a path is
// writable.
bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("{\\rtf1}") > 0;
}

} // namespace

TEST(SectionCacheNames, PlainNamesStayReadableAndDangerousCharactersAreEncoded)
{
    // Each pair is a name and the file name it must map to. Only the first dot of a name is
    // encoded, so '..' becomes '%2E.' followed by '.rtf'. A percent sign is itself encoded as %25,
    // so 'a%2Fb', which looks already encoded, cannot collide with the encoding of 'a/b'.
    const std::vector<std::pair<QString, QString>> cases = {
        {"工程概况", "工程概况.rtf"},
        {"ZK1", "ZK1.rtf"},
        {"zk-12A", "zk-12A.rtf"},
        {"ZK 1", "ZK 1.rtf"},
        {"ZK1.1", "ZK1.1.rtf"},
        {"..\\新建工程概况", "%2E.%5C新建工程概况.rtf"},
        {"a/b", "a%2Fb.rtf"},
        {"..", "%2E..rtf"},
        {".hidden", "%2Ehidden.rtf"},
        {"50%", "50%25.rtf"},
        {"a%2Fb", "a%252Fb.rtf"},
        {"c:zk", "c%3Azk.rtf"},
        {"ZK*?", "ZK%2A%3F.rtf"},
        {"<\"|>", "%3C%22%7C%3E.rtf"},
        {"a\tb\r\n", "a%09b%0D%0A.rtf"},
        {QStringLiteral("ZK") + QChar(0x85), "ZK%C2%85.rtf"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(SectionCache::fileName(name), file) << name.toStdString();
}

TEST(SectionCacheNames, EveryNameStaysInsideTheCacheFolder)
{
    TemporaryRoot root;
    ASSERT_TRUE(SectionCache::ensureFolder());
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link. canonicalPath is empty for a folder that does not exist, hence ensureFolder
    // first.
    const QString folder = QDir(SectionCache::folder()).canonicalPath();
    ASSERT_TRUE(folder.startsWith(QFileInfo(root.path()).canonicalFilePath()));

    // The names include path escapes, an absolute path, wildcards, a control character, the empty
    // name, and two 300-character names that differ only in their last character. Three hundred
    // CJK characters take 900 UTF-8 bytes, so those names must be shortened below 255 bytes and
    // still map to distinct files.
    const QStringList names = {"..\\新建工程概况", "a/b", "..", "../..", "/etc/passwd", "..\\..\\x", "*",
                               "?", "\x01", "", "工程概况", QString(300, u'孔'), QString(299, u'孔') + "x"};
    QSet<QString> files;
    for (const QString& name : names) {
        const QString path = SectionCache::filePath(name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << name.toStdString();
        EXPECT_TRUE(touch(path)) << name.toStdString();
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255) << name.toStdString();
        files.insert(QFileInfo(path).fileName());
    }
    // Different names never share a file, and nothing was written anywhere else.
    EXPECT_EQ(files.size(), names.size());
    // Hidden entries are counted too, so a name encoded to a leading dot is not missed, and
    // thirteen names must give exactly thirteen files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), names.size());
    // Nothing may appear as a file in the Quorvane folder under the root, so a name such as '..'
    // did not write one level up.
    EXPECT_EQ(QDir(root.file(QStringLiteral("Quorvane"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// After clearing, the '.rtf' files go whatever their case, along with 'ZK2.rtf.a1B2c3' and the
// link. Other suffixes, 'x.rtf.toolong', the hidden file, the subfolder and its content, the link
// target and the template beside the folder all stay.
TEST(SectionCacheClearing, RemovesOnlyCacheFilesInTheFolder)
{
    TemporaryRoot root;
    QTemporaryDir outside;
    ASSERT_TRUE(SectionCache::ensureFolder());
    // folder() is expected to end with a separator, since names are appended to it directly.
    const QString folder = SectionCache::folder();
    const QString target = outside.filePath(QStringLiteral("keep.rtf"));
    ASSERT_TRUE(touch(target));
    for (const char* name : {"ZK1.rtf", "工程概况.rtf", "UPPER.RTF", "%2E.%5C新建工程概况.rtf", "ZK2.rtf.a1B2c3", "note.txt",
                             ".keep", "notes.rtf.txt", "x.rtf.toolong"})
        ASSERT_TRUE(touch(folder + QString::fromUtf8(name)));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(touch(folder + QStringLiteral("sub/inner.rtf")));
    // Only the link itself may be removed; the file it points at outside the folder must survive,
    // as checked after clearing.
    ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("link.rtf")));
    ASSERT_TRUE(touch(root.file(QStringLiteral("Quorvane/template.rtf"))));

    QString error;
    EXPECT_TRUE(SectionCache::clear(&error)) << error.toStdString();
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{".keep", "note.txt", "notes.rtf.txt", "sub", "x.rtf.toolong"}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("sub/inner.rtf")));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("Quorvane/template.rtf"))));
}

TEST(SectionCacheClearing, LeavesAFolderThatLinksOutOfTheDataRootAlone)
{
    TemporaryRoot root;
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("precious.rtf"));
    ASSERT_TRUE(touch(victim));
    ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("Quorvane"))));
    // The cache folder path is made a symbolic link to a directory outside the root. Clearing must
    // fail with a message rather than delete through the link.
    ASSERT_TRUE(QFile::link(outside.path(), root.file(QStringLiteral("Quorvane/gcrtf"))));

    QString error;
    EXPECT_FALSE(SectionCache::clear(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(victim));
}

// With no folder present, clearing succeeds, and the error argument may be left out.
TEST(SectionCacheClearing, AMissingFolderIsAlreadyEmpty)
{
    TemporaryRoot root;
    EXPECT_TRUE(SectionCache::clear());
}

} // namespace sectioncachetest
