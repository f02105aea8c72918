// The borehole commit on documents built from the shipped templates: the record it writes, the values it refuses
// (message, flags and the selection left on the bad value), the corrected blow counts and the penetration series.

#include "entry/boreholecommit.h"
#include "record/documentlines.h"
#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "tables/rodcorrection.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scriptedservices.h"
#include "testsupport/testsupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace boreholecommittest {

using namespace entry;
using namespace record;

namespace {


// Depths 0 / 1.2 / 3.4, an empty collar elevation and a log scale of "0", as typed into a loaded borehole.
BoreholeBlock twoLayers()
{
    BoreholeBlock b;
    b.number = QStringLiteral(" ZK1 ");
    b.header[BoreholeBlock::CollarX] = QStringLiteral("1000.5");
    b.header[BoreholeBlock::CollarY] = QStringLiteral("2000.5");
    b.header[BoreholeBlock::LogScale] = QStringLiteral("0");
    b.header[BoreholeBlock::GroundwaterDepth] = QStringLiteral("3.0");
    b.depths = {QStringLiteral("0"), QStringLiteral("1.2"), QStringLiteral("3.4")};
    for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
        b.layers[f] = QStringList{QStringLiteral("a%1").arg(f), QStringLiteral("b%1").arg(f)};
    b.layers[BoreholeBlock::LayerNumber] = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    return b;
}

class BoreholeCommit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        tables.loadTextCopies();
        state.gcmc = QStringLiteral("某某工程");
        ws.state = &state;
        ws.surface = &surface;
        ws.services = &services;
        ws.correctionTables = &tables;
        ws.settings = &settings;
    }

    bool fill(const BoreholeBlock& block)
    {
        return testdoc::fillLoaderTemplate(editor, block);
    }

    // The commit as the dispatcher calls it; the record it gives back is kept for the checks.
    bool commit()
    {
        committed = commitborehole(ws);
        return committed.has_value();
    }
    QString committedText() const { return committed.value_or(QString()); }

    QStringList record() const
    {
        QStringList lines = committedText().split(crlf);
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The lines of record list "---m", up to the next marker.
    QStringList list(int m) const
    {
        const QStringList lines = record();
        const qsizetype at = lines.indexOf(BoreholeBlock::listMarker(m));
        if (at < 0)
            return {QStringLiteral("<no list>")};
        qsizetype end = at + 1;
        while (end < lines.size() && !lines[end].startsWith(QStringLiteral("---")))
            ++end;
        return lines.mid(at + 1, end - at - 1);
    }

    int line(const QString& prefix, int nth = 0) const { return testdoc::lineOf(editor, prefix, nth); }
    void setLine(int index, const QString& text) { testdoc::setLineText(editor, index, text); }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    tables::RodCorrectionTables tables;
    settings::SettingsRecord settings;
    AppState state;
    RecordingSurface surface;
    ScriptedServices services;
    RichTextBox& editor = surface.RichTextBox1;
    Workspace ws;
    std::optional<QString> committed;
};

} // namespace

TEST_F(BoreholeCommit, WritesTheRecordOfALoadedBorehole)
{
    ASSERT_TRUE(fill(twoLayers()));
    ASSERT_TRUE(commit());

    // Committed: the editor is left hidden for the caller to show, the record given back.
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const QStringList r = record();
    ASSERT_GE(r.size(), 17);
    EXPECT_EQ(r[0], QStringLiteral("**ZK1"));
    EXPECT_EQ(r[1], QStringLiteral("---0"));
    EXPECT_EQ(r[2], QStringLiteral("某某工程"));
    EXPECT_EQ(r[3], QStringLiteral("ZK1"));
    EXPECT_EQ(r[4], QStringLiteral("1000.5"));
    EXPECT_EQ(r[6], QStringLiteral("0"));   // empty elevation
    EXPECT_EQ(r[13], QStringLiteral("100")); // log scale "0"
    EXPECT_EQ(list(1), (QStringList{"0", "1.2", "3.4"}));
    for (int m = 2; m <= 8; ++m)
        EXPECT_EQ(list(m).size(), 2) << m;
    EXPECT_EQ(list(2), (QStringList{"a0", "b0"}));
    EXPECT_EQ(list(3), (QStringList{"1", "2"}));
    for (int m = 9; m <= 14; ++m)
        EXPECT_TRUE(list(m).isEmpty()) << m;
    EXPECT_EQ(list(15), QStringList{QString()});
    EXPECT_EQ(r.last(), QStringLiteral("---16"));
    EXPECT_TRUE(committedText().endsWith(QStringLiteral("---16\r\n")));

    // The editor is left hidden for the caller, the curve-scale value line selected, the progress bar at 0.
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.selStart(), editor.text().indexOf(BoreholeDocument::curveScaleLabel()) + 17);
    EXPECT_EQ(surface.progressValue, 0);
    EXPECT_EQ(surface.progressMaximum, 150);
}

