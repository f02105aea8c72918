// Saving and save as: the spacing and grouping rules, the sections refresh, and whole saves of the example projects
// through a workspace of stand-alone controls.

#include "project/opening.h"
#include "platform/crlf.h"
#include "project/recentprojects.h"
#include "project/saving.h"
#include "testsupport/fulldisk.h"
#include "testsupport/generatedproject.h"
#include "testsupport/unprivileged.h"
#include "tests/project/projectworkspace.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace savingtest {

using testsupport::asUnprivileged;

using namespace project;

namespace {
// Lines joined by CRLF, with one more CRLF after the last, as a project file ends its lines; an
// empty list gives a lone CRLF.
QString joined(const QStringList& lines)
{
    return lines.join(crlf) + crlf;
}

// Replaces whole lines of a project text.
QString withLines(const QString& text, const QHash<QString, QString>& replacements)
{
    // Only lines equal in whole to a key are replaced; a key that is only part of a line leaves it
    // as it is. The result ends with CRLF whatever the input ended with.
    QStringList lines = textLines(text);
    for (QString& line : lines)
        line = replacements.value(line, line);
    return joined(lines);
}

// An example project read from the source tree's examples folder; an empty string when it cannot
// be read, so a test built on it then fails on its content.
QString exampleText(const QString& name)
{
    return textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name).value_or(QString());
}

// Boreholes numbered 1, 2, … with a depth of ratio × 100 and a log scale of 100, so that depth
// over scale is the ratio given: 0.18 becomes the depth "18" over "100".
QList<LogSheetHole> holesOfRatios(const QList<double>& ratios)
{
    QList<LogSheetHole> holes;
    for (qsizetype i = 0; i < ratios.size(); ++i)
        holes.append({QString::number(i + 1), runtime::generalText(ratios[i] * 100), QStringLiteral("100")});
    return holes;
}

// The text logsheetgroups returns: each group's borehole numbers, then a "---zzt" line closing the
// group. No groups give an empty string, not a lone CRLF.
QString groupsOf(const QList<QStringList>& groups)
{
    QString out;
    for (const QStringList& g : groups)
        out += joined(g + QStringList{QStringLiteral("---zzt")});
    return out;
}


} // namespace

// Two decimals are kept, rounded half up. A distance that rounds up to 100 reads "100", while an
// exact 100 reads "100.00", as the table below holds.
TEST(SpacingText, CutsAfterTwoDecimals)
{
    const struct {
        double distance;
        const char* text;
    } cases[] = {
        {12.3449, "12.34"}, {12.3451, "12.35"}, {7.5, "7.50"},  {99.995, "100"},
        {100, "100.00"},    {0, "0.00"},        {20.0, "20.00"},
        // 12.345 is a hair below in binary; the 15-digit form of the sum is 12.35 before the cut.
        {12.345, "12.35"},
    };
    // The distance is streamed on a failure so the failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(spacingText(c.distance), QString::fromUtf8(c.text)) << c.distance;
}

// Neighbours pair by depth over log scale: 0.18 and 0.20 share a sheet, 0.30 stands alone, and
// 0.19 after it has no partner left. A borehole already paired is never paired again.
TEST(LogSheetGroups, PairsShallowNeighbours)
{
    const struct Case {
        const char* what;
        QList<LogSheetHole> holes;
        bool singleHole;
        QList<QStringList> groups;
    } cases[] = {
        {"0.18, 0.20, 0.30, 0.19", holesOfRatios({0.18, 0.20, 0.30, 0.19}), false, {{"1", "2"}, {"3"}, {"4"}}},
        {"single-hole output: one borehole per sheet", holesOfRatios({0.18, 0.20, 0.30, 0.19}), true,
         {{"1"}, {"2"}, {"3"}, {"4"}}},
        {"0.21 itself shares a sheet", holesOfRatios({0.21, 0.21}), false, {{"1", "2"}}},
        {"pairs never overlap", holesOfRatios({0.1, 0.1, 0.1}), false, {{"1", "2"}, {"3"}}},
        {"a log scale of 0 or empty counts as 100",
         {{"A", "20", "0"}, {"B", "20", ""}, {"C", "30", "0"}}, false, {{"A", "B"}, {"C"}}},
        {"a log scale of 200 halves the ratio", {{"A", "40", "200"}, {"B", "40", "100"}}, false, {{"A"}, {"B"}}},
        {"no borehole, no group", {}, false, {}},
    };
    // Each case's groups are compared as the text groupsOf builds, so order and closing lines
    // count too.
    for (const Case& c : cases)
        EXPECT_EQ(logsheetgroups(c.holes, c.singleHole), groupsOf(c.groups)) << c.what;
}

