// Merging two project files: the merged file against its golden file and read back by the program's own reader,
// the renaming of colliding borehole numbers, the refusals, and a failed write that must leave project 1 alone.

#include "project/merging.h"
#include "project/opening.h"
#include "testsupport/fulldisk.h"
#include "testsupport/unprivileged.h"
#include "tests/project/projectworkspace.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <unistd.h>

namespace mergingtest {

using testsupport::asUnprivileged;

using namespace project;

namespace {

// Every line of a project text ends in CR LF, so listedProject joins the lines of its fixture text
// with this.
const QString crlf = QStringLiteral("\r\n");

// The two fixture projects copied into a folder of their own, where a test may change them.
struct MergeFiles {
    // Declared before the two paths because members are initialised in declaration order and both
    // paths are built from this folder; the folder and both copies go away when a MergeFiles goes
    // out of scope.
    QTemporaryDir dir;
    QString project1 = dir.filePath(QStringLiteral("一期.txt"));
    QString project2 = dir.filePath(QStringLiteral("二期.txt"));

    MergeFiles()
    {
        EXPECT_TRUE(QFile::copy(MIRT_FIXTURE("merge-project1.txt"), project1));
        EXPECT_TRUE(QFile::copy(MIRT_FIXTURE("merge-project2.txt"), project2));
        // Gives the owner write permission and everyone else read only, so the merge can rewrite
        // project 1 whatever permissions the copies came with.
        for (const QString& f : {project1, project2})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
};

// A project that has only log-sheet groups and a record per borehole, for the renaming rules.
ProjectDocument listedProject(const QStringList& numbers)
{
    // Builds the text in CR LF lines: the group header, then one log-sheet group per number, then
    // one record per number whose fourth line repeats the number. For {"ZK1"} the lines are **zzt,
    // ---zzt, ZK1, ---zzt, **ZK1, ---0, 项目, ZK1, **end.
    QString text = QStringLiteral("**zzt\r\n---zzt\r\n");
    for (const QString& n : numbers)
        text += n + crlf + QStringLiteral("---zzt\r\n");
    for (const QString& n : numbers)
        text += QStringLiteral("**") + n + crlf + QStringLiteral("---0\r\n项目\r\n") + n + crlf;
    return ProjectDocument::fromText(text + QStringLiteral("**end\r\n"));
}


} // namespace

TEST(ProjectMerge, AppendsProject2AsTheGoldenFileShows)
{
    MergeFiles files;
    // Kept so the test can show afterwards that the merge writes only into project 1.
    const QByteArray project2Before = fileBytes(files.project2);

    // An empty third argument names no open project, so no path is refused as being open.
    const MergeResult result = mergeprojects(files.project1, files.project2, QString());
    ASSERT_EQ(result.outcome, MergeResult::Merged) << mergeMessage(result).toStdString();
    // Project 1 already holds ZK1-重名. That is why project 2's zk1 needs the suffix twice: zk1
    // matches ZK1 ignoring case, and zk1-重名 then matches ZK1-重名.
    EXPECT_EQ(result.project1Numbers,
              (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2"), QStringLiteral("ZK1-重名")}));
    // Maps each of project 2's old numbers to its new one. ZK3 collides with nothing and so is
    // absent. 输入新孔 is renamed as a fixed part's caption, like the captions in
    // RenamesUntilTheNumberIsFree.
    const QHash<QString, QString> renamed = {
        {QStringLiteral("zk1"), QStringLiteral("zk1-重名-重名")},
        {QStringLiteral("输入新孔"), QStringLiteral("输入新孔-重名")},
        {QStringLiteral("ZK2"), QStringLiteral("ZK2-重名")},
    };
    EXPECT_EQ(result.renamed, renamed);

    const QByteArray merged = fileBytes(files.project1);
    const QByteArray golden = fileBytes(MIRT_FIXTURE("merge-golden.txt"));
    // On a mismatch the actual bytes are written to the temporary folder for comparing with the
    // golden file. ADD_FAILURE does not stop the test, so the check on project 2 still runs.
    if (merged != golden) {
        const QString actual = QDir::temp().filePath(QStringLiteral("merge-golden.actual.txt"));
        QFile out(actual);
        if (out.open(QIODevice::WriteOnly))
            out.write(merged);
        ADD_FAILURE() << "the merged project differs from the golden file; it was written to " << actual.toStdString();
    }
    EXPECT_EQ(fileBytes(files.project2), project2Before) << "project 2 was changed";
}

TEST(ProjectMerge, MergedFileReadsBackWhole)
{
    MergeFiles files;
    ASSERT_EQ(mergeprojects(files.project1, files.project2, QString()).outcome, MergeResult::Merged);
    const std::optional<ProjectDocument> doc = ProjectDocument::read(files.project1);
    ASSERT_TRUE(doc);

    // The streamed message is built only when the expectation fails, so first() is never called on
    // an empty list.
    EXPECT_TRUE(doc->problems().isEmpty()) << problemText(doc->problems().first()).toStdString();
    // Project 1's numbers in their order, then project 2's in theirs, each under its number after
    // renaming.
    const QStringList expected = {QStringLiteral("ZK1"),          QStringLiteral("ZK2"),
                                  QStringLiteral("ZK1-重名"),     QStringLiteral("zk1-重名-重名"),
                                  QStringLiteral("ZK3"),          QStringLiteral("输入新孔-重名"),
                                  QStringLiteral("ZK2-重名")};
    EXPECT_EQ(doc->boreholeNumbers(), expected);
    // The borehole list and the records must agree, in the same order.
    EXPECT_EQ(doc->recordNumbers(), expected);
    for (const QString& number : expected) {
        const ProjectDocument::Block* record = doc->findRecord(number);
        ASSERT_TRUE(record) << number.toStdString();
        // The fourth line of a record holds its number, so this shows that renaming rewrote the
        // records themselves and not only the list.
        EXPECT_EQ(record->lines().value(3), number) << "the record's number line";
    }
    // Project 2's records keep their project name until the merged project is saved.
    EXPECT_EQ(doc->findRecord(QStringLiteral("ZK3"))->lines().value(2), QStringLiteral("江城二期风雨操场"));
    // Project 1's own record keeps project 1's name, in contrast to ZK3 above.
    EXPECT_EQ(doc->findRecord(QStringLiteral("ZK2"))->lines().value(2), QStringLiteral("江城一期教学楼"));

    // Project 2's sections must point at the renamed numbers. zk1 becomes zk1-重名-重名 in 2-2', and
    // ZK2 becomes ZK2-重名 in 3-3'. ZK3 keeps its number in both sections.
    const struct {
        const char* section;
        QStringList holes;
    } sections[] = {
        {"1-1'", {QStringLiteral("ZK1"), QStringLiteral("ZK2"), QStringLiteral("ZK1-重名")}},
        {"2-2'", {QStringLiteral("zk1-重名-重名"), QStringLiteral("ZK3"), QStringLiteral("输入新孔-重名")}},
        {"3-3'", {QStringLiteral("ZK3"), QStringLiteral("ZK2-重名")}},
    };
    const QList<ProjectDocument::Section> read = doc->sectionList();
    ASSERT_EQ(read.size(), qsizetype(std::size(sections)));
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].number, QString::fromUtf8(sections[i].section));
        EXPECT_TRUE(read[i].complete);
        QStringList holes;
        for (const ProjectDocument::SectionHole& hole : read[i].holes) {
            holes.append(hole.number);
            // Each hole that a section names must have a record, or the section would point at
            // nothing.
            EXPECT_TRUE(doc->findRecord(hole.number)) << hole.number.toStdString();
        }
        EXPECT_EQ(holes, sections[i].holes) << sections[i].section;
    }
}

TEST(ProjectMerge, MergedFileOpensInTheProgram)
{
    ProjectWorkspace w;
    MergeFiles files;
    ASSERT_EQ(mergeprojects(files.project1, files.project2, QString()).outcome, MergeResult::Merged);
    // Goes through the program's own opening; an empty message list means it reported no problem
    // with the merged file.
    ASSERT_TRUE(openproject(w.ws, files.project1));
    EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(w.parts.boreholeNumbers(),
              (QStringList{QStringLiteral("ZK1"), QStringLiteral("ZK2"), QStringLiteral("ZK1-重名"),
                           QStringLiteral("zk1-重名-重名"), QStringLiteral("ZK3"), QStringLiteral("输入新孔-重名"),
                           QStringLiteral("ZK2-重名")}));
}

TEST(ProjectMerge, RenamesUntilTheNumberIsFree)
{
    // Numbers match while ignoring letter case and surrounding blanks, yet the new number keeps
    // project 2's spelling with the suffix added, as "ZK1 " becoming "ZK1 -重名" shows. The suffix
    // is added again while the result still matches a number of project 1 or a later number of
    // project 2. The two fixed captions collide even when project 1 has no boreholes.
    const struct {
        const char* what;
        QStringList project1;
        QStringList project2;
        QHash<QString, QString> renamed;
    } cases[] = {
        {"distinct numbers stay", {QStringLiteral("ZK1")}, {QStringLiteral("ZK2")}, {}},
        {"the same number", {QStringLiteral("ZK1")}, {QStringLiteral("ZK1")},
         {{QStringLiteral("ZK1"), QStringLiteral("ZK1-重名")}}},
        {"letter case does not make a number distinct", {QStringLiteral("ZK1")}, {QStringLiteral("zk1")},
         {{QStringLiteral("zk1"), QStringLiteral("zk1-重名")}}},
        {"blanks around a number do not either", {QStringLiteral("ZK1")}, {QStringLiteral("ZK1 ")},
         {{QStringLiteral("ZK1 "), QStringLiteral("ZK1 -重名")}}},
        {"a renamed number project 1 already holds", {QStringLiteral("ZK1"), QStringLiteral("zk1-重名")},
         {QStringLiteral("ZK1")}, {{QStringLiteral("ZK1"), QStringLiteral("ZK1-重名-重名")}}},
        {"a renamed number a later borehole of project 2 holds", {QStringLiteral("ZK1")},
         {QStringLiteral("ZK1"), QStringLiteral("ZK1-重名")},
         {{QStringLiteral("ZK1"), QStringLiteral("ZK1-重名-重名")}}},
        {"a fixed part's caption", {}, {QStringLiteral("工程概况"), QStringLiteral("新建工程地质剖面")},
         {{QStringLiteral("工程概况"), QStringLiteral("工程概况-重名")},
          {QStringLiteral("新建工程地质剖面"), QStringLiteral("新建工程地质剖面-重名")}}},
        {"a number no suffix can cure is kept", {}, {QStringLiteral("ZK/1")}, {}},
    };
    // Only the numbers that change appear in the result, so an empty hash means every number
    // stays.
    for (const auto& c : cases)
        EXPECT_EQ(mergedboreholenumbers(listedProject(c.project1), listedProject(c.project2)), c.renamed) << c.what;
}

TEST(ProjectMerge, RefusesTheOpenProjectHoweverItsPathIsSpelled)
{
    MergeFiles files;
    const QByteArray before = fileBytes(files.project1);
    // A symbolic link to project 1 in the same folder, for the cases that spell its path through
    // the link.
    const QString link = files.dir.filePath(QStringLiteral("链接.txt"));
    ASSERT_TRUE(QFile::link(files.project1, link));
    // The subfolder must exist for the path that passes into it and back out to resolve to project
    // 1.
    QDir(files.dir.path()).mkdir(QStringLiteral("子目录"));
    // The working folder is changed so the relative path below leads to project 1; it is set back
    // after the loop.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(files.dir.path()));

    // Every spelling that leads to the open project's file is refused as open. Project 2 given as
    // a link to project 1 is the same file. A path of blanks counts as missing, just like an empty
    // one.
    const struct {
        const char* what;
        QString project1;
        QString project2;
        QString open;
        MergeResult::Outcome outcome;
    } cases[] = {
        {"the open project's own path", files.project1, files.project2, files.project1, MergeResult::Project1Open},
        {"through a symbolic link", link, files.project2, files.project1, MergeResult::Project1Open},
        {"the link is the open path", files.project1, files.project2, link, MergeResult::Project1Open},
        {"relative to the working folder", QStringLiteral("一期.txt"), files.project2, files.project1,
         MergeResult::Project1Open},
        {"through a folder and back", files.dir.filePath(QStringLiteral("子目录/../一期.txt")), files.project2,
         files.project1, MergeResult::Project1Open},
        {"the same file chosen twice", files.project1, link, QString(), MergeResult::SameFile},
        {"no project 1", QStringLiteral("  "), files.project2, QString(), MergeResult::Project1Missing},
        {"no project 2", files.project1, QString(), QString(), MergeResult::Project2Missing},
    };
    for (const auto& c : cases) {
        const MergeResult result = mergeprojects(c.project1, c.project2, c.open);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // A refusal must leave project 1's bytes as they were.
        EXPECT_EQ(fileBytes(files.project1), before) << c.what;
    }
    QDir::setCurrent(previous);
    // The link must still be a link and not have been replaced by a plain file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(ProjectMerge, Project2MayBeTheOpenProject)
{
    MergeFiles files;
    const QByteArray project2Before = fileBytes(files.project2);
    // Unlike project 1, project 2 may be the open project; the merge goes ahead and leaves it
    // unchanged.
    EXPECT_EQ(mergeprojects(files.project1, files.project2, files.project2).outcome, MergeResult::Merged);
    EXPECT_EQ(fileBytes(files.project2), project2Before);
}

TEST(ProjectMerge, MergesThroughALinkIntoTheFileItNames)
{
    MergeFiles files;
    const QString link = files.dir.filePath(QStringLiteral("链接.txt"));
    ASSERT_TRUE(QFile::link(files.project1, link));
    // Here the link stands for project 1, so the merged text must land in the file it points to
    // while the link stays a link.
    ASSERT_EQ(mergeprojects(link, files.project2, QString()).outcome, MergeResult::Merged);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(files.project1), fileBytes(MIRT_FIXTURE("merge-golden.txt")));
}

TEST(ProjectMerge, FileThatCannotBeMergedChangesNothing)
{
    MergeFiles files;
    const QString noSections = files.dir.filePath(QStringLiteral("无剖面.txt"));
    // Has an overview, a log-sheet group header and an end marker, but no **pmt block.
    ASSERT_TRUE(textfile::write(noSections, QStringLiteral("**gcgk\r\n名称\r\n**zzt\r\n---zzt\r\n**end\r\n\r\n")));
    const QString unlisted = files.dir.filePath(QStringLiteral("缺钻孔.txt"));
    // Lists ZK9 in its log-sheet group but holds no **ZK9 record.
    ASSERT_TRUE(textfile::write(
        unlisted, QStringLiteral("**gcgk\r\n名称\r\n**zzt\r\n---zzt\r\nZK9\r\n---zzt\r\n**pmt\r\n---pmt\r\n**end\r\n\r\n")));
    const QString missing = files.dir.filePath(QStringLiteral("不存在.txt"));
    const QByteArray before = fileBytes(files.project1);

    // Only the start of each message is compared, up to and including its first line end; the rest
    // is not checked.
    const struct {
        const char* what;
        QString project1;
        QString project2;
        MergeResult::Outcome outcome;
        const char* message; // how the message begins
    } cases[] = {
        {"project 2 does not exist", files.project1, missing, MergeResult::Project2Unreadable, "工程2无法读取！\n"},
        {"project 1 does not exist", missing, files.project2, MergeResult::Project1Unreadable, "工程1无法读取！\n"},
        {"project 2 lacks its sections", files.project1, noSections, MergeResult::Project2Faulty,
         "工程2有误，不能合并！\n"},
        {"project 2 lists a borehole without its record", files.project1, unlisted, MergeResult::Project2Faulty,
         "工程2有误，不能合并！\n"},
    };
    for (const auto& c : cases) {
        const MergeResult result = mergeprojects(c.project1, c.project2, QString());
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_TRUE(mergeMessage(result).startsWith(QString::fromUtf8(c.message)))
            << c.what << ": " << mergeMessage(result).toStdString();
        // None of these outcomes closes the merge window.
        EXPECT_FALSE(mergeClosesWindow(result.outcome)) << c.what;
        EXPECT_EQ(fileBytes(files.project1), before) << c.what;
    }
    // A failed read must not create the missing file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ProjectMerge, FailedWriteLeavesProject1Unchanged)
{
    // Read and enter for everyone but no write, so nothing can be created or replaced in the
    // folder.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                          | QFile::ExeOther;
    // Two ways to make the write fail, each with fresh copies of the fixtures.
    for (const bool fullDisk : {false, true}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a folder nobody may write to");
        MergeFiles files;
        const QByteArray before = fileBytes(files.project1);
        MergeResult result;
        if (fullDisk) {
            // The disk counts as full only while this object lives, so the merge runs inside its
            // scope.
            FullDisk full;
            ASSERT_TRUE(full.active());
            result = mergeprojects(files.project1, files.project2, QString());
        } else {
            ASSERT_TRUE(QFile::setPermissions(files.dir.path(), readOnly));
            // Run through asUnprivileged, because a process with superuser rights is not held back
            // by the folder's missing write permission.
            asUnprivileged([&] { result = mergeprojects(files.project1, files.project2, QString()); });
            // The owner gets write permission back so the temporary folder can be removed when
            // files goes out of scope.
            QFile::setPermissions(files.dir.path(), readOnly | QFile::WriteOwner);
        }

        EXPECT_EQ(result.outcome, MergeResult::WriteFailed);
        EXPECT_TRUE(mergeMessage(result).startsWith(QStringLiteral("工程合并失败，工程1没有改变！\n")))
            << mergeMessage(result).toStdString();
        if (fullDisk) {
            // The detail names project 1 by its canonical path, straight after the fixed text.
            const QString named = QStringLiteral("无法写入文件：") + QFileInfo(files.project1).canonicalFilePath();
            EXPECT_TRUE(result.detail.startsWith(named)) << result.detail.toStdString();
        } else {
            EXPECT_TRUE(result.detail.endsWith(QStringLiteral("（文件夹不可写入）"))) << result.detail.toStdString();
        }
        EXPECT_FALSE(mergeClosesWindow(result.outcome));
        EXPECT_EQ(fileBytes(files.project1), before);
        // Only the two project files may remain, so any temporary file made for the write must be
        // gone.
        EXPECT_EQ(QDir(files.dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left";
    }
}

TEST(ProjectMerge, MessagesOfTheRefusals)
{
    const struct {
        MergeResult::Outcome outcome;
        const char* message;
        bool closes;
    } cases[] = {
        {MergeResult::Project1Missing, "工程1不能为空！", false},
        {MergeResult::Project2Missing, "工程2不能为空！", false},
        {MergeResult::Project1Open, "工程正在运行，请先关闭该工程！", true},
        {MergeResult::SameFile, "", true},
        {MergeResult::Merged, "", true},
    };
    for (const auto& c : cases) {
        // Only the outcome is set, so the message depends on the outcome alone. SameFile and
        // Merged give no message. Project1Open, SameFile and Merged are the outcomes that close
        // the window.
        MergeResult result;
        result.outcome = c.outcome;
        EXPECT_EQ(mergeMessage(result), QString::fromUtf8(c.message));
        EXPECT_EQ(mergeClosesWindow(c.outcome), c.closes) << c.message;
    }
}

} // namespace mergingtest