TEST_F(BoreholeCommit, ReadsBackTheRecordItWasLoadedFrom)
{
    BoreholeBlock b = twoLayers();
    b.number = QStringLiteral("ZK7");
    b.header[BoreholeBlock::CollarElevation] = QStringLiteral("102.35");
    b.header[BoreholeBlock::LogScale] = QStringLiteral("200");
    b.header[BoreholeBlock::BoreholeType] = QStringLiteral(" 技术孔 ");
    b.layers[BoreholeBlock::LayerNumber] = QStringList{QString(), QStringLiteral("3.1")};
    b.undisturbedSamples = {{"ZK7-1", "1.00", "1.20"}, {"ZK7-2", "", ""}};
    b.disturbedSamples = {{"ZK7-3", "2.00", "2.20"}};
    b.rockSamples = {{"R1", "3.00", "3.10"}};
    b.sptTests = {{"12", "1.50", "1.80", "", ""}, {"15", "2.50", "2.80", "12.0", ""}};
    b.heavyTests = {{"8", "3.00", "3.10", "", ""}};
    b.series = {{"重型", "10", "10", "1.00", {"5", "", "7"}}, {"轻型", "10", "30", "2.00", {"9"}}};
    b.curveScale = QStringLiteral("10");
    ASSERT_TRUE(fill(b));
    ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();

    const std::optional<BoreholeBlock> read = BoreholeBlock::fromText(committedText());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->number, b.number);
    EXPECT_EQ(read->header, b.header);
    EXPECT_EQ(read->depths, b.depths);
    EXPECT_EQ(read->layers, b.layers);
    EXPECT_EQ(read->undisturbedSamples, b.undisturbedSamples);
    EXPECT_EQ(read->disturbedSamples, b.disturbedSamples);
    EXPECT_EQ(read->rockSamples, b.rockSamples);
    ASSERT_EQ(read->sptTests.size(), 2);
    EXPECT_EQ(read->sptTests[1].rodLength, QStringLiteral("12.0"));
    ASSERT_EQ(read->heavyTests.size(), 1);
    EXPECT_EQ(read->series, b.series);
    EXPECT_EQ(read->curveScale, b.curveScale);
}