// A section block lists a name and two scales, then a number, a spacing and an elevation for each
// borehole, and a "---pmt" line to close it. Refreshing drops boreholes no longer listed and takes
// spacings and elevations from the index.
TEST(RefreshedSections, KeepsListedBoreholesWithFreshSpacingsAndElevations)
{
    // Index fields in order: number, X, Y, elevation. A is at (0, 0) and C at (3, 4), so C
    // measured from A is 5, written "5.00". D has no X.
    const QHash<QString, BoreholeIndex::Entry> index = {
        {"A", {"A", "0", "0", "10.5", "", ""}},
        {"C", {"C", "3", "4", "11.0", "", ""}},
        {"D", {"D", "", "4", "12.0", "", ""}},
        {"E", {"E", "6", "8", "13.0", "", ""}},
    };
    // A borehole missing from the index, here B, gets an entry holding only its number, so it has
    // no collar to measure from.
    const auto collar = [&](const QString& n) { return index.value(n, BoreholeIndex::Entry{n, {}, {}, {}, {}, {}}); };
    // B is left out of the list, so it counts as a deleted borehole in every case.
    const QSet<QString> listed = {"A", "C", "D", "E"};
    const struct Case {
        const char* what;
        QStringList block;
        QStringList refreshed;
    } cases[] = {
        {"a deleted borehole goes, the next one measures from the one before it",
         {"**pmt", "---pmt", "1-1'", "200", "100", "A", "0", "9", "B", "4", "9", "C", "7", "9", "---pmt"},
         {"**pmt", "---pmt", "1-1'", "200", "100", "A", "0", "10.5", "C", "5.00", "11.0", "---pmt"}},
        {"an empty collar X keeps the spacing lines as they were",
         {"**pmt", "---pmt", "1-1'", "200", "100", "A", "0", "", "D", "7.77", "", "E", "8.88", "", "---pmt"},
         {"**pmt", "---pmt", "1-1'", "200", "100", "A", "0", "10.5", "D", "7.77", "12.0", "E", "8.88", "13.0",
          "---pmt"}},
        {"the first kept borehole of each section is 0",
         {"**pmt", "---pmt", "1", "200", "100", "B", "0", "", "C", "5", "", "---pmt", "2", "500", "100", "E", "3",
          "", "---pmt"},
         {"**pmt", "---pmt", "1", "200", "100", "C", "0", "11.0", "---pmt", "2", "500", "100", "E", "0", "13.0",
          "---pmt"}},
        {"a section whose boreholes are all gone keeps its number and scales",
         {"**pmt", "---pmt", "1", "200", "100", "B", "0", "", "---pmt"}, {"**pmt", "---pmt", "1", "200", "100", "---pmt"}},
        {"an open tail is completed and closed",
         {"**pmt", "---pmt", "1", "200", "100", "A", "0", "", "C", "5"},
         {"**pmt", "---pmt", "1", "200", "100", "A", "0", "10.5", "C", "5.00", "11.0", "---pmt"}},
        {"no section", {"**pmt", "---pmt"}, {"**pmt", "---pmt"}},
    };
    // The block is parsed as a whole project text, its sections refreshed, and the result compared
    // line by line.
    for (const Case& c : cases) {
        const ProjectDocument doc = ProjectDocument::fromText(joined(c.block));
        EXPECT_EQ(textLines(refreshedsections(doc.sectionList(), listed, collar)), c.refreshed) << c.what;
    }
}

// --- Whole saves ---------------------------------------------------------------------------------------------

class SaveProject : public ::testing::Test {
protected:
    // A new workspace for each test, so paths, dialogs and settings never carry over.
    ProjectWorkspace w;

    // The example is opened through the workspace, and its path returned for the byte comparisons.
    // A failed open prints the dialog messages, where the reason is shown.
    QString open(const QString& exampleName)
    {
        const QString path = w.example(exampleName);
        EXPECT_TRUE(openproject(w.ws, path)) << w.dialogs.messages().join(u'\n').toStdString();
        return path;
    }
};

TEST_F(SaveProject, UnchangedExamplesAreWrittenBackByteForByte)
{
    // Both example kinds, the ordinary project and the DPT one, must come back unchanged.
    for (const char* name : {"example-project.txt", "example-dpt-project.txt"}) {
        const QString path = open(QString::fromUtf8(name));
        const QByteArray original = fileBytes(path);
        ASSERT_TRUE(saveproject(w.ws)) << name;
        EXPECT_EQ(fileBytes(path), original) << name;
        // A second save with nothing changed in between must also leave the bytes alone.
        const SaveOutcome second = saveProjectWithResult(w.ws);
        ASSERT_TRUE(second.saved()) << name;
        EXPECT_EQ(fileBytes(path), original) << name << ": the second save";
        // What the documents are made from is what the file holds.
        EXPECT_EQ(second.projectText + crlf, textfile::read(path).value_or(QString())) << name;
        // The caption names the saved file after the program's title.
        EXPECT_EQ(w.state.caption, QStringLiteral("MIRT Ramblet——") + path);
        // A third save checks that the state left by the second stays stable.
        EXPECT_EQ(saveProjectWithResult(w.ws).result, SaveResult::Saved) << name << ": the third save";
        EXPECT_EQ(fileBytes(path), original) << name << ": the third save";
        // A save clears the editor's changed flag.
        EXPECT_FALSE(w.state.richtextbox1change);
    }
    EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'\n').toStdString();
}

TEST_F(SaveProject, SettingsFileAndRecentListFollowTheSave)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    ASSERT_TRUE(saveproject(w.ws));
    const std::optional<QStringList> settings = textfile::readLines(settings::settingsRecordPath());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->size(), 38);
    EXPECT_EQ(settings->value(0), path);
    EXPECT_EQ(settings->value(30), QFileInfo(path).absolutePath() + QLatin1Char('/'));
    // The recent list holds the project once, numbered "1、", and matches what was written to the
    // list file.
    EXPECT_EQ(w.recentfiles, QStringList{QStringLiteral("1、") + path});
    EXPECT_EQ(recentprojects::loadrecentfiles(), w.recentfiles);
    // The window is told, to show the new list.
    EXPECT_EQ(w.surface.savedCount, 1);
}

