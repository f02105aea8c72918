/*
 * Tests the borehole index. entryFromRecord takes the six indexed values from one record's lines
 * and says whether the record reached its end. fill builds the index and the five AppState
 * collections from a project document and reports duplicate and incomplete records. replace, add
 * and clear change entries afterwards. Lookups ignore letter case, while the stored number keeps
 * its record's spelling. The helpers build records through BoreholeBlock::lines and wrap them in
 * project text, so fill sees them through ProjectDocument::fromText.
 */
#include "record/boreholeblock.h"
#include "project/boreholeindex.h"
#include "project/projectdocument.h"
#include "core/appstate.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace boreholeindextest {

using namespace project;
using namespace record;

namespace {

// Builds one record through BoreholeBlock, so cut cases slice the real layout and not a
// hand-written one. Only the number, X, log scale and depth list vary; Y and elevation are fixed.
QStringList recordLines(const QString& number, const QString& x, const QString& scale, const QStringList& depths)
{
    BoreholeBlock b;
    b.number = number;
    b.header[BoreholeBlock::CollarX] = x;
    b.header[BoreholeBlock::CollarY] = QStringLiteral("5120.30");
    b.header[BoreholeBlock::CollarElevation] = QStringLiteral("35.86");
    b.header[BoreholeBlock::LogScale] = scale;
    b.depths = depths;
    return b.lines();
}

// Puts the records after a fixed head of other block marks and before a closing **end. Lines are
// joined with CRLF and the text ends in CRLF, so every record line, the last one included, is a
// whole line for fromText.
ProjectDocument projectOf(const QList<QStringList>& records)
{
    QStringList lines = {"**gcgk", "name", "**zzt", "---zzt", "---zzt", "**pmt", "---pmt"};
    for (const QStringList& r : records)
        lines += r;
    lines << QStringLiteral("**end");
    return ProjectDocument::fromText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

TEST(BoreholeIndexFromRecord, TakesTheLinesTheIndexUses)
{
    using E = BoreholeIndex::Entry;
    // entry is what entryFromRecord must return; complete says whether the record is expected to
    // reach its end.
    struct Case {
        const char* what;
        QStringList lines;
        E entry;
        bool complete;
    };
    const QStringList whole = recordLines(QStringLiteral("ZK1"), QStringLiteral(" 3250.12"), QStringLiteral("200"),
                                     {"0.00", "1.20", "28.50"});
    // A single depth: the indexed depth is that one value, 0.00.
    QStringList oneDepth = recordLines(QStringLiteral("ZK2"), QStringLiteral("1"), QStringLiteral("100"), {"0.00"});
    // The cut cases are prefixes of the whole record. Twenty lines reach into the depth list, so
    // the depth is the last one read, 1.20, not 28.50. Six lines stop in the header, leaving
    // elevation, scale and depth empty. One line gives only the number. X keeps its leading blank,
    // so values are taken untrimmed.
    const std::vector<Case> cases = {
        {"values as they stand, depth the last of ---1", whole,
         {"ZK1", " 3250.12", "5120.30", "35.86", "200", "28.50"}, true},
        {"one depth", oneDepth, {"ZK2", "1", "5120.30", "35.86", "100", "0.00"}, true},
        {"cut inside the depth list", whole.mid(0, 20), {"ZK1", " 3250.12", "5120.30", "35.86", "200", "1.20"},
         false},
        {"cut in the header", whole.mid(0, 6), {"ZK1", " 3250.12", "5120.30", "", "", ""}, false},
        {"only the head", whole.mid(0, 1), {"ZK1", "", "", "", "", ""}, false},
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected flag, so the check below fails unless
        // entryFromRecord writes it.
        bool complete = !c.complete;
        EXPECT_EQ(BoreholeIndex::entryFromRecord(c.lines, &complete), c.entry) << c.what;
        EXPECT_EQ(complete, c.complete) << c.what;
    }
}

TEST(BoreholeIndexFill, FindsNumbersWithoutRegardToLetterCase)
{
    AppState state;
    BoreholeIndex index(state);
    const BoreholeIndex::Report report = index.fill(projectOf(
        {recordLines("ZK1", "3250.12", "200", {"0", "28.5"}), recordLines("ZK2", "3250.05", "100", {"0", "20"})}));
    // A default Report: no duplicates and nothing incomplete.
    EXPECT_EQ(report, BoreholeIndex::Report{});
    // Keys are given in other letter cases than the records use; the lookups still find them.
    EXPECT_EQ(state.xcollection.text(QStringLiteral("zk1")), QStringLiteral("3250.12"));
    EXPECT_EQ(state.bcollection.text(QStringLiteral("Zk1")), QStringLiteral("200"));
    EXPECT_EQ(state.scollection.text(QStringLiteral("zk2")), QStringLiteral("20"));
    ASSERT_TRUE(index.entry(QStringLiteral("zk1")));
    // Found through a lower-case key, the entry still carries the record's spelling.
    EXPECT_EQ(index.entry(QStringLiteral("zk1"))->number, QStringLiteral("ZK1"));
    EXPECT_EQ(index.numbers(), (QStringList{"ZK1", "ZK2"}));
}

TEST(BoreholeIndexFill, ReportsADuplicateAndIndexesEveryLaterRecord)
{
    AppState state;
    BoreholeIndex index(state);
    const BoreholeIndex::Report report = index.fill(projectOf({recordLines("ZK1", "1", "100", {"0", "10"}),
                                                             recordLines("zk1", "2", "100", {"0", "12"}),
                                                             recordLines("ZK2", "3", "100", {"0", "14"})}));
    // The duplicate is reported as the later record spells it, zk1, not as the first record does.
    EXPECT_EQ(report.duplicates, QStringList{QStringLiteral("zk1")});
    // The first record's values hold; the boreholes after the duplicate are indexed all the same.
    EXPECT_EQ(state.xcollection.text(QStringLiteral("ZK1")), QStringLiteral("1"));
    EXPECT_EQ(state.scollection.text(QStringLiteral("ZK2")), QStringLiteral("14"));
    // Each of the five collections holds two keys, so the duplicate added nothing anywhere.
    for (const KeyedTexts* c : {&state.xcollection, &state.ycollection, &state.gcollection, &state.bcollection,
                                &state.scollection})
        EXPECT_EQ(c->size(), 2);
}

TEST(BoreholeIndexFill, IndexesARecordCutShortAndReportsIt)
{
    AppState state;
    BoreholeIndex index(state);
    QStringList cut = recordLines("ZK2", "3", "100", {"0", "14"});
    // Fifteen lines keep the header but no depth. The record is still indexed, with an empty
    // depth, and reported as incomplete.
    cut = cut.mid(0, 15);
    const BoreholeIndex::Report report = index.fill(projectOf({recordLines("ZK1", "1", "100", {"0", "10"}), cut}));
    EXPECT_EQ(report.incomplete, QStringList{QStringLiteral("ZK2")});
    EXPECT_TRUE(index.contains(QStringLiteral("ZK2")));
    EXPECT_EQ(state.scollection.text(QStringLiteral("ZK2")), QString());
}

TEST(BoreholeIndexUpdate, ReplacesOneBoreholesEntriesAndLeavesOthers)
{
    AppState state;
    BoreholeIndex index(state);
    index.fill(projectOf({recordLines("ZK1", "1", "100", {"0", "10"}), recordLines("ZK2", "2", "100", {"0", "12"})}));
    // The lower-case number finds ZK1 and overwrites all its values; the entry then takes the
    // spelling given here.
    index.replace({QStringLiteral("zk1"), "11", "22", "0", "100", "15.5"});
    EXPECT_EQ(index.entry(QStringLiteral("ZK1")), (BoreholeIndex::Entry{"zk1", "11", "22", "0", "100", "15.5"}));
    EXPECT_EQ(state.xcollection.text(QStringLiteral("ZK2")), QStringLiteral("2"));
    // A number without entries simply gets them.
    index.replace({QStringLiteral("ZK3"), "5", "6", "7", "200", "30"});
    EXPECT_EQ(state.bcollection.text(QStringLiteral("zk3")), QStringLiteral("200"));
    // add refuses a number already present in any letter case.
    EXPECT_FALSE(index.add({QStringLiteral("Zk3"), "", "", "", "", ""}));
    index.clear();
    // clear empties the AppState collections as well as the index.
    EXPECT_TRUE(state.scollection.isEmpty());
    EXPECT_FALSE(index.contains(QStringLiteral("ZK1")));
}

} // namespace boreholeindextest