// Each row spoils one value of a good document; the commit refuses it with its message, the bad value selected.
TEST_F(BoreholeCommit, RefusesABadValueWithItsMessageAndLeavesItSelected)
{
    struct Case {
        const char* name;
        std::function<void(BoreholeBlock&)> spoil;
        QString message;
        QString selected;
    };
    const std::vector<Case> cases = {
        {"depth not a number", [](BoreholeBlock& b) { b.depths[1] = "abc"; },
         "分层孔深——“abc”不是数字，必须输有效的数字值，请予更改！", "abc"},
        // Typed as a number, the water depth must read as one: the report's water-level range takes numbers only.
        {"groundwater depth with a decimal comma",
         [](BoreholeBlock& b) { b.header[BoreholeBlock::GroundwaterDepth] = "1,50"; },
         "水位埋深——“1,50”不是数字，必须输有效的数字值，请予更改！", "1,50"},
        {"groundwater depth in full-width digits",
         [](BoreholeBlock& b) { b.header[BoreholeBlock::GroundwaterDepth] = "１．５０"; },
         "水位埋深——“１．５０”不是数字，必须输有效的数字值，请予更改！", "１．５０"},
        {"groundwater depth with its unit", [](BoreholeBlock& b) { b.header[BoreholeBlock::GroundwaterDepth] = "1.5m"; },
         "水位埋深——“1.5m”不是数字，必须输有效的数字值，请予更改！", "1.5m"},
        {"equal depths", [](BoreholeBlock& b) { b.depths[2] = "1.20"; },
         "分层孔深“1.20”必须大于上一岩土层，请予更改！", "1.20"},
        {"first depth -1", [](BoreholeBlock& b) { b.depths[0] = "-1"; },
         "分层孔深“-1”必须大于上一岩土层，请予更改！", "-1"},
        {"layer number 3a", [](BoreholeBlock& b) { b.layers[BoreholeBlock::LayerNumber][1] = "3a"; },
         "分层号——“3a”不是数字，必须输入数字值，夹层则加小数点，如3.1,请予更改！", "3a"},
        {"undisturbed depth x", [](BoreholeBlock& b) { b.undisturbedSamples = {{"Y1", "x", "1.2"}}; },
         "原状样取样位置——“x”不是数字，必须输入数字值,请予更改！", "x"},
        {"disturbed depth 2 x", [](BoreholeBlock& b) { b.disturbedSamples = {{"D1", "1", "1.2m"}}; },
         "扰动样取样位置——“1.2m”不是数字，必须输入数字值,请予更改！", "1.2m"},
        {"rock depth", [](BoreholeBlock& b) { b.rockSamples = {{"R1", "深", ""}}; },
         "岩样取样位置——“深”不是数字，必须输入数字值,请予更改！", "深"},
        {"SPT depth", [](BoreholeBlock& b) { b.sptTests = {{"7", "2.5?", "", "", ""}}; },
         "标贯测试位置——“2.5?”不是数字，必须输入数字值,请予更改！", "2.5?"},
        {"重Ⅱ depth", [](BoreholeBlock& b) { b.heavyTests = {{"7", "", "三米", "", ""}}; },
         "重（Ⅱ）测试位置——“三米”不是数字，必须输入数字值,请予更改！", "三米"},
        // Below the hole's bottom (3.4 m) a sample or test would be counted in the bottom layer of every table.
        {"undisturbed sample below the bottom", [](BoreholeBlock& b) { b.undisturbedSamples = {{"Y1", "12.00", "12.20"}}; },
         "原状样取样位置——“12.00”超过孔深3.4m，请予更改！", "12.00"},
        {"disturbed sample ending below the bottom",
         [](BoreholeBlock& b) { b.disturbedSamples = {{"D1", "3.20", " 3.50"}}; },
         "扰动样取样位置——“3.50”超过孔深3.4m，请予更改！", " 3.50"},
        {"rock sample below the bottom", [](BoreholeBlock& b) { b.rockSamples = {{"R1", "3.41", "3.60"}}; },
         "岩样取样位置——“3.41”超过孔深3.4m，请予更改！", "3.41"},
        {"SPT below the bottom", [](BoreholeBlock& b) { b.sptTests = {{"7", "20.00", "20.30", "", ""}}; },
         "标贯测试位置——“20.00”超过孔深3.4m，请予更改！", "20.00"},
        {"重Ⅱ below the bottom", [](BoreholeBlock& b) { b.heavyTests = {{"7", "3.30", "3.45", "", ""}}; },
         "重（Ⅱ）测试位置——“3.45”超过孔深3.4m，请予更改！", "3.45"},
        // A blow count of a series is a number: the curve and the penetration tables would count a word as 0.
        {"blow count a word", [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "1.00", {"5", "", "K8"}}}; },
         "连续动探阵击击数——孔深1.20m处的“K8”不是数字，击数必须输入数字值，请予更改！", "K8"},
        {"blow count with a unit", [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "1.00", {"5击"}}}; },
         "连续动探阵击击数——孔深1.00m处的“5击”不是数字，击数必须输入数字值，请予更改！", "5击"},
        // The readings are drawn and given to layers from the start depth down, each to the depth under it.
        {"series' start depth a word", [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "abc", {"5"}}}; },
         "连续动探起始孔深——“abc”不是数字，必须输入数字值，请予更改！", "abc"},
        {"series' start depth with its unit", [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "2.0m", {"5"}}}; },
         "连续动探起始孔深——“2.0m”不是数字，必须输入数字值，请予更改！", "2.0m"},
        {"series' start depth negative", [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "-1.00", {"5"}}}; },
         "连续动探起始孔深——“-1.00”不能为负数，请予更改！", "-1.00"},
        // Read as 0.00 m, where nothing may have been measured.
        {"series' start depth blank", [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", " ", {"5"}}}; },
         "连续动探起始孔深——未输入，有击数的连续动探必须输入起始孔深，请予更改！", " "},
        // The depths would run upwards, or in 10 cm steps whatever was typed.
        {"series' penetration negative", [](BoreholeBlock& b) { b.series = {{"重型", "10", "-10", "1.00", {"5"}}}; },
         "连续动探阵击贯入量——“-10”不是正数，必须输入大于0的数字值，请予更改！", "-10"},
        {"series' penetration a word", [](BoreholeBlock& b) { b.series = {{"重型", "10", "abc", "1.00", {"5"}}}; },
         "连续动探阵击贯入量——“abc”不是正数，必须输入大于0的数字值，请予更改！", "abc"},
        {"series starting below the bottom",
         [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "20.00", {"5", "6"}}}; },
         "连续动探起始孔深——“20.00”超过孔深3.4m，请予更改！", "20.00"},
        {"series running below the bottom",
         [](BoreholeBlock& b) { b.series = {{"重型", "10", "10", "3.20", {"5", "6", "", "7"}}}; },
         "连续动探阵击击数——孔深3.50m至3.60m的“7”超过孔深3.4m，请予更改！", "7"},
        {"the second series running below the bottom",
         [](BoreholeBlock& b) {
             b.series = {{"重型", "10", "10", "1.00", {"5"}}, {"轻型", "10", "30", "3.00", {"9", "8"}}};
         },
         "连续动探阵击击数——孔深3.30m至3.60m的“8”超过孔深3.4m，请予更改！", "8"},
        {"lithology equal to a marker", [](BoreholeBlock& b) { b.layers[BoreholeBlock::Lithology][0] = "---5"; },
         "岩性描述——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！", "---5"},
        {"header value beginning with **", [](BoreholeBlock& b) { b.header[BoreholeBlock::EndDay] = "**9"; },
         "终孔日期——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！", "**9"},
        {"SPT blows closing the sections", [](BoreholeBlock& b) { b.sptTests = {{"---pmt", "1", "", "", ""}}; },
         "标贯测试——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！", "---pmt"},
        {"reserved number", [](BoreholeBlock& b) { b.number = " end "; },
         "钻孔编号——“end”为工程保留的名称，不能用作钻孔编号，请重新输入！", " end "},
        {"empty number", [](BoreholeBlock& b) { b.number = "  "; }, "钻孔编号未输入！！\r\n请重新输入", "  "},
        {"numbered layers without any description",
         [](BoreholeBlock& b) { b.layers[BoreholeBlock::Lithology] = {"", " "}; },
         "岩性分层未完整输入！\n岩性描述：分层孔深共3个深度，应分2层，第1层有分层号1，却没有填写。", ""},
        {"a numbered bottom layer without a description",
         [](BoreholeBlock& b) { b.layers[BoreholeBlock::Lithology][1] = "  "; },
         "岩性分层未完整输入！\n岩性描述：分层孔深共3个深度，应分2层，第2层有分层号2，却没有填写。", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoreholeBlock b = twoLayers();
        c.spoil(b);
        ASSERT_TRUE(fill(b));
        dialogs.clear();
        editor.setVisible(false);

        EXPECT_FALSE(commit());
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_FALSE(committed);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.selText(), c.selected);
        EXPECT_EQ(surface.progressValue, 0);
    }
}