TEST_F(SaveProject, RecordsGetTheProjectName)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    w.state.gcmc = QStringLiteral("改名后的工程");
    ASSERT_TRUE(saveproject(w.ws));
    const ProjectDocument saved = ProjectDocument::fromText(textfile::read(path).value_or(QString()));
    ASSERT_EQ(saved.records().size(), 10);
    for (const ProjectDocument::Block* record : saved.records())
        EXPECT_EQ(record->lines().value(2), QStringLiteral("改名后的工程")) << record->number.toStdString();
}

TEST_F(SaveProject, DeletedBoreholeLosesItsRecordAndSectionLines)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    // ZK2 is removed from the window's list; the save must drop its record and its place in each
    // section.
    w.parts.removeBorehole(w.parts.findBorehole(QStringLiteral("ZK2")));
    ASSERT_TRUE(saveproject(w.ws));
    const QString text = textfile::read(path).value_or(QString());
    const ProjectDocument saved = ProjectDocument::fromText(text);
    EXPECT_FALSE(saved.findRecord(QStringLiteral("ZK2")));
    EXPECT_FALSE(saved.boreholeNumbers().contains(QStringLiteral("ZK2")));
    const ProjectDocument::Section first = saved.sectionList().value(0);
    QStringList numbers;
    for (const ProjectDocument::SectionHole& hole : first.holes)
        numbers.append(hole.number);
    EXPECT_EQ(numbers, (QStringList{"ZK1", "ZK3", "ZK4", "ZK5"}));
    // ZK3 now measures from ZK1: collars (3250.12, 5125.40) and those of ZK3 in its record.
    const BoreholeIndex::Entry zk1 = BoreholeIndex::entryFromRecord(saved.findRecord(QStringLiteral("ZK1"))->lines());
    const BoreholeIndex::Entry zk3 = BoreholeIndex::entryFromRecord(saved.findRecord(QStringLiteral("ZK3"))->lines());
    // Plane distance between the two collars, formatted as the save formats spacings.
    const double d = std::hypot(runtime::val(zk3.x) - runtime::val(zk1.x), runtime::val(zk3.y) - runtime::val(zk1.y));
    EXPECT_EQ(first.holes.value(1).spacing, spacingText(d));
    // A project text with no problems shows the section and record lines still agree.
    EXPECT_TRUE(saved.problems().isEmpty());
}

TEST_F(SaveProject, ItemDataAndSlotCounterAreTheSameAfterASave)
{
    open(QStringLiteral("example-project.txt"));
    // Two boreholes edited: ZK4 committed earlier, ZK7 the part in the editor, committed by the save.
    const ProjectDocument doc = *ProjectDocument::read(w.projectPath);
    w.parts.storeCommittedText(w.parts.findBorehole(QStringLiteral("ZK4")),
                               doc.findRecord(QStringLiteral("ZK4"))->text());
    w.parts.setOpenPart(w.parts.findBorehole(QStringLiteral("ZK7")));
    // The save commits the editor's part through this service; here it stores ZK7's text as the
    // committed part.
    w.services.commit = [&] {
        w.parts.storeCommittedText(doc.findRecord(QStringLiteral("ZK7"))->text());
        return CommitResult::Committed;
    };
    ASSERT_TRUE(saveproject(w.ws));
    const PartModel::SlotSnapshot after = w.parts.slotSnapshot();
    // Two boreholes edited give two block slots after the save.
    EXPECT_EQ(after.blockslotcount, 2);
    ASSERT_TRUE(saveproject(w.ws));
    // A second save with nothing new must keep the slot snapshot as it was.
    EXPECT_EQ(w.parts.slotSnapshot(), after);
    // Only the two edited boreholes hold item data; all others stay 0.
    for (int i = 0; i < w.parts.count(); ++i) {
        const QString text = w.parts.itemText(i);
        EXPECT_EQ(w.parts.itemData(i) != 0, text == QLatin1String("ZK4") || text == QLatin1String("ZK7"))
            << text.toStdString();
    }
}

TEST_F(SaveProject, SingleHoleOptionGivesOneBoreholePerSheet)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    // With the single-hole option the example's 10 boreholes make 10 one-borehole groups.
    w.settings.options.optlogsinglehole = 1;
    ASSERT_TRUE(saveproject(w.ws));
    const ProjectDocument saved = ProjectDocument::fromText(textfile::read(path).value_or(QString()));
    EXPECT_EQ(saved.logSheetGroups().size(), 10);
    for (const QStringList& group : saved.logSheetGroups())
        EXPECT_EQ(group.size(), 1);

    // A single-hole sheet style turns the option on, as the style dialog does.
    w.settings.options.optlogsinglehole = 0;
    w.settings.options.logsheetstyle = 4;
    ASSERT_TRUE(saveproject(w.ws));
    EXPECT_EQ(w.settings.options.optlogsinglehole, 1);
}

