/*
 * Checks collectworkloadsummary. It walks every borehole record of a project text through
 * LayerWalk and totals the field work into a WorkloadSummary, whose items() gives fifteen text
 * cells. The first test builds two boreholes with dates, types, samples and tests, then checks
 * every cell, an empty project and the water sample cell a writer may set. The second writes the
 * records line by line with hand-edited lists. It checks that counts follow the lines each list
 * holds, even when the record reader rejects a record.
 */
#include "labstats/workloadtable.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace workloadtabletest {

using namespace labstats;
using namespace record;

using layerdata::LayerWalk;

TEST(WorkloadSummary, TotalsTheFieldWork)
{
    BoreholeBlock a = testBorehole("ZK1", {{"12.5", "1", "粘土"}}, {{"1", "1.0", "1.2"}, {"2", "2.0", "2.2"}});
    a.header[BoreholeBlock::BoreholeType] = " 1 ";
    a.header[BoreholeBlock::StartYear] = "2024";
    a.header[BoreholeBlock::StartMonth] = "3";
    a.header[BoreholeBlock::StartDay] = "15";
    a.header[BoreholeBlock::EndYear] = "2024";
    a.header[BoreholeBlock::EndMonth] = "3";
    a.header[BoreholeBlock::EndDay] = "16";
    a.sptTests.append({"12", "3.0", "3.3", "", "12"});
    a.heavyTests.append({"8,9,10", "3.5", "2.0", "", ""});
    BoreholeBlock b = testBorehole("ZK2", {{"7.25", "1", "粘土"}}, {{"3", "1.0", "1.2"}});
    b.header[BoreholeBlock::BoreholeType] = "01";
    b.header[BoreholeBlock::StartYear] = "2024";
    b.header[BoreholeBlock::StartMonth] = "2";
    b.header[BoreholeBlock::StartDay] = "29";
    b.header[BoreholeBlock::EndYear] = "2024";
    b.header[BoreholeBlock::EndMonth] = "4";
    b.header[BoreholeBlock::EndDay] = "1";
    b.rockSamples.append({"R1", "7.0", "7.2"});
    b.heavyTests.append({"5", "4.0", "4.0", "", ""});

    // Expected cells: the earliest start is ZK2's 2024-2-29 and the latest end is ZK2's 2024-4-1.
    // Cells 6 and 7 read 1 and 1 for the type fields " 1 " and "01". The depth is 12.5 + 7.25 =
    // 19.75, with three undisturbed samples, no disturbed sample ("—"), one rock sample, water
    // unknown ("") and one SPT test. The 重Ⅱ length is 1.50, from 3.5 to 2.0, plus nothing from 4.0
    // to 4.0.
    const WorkloadSummary summary = collectworkloadsummary(LayerWalk(testProjectText({a, b})));
    EXPECT_EQ(summary.items(), (QStringList{"2024", "2", "29", "2024", "4", "1", "1", "1", "19.75", "3", "—", "1", "",
                                            "1", "1.50"}));

    const WorkloadSummary empty = collectworkloadsummary(LayerWalk(testProjectText({})));
    const QStringList items = empty.items();
    ASSERT_EQ(items.size(), 15);
    // With no borehole, counts read "—" but the total depth reads "0.00", and the water cell stays
    // empty.
    EXPECT_EQ(items.mid(6), (QStringList{"—", "—", "0.00", "—", "—", "—", "", "—", "—"}));

    // The water samples, which no record lists, show when a writer knows them: a count, or "—" for none.
    const struct {
        std::optional<int> water;
        const char* cell;
    } waterCases[] = {{std::nullopt, ""}, {0, "—"}, {1, "1"}};
    for (const auto& c : waterCases) {
        // Each water case starts from a copy of the same summary, so only cell 12 can differ.
        WorkloadSummary told = summary;
        told.waterSamples = c.water;
        EXPECT_EQ(told.items()[12], QString::fromUtf8(c.cell)) << c.cell;
    }
}

