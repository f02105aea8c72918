/*
 * Checks the functions that read and edit the bearing parameter texts. These are lab capacity
 * tables headed by "**" lines, penetration tables of named rows, the assignment files that tie a
 * soil to a lab table, a penetration row or empirical items, and the reading and writing of these
 * files under a temporary root. Edits change a QString in place; when the result could not be read
 * back, they return false with a reason and leave the text as it was. The last test runs the
 * generator script in check mode and cross-checks the installed files against each other.
 */
#include "tables/bearingparameters.h"
#include "tables/bearingcapacity.h"
#include "platform/crlf.h"
#include "tables/tableinterpolation.h"
#include "testsupport/fulldisk.h"
#include "testsupport/testsupport.h"

#include "platform/installroot.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace bearingparameterstest {

using namespace tables;

namespace {
// The first line is a note; each table starts at a "**" line whose first field, trimmed, is its
// name, then a line of column keys behind a corner cell, then its data rows.
const QString kLabTables = QStringLiteral(
    "说明：本文件的表\r\n"
    "**表1,,,,\r\n"
    "e＼IL,0,0.5,1\r\n"
    "0.6,400,325,265\r\n"
    "0.8,275,220,170\r\n"
    "** 粉土表 ,来源\r\n"
    "e＼w,10,20\r\n"
    "0.7,250,225\r\n"
    "**淤泥表\r\n"
    "w,36,40\r\n"
    "f0,100,90\r\n");

TEST(LabCapacityTables, OffersTheTableNamesAfterTheNote)
{
    // Only the first field of a heading line counts, so trailing commas and the "来源" field are not
    // part of a name.
    EXPECT_EQ(labTableNames(kLabTables), QStringList({"表1", "粉土表", "淤泥表"}));
}

TEST(LabCapacityTables, HandsATableToTheInterpolationWithItsCornerMadeZero)
{
    // Numbers start at 1; the heading line is dropped, the table stops before the next "**" line,
    // and the corner "e＼IL" becomes "0" so every cell of the first line is a number.
    EXPECT_EQ(labTableForLookup(kLabTables, 1),
              QStringLiteral("0,0,0.5,1\r\n0.6,400,325,265\r\n0.8,275,220,170\r\n"));
    // Numbers out of range, 0 and 4 here, give no table.
    EXPECT_FALSE(labTableForLookup(kLabTables, 4));
    EXPECT_FALSE(labTableForLookup(kLabTables, 0));
    // What the lab capacity makes of it: e 0.7, IL 0.5 lies between 325 and 220.
    EXPECT_EQ(tablelookup2d(*labTableForLookup(kLabTables, 1), "0.7", "0.5", QStringLiteral("\r\n"),
                            QStringLiteral(","), 1, 1),
              "272.5");
}

TEST(PenetrationCapacityTable, OffersTheRowNamesUpToTheEndOfTheRows)
{
    // Row names skip the heading line and are trimmed, so " 中砂 " lists as "中砂".
    EXPECT_EQ(penetrationRowNames("标题,1,2,\r\n黏性土,,,105,\r\n 中砂 ,180,\r\n"), QStringList({"黏性土", "中砂"}));
    // A line beginning with a comma ends the rows, and so does an empty line.
    EXPECT_EQ(penetrationRowNames("标题\r\n黏性土,105,\r\n,,,\r\n中砂,180,\r\n"), QStringList({"黏性土"}));
    EXPECT_EQ(penetrationRowNames("标题\r\n黏性土,105,\r\n\r\n中砂,180,\r\n"), QStringList({"黏性土"}));
    // The row comes back as its whole stored line, empty fields included, even when the text's
    // last line has no CR LF.
    EXPECT_EQ(penetrationRow("标题\r\n黏性土,,,105,\r\n中砂,180,", "中砂"), QStringLiteral("中砂,180,"));
    EXPECT_EQ(penetrationRow("标题\r\n黏性土,,,105,\r\n中砂,180,", "黏性土"), QStringLiteral("黏性土,,,105,"));
    // An unknown name and an empty name both give no row.
    EXPECT_FALSE(penetrationRow("标题\r\n黏性土,,,105,\r\n", "粉土"));
    EXPECT_FALSE(penetrationRow("标题\r\n黏性土,,,105,\r\n", ""));
}

const QString kLabAssignments = QStringLiteral("\r\n表1,粉质粘土,粘土,\r\n表2,粉土,\r\n表3,\r\n");

TEST(LabTableAssignment, FindsTheSoilsTableAsAWholeField)
{
    // The number comes from the line's position, the name from its first field.
    EXPECT_EQ(labTableOfSoil(kLabAssignments, "粘土").table, 1);
    EXPECT_EQ(labTableOfSoil(kLabAssignments, "粘土").name, "表1");
    EXPECT_EQ(labTableOfSoil(kLabAssignments, "粉土").table, 2);
    // 粉质粘土 holds 粘土, but only a whole field counts.
    EXPECT_EQ(labTableOfSoil("\r\n表1,粉质粘土,\r\n", "粘土").table, 0);
    EXPECT_EQ(labTableOfSoil(kLabAssignments, "淤泥").table, 0);
    EXPECT_EQ(labTableSoils(kLabAssignments, 1), QStringList({"粉质粘土", "粘土"}));
    // Table 3 has a line but no soils, table 4 no line; both give an empty list.
    EXPECT_EQ(labTableSoils(kLabAssignments, 3), QStringList());
    EXPECT_EQ(labTableSoils(kLabAssignments, 4), QStringList());
}

TEST(LabTableAssignment, MovesASoilToTheFrontOfItsNewTable)
{
    QString text = kLabAssignments;
    ASSERT_TRUE(assignLabTable(text, "粉土", "表1"));
    // 粉土 leaves the 表2 line, which keeps "表2,", and goes right after "表1,", ahead of the soils
    // already there.
    EXPECT_EQ(text, QStringLiteral("\r\n表1,粉土,粉质粘土,粘土,\r\n表2,\r\n表3,\r\n"));
    ASSERT_TRUE(assignLabTable(text, "粘土", "表3"));
    EXPECT_EQ(text, QStringLiteral("\r\n表1,粉土,粉质粘土,\r\n表2,\r\n表3,粘土,\r\n"));
    // A first line that is not empty gets an empty line before it, so line 2 is table 1 from then on.
    QString withHeading = QStringLiteral("表1,\r\n表2,\r\n");
    ASSERT_TRUE(assignLabTable(withHeading, "淤泥", "表2"));
    EXPECT_EQ(withHeading, QStringLiteral("\r\n表1,\r\n表2,淤泥,\r\n"));
    EXPECT_EQ(labTableOfSoil(withHeading, "淤泥").table, 2);
}

TEST(LabTableAssignment, RefusesWithoutDamagingTheFile)
{
    const std::vector<std::pair<QString, QString>> refused = {
        {"粉土", "表9"},       // no line for the table
        {"", "表1"},           // no soil chosen
        {"粉土,砂", "表1"},    // a comma would split the field
        {"粉土——稍密", "表1"}, // the item separator of the empirical values
        {"粉\r\n土", "表1"},
    };
    for (const auto& [soil, table] : refused) {
        SCOPED_TRACE(soil.toStdString());
        QString text = kLabAssignments;
        QString reason;
        // Each refusal must fill the reason and leave the text exactly as it was.
        EXPECT_FALSE(assignLabTable(text, soil, table, &reason));
        EXPECT_EQ(text, kLabAssignments);
        EXPECT_FALSE(reason.isEmpty());
    }
}

// Penetration rows: a name, then values by blow count from 1, with an empty field where a count
// has no value.
const QString kSptTable = QStringLiteral("标准贯入锤击数与承载力\r\n黏性土,,,105,125,\r\n中砂,,180,\r\n");
// A heading line, then one line per soil: the soil, the row name, then a copy of that row's
// values.
const QString kSptAssignments = QStringLiteral("岩土名称,承载力行名\r\n粉质粘土,黏性土,,,105,125,\r\n中砂,中砂,,180,\r\n");

TEST(PenetrationAssignment, MovesTheSoilsLineToTheEndWithTheNewRow)
{
    QString text = kSptAssignments;
    ASSERT_TRUE(assignPenetrationRow(text, kSptTable, "粉质粘土", "中砂"));
    // The old line goes and the new one is appended after the last CR LF, without one of its own;
    // its values ",,180," come from the table's 中砂 row, not the old line.
    EXPECT_EQ(text, QStringLiteral("岩土名称,承载力行名\r\n中砂,中砂,,180,\r\n粉质粘土,中砂,,180,"));
    EXPECT_EQ(penetrationRowOfSoil(text, "粉质粘土"), "中砂");
    // The same row again also moves the line to the end; the last line, lacking its final CR LF, goes whole.
    ASSERT_TRUE(assignPenetrationRow(text, kSptTable, "中砂", "中砂"));
    ASSERT_TRUE(assignPenetrationRow(text, kSptTable, "粉质粘土", "黏性土"));
    EXPECT_EQ(text, QStringLiteral("岩土名称,承载力行名\r\n中砂,中砂,,180,\r\n粉质粘土,黏性土,,,105,125,"));
    // A new soil is added at the end.
    ASSERT_TRUE(assignPenetrationRow(text, kSptTable, "粉土", "黏性土"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n粉土,黏性土,,,105,125,")));
    // 粉土 does not find the line of 粉土质砂.
    EXPECT_EQ(penetrationRowOfSoil("标题行标题行标题\r\n粉土质砂,中砂,180,\r\n", "粉土"), "");
}

TEST(PenetrationAssignment, EveryOlderLineOfTheSoilGoes)
{
    QString text = QStringLiteral("岩土名称,承载力行名\r\n中砂,旧,1,\r\n粉土,x,2,\r\n中砂,更旧,3,\r\n");
    // Both 中砂 lines, with their old row names and values, are removed, and one line with the
    // table's 黏性土 values is appended.
    ASSERT_TRUE(assignPenetrationRow(text, kSptTable, "中砂", "黏性土"));
    EXPECT_EQ(text, QStringLiteral("岩土名称,承载力行名\r\n粉土,x,2,\r\n中砂,黏性土,,,105,125,"));
}

TEST(PenetrationAssignment, TheFirstAssignmentAfterAShortHeadingReadsBack)
{
    for (const QString& heading : {QStringLiteral("标题"), QStringLiteral("a"), QStringLiteral("岩土名称,承载力行名")}) {
        SCOPED_TRACE(heading.toStdString());
        // Headings of two, one and ten characters, each ended by a single CR LF.
        QString text = heading + QStringLiteral("\r\n");
        ASSERT_TRUE(assignPenetrationRow(text, kSptTable, "中砂", "中砂"));
        EXPECT_EQ(penetrationRowOfSoil(text, "中砂"), "中砂");
        EXPECT_EQ(penetrationAssignmentLine(text, "中砂"), QStringLiteral("中砂,中砂,,180,"));
        // The lookup reads the assigned line too: blow count 2 is the second value field, 180.
        EXPECT_EQ(lookupbearingcapacity("中砂", "2", text).capacity, "180");
    }
}

TEST(PenetrationAssignment, RefusesAnUnknownRowOrAnUnstorableSoil)
{
    // Refused: a row the table lacks, an empty row or soil, and soils holding a comma or "——",
    // either of which would split the stored line.
    const std::vector<std::pair<QString, QString>> refused = {
        {"粉土", "粉土"},      // bgczl.csv has no such row (edited since the dialog read it)
        {"粉土", ""},
        {"", "中砂"},
        {"粉土,中砂", "中砂"},
        {"粉土——x", "中砂"},
    };
    for (const auto& [soil, row] : refused) {
        SCOPED_TRACE((soil + "/" + row).toStdString());
        QString text = kSptAssignments;
        QString reason;
        EXPECT_FALSE(assignPenetrationRow(text, kSptTable, soil, row, &reason));
        EXPECT_EQ(text, kSptAssignments);
        EXPECT_FALSE(reason.isEmpty());
    }
}

TEST(EmpiricalValues, ReadsSetsAndReplacesAnItem)
{
    // Each line is "soil——item,value"; the value is everything after the first comma, so "180,备注"
    // stays whole.
    QString text = QStringLiteral("岩土名称——项目,数值\r\n粉土——稍密,120\r\n粘土——可塑,180,备注\r\n粉土——桩侧阻力,未定");
    EXPECT_EQ(empiricalItems(text, "粉土"),
              QList<EmpiricalItem>({{"稍密", "120"}, {"桩侧阻力", "未定"}}));
    EXPECT_EQ(empiricalItems(text, "粘土"), QList<EmpiricalItem>({{"可塑", "180,备注"}}));
    EXPECT_TRUE(hasEmpiricalItem(text, "粉土", "稍密"));
    EXPECT_FALSE(hasEmpiricalItem(text, "粉土", "可塑"));

    // Item and value are trimmed; the old 粉土——稍密 line is removed and the new one is appended at
    // the end.
    ASSERT_TRUE(setEmpiricalItem(text, "粉土", " 稍密 ", " 130 "));
    EXPECT_EQ(text, QStringLiteral("岩土名称——项目,数值\r\n粘土——可塑,180,备注\r\n粉土——桩侧阻力,未定\r\n粉土——稍密,130"));
    // A new item is appended too, so items list in file order: 桩侧阻力, then 稍密, then 中密.
    ASSERT_TRUE(setEmpiricalItem(text, "粉土", "中密", "150"));
    EXPECT_EQ(empiricalItems(text, "粉土"),
              QList<EmpiricalItem>({{"桩侧阻力", "未定"}, {"稍密", "130"}, {"中密", "150"}}));

    const QString before = text;
    QString reason;
    // A comma or "——" in the item, a blank item and a line break in the value are each refused.
    EXPECT_FALSE(setEmpiricalItem(text, "粉土", "稍,密", "1", &reason));
    EXPECT_FALSE(setEmpiricalItem(text, "粉土", "稍——密", "1", &reason));
    EXPECT_FALSE(setEmpiricalItem(text, "粉土", "  ", "1", &reason));
    EXPECT_FALSE(setEmpiricalItem(text, "粉土", "稍密", "1\r\n2", &reason));
    EXPECT_EQ(text, before);
}

TEST(AssignmentFiles, TheDialogAndTheReportReadALineAfterAnEmptySpreadsheetRowAlike)
{
    // A spreadsheet wrote an empty row as a line of commas; the dialog then appended assignments after it.
    QString spt = QStringLiteral("岩土名称,承载力行名\r\n中砂,中砂,,180,\r\n,,,,\r\n");
    ASSERT_TRUE(assignPenetrationRow(spt, kSptTable, "粉质粘土", "黏性土"));
    // Each reader finds the appended line past the row of commas.
    EXPECT_EQ(penetrationRowOfSoil(spt, "粉质粘土"), "黏性土");
    EXPECT_EQ(penetrationAssignmentLine(spt, "粉质粘土"), QStringLiteral("粉质粘土,黏性土,,,105,125,"));
    // Blow count 3 is the third value field of ",,105,125,", so 105.
    const CapacityLookup used = lookupbearingcapacity("粉质粘土", "3", spt);
    EXPECT_EQ(used.status, CapacityLookup::Status::Capacity);
    EXPECT_EQ(used.capacity, "105");
    EXPECT_EQ(penetrationRowOfSoil(spt, "中砂"), "中砂");
    EXPECT_EQ(penetrationRowOfSoil(spt, "粉土"), "");

    // The line "——以下为补充" has an empty soil; items appended after it must still be read.
    QString empirical = QStringLiteral("岩土名称——项目,数值\r\n粉土——稍密,120\r\n——以下为补充\r\n");
    ASSERT_TRUE(setEmpiricalItem(empirical, "粉土", "中密", "150"));
    EXPECT_TRUE(hasEmpiricalItem(empirical, "粉土", "中密"));
    EXPECT_EQ(empiricalItems(empirical, "粉土"), QList<EmpiricalItem>({{"稍密", "120"}, {"中密", "150"}}));

    // A lab table's line after such a row is found by neither reader: assigning to it is refused, not lost.
    const QString lab = QStringLiteral("\r\n表1,粘土,\r\n,,,\r\n表2,\r\n");
    QString text = lab;
    QString reason;
    EXPECT_FALSE(assignLabTable(text, "粉土", "表2", &reason));
    EXPECT_EQ(text, lab);
    EXPECT_TRUE(reason.contains("表2")) << reason.toStdString();
    // 表1 comes before the row of commas, so assigning to it still works.
    ASSERT_TRUE(assignLabTable(text, "粉土", "表1"));
    EXPECT_EQ(labTableOfSoil(text, "粉土").table, 1);
}

TEST(ParameterFiles, AreReadWithCrLfLineEndsAndWrittenWithOneFinalCrLf)
{
    TemporaryRoot root;
    ASSERT_TRUE(QDir().mkpath(root.file("Quorvane/计算参数表")));
    // A spreadsheet on this platform saves LF line ends.
    ASSERT_TRUE(textfile::write(root.file("Quorvane/计算参数表/bgczl.csv"), "标题\n黏性土,105,\r\n中砂,180,\n"));
    // Lone LF ends become CR LF, and the CR LF already there is kept as it is.
    EXPECT_EQ(readParameterFile(kSptCapacityTableFile), QStringLiteral("标题\r\n黏性土,105,\r\n中砂,180,\r\n"));

    QString error;
    // A missing file and an empty file both give no text; the first error names the file, the
    // second contains "空文件".
    EXPECT_FALSE(readParameterFile(kHeavyCapacityTableFile, &error));
    EXPECT_TRUE(error.contains("zeczl.csv"));
    ASSERT_TRUE(textfile::write(root.file("Quorvane/计算参数表/zeczl.csv"), ""));
    EXPECT_FALSE(readParameterFile(kHeavyCapacityTableFile, &error));
    EXPECT_TRUE(error.contains("空文件"));

    ASSERT_TRUE(writeAssignmentFile(kSptAssignmentFile, "岩土名称,承载力行名\r\n中砂,中砂,180,"));
    // Writing adds the one final CR LF the text lacked; textfile::encode gives the bytes expected
    // on disk.
    EXPECT_EQ(fileBytes(root.file("Quorvane/计算参数表/zbbgczl.csv")),
              textfile::encode("岩土名称,承载力行名\r\n中砂,中砂,180,\r\n"));
    // Written again from the text read back, the file keeps a single final CR LF.
    ASSERT_TRUE(writeAssignmentFile(kSptAssignmentFile, *readParameterFile(kSptAssignmentFile)));
    EXPECT_EQ(fileBytes(root.file("Quorvane/计算参数表/zbbgczl.csv")),
              textfile::encode("岩土名称,承载力行名\r\n中砂,中砂,180,\r\n"));
}

// An assignment file written onto a full disk: the write says why, naming the file, and the file keeps its bytes.
TEST(ParameterFiles, AnAssignmentFileThatCannotBeWrittenKeepsTheOldOne)
{
    TemporaryRoot root;
    ASSERT_TRUE(QDir().mkpath(root.file("Quorvane/计算参数表")));
    const QString path = root.file("Quorvane/计算参数表/zbbgczl.csv");
    ASSERT_TRUE(writeAssignmentFile(kSptAssignmentFile, "岩土名称,承载力行名\r\n中砂,中砂,180,"));
    const QByteArray before = fileBytes(path);
    QString error;
    bool written = true;
    {
        // FullDisk lasts only for this block, so the old file is read after it ends.
        FullDisk full;
        ASSERT_TRUE(full.active());
        written = writeAssignmentFile(kSptAssignmentFile, "岩土名称,承载力行名\r\n粗砂,粗砂,200,", &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件：") + path)) << error.toStdString();
    EXPECT_EQ(fileBytes(path), before);
}

// The shipped files are what tools/make_bearing_tables.py writes, and they read as the program expects: every
// assignment names a row the table holds with the row's values, every lab table has its line.
TEST(ShippedParameterFiles, AreAsGeneratedAndConsistent)
{
    QProcess generator;
    // Run with --check, waiting up to 60 seconds; a nonzero exit code fails the test and prints
    // the script's output.
    generator.start("python3", {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_bearing_tables.py"), "--check"});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardOutput().toStdString();

    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    std::map<QString, QString> text;
    // Every parameter file must read without error and end with CR LF.
    for (const QString& name : {kLabCapacityTablesFile, kSptCapacityTableFile, kHeavyCapacityTableFile,
                                kLabAssignmentFile, kSptAssignmentFile, kHeavyAssignmentFile, kEmpiricalValuesFile}) {
        QString error;
        const std::optional<QString> read = readParameterFile(name, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_TRUE(read->endsWith(crlf));
        text[name] = *read;
    }
    const QStringList tables = labTableNames(text[kLabCapacityTablesFile]);
    ASSERT_GE(tables.size(), 3);
    // Each lab table k needs at least one soil, and a line in the assignment file that starts,
    // after a CR LF, with its name and a comma.
    for (int k = 1; k <= int(tables.size()); ++k) {
        EXPECT_EQ(labTableSoils(text[kLabAssignmentFile], k).isEmpty(), false) << k;
        EXPECT_TRUE(text[kLabAssignmentFile].contains(crlf + tables[k - 1] + ","));
    }
    EXPECT_EQ(labTableOfSoil(text[kLabAssignmentFile], "粉质黏土").table, 1);
    EXPECT_EQ(labTableOfSoil(text[kLabAssignmentFile], "粉土").table, 2);
    EXPECT_EQ(labTableOfSoil(text[kLabAssignmentFile], "淤泥质粉质黏土").table, 3);

    for (const auto& [tableFile, assignmentFile] :
         {std::pair{kSptCapacityTableFile, kSptAssignmentFile}, std::pair{kHeavyCapacityTableFile, kHeavyAssignmentFile}}) {
        const QStringList rows = penetrationRowNames(text[tableFile]);
        EXPECT_GE(rows.size(), 2);
        // mid(1) drops the heading line.
        const QStringList lines = text[assignmentFile].split(crlf).mid(1);
        // The heading must run to at least index 9 before its first CR LF.
        EXPECT_GE(text[assignmentFile].indexOf(crlf), 9);
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            const QString soil = line.section(',', 0, 0);
            const QString row = penetrationRowOfSoil(text[assignmentFile], soil);
            EXPECT_TRUE(rows.contains(row)) << soil.toStdString();
            // Cutting the soil and its comma leaves "row,values", which must equal the table's
            // whole line for that row.
            EXPECT_EQ(line.mid(soil.size() + 1), penetrationRow(text[tableFile], row)) << soil.toStdString();
        }
    }
}

} // namespace

} // namespace bearingparameterstest