TEST_F(SaveProject, BoreholeNumberedLikeAFixedPartKeepsItsRecord)
{
    // ZK3 renamed "输入新孔" in the file: its record must be found among the boreholes, not at the fixed part.
    const QString path = w.file(QStringLiteral("fixed.txt"));
    // Both the list line "ZK3" and the record's header "**ZK3" are renamed, so the record still
    // matches its borehole.
    ASSERT_TRUE(textfile::write(path, withLines(exampleText(QStringLiteral("example-project.txt")),
                                                {{"ZK3", "输入新孔"}, {"**ZK3", "**输入新孔"}})));
    ASSERT_TRUE(openproject(w.ws, path));
    ASSERT_TRUE(saveproject(w.ws));
    const ProjectDocument saved = ProjectDocument::fromText(textfile::read(path).value_or(QString()));
    EXPECT_TRUE(saved.findRecord(QStringLiteral("输入新孔")));
    EXPECT_TRUE(saved.boreholeNumbers().contains(QStringLiteral("输入新孔")));
    // All 10 records survive; none is lost to the fixed part of the same name.
    EXPECT_EQ(saved.records().size(), 10);
}

TEST_F(SaveProject, WriteIntoReadOnlyFolderChangesNothing)
{
    // The project in a folder nobody may write to; the data root open to everyone, so that a write there would
    // succeed and show.
    const QString folder = w.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/project.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), path));
    ASSERT_TRUE(openproject(w.ws, path));
    ASSERT_TRUE(textfile::write(settings::settingsRecordPath(), QStringLiteral("原来的设置\r\n")));
    ASSERT_TRUE(recentprojects::saverecentfiles({QStringLiteral("1、原来的工程")}));
    const QByteArray settingsBefore = fileBytes(settings::settingsRecordPath());
    const QByteArray recentBefore = fileBytes(recentprojects::listFilePath());
    const QByteArray projectBefore = fileBytes(path);

    // Every right for everyone, for the folders the unprivileged user must pass through.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                      | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Each folder from the workspace root upward is opened, stopping at the temp folder or the
    // filesystem root, so that only the project's folder refuses the write.
    for (QString dir = w.root.path(); dir != QDir::rootPath() && !dir.isEmpty(); dir = QFileInfo(dir).path()) {
        if (dir == QDir::tempPath())
            break;
        QFile::setPermissions(dir, open);
    }
    // The data root and the projects folder are opened too, so settings and the recent list could
    // be written if the save tried.
    for (const QString& dir : {w.root.file(QStringLiteral("Quorvane")), w.projects.path()})
        QFile::setPermissions(dir, open);
    // The files themselves are writable by anyone.
    for (const QString& f : {settings::settingsRecordPath(), recentprojects::listFilePath(), path})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                     | QFile::ReadOther | QFile::WriteOther);
    // The project's folder can be read and entered but not written, by anyone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther);

    w.state.richtextbox1change = true;
    // The outcome starts with a text, so an empty text afterwards shows the save cleared it.
    SaveOutcome saved{SaveResult::Saved, QStringLiteral("未写入")};
    bool rootWritable = false;
    // The save runs as an unprivileged user, for whom the folder's rights hold; a privileged user
    // would write anyway.
    asUnprivileged([&] {
        // A probe written to the data root proves a write there would have succeeded, so unchanged
        // settings show the save never tried.
        rootWritable = textfile::write(w.root.file(QStringLiteral("Quorvane/probe.txt")), QStringLiteral("x"));
        saved = saveProjectWithResult(w.ws);
    });
    ASSERT_TRUE(rootWritable) << "a write to the data root would have succeeded";
    // The folder's owner rights are given back so the workspace can be cleaned up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(saved.result, SaveResult::WriteFailed);
    EXPECT_TRUE(saved.projectText.isEmpty()) << "no text that was never written is handed on";
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    EXPECT_TRUE(w.dialogs.messages().first().startsWith(QStringLiteral("工程保存失败！")))
        << w.dialogs.messages().first().toStdString();
    EXPECT_TRUE(w.dialogs.messages().first().endsWith(QStringLiteral("（文件夹不可写入）")))
        << w.dialogs.messages().first().toStdString();
    EXPECT_EQ(fileBytes(path), projectBefore);
    EXPECT_EQ(fileBytes(settings::settingsRecordPath()), settingsBefore);
    EXPECT_EQ(fileBytes(recentprojects::listFilePath()), recentBefore);
    // The recent list stays one empty entry; the failed save adds nothing to it.
    EXPECT_EQ(w.recentfiles, QStringList{QString()});
    EXPECT_EQ(w.surface.savedCount, 0);
    EXPECT_TRUE(w.state.richtextbox1change);
    EXPECT_EQ(w.projectPath, path);
    // No slot is taken by a save that wrote nothing.
    EXPECT_EQ(w.parts.slotSnapshot().blockslotcount, 0);
    for (const PartModel::Item& item : w.parts.items())
        EXPECT_EQ(item.slot, 0);
}

