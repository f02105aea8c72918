// The recent-project list: what the list file gives, how a save moves its project to the top, and the file's form.

#include "platform/textfile.h"
#include "project/recentprojects.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace recentprojectstest {

using namespace project;

namespace {

QStringList numbered(const QStringList& paths)
{
    QStringList captions;
    for (qsizetype i = 0; i < paths.size(); ++i)
        captions.append(QStringLiteral("%1、%2").arg(i + 1).arg(paths[i]));
    return captions;
}

} // namespace

// Per the cases, the path is everything after the first 、, so a path that itself holds 、 comes
// back whole; a caption with no 、 is returned as it stands, and an empty caption gives an empty
// path.
TEST(RecentProjects, PathIsTheTextAfterTheFirstComma)
{
    EXPECT_EQ(recentprojects::pathOfCaption(QStringLiteral("3、c:\\a、b.txt")), QStringLiteral("c:\\a、b.txt"));
    EXPECT_EQ(recentprojects::pathOfCaption(QStringLiteral("/home/u/site.txt")), QStringLiteral("/home/u/site.txt"));
    EXPECT_EQ(recentprojects::pathOfCaption(QString()), QString());
}

TEST(RecentProjects, ListFileGivesTheMenuItems)
{
    // Projects A, C, D and E exist; B does not.
    const auto exists = [](const QString& path) {
        return path == QLatin1String("A") || path == QLatin1String("C") || path == QLatin1String("D")
               || path == QLatin1String("E");
    };
    const struct Case {
        const char* what;
        QStringList lines;
        QStringList items;
    } cases[] = {
        {"a written list: every caption, the empty last line never an item",
         {"1、A", "2、C", "3、D", ""}, {"1、A", "2、C", "3、D"}},
        {"a missing project is skipped, its number kept on the others",
         {"1、A", "2、B", "3、C", ""}, {"1、A", "3、C"}},
        {"the first line stays even when its project is missing", {"1、B", "2、A", ""}, {"1、B", "2、A"}},
        {"a list of one project", {"1、A", ""}, {"1、A"}},
        {"a hand-written list without the last empty line loses its last project",
         {"1、A", "2、C", "3、D"}, {"1、A", "2、C"}},
        {"line 2 is always looked at", {"1、A", "2、C"}, {"1、A", "2、C"}},
        {"a line repeating the item made last ends the list", {"1、A", "2、C", "2、C", "4、E", ""}, {"1、A", "2、C"}},
        {"an empty file gives item 0 without a caption", {}, {""}},
    };
    // Each case's text is streamed into the failure message, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(recentprojects::captionsFromLines(c.lines, exists), c.items) << c.what;
}

// The saved path goes to the top and every caption is renumbered from 1. Matching is
// case-sensitive, so "A" is added beside "a". With fifteen listed, saving P16 gives P16 then P1 to
// P14, 15 in all. Saving P15 gives P15 then P1 to P14, with no duplicate.
TEST(RecentProjects, SavedProjectMovesToTheTop)
{
    // P1 to P15 fill the list to the fifteen entries that the cap cases rely on.
    QStringList fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen.append(QStringLiteral("P%1").arg(i));
    const struct Case {
        const char* what;
        QStringList before;
        QString saved;
        QStringList after;
    } cases[] = {
        {"the first save without a list", {""}, "S", {"1、S"}},
        {"a new project comes first", numbered({"A", "B"}), "C", numbered({"C", "A", "B"})},
        {"the third moves to the top and the others are renumbered", numbered({"A", "B", "C"}), "C",
         numbered({"C", "A", "B"})},
        {"the first stays first", numbered({"A", "B"}), "A", numbered({"A", "B"})},
        {"letter case counts", numbered({"a", "B"}), "A", numbered({"A", "a", "B"})},
        {"a 16th project drops the oldest", numbered(fifteen), "P16",
         numbered(QStringList{"P16"} + fifteen.mid(0, 14))},
        {"a listed project among fifteen keeps all others", numbered(fifteen), "P15",
         numbered(QStringList{"P15"} + fifteen.mid(0, 14))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recentprojects::updaterecentfiles(c.before, c.saved), c.after) << c.what;
}

// The names hold CJK text, a space and & to check that the list file keeps such paths unchanged
// through a save and a load.
TEST(RecentProjects, FileRoundTrips)
{
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("RTmnufilename.text"));
    QStringList projects;
    for (const char* name : {"甲工程.txt", "乙 工程.txt", "c&d.txt"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // Each project file is created, because loading drops captions whose project does not
        // exist.
        ASSERT_TRUE(textfile::write(path, QStringLiteral("**gcgk\r\n")));
        projects.append(path);
    }
    const QStringList captions = numbered(projects);
    ASSERT_TRUE(recentprojects::saverecentfiles(captions, listFile));

    const std::optional<QString> text = textfile::read(listFile);
    ASSERT_TRUE(text);
    // For three captions the file is "1、…\r\n2、…\r\n3、…\r\n\r\n". The extra empty line is the end
    // marker that loading skips, so all three captions come back.
    EXPECT_EQ(*text, captions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(recentprojects::loadrecentfiles(listFile), captions);
}

// The list is short enough to wait in the write buffer: on a full disk the write says so and the old list stays.
TEST(RecentProjects, AListThatCannotBeWrittenKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("RTmnufilename.text"));
    ASSERT_TRUE(recentprojects::saverecentfiles({QStringLiteral("1、/p/甲工程.txt")}, listFile));
    // The bytes are taken now, so the failed write can be shown to leave the file exactly as it
    // was.
    const QByteArray before = fileBytes(listFile);
    QString error;
    bool written = true;
    {
        FullDisk full;
        ASSERT_TRUE(full.active());
        written = recentprojects::saverecentfiles({QStringLiteral("1、/p/乙工程.txt")}, listFile, &error);
    }
    EXPECT_FALSE(written);
    // The message starts with the fixed prefix followed directly by the list file's path.
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件：") + listFile)) << error.toStdString();
    EXPECT_EQ(fileBytes(listFile), before);
}

TEST(RecentProjects, MissingListFileGivesOneEmptyItem)
{
    QTemporaryDir dir;
    // A missing list file gives one empty item, the same as an empty file does in the cases of
    // ListFileGivesTheMenuItems.
    EXPECT_EQ(recentprojects::loadrecentfiles(dir.filePath(QStringLiteral("none.text"))), QStringList{QString()});
}

} // namespace recentprojectstest