TEST(WorkloadSummary, HandEditedListsCountByTheirLines)
{
    // Two like boreholes, each with two undisturbed samples, a disturbed one, two SPT tests, a 重Ⅱ test from 3.5 to
    // 2.0 and a rock sample; each case edits both records the same way.
    BoreholeBlock borehole = testBorehole("ZK1", {{"12.5", "1", "粘土"}}, {{"1", "1.0", "1.2"}, {"2", "2.0", "2.2"}});
    borehole.disturbedSamples.append({"D1", "3.0", "3.2"});
    borehole.sptTests.append({"12", "3.0", "3.3", "", "12"});
    borehole.sptTests.append({"15", "5.0", "5.3", "", "15"});
    borehole.heavyTests.append({"8", "3.5", "2.0", "", ""});
    borehole.rockSamples.append({"R1", "7.0", "7.2"});

    // The lines of list `m` (after its marker), for an edit to remove from.
    const auto listLine = [](const QStringList& lines, int m, int k) {
        // The index is the marker's line plus one plus k; remove() then drops lines counted from
        // that point within the list.
        return lines.indexOf(BoreholeBlock::listMarker(m)) + 1 + k;
    };
    const auto padMarker = [](QStringList& lines, int m) {
        lines[lines.indexOf(BoreholeBlock::listMarker(m))] = QStringLiteral("  ") + BoreholeBlock::listMarker(m) + u' ';
    };
    const struct {
        const char* name;
        std::function<void(QStringList&)> edit;
        bool readable; // whether the record reader still takes the record
        QStringList counts; // undisturbed, disturbed, rock, (empty), SPT, 重Ⅱ length
    } cases[] = {
        {"lists as written count their entries", [](QStringList&) {}, true, {"4", "2", "2", "", "4", "3.00"}},
        {"a sample list cut to four lines counts one sample",
         [&](QStringList& l) { l.remove(listLine(l, 9, 4), 2); }, true, {"2", "2", "2", "", "4", "3.00"}},
        {"a sample list of five lines counts two", [&](QStringList& l) { l.remove(listLine(l, 9, 5)); }, true,
         {"4", "2", "2", "", "4", "3.00"}},
        {"a disturbed sample of one line counts none", [&](QStringList& l) { l.remove(listLine(l, 10, 1), 2); }, true,
         {"4", "—", "2", "", "4", "3.00"}},
        {"an SPT list of seven lines counts one test", [&](QStringList& l) { l.remove(listLine(l, 11, 7), 3); }, true,
         {"4", "2", "2", "", "2", "3.00"}},
        {"an SPT list of eight lines counts two", [&](QStringList& l) { l.remove(listLine(l, 11, 8), 2); }, true,
         {"4", "2", "2", "", "4", "3.00"}},
        {"markers with blanks around them still end their lists",
         [&](QStringList& l) {
             for (int m = 10; m <= 14; ++m)
                 padMarker(l, m);
         },
         false, {"4", "2", "2", "", "4", "3.00"}},
        {"a record without its series counts its rock samples to its end",
         [&](QStringList& l) { l = l.mid(0, l.indexOf(BoreholeBlock::listMarker(14))); }, true,
         {"4", "2", "2", "", "4", "3.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = testProjectText({});
        // The closing "**end" line is cut off, so the edited records go before a fresh end line
        // written after them.
        text.chop(QStringLiteral("**end").size() + crlf.size());
        for (const char* number : {"ZK1", "ZK2"}) {
            // The same block is written twice under two numbers, so every per-record count
            // doubles. For example, two undisturbed samples each show as "4".
            borehole.number = QString::fromLatin1(number);
            QStringList lines = borehole.lines();
            c.edit(lines);
            text += lines.join(crlf) + crlf;
        }
        text += QStringLiteral("**end") + crlf;
        const LayerWalk walk(text);
        // Padded markers make the record reader reject both records, yet the walk still totals
        // them with the same counts.
        EXPECT_EQ(walk.unreadableRecords().isEmpty(), c.readable);
        const QStringList items = collectworkloadsummary(walk).items();
        ASSERT_EQ(items.size(), 15);
        // Every borehole counts, and its hole depth, whatever its lists hold.
        EXPECT_EQ(items.mid(6, 3), (QStringList{"—", "2", "25.00"}));
        EXPECT_EQ(items.mid(9), c.counts);
    }
}

} // namespace workloadtabletest