TEST_F(SaveProject, FirstSaveAsksForTheFile)
{
    const QString existing = w.file(QStringLiteral("existing.txt"));
    const QString empty = w.file(QStringLiteral("empty.txt"));
    const QString fresh = w.file(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(textfile::write(existing, QStringLiteral("另一个工程\r\n")));
    ASSERT_TRUE(textfile::write(empty, QString()));
    using A = dialogs::Answer;
    const struct Case {
        const char* what;
        QList<std::optional<QString>> files;
        QList<A> answers;
        // Dialog answers are queued: file paths for the save dialog, and answers for the
        // questions, taken in order.
        QString written; // empty: nothing written
        int questions;
        int saveprompt;
    } cases[] = {
        {"the dialog cancelled", {std::nullopt}, {}, {}, 0, 100},
        {"a new file is taken without a question", {fresh}, {}, fresh, 0, 100},
        {"an existing empty file is taken without a question", {empty}, {}, empty, 0, 100},
        {"Yes overwrites", {existing}, {A::Yes}, existing, 1, 100},
        {"No asks again", {existing, fresh}, {A::No}, fresh, 1, 100},
        {"Cancel at the question", {existing}, {A::Cancel}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a new, unnamed project with the prompt value 0 and no dialogs.
        QFile::remove(fresh);
        w.parts.resetForNewProject();
        w.projectPath.clear();
        w.state.saveprompt = 0;
        w.dialogs.clear();
        for (const auto& f : c.files)
            w.dialogs.answerFile(f);
        for (A a : c.answers)
            w.dialogs.answer(a);
        const QByteArray existingBefore = fileBytes(existing);
        // The commit stores a minimal overview part as the part in the editor, so a save writes a
        // known text.
        w.services.commit = [&] {
            w.parts.storeCommittedText(QStringLiteral("**gcgk\r\n新工程\r\n"));
            return CommitResult::Committed;
        };

        const SaveResult saved = saveProjectWithResult(w.ws).result;
        EXPECT_EQ(saved, c.written.isEmpty() ? SaveResult::Cancelled : SaveResult::Saved) << c.what;
        EXPECT_EQ(w.projectPath, c.written) << c.what;
        EXPECT_EQ(w.state.saveprompt, c.saveprompt) << c.what;
        EXPECT_EQ(w.dialogs.messages().size(), c.questions) << c.what;
        if (!c.written.isEmpty()) {
            // The written file holds the committed part, empty borehole and section blocks, and
            // the end marker followed by an empty line.
            EXPECT_EQ(textfile::read(c.written), QStringLiteral(
                "**gcgk\r\n新工程\r\n**zzt\r\n---zzt\r\n**pmt\r\n---pmt\r\n**end\r\n\r\n")) << c.what;
            // The existing and empty files are put back, since a case may have written onto them.
            ASSERT_TRUE(textfile::write(existing, QStringLiteral("另一个工程\r\n")));
            ASSERT_TRUE(textfile::write(empty, QString()));
        } else {
            // Nothing written: the existing file keeps its bytes, and the fresh one was never
            // made.
            EXPECT_EQ(fileBytes(existing), existingBefore) << c.what;
            EXPECT_FALSE(QFile::exists(fresh)) << c.what;
        }
    }
}

TEST_F(SaveProject, RefusedCommitWritesNothingAndNamesNothing)
{
    const QString chosen = w.file(QStringLiteral("chosen.txt"));
    w.dialogs.answerFile(chosen);
    // A refused commit stops the save before the file dialog's answer is used.
    w.services.commit = [] { return CommitResult::Refused; };
    EXPECT_EQ(saveProjectWithResult(w.ws).result, SaveResult::RefusedByCommit);
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(w.projectPath.isEmpty());
    // Focus goes back to the editor, which stays shown, so the user can correct the part refused.
    EXPECT_TRUE(w.surface.isScheduled(FollowUp::FocusBack));
    EXPECT_TRUE(w.RichTextBox1.isVisible());
    // No settings file is written either.
    EXPECT_FALSE(QFile::exists(settings::settingsRecordPath()));
}

TEST_F(SaveProject, ResultSaysWhatBecameOfTheSave)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    const QString copy = w.file(QStringLiteral("copy.txt"));
    const QString existing = w.file(QStringLiteral("existing.txt"));
    ASSERT_TRUE(textfile::write(existing, QStringLiteral("另一个工程\r\n")));
    using A = dialogs::Answer;
    const struct Case {
        const char* what;
        bool saveAs;
        bool refuse;                          // the committer refuses the part in the editor
        QList<std::optional<QString>> files; // the save dialog's answers
        QList<A> answers;
        SaveResult result;
    } cases[] = {
        {"saved to its own file", false, false, {}, {}, SaveResult::Saved},
        {"saved as another file", true, false, {copy}, {}, SaveResult::Saved},
        {"the committer refuses", false, true, {}, {}, SaveResult::RefusedByCommit},
        {"the committer refuses a save as", true, true, {copy}, {}, SaveResult::RefusedByCommit},
        {"the dialog is cancelled", true, false, {std::nullopt}, {}, SaveResult::Cancelled},
        {"the overwrite question is cancelled", true, false, {existing}, {A::Cancel}, SaveResult::Cancelled},
        {"a folder that does not exist", true, false, {w.file(QStringLiteral("无此文件夹/x.txt"))}, {},
         SaveResult::WriteFailed},
    };
    for (const Case& c : cases) {
        QFile::remove(copy);
        // Each case starts from the project's own path, since a save as moves it to the copy.
        w.projectPath = path;
        w.dialogs.clear();
        for (const auto& f : c.files)
            w.dialogs.answerFile(f);
        for (A a : c.answers)
            w.dialogs.answer(a);
        // The commit follows the case: refused or committed.
        w.services.commit = [&] { return c.refuse ? CommitResult::Refused : CommitResult::Committed; };
        const SaveOutcome outcome = c.saveAs ? saveProjectAsWithResult(w.ws) : saveProjectWithResult(w.ws);
        const SaveResult result = outcome.result;
        EXPECT_EQ(result, c.result) << c.what;
        // The text comes back exactly when it was written: the documents of the project are made from it.
        if (result == SaveResult::Saved)
            EXPECT_EQ(outcome.projectText + crlf, textfile::read(w.projectPath).value_or(QString())) << c.what;
        else
            EXPECT_TRUE(outcome.projectText.isEmpty()) << c.what;
        // A write that fails says so once.
        if (result == SaveResult::WriteFailed) {
            EXPECT_EQ(w.dialogs.messages().size(), 1) << c.what;
        }
        if (result != SaveResult::Saved) {
            EXPECT_FALSE(QFile::exists(copy)) << c.what;
        }
    }
    // The existing file keeps its text: its only question was cancelled.
    EXPECT_EQ(textfile::read(existing), QStringLiteral("另一个工程\r\n"));
}

// Saving without the editing services would write the project without what the editor holds.
TEST_F(SaveProject, AWorkspaceWithoutServicesIsAWiringFault)
{
    open(QStringLiteral("example-project.txt"));
    // A workspace with no editing services has no way to commit the part in the editor.
    w.ws.services = nullptr;
#ifdef QT_NO_DEBUG
    // Static, so the handler, a lambda without captures that converts to a plain function pointer,
    // can reach it.
    static QStringList logged;
    logged.clear();
    // The handler catches critical messages only; the previous one is kept and restored after the
    // save.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                              const QString& text) {
        if (type == QtCriticalMsg)
            logged.append(text);
    });
    // In release builds the save logs a critical message once and carries on.
    saveProjectWithResult(w.ws);
    qInstallMessageHandler(before);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("no editing services")));