// The layer numbers run down to the bottom layer and the layers are described: the per-layer tables and the report
// know a layer by its number and its soil name. A borehole short of them is refused with the field and the counts,
// nothing committed and the document as the user typed it, the first value to fill in selected.
TEST_F(BoreholeCommit, RefusesLayersLeftWithoutNumbersOrDescriptionsAndKeepsTheDocument)
{
    struct Case {
        const char* name;
        QStringList descriptions;
        QStringList numbers;
        QString message; // empty: committed
        int selectedLayer = -1; // the layer whose value is left selected
        BoreholeBlock::LayerField selectedField = BoreholeBlock::LayerNumber;
    };
    const QStringList described{"素填土：杂色", "粉质黏土：褐黄色", "中砂：灰色"};
    const std::vector<Case> cases = {
        {"number list empty", described, {"", " ", ""},
         "岩性分层未完整输入！\n分层号：分层孔深共4个深度，应分3层，本栏没有填写。", 0},
        {"number list shorter than the layers", described, {"1", "2", " "},
         "岩性分层未完整输入！\n分层号：分层孔深共4个深度，应分3层，本栏只填到第2层。", 2},
        {"number list ending at the first layer", described, {"1", "", ""},
         "岩性分层未完整输入！\n分层号：分层孔深共4个深度，应分3层，本栏只填到第1层。", 1},
        {"depths without descriptions", {"", "", " "}, {"", "", ""},
         "岩性分层未完整输入！\n岩性描述：分层孔深共4个深度，应分3层，本栏没有填写。", 0, BoreholeBlock::Lithology},
        {"every layer numbered and described", described, {"1", "2", "3.1"}, ""},
        {"a layer between numbered ones left without a number", described, {"1", "", "3"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoreholeBlock b = twoLayers();
        b.depths = {"0.00", "1.20", "4.50", "8.30"};
        for (auto& values : b.layers)
            values = {QString(), QString(), QString()};
        b.layers[BoreholeBlock::Lithology] = c.descriptions;
        b.layers[BoreholeBlock::LayerNumber] = c.numbers;
        ASSERT_TRUE(fill(b));
        dialogs.clear();
        const QString typed = editor.text();

        if (c.message.isEmpty()) {
            ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(list(2), c.descriptions);
            EXPECT_EQ(list(3), c.numbers);
            continue;
        }
        EXPECT_FALSE(commit());
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_FALSE(committed); // nothing committed
        EXPECT_EQ(editor.text(), typed);       // nothing lost
        EXPECT_TRUE(editor.isVisible());
        const QString label = c.selectedField == BoreholeBlock::Lithology ? QStringLiteral("岩性描述：")
                                                                         : QStringLiteral("分层号：");
        const int valueLine = line(label) + 2 + 2 * c.selectedLayer;
        EXPECT_EQ(editor.selStart(), testdoc::TextLines(editor.text()).start(valueLine));
        EXPECT_EQ(editor.selText(), (c.selectedField == BoreholeBlock::Lithology ? c.descriptions
                                                                                  : c.numbers)[c.selectedLayer]);
    }
}

TEST_F(BoreholeCommit, AcceptsWhatTheDepthAndLayerNumberRulesAllow)
{
    struct Case {
        const char* name;
        QStringList depths;
        QStringList layerNumbers;
    };
    const std::vector<Case> cases = {
        {"first depth 0", {"0", "1.2", "3.4"}, {"1", "2"}},
        {"first depth below 0", {"-0.5", "1.2", "3.4"}, {"1", "2"}},
        {"blanks around values", {" 0 ", "1.2 ", " 3.4"}, {" 1", "2 "}},
        {"blank and sub-layer numbers", {"0", "1.2", "3.4"}, {"  ", "3.1"}},
        {"one boundary depth", {"5"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoreholeBlock b = twoLayers();
        b.depths = c.depths;
        for (auto& values : b.layers)
            values = values.mid(0, c.layerNumbers.size());
        b.layers[BoreholeBlock::LayerNumber] = c.layerNumbers;
        ASSERT_TRUE(fill(b));
        dialogs.clear();
        ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(list(1), c.depths);
        EXPECT_EQ(list(3), c.layerNumbers);
    }
}

// A series' head its readings can stand at is committed as typed: a penetration blank or 0 counts as 10 cm. A head
// without any count is no series, whatever it holds.
TEST_F(BoreholeCommit, CommitsASeriesHeadItsReadingsCanStandAt)
{
    const std::vector<record::PenetrationSeries> cases = {
        {"重型", "10", "", "1.00", {"5"}},
        {"重型", "10", "0", "0", {"5", "6"}},
        {"轻型", "10", " 30 ", " 0.50 ", {"9"}},
        {"重型", "10", "-10", "abc", {}},
        {"重型", "10", "abc", "-1", {"", ""}},
    };
    for (const record::PenetrationSeries& series : cases) {
        SCOPED_TRACE((series.penetration + u'|' + series.startDepth).toStdString());
        BoreholeBlock b = twoLayers();
        b.series = {series};
        ASSERT_TRUE(fill(b));
        dialogs.clear();
        EXPECT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
    }
}

// A blank depth line in the middle of the list is a depth that is not a number.
TEST_F(BoreholeCommit, RefusesABlankDepthLine)
{
    ASSERT_TRUE(fill(twoLayers()));
    setLine(line(BoreholeDocument::depthLabel()) + 2, QStringLiteral("  "));
    EXPECT_FALSE(commit());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("分层孔深——必须输有效的数字值，请予更改！")});
    EXPECT_EQ(editor.selText(), QStringLiteral("  "));
}

// Labels are red text at a line start: a value that holds a label's text is still a value.
TEST_F(BoreholeCommit, TakesNoValueForALabel)
{
    BoreholeBlock b = twoLayers();
    b.layers[BoreholeBlock::Lithology][0] = QStringLiteral("含水量：很高");
    b.header[BoreholeBlock::BoreholeType] = QStringLiteral("分层孔深：5");
    b.undisturbedSamples = {{"连续动力触探类型：", "1.0", "1.2"}};
    ASSERT_TRUE(fill(b));
    ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(record()[15], QStringLiteral("分层孔深：5"));
    EXPECT_EQ(list(1), (QStringList{"0", "1.2", "3.4"}));
    EXPECT_EQ(list(2), (QStringList{"含水量：很高", "b0"}));
    EXPECT_EQ(list(3), (QStringList{"1", "2"}));
    EXPECT_EQ(list(6), (QStringList{"a4", "b4"}));
    EXPECT_EQ(list(9), (QStringList{"连续动力触探类型：", "1.0", "1.2"}));
    EXPECT_TRUE(list(14).isEmpty());
}

// A per-layer area must hold one separator per depth and one value between each two; otherwise the layers of
// one area would be read into another's.
TEST_F(BoreholeCommit, RefusesAPerLayerAreaThatDoesNotMatchTheDepths)
{
    struct Case {
        const char* name;
        std::function<void(RichTextBox&)> spoil;
        QString selected;
    };
    const std::vector<Case> cases = {
        {"value line removed",
         [](RichTextBox& editor) {
             editor.select(editor.text().indexOf(QStringLiteral("\r\na2\r\n")) + 2, 4);
             editor.setSelText(QString());
         },
         BoreholeDocument::separatorRun()},
        {"value typed after the last separator",
         [](RichTextBox& editor) {
             const int next = testdoc::lineOf(editor, QStringLiteral("含水量："));
             const int at = testdoc::TextLines(editor.text()).start(next);
             editor.setSelStart(at);
             editor.setSelText(QStringLiteral("多余\r\n"));
             editor.select(at, 2);
             editor.setSelColor(QColor(0, 0, 0)); // typed text is black
         },
         QStringLiteral("多余")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fill(twoLayers()));
        dialogs.clear();
        c.spoil(editor);
        EXPECT_FALSE(commit());
        // The message as it always read, and a second line that names the field and the layers.
        const QStringList messages = dialogs.messages();
        ASSERT_EQ(messages.size(), 1);
        const QStringList lines = messages.first().split(u'\n');
        ASSERT_EQ(lines.size(), 2) << messages.first().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("岩性分层未完整输入！"));
        EXPECT_TRUE(lines[1].contains(u'层') && lines[1].contains(u'：')) << lines[1].toStdString();
        EXPECT_TRUE(editor.selText().startsWith(c.selected)) << editor.selText().toStdString();
        EXPECT_TRUE(editor.isVisible());
    }
}

// The document Enter lays out for a new borehole keeps the per-layer label's own empty line after the last
// separator: that is no value and no layer.
TEST_F(BoreholeCommit, CommitsANewBoreholeLaidOutFromTheTemplateHolder)
{
    ASSERT_TRUE(testdoc::layOutNewBorehole(editor, QStringLiteral("ZK9"), {"0", "2.5", "6.0"}));
    const testdoc::TextLines t(editor.text());
    const int lithology = t.find(QStringLiteral("岩性描述："));
    ASSERT_TRUE(t.lines[lithology + 1].contains(QStringLiteral("------------------")));
    EXPECT_TRUE(t.lines[lithology + 5].contains(QStringLiteral("------------------")));
    EXPECT_EQ(t.lines[lithology + 6], QString());
    setLine(lithology + 2, QStringLiteral("粉质黏土"));
    setLine(lithology + 4, QStringLiteral("中砂"));
    const int numbers = t.find(QStringLiteral("分层号："));
    setLine(numbers + 2, QStringLiteral("1"));
    setLine(numbers + 4, QStringLiteral("2"));

    ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(record()[0], QStringLiteral("**ZK9"));
    EXPECT_EQ(list(1), (QStringList{"0", "2.5", "6.0"}));
    EXPECT_EQ(list(2), (QStringList{"粉质黏土", "中砂"}));
    EXPECT_EQ(list(3), (QStringList{"1", "2"}));
    EXPECT_EQ(list(8), (QStringList{"", ""}));
}

// Every entry whose first line is filled is read, also one typed into a list's closing entry; an entry whose
// first line is blank is skipped without looking at its depths.
TEST_F(BoreholeCommit, ReadsEveryFilledEntryTheClosingOneIncluded)
{
    BoreholeBlock b = twoLayers();
    b.undisturbedSamples = {{"Y1", "1.0", "1.2"}, {"  ", "x", "y"}, {"Y3", "3.0", "3.2"}};
    b.sptTests = {{"9", "1.5", "1.8", "", ""}};
    ASSERT_TRUE(fill(b));
    // Typed into the closing entries, after the last filled entry of each list.
    setLine(line(QStringLiteral("原状样样品编号及取样深度："), 3) + 1, QStringLiteral("Y4"));
    setLine(line(QStringLiteral("标贯击数、测试深度及杆长："), 1) + 1, QStringLiteral("11"));

    ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(list(9), (QStringList{"Y1", "1.0", "1.2", "Y3", "3.0", "3.2", "Y4", "", ""}));
    const QStringList spt = list(11);
    ASSERT_EQ(spt.size(), 10);
    EXPECT_EQ(spt.mid(5, 4), (QStringList{"11", "", "", ""}));
}

// The corrected blow count of an SPT test: rod length typed, or depth 1 + 2.0 m; table rod lengths 3, 6, ... with
// coefficients 1, 0.92, ...
TEST_F(BoreholeCommit, CorrectsSptBlowCountsForTheRodLength)
{
    struct Case {
        const char* name;
        BoreholeTest test;
        QString corrected;
    };
    const std::vector<Case> cases = {
        {"empty rod: depth 1 + 2.0 = 4.5 m", {"20", "2.5", "2.8", "", ""}, "19.2"},
        {"typed rod 4.5 m", {"20", "9.0", "9.3", "4.5", ""}, "19.2"},
        {"rod as text: depth 1 + 2.0", {"20", "2.5", "2.8", "约5米", ""}, "19.2"},
        {"rod shorter than the table", {"20", "0.5", "0.8", "", ""}, "20"},
        {"blow count not a number", {"20/10", "2.5", "2.8", "", ""}, "20/10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoreholeBlock b = twoLayers();
        b.depths.last() = QStringLiteral("12.0"); // deep enough for every test of the table
        b.sptTests = {c.test};
        ASSERT_TRUE(fill(b));
        ASSERT_TRUE(commit());
        const QStringList spt = list(11);
        ASSERT_EQ(spt.size(), 5);
        EXPECT_EQ(spt[0], c.test.blows);
        EXPECT_EQ(spt[3], c.test.rodLength);
        EXPECT_EQ(spt[4], c.corrected);
    }
}

// 重Ⅱ "5，7" at depth 3.0 (rod 3.0 + 1.5 = 4.5 m): α 0.9525 and 0.9465; under the groundwater rule α × 1.1 × N + 1.
TEST_F(BoreholeCommit, CorrectsHeavyBlowCountsWithTheGroundwaterRule)
{
    struct Case {
        const char* name;
        QString groundwater;
        int waterOption;
        QString corrected;
    };
    const std::vector<Case> cases = {
        {"test at the groundwater depth", "3.0", 1, "6.2,8.3"},
        {"test above the groundwater", "3.1", 1, "4.8,6.6"},
        {"groundwater depth in words counts as 1000 m", "未见", 1, "4.8,6.6"},
        {"groundwater depth as the word 无", "无", 1, "4.8,6.6"},
        {"groundwater depth left blank", "", 1, "4.8,6.6"},
        {"groundwater correction off", "2.0", 0, "4.8,6.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoreholeBlock b = twoLayers();
        b.header[BoreholeBlock::GroundwaterDepth] = c.groundwater;
        b.heavyTests = {{"5，7", "3.0", "3.1", "", ""}};
        settings.options.optheavydptwatercorrection = std::int16_t(c.waterOption);
        ASSERT_TRUE(fill(b));
        ASSERT_TRUE(commit());
        EXPECT_EQ(list(12), (QStringList{"5，7", "3.0", "3.1", "", c.corrected}));
        EXPECT_EQ(record()[14], c.groundwater);
    }
}

// A sample, a test or a series' readings may reach the hole's bottom; blank readings between the counts of a series
// stay blank.
TEST_F(BoreholeCommit, TakesSamplesAndTestsDownToTheBottomAndBlankReadings)
{
    BoreholeBlock b = twoLayers();
    b.undisturbedSamples = {{"Y1", "3.20", "3.40"}};
    b.disturbedSamples = {{"D1", "3.4", "3.40"}};
    b.rockSamples = {{"R1", "", ""}};
    b.sptTests = {{"7", "3.10", " 3.40 ", "", ""}};
    b.series = {{"重型", "10", "10", "3.00", {"5", " ", "12", "6.5"}}};
    b.curveScale = QStringLiteral("10");
    ASSERT_TRUE(fill(b));
    ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(list(9), (QStringList{"Y1", "3.20", "3.40"}));
    EXPECT_EQ(list(10), (QStringList{"D1", "3.4", "3.40"}));
    EXPECT_EQ(list(11).mid(0, 3), (QStringList{"7", "3.10", " 3.40 "}));
    EXPECT_EQ(list(14).mid(5), (QStringList{"5", " ", "12", "6.5"}));
}

TEST_F(BoreholeCommit, TrimsAndDropsPenetrationSeries)
{
    BoreholeBlock b = twoLayers();
    b.series = {{"重型", "10", "10", "1.00", {"5", "", "7", "", ""}},
                {"重型", "10", "10", "2.00", {"", "  "}},
                {"超重型", "10", "10", "3.00", {"12"}}};
    b.curveScale = QStringLiteral("10");
    ASSERT_TRUE(fill(b));
    ASSERT_TRUE(commit()) << dialogs.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(list(14), (QStringList{"连续动力触探类型：", "重型", "10", "10", "1.00", "5", "", "7",
                                     "连续动力触探类型：", "超重型", "10", "10", "3.00", "12"}));
    EXPECT_EQ(list(15), QStringList{"10"});
}

TEST_F(BoreholeCommit, RefusesADocumentWithoutItsLabels)
{
    ASSERT_TRUE(fill(twoLayers()));
    const int depthLabel = line(BoreholeDocument::depthLabel());
    editor.select(testdoc::TextLines(editor.text()).start(depthLabel), 5);
    editor.setSelColor(QColor(0, 0, 0)); // no longer label text

    EXPECT_FALSE(commit());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("钻孔数据缺少“分层孔深：”栏，无法提交，请检查！")});
    EXPECT_FALSE(committed);
    EXPECT_TRUE(editor.isVisible());
}

} // namespace boreholecommittest
