// The list of attached figures and tables, typed into the shipped report template.

#include "report/attachmentlist.h"

#include "platform/office/worddocument.h"
#include "project/projectdocument.h"
#include "tests/report/reportfixtures.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace attachmentlisttest {

using namespace project;
using namespace report;

using reporttest::tableHolding;

namespace {

// A project text with the given figure numbers, `sections` sections and `sheets` log sheets.
QString projectWith(int sections, int sheets, const QString& plan = QStringLiteral("图1"),
                    const QString& section = QStringLiteral("图3-1～图3-3"), const QString& logs = QStringLiteral("图2"))
{
    // The project text opens with a "**gcgk" block of 27 fields; fields 14, 15 and 16 carry the
    // plan, section and log figure numbers, and the rest are filler "值N".
    QStringList lines = {QStringLiteral("**gcgk")};
    // The plan number is padded with spaces, yet the rows expect "图1" and the blank case expects
    // an empty cell, so those spaces never reach a figure cell.
    for (int field = 1; field <= 27; ++field)
        lines << (field == 14 ? QStringLiteral("  ") + plan + QStringLiteral(" ")
                  : field == 15 ? section
                  : field == 16 ? logs
                                : QStringLiteral("值%1").arg(field));
    lines << QStringLiteral("**zzt") << QStringLiteral("---zzt");
    // Each log sheet adds a borehole name and a "---zzt" line, so `sheets` becomes the log row's
    // sheet count: 4 gives "4".
    for (int s = 1; s <= sheets; ++s)
        lines << QStringLiteral("ZK%1").arg(s) << QStringLiteral("---zzt");
    lines << QStringLiteral("**pmt") << QStringLiteral("---pmt");
    // Each section is one record of nine values closed by "---pmt", and the number of records
    // becomes the section row's sheet count: 3 gives "3".
    for (int s = 1; s <= sections; ++s)
        lines << QString::number(s) << "500" << "100" << "ZK1" << "0" << "10.50" << "ZK2" << "20.00" << "10.80"
              << QStringLiteral("---pmt");
    lines << QStringLiteral("**end") << QString();
    return lines.join(QStringLiteral("\r\n"));
}

// Flattened to strings so a whole list compares in one EXPECT_EQ.
QList<QStringList> rowsOf(const QList<AttachmentRow>& rows)
{
    QList<QStringList> out;
    for (const AttachmentRow& r : rows)
        out << QStringList{QString::number(r.number), r.title, r.figure, QString::number(r.sheets)};
    return out;
}

} // namespace

TEST(AttachmentList, RowsFollowWhatTheProjectAndTheReportHave)
{
    // The plan row always comes first with one sheet; section and log rows appear only for a
    // nonzero count, and the lab and water rows follow with no figure and one sheet.
    const struct {
        int sections;
        int sheets;
        bool lab;
        bool water;
        QList<QStringList> rows;
    } cases[] = {
        {3, 4, true, false,
         {{"1", "钻孔平面布置图", "图1", "1"}, {"2", "工程地质剖面图", "图3-1～图3-3", "3"}, {"3", "钻孔柱状图", "图2", "4"},
          {"4", "土工试验成果汇总表", "", "1"}}},
        {0, 0, true, true,
         {{"1", "钻孔平面布置图", "图1", "1"}, {"2", "土工试验成果汇总表", "", "1"}, {"3", "水质分析成果表", "", "1"}}},
        {0, 2, false, true,
         {{"1", "钻孔平面布置图", "图1", "1"}, {"2", "钻孔柱状图", "图2", "2"}, {"3", "水质分析成果表", "", "1"}}},
        {1, 0, false, false, {{"1", "钻孔平面布置图", "图1", "1"}, {"2", "工程地质剖面图", "图3-1～图3-3", "1"}}},
    };
    for (const auto& c : cases) {
        const QList<AttachmentRow> rows =
            attachmentrows(ProjectDocument::fromText(projectWith(c.sections, c.sheets)), c.lab, c.water);
        // attachmentnumber gives a row's number, or 0 when the row is absent; the lab row follows
        // the plan row and any section and log rows, so 3 sections and 4 sheets give 1 + 1 + 2 =
        // 4.
        EXPECT_EQ(rowsOf(rows), c.rows) << c.sections << " " << c.sheets << " " << c.lab << " " << c.water;
        // The lab sentence cites the lab results by the list's number.
        EXPECT_EQ(attachmentnumber(rows, QStringLiteral("土工试验成果汇总表")), c.lab ? (c.sections > 0) + (c.sheets > 0) + 2 : 0);
    }
    // Empty figure numbers leave their cells empty.
    const QList<AttachmentRow> blank = attachmentrows(ProjectDocument::fromText(projectWith(1, 1, "", "", "")), false, false);
    // One section and one sheet, with lab and water off, give the plan, section and log rows.
    ASSERT_EQ(blank.size(), 3);
    for (const AttachmentRow& r : blank)
        EXPECT_TRUE(r.figure.isEmpty());
}

TEST(AttachmentList, TypedIntoTheReportTemplate)
{
    office::WordDocument document(reporttest::reportTemplate());
    document.goToBookmark(QStringLiteral("附图目录"));
    writeattachmentlist(document, attachmentrows(ProjectDocument::fromText(projectWith(3, 4)), true, false));
    // The table is found by a header cell; a negative index means no table holds it.
    const int table = tableHolding(document, QStringLiteral("图表名称"));
    ASSERT_GE(table, 0);
    EXPECT_EQ(document.tableTexts(table),
              (QList<QStringList>{{"序号", "图表名称", "图表编号", "张数"},
                                  {"1", "钻孔平面布置图", "图1", "1"},
                                  {"2", "工程地质剖面图", "图3-1～图3-3", "3"},
                                  {"3", "钻孔柱状图", "图2", "4"},
                                  {"4", "土工试验成果汇总表", "", "1"}}));
}

} // namespace attachmentlisttest