#else
    // In debug builds the save stops the process with that message.
    EXPECT_DEATH(saveProjectWithResult(w.ws).result, "no editing services");
#endif
}

TEST_F(SaveProject, UnreadableOldFileIsAskedAbout)
{
    // A workspace that was never opened from its file has nothing but the file to take the unedited parts from.
    const QString path = open(QStringLiteral("example-project.txt"));
    // With the basis cleared, the workspace must read the unedited parts from the file.
    w.parts.clearBasis();
    ASSERT_TRUE(QFile::remove(path));
    // 否 to the question about the unreadable file cancels the save.
    w.dialogs.answer(dialogs::Answer::No);
    EXPECT_EQ(saveProjectWithResult(w.ws).result, SaveResult::Cancelled);
    // The file removed is not written back.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    EXPECT_TRUE(w.dialogs.messages().first().startsWith(QStringLiteral("原工程文件无法读取")));
}

// --- The file changed behind the project's back -------------------------------------------------------------

// Another program empties, replaces, removes or merely touches the project file while the project is open (or
// after it was last saved). The parts not edited still come from the project as it was opened; before the file is
// overwritten the user is asked, and 是 writes the open project whole, 否 keeps the file and offers another one,
// 取消 saves nothing. A file touched without a change is no change; a file rewritten to the same size, one byte
// changed, is one.
TEST(SaveChangedFile, AFileChangedWhileOpenIsAskedAboutAndTheOpenProjectIsWrittenWhole)
{
    enum class Change { Emptied, Replaced, Removed, Touched, SameSize };
    struct Case {
        const char* name;
        Change change;
        bool savedFirst;          // the change comes after a save rather than after the open
        dialogs::Answer answer;   // to the question; Ok for none expected
        SaveResult result;
        bool toOtherFile;         // 否: the open project goes to another file chosen in the save dialog
    };
    const QList<Case> cases{
        {"emptied, 是", Change::Emptied, false, dialogs::Answer::Yes, SaveResult::Saved, false},
        {"emptied after a save, 是", Change::Emptied, true, dialogs::Answer::Yes, SaveResult::Saved, false},
        {"replaced, 是", Change::Replaced, false, dialogs::Answer::Yes, SaveResult::Saved, false},
        {"replaced after a save, 否 and another file", Change::Replaced, true, dialogs::Answer::No, SaveResult::Saved,
         true},
        {"replaced, 取消", Change::Replaced, false, dialogs::Answer::Cancel, SaveResult::Cancelled, false},
        {"removed, 是", Change::Removed, false, dialogs::Answer::Yes, SaveResult::Saved, false},
        {"removed, 否 and another file", Change::Removed, false, dialogs::Answer::No, SaveResult::Saved, true},
        {"touched", Change::Touched, false, dialogs::Answer::Ok, SaveResult::Saved, false},
        {"touched after a save", Change::Touched, true, dialogs::Answer::Ok, SaveResult::Saved, false},
        {"one byte changed, 是", Change::SameSize, false, dialogs::Answer::Yes, SaveResult::Saved, false},
        {"one byte changed after a save, 取消", Change::SameSize, true, dialogs::Answer::Cancel,
         SaveResult::Cancelled, false},
    };
    // The DPT example's bytes serve as the other program's file: a whole project of a different
    // content.
    const QByteArray other = fileBytes(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-dpt-project.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each case, so each open and save starts clean.
        ProjectWorkspace w;
        const QString path = w.example(QStringLiteral("example-project.txt"));
        ASSERT_TRUE(openproject(w.ws, path));
        const QByteArray original = fileBytes(path);
        // A save first moves the point that later changes are measured from.
        if (c.savedFirst) {
            ASSERT_EQ(saveProjectWithResult(w.ws).result, SaveResult::Saved);
        }
        // The project is marked changed, so a save has something to write.
        w.state.richtextbox1change = true;

        QByteArray changed;
        switch (c.change) {
        case Change::Emptied: ASSERT_TRUE(textfile::writeBytes(path, QByteArray())); break;
        case Change::Replaced: ASSERT_TRUE(textfile::writeBytes(path, other)); break;
        case Change::Removed: ASSERT_TRUE(QFile::remove(path)); break;
        // The modification time moves a minute ahead while the bytes stay as they were: no change,
        // no question.
        case Change::Touched: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
            break;
        }
        // The first "1" becomes "2", leaving the size the same; the time moves as for a touch, so
        // only the byte tells this case apart.
        case Change::SameSize: {
            QByteArray rewritten = original;
            const qsizetype digit = rewritten.indexOf('1');
            ASSERT_GE(digit, 0);
            rewritten[digit] = '2';
            ASSERT_TRUE(textfile::writeBytes(path, rewritten));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
            break;
        }
        }
        changed = fileBytes(path);
        const QString elsewhere = w.file(QStringLiteral("elsewhere.txt"));
        // Ok stands for no question expected, so nothing is queued.
        if (c.answer != dialogs::Answer::Ok)
            w.dialogs.answer(c.answer);
        // 否 leads to the save dialog, which is answered with another file.
        if (c.toOtherFile)
            w.dialogs.answerFile(elsewhere);

        EXPECT_EQ(saveProjectWithResult(w.ws).result, c.result);

        const QStringList messages = w.dialogs.messages();
        if (c.answer == dialogs::Answer::Ok) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
            // The question names the deletion or the change, then the path.
            const QString question = c.change == Change::Removed
                                         ? QStringLiteral("工程文件在打开或上次保存后已被其他程序删除：\n")
                                         : QStringLiteral("工程文件在打开或上次保存后已被其他程序修改：\n");
            EXPECT_TRUE(messages.first().startsWith(question + path)) << messages.first().toStdString();
            // Three buttons, under the save prompt title.
            EXPECT_EQ(w.dialogs.asked().first().buttons, dialogs::Buttons::YesNoCancel);
            EXPECT_EQ(w.dialogs.asked().first().title, QStringLiteral("文件保存提示"));
        }
        // The open project whole, where it was written; the changed file as the other program left it elsewhere.
        const QString written = c.toOtherFile ? elsewhere : path;
        // A save writes the project as it was opened, since nothing was edited; the changed file's
        // content is not taken in.
        if (c.result == SaveResult::Saved) {
            EXPECT_EQ(fileBytes(written), original);
            EXPECT_EQ(w.projectPath, written);
            EXPECT_FALSE(w.state.richtextbox1change);
        } else {
            EXPECT_TRUE(w.state.richtextbox1change);
        }
        // Where the project went elsewhere or nothing was saved, the path keeps what the other
        // program left, or stays absent after a removal.
        if (c.toOtherFile || c.result != SaveResult::Saved) {
            EXPECT_EQ(QFileInfo::exists(path), c.change != Change::Removed);
            EXPECT_EQ(fileBytes(path), changed);
        }
        // The next save asks nothing: the file written is the project's now.
        if (c.result == SaveResult::Saved) {
            w.dialogs.clear();
            EXPECT_EQ(saveProjectWithResult(w.ws).result, SaveResult::Saved);
            EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'\n').toStdString();
            EXPECT_EQ(fileBytes(written), original);
        }
    }
}

// A save onto a full disk says so and keeps the file; once space is freed the next save writes the project whole,
// every borehole the window lists with it, without a question.
TEST_F(SaveProject, AFailedSaveOntoAFullDiskKeepsTheFileAndTheNextSaveWritesItWhole)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    const QByteArray original = fileBytes(path);
    ASSERT_LT(original.size(), 16 * 1024) << "a file short enough to stay in the write buffer";
    w.state.richtextbox1change = true;
    {
        // The disk is full only inside this scope; leaving it frees the space.
        FullDisk full;
        ASSERT_TRUE(full.active());
        EXPECT_EQ(saveProjectWithResult(w.ws).result, SaveResult::WriteFailed);
    }
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    // The message says the original file is unchanged and names the path that could not be
    // written.
    EXPECT_TRUE(w.dialogs.messages().first().startsWith(QStringLiteral("工程保存失败！原文件未改变。\n无法写入文件：")
                                                        + path))
        << w.dialogs.messages().first().toStdString();
    EXPECT_EQ(fileBytes(path), original);
    // The project stays marked changed, so the user knows it is not saved.
    EXPECT_TRUE(w.state.richtextbox1change);

    w.dialogs.clear();
    EXPECT_EQ(saveProjectWithResult(w.ws).result, SaveResult::Saved);
    EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'\n').toStdString();
    EXPECT_EQ(fileBytes(path), original);
    // Every borehole the window lists has its record in the file, in the same order.
    EXPECT_EQ(ProjectDocument::fromText(textfile::read(path).value_or(QString())).recordNumbers(),
              w.parts.boreholeNumbers());
}

// --- Save as -------------------------------------------------------------------------------------------------

TEST_F(SaveProject, SaveAsCopiesUneditedPartsAsTheyAre)
{
    open(QStringLiteral("example-project.txt"));
    const QString copy = w.file(QStringLiteral("copy.txt"));
    w.settings.options.optlogsinglehole = 1;
    w.settings.options.logsheetstyle = 2;
    w.state.gcmc = QStringLiteral("新名字");
    // Save as keeps the last project folder as it was.
    const QString folderBefore = w.settings.lastprojectfolder;
    w.parts.removeBorehole(w.parts.findBorehole(QStringLiteral("ZK2")));
    w.dialogs.answerFile(copy);
    ASSERT_TRUE(saveprojectas(w.ws));
    EXPECT_EQ(w.projectPath, copy);
    EXPECT_EQ(w.settings.lastprojectfolder, folderBefore);
    // Sheet style 2 has no single-hole rule, so the option set before stays.
    EXPECT_EQ(w.settings.options.optlogsinglehole, 1) << "no style rule, the option as it was";

    const ProjectDocument saved = ProjectDocument::fromText(textfile::read(copy).value_or(QString()));
    // Pairs wherever the depths allow, single-hole output or not.
    EXPECT_EQ(saved.logSheetGroups(),
              (QList<QStringList>{{"ZK1", "ZK3"}, {"ZK4", "ZK5"}, {"ZK6", "ZK7"}, {"ZK8"}, {"ZK9", "ZK10"}}));
    // The records keep their project name, and the sections still list the deleted borehole.
    for (const ProjectDocument::Block* record : saved.records())
        EXPECT_NE(record->lines().value(2), QStringLiteral("新名字"));
    // The first section still lists five boreholes, ZK2 among them.
    EXPECT_EQ(saved.sectionList().value(0).holes.size(), 5);

    // A later save replaces the names, drops the borehole from the section and follows the single-hole option.
    ASSERT_TRUE(saveproject(w.ws));
    const ProjectDocument resaved = ProjectDocument::fromText(textfile::read(copy).value_or(QString()));
    EXPECT_EQ(resaved.records().first()->lines().value(2), QStringLiteral("新名字"));
    EXPECT_EQ(resaved.sectionList().value(0).holes.size(), 4);
    // Single-hole output: one group for each of the 9 boreholes left.
    EXPECT_EQ(resaved.logSheetGroups().size(), 9);
}

TEST_F(SaveProject, SaveAsCancelledKeepsTheProjectFile)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    const QString other = w.file(QStringLiteral("other.txt"));
    ASSERT_TRUE(textfile::write(other, QStringLiteral("另一个工程\r\n")));
    // Cancelled once at the save dialog and once at the overwrite question for an existing file.
    for (const bool atQuestion : {false, true}) {
        if (atQuestion) {
            w.dialogs.answerFile(other);
            w.dialogs.answer(dialogs::Answer::Cancel);
        } else {
            w.dialogs.answerFile(std::nullopt);
        }
        EXPECT_FALSE(saveprojectas(w.ws));
        // An unnamed project would lose every unedited part at its next save.
        EXPECT_EQ(w.projectPath, path);
        // The prompt value stays 100 after either cancel.
        EXPECT_EQ(w.state.saveprompt, 100);
        // The other file is never written over.
        EXPECT_EQ(textfile::read(other), QStringLiteral("另一个工程\r\n"));
    }
}

TEST_F(SaveProject, SaveAsOntoItsOwnFileWritesWithoutRefreshing)
{
    const QString path = open(QStringLiteral("example-project.txt"));
    w.parts.removeBorehole(w.parts.findBorehole(QStringLiteral("ZK2")));
    w.dialogs.answerFile(path);
    w.dialogs.answer(dialogs::Answer::Yes);
    ASSERT_TRUE(saveprojectas(w.ws));
    const ProjectDocument saved = ProjectDocument::fromText(textfile::read(path).value_or(QString()));
    EXPECT_FALSE(saved.findRecord(QStringLiteral("ZK2")));
    // Writing onto its own file through save as refreshes no section: ZK2's record goes, but the
    // section still lists five.
    EXPECT_EQ(saved.sectionList().value(0).holes.size(), 5);
}

// --- Scale ---------------------------------------------------------------------------------------------------

TEST(LargeProject, ThousandBoreholesOpenAndSaveUnchanged)
{
    ProjectWorkspace w;
    const QString path = w.file(QStringLiteral("large.txt"));
    // A generated project of 1000 boreholes.
    const QString text = generatedProject(1000);
    ASSERT_TRUE(textfile::write(path, text));
    ASSERT_TRUE(openproject(w.ws, path)) << w.dialogs.messages().join(u'\n').toStdString();
    // 1003 items: the 1000 boreholes and 3 more.
    EXPECT_EQ(w.parts.count(), 1003);
    EXPECT_EQ(w.state.xcollection.size(), 1000);
    ASSERT_TRUE(saveproject(w.ws));
    // Opening and saving must give back the very text written.
    EXPECT_EQ(textfile::read(path), text);
    const ProjectDocument saved = ProjectDocument::fromText(text);
    EXPECT_TRUE(saved.problems().isEmpty());
    EXPECT_EQ(saved.records().size(), 1000);
    // The generated text has 100 sections.
    EXPECT_EQ(saved.sectionList().size(), 100);
}

} // namespace savingtest
