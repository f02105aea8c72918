// The part loaders fill the real editor templates from a borehole record or the sections block. Their output is
// compared as plain text: every value must land in its area, areas must keep exactly the entries the record needs,
// and no label may be overwritten, also when a record has more entries than a template area holds.

#include "settings/settingsrecord.h"
#include "platform/crlf.h"
#include "core/workspace.h"
#include "record/boreholeblock.h"
#include "entry/boreholecommit.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "project/loading.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scripteddialogs.h"
#include "tables/rodcorrection.h"
#include "testsupport/testsupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace loadingtest {

using namespace entry;
using namespace project;
using namespace record;

namespace {
// A borehole record, written line by line as the project file holds it.
struct Record {
    // The number is written twice by lines(): after "**" as the head the loader finds the record
    // by, and again as a value line after the project name.
    QString number = QStringLiteral("ZK1");
    // Thirteen values, matched in order to the thirteen header labels in
    // PutsHeaderDepthsAndEveryLayerValueInTheirAreas; one more makes the loader refuse the record.
    QStringList header = {"3250.12", "5125.40", "35.86", "2024", "3", "11", "2024", "3", "12", "200", "1.50",
                          "控制性取土孔", "XY-100"};
    // Three depths give each layer area three separator entries, of which only the first two carry
    // a layer value.
    QStringList depths = {"0.00", "1.20", "3.40"};
    // One list per layer area, in template order, each holding one value per gap between depths:
    // two here for three depths.
    std::array<QStringList, 7> layers = {
        QStringList{"素填土：杂色，松散", "粉质黏土：褐黄色，可塑"}, {"1", "2"}, {"Q4ml", "Q4al"}, {"松散", "可塑"},
        {"稍湿", "湿"}, {"80", "160"}, {"20", "50"}};
    // Left empty, each of these areas keeps only its closing entry.
    QStringList undisturbed, disturbed, spt, heavy, rock;
    // Nothing: a record of the older layout, which ends with "---13".
    std::optional<QStringList> series = QStringList{};
    // Written between "---15" and "---16"; the loader puts it over the first series' curve scale.
    QString curve;

    QStringList lines() const
    {
        // The record opens with its head, then "---0", the project name and the number again.
        QStringList out{QStringLiteral("**") + number, "---0", "江城市第二实验小学", number};
        out << header << "---1" << depths;
        for (int f = 0; f < 7; ++f)
            out << BoreholeBlock::listMarker(2 + f) << layers[size_t(f)];
        out << "---9" << undisturbed << "---10" << disturbed << "---11" << spt << "---12" << heavy << "---13";
        // Without a series the record ends at "---13", so a rock list set on such a record is
        // never written.
        if (series)
            out << rock << "---14" << *series << "---15" << curve << "---16";
        return out;
    }
};

// The hidden boxes, lists and state a loader works on, over a temporary data root with the real templates.
struct LoaderFixture : ::testing::Test {
    // Gives the loader a data root holding the real templates, so no test touches the installed
    // data.
    TemporaryRoot root;
    AppState state;
    // Built on `state`, which is declared just above it and so is constructed first.
    PartModel parts{state};
    RecordingSurface surface;
    RichTextBox& editor = surface.RichTextBox1;
    RichTextBox& work = surface.RichTextBox2;
    RichTextBox& sectionTemplate = surface.RichTextBox3;
    RichTextBox& holder = surface.RichTextBox4;
    QString projectPath;
    // Declared last; the constructor points its members at the fields above, which live as long as
    // the fixture.
    Workspace ws;

    LoaderFixture()
    {
        // EXPECT rather than ASSERT: a failure is reported, but the fixture still finishes.
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        ws.state = &state;
        ws.parts = &parts;
        ws.surface = &surface;
        ws.projectPath = &projectPath;
        // The holder starts with the new-borehole template, as the window fills it at start-up;
        // WorksWithHiddenBoxesNothingWasLoadedInto checks the empty case.
        EXPECT_TRUE(holder.loadFile(loading::templatePath(QStringLiteral("NEW输入新孔.rtf"))));
    }

    // Hands the lines straight to the loader, so no project file is read; the whole editor text is
    // returned for comparison.
    QString load(const Record& record)
    {
        QString error;
        EXPECT_TRUE(loading::loadboreholeblock(ws, record.number, record.lines(), &error)) << error.toStdString();
        return editor.text();
    }
    QString loadSections(const QStringList& block)
    {
        QString error;
        EXPECT_TRUE(loading::loadsectionsblock(ws, block, &error)) << error.toStdString();
        return editor.text();
    }
    // Loads a template into a fresh box, so the expected text goes through the same RTF reading as
    // the editor's.
    QString templateText(const QString& file)
    {
        RichTextBox box;
        EXPECT_TRUE(box.loadFile(loading::templatePath(file)));
        return box.text();
    }
    // The loader writes a cache page per part; reading it back the same way makes it comparable
    // with the editor text.
    QString cachePageText(const QString& part)
    {
        RichTextBox box;
        EXPECT_TRUE(box.loadFile(SectionCache::filePath(part)));
        return box.text();
    }
};

// The text from the first `from` up to, not including, the first `to` after it.
QString between(const QString& text, const QString& from, const QString& to)
{
    const qsizetype start = text.indexOf(from);
    // The search for `to` starts one past `from`. Example: in "aXbYc", from "X" to "Y" gives start
    // 1, end 3 and the result "Xb".
    const qsizetype end = start < 0 ? -1 : text.indexOf(to, start + 1);
    // The marker makes a missing label show up in the failure message rather than as an empty
    // string.
    return start < 0 || end < 0 ? QStringLiteral("<missing>") : text.mid(start, end - start);
}

// A layer separator carrying a depth: the first of an area is 79 characters with the depth from column 36, every
// later one 80 characters with the depth from column 37.
QString separator(bool first, const QString& depth)
{
    // Example for a first separator at depth "1.20": 34 dashes and two spaces put the depth at
    // index 36, and 39 spaces pad the 40 characters to 79.
    const QString s = QString(first ? 34 : 35, u'-') + QStringLiteral("  ") + depth;
    return s + QString((first ? 79 : 80) - s.size(), u' ');
}

QString layerArea(const QString& labelLine, const QStringList& depths, const QStringList& values)
{
    QString out = labelLine + crlf;
    // Each depth gets a separator; a value follows every separator but the last. values.value()
    // yields an empty line where a value is absent.
    for (qsizetype j = 0; j < depths.size(); ++j) {
        out += separator(j == 0, depths[j]) + crlf;
        if (j + 1 < depths.size())
            out += values.value(j) + crlf;
    }
    return out;
}

QString listEntry(const QString& labelLine, const QStringList& values)
{
    // With values {""} this gives the label line and one empty line: the closing entry every list
    // area ends with.
    return labelLine + crlf + values.join(crlf) + crlf;
}

const QString undisturbedLabel = QStringLiteral("原状样样品编号及取样深度：");
const QString disturbedLabel = QStringLiteral("扰动样样品编号及取样深度：");
const QString rockLabel = QStringLiteral("岩样样品编号及取样深度：");
// The rock area's label line carries a trailing space. Expected entries use this form, while
// between() searches by the bare label.
const QString rockLabelLine = rockLabel + u' ';
const QString sptLabel = QStringLiteral("标贯击数、测试深度及杆长：");
const QString heavyLabel = QStringLiteral("重Ⅱ击数、测试深度及杆长：");
const QString seriesLabel = QStringLiteral("连续动力触探类型：");

QString seriesArea(const QStringList& values, const QStringList& readings)
{
    // values must hold four items, in label order: type, curve scale, penetration and start depth.
    const QStringList labels = {seriesLabel, QStringLiteral("动探曲线比例(每厘米的击数)："),
                                QStringLiteral("阵击贯入量(cm)："), QStringLiteral("起始孔深(m)：")};
    QString out;
    for (int i = 0; i < 4; ++i)
        out += labels[i] + crlf + values[i] + crlf;
    // The readings alternate depth and blow count and end with a depth, so n blows make 2n+1
    // lines.
    out += QStringLiteral("连续动探阵击击数：") + crlf + readings.join(crlf) + crlf;
    return out;
}

} // namespace

TEST_F(LoaderFixture, PutsHeaderDepthsAndEveryLayerValueInTheirAreas)
{
    Record r;
    const QString text = load(r);

    // The shown document starts with an empty line, which the startsWith check below prepends with
    // crlf.
    QString header = QStringLiteral("钻孔编号：  \r\nZK1\r\n");
    const QStringList headerLabels = {"孔口X座标： ", "孔口Y座标： ", "孔口高程：  ", "开孔年份：  ", "开孔月份：  ",
                                      "开孔日期：  ", "终孔年份：  ", "终孔月份：  ", "终孔日期：  ", "柱状图比例： ",
                                      "水位埋深：  ", "钻孔类别：  ", "钻机型号：  "};
    // Header values are taken in record order, so a value shifted by one line would land under the
    // wrong label.
    for (int i = 0; i < 13; ++i)
        header += headerLabels[i] + crlf + r.header[i] + crlf;
    header += QStringLiteral("分层孔深：  \r\n0.00\r\n1.20\r\n3.40\r\n");
    EXPECT_TRUE(text.startsWith(crlf + header + QStringLiteral("岩性描述："))) << text.left(400).toStdString();

    // Each area: three entries, the first two with the value of the layer below their depth, the last with none;
    // nothing of the template's further entries remains.
    const struct {
        // Label lines keep the trailing spaces the template gives them; the text is searched up to
        // the next area's label.
        QString labelLine;
        QString next;
    } areas[] = {
        {"岩性描述：   ", "分层号："}, {"分层号：", "成因符号："},       {"成因符号：", "状态密度："},
        {"状态密度：", "含水量："},     {"含水量：", "容许承载力："},     {"容许承载力： ", "极限摩阻力："},
        {"极限摩阻力： ", undisturbedLabel},
    };
    // For the first area this expects the label, separator "0.00", the first layer text, separator
    // "1.20", the second, and a bare separator "3.40".
    for (int a = 0; a < 7; ++a)
        EXPECT_EQ(between(text, areas[a].labelLine, areas[a].next),
                  layerArea(areas[a].labelLine, r.depths, r.layers[size_t(a)]))
            << areas[a].labelLine.toStdString();

    // A finished load leaves the progress value at zero.
    EXPECT_EQ(surface.progressValue, 0);
    // The editor shows the cache page written under the borehole number.
    EXPECT_EQ(cachePageText(QStringLiteral("ZK1")), text);
}

TEST_F(LoaderFixture, FillsSampleAndTestAreasEntryByEntryAndClosesEachList)
{
    const struct Case {
        const char* name;
        // A pointer to the Record list that the case fills; the others keep their defaults.
        QStringList Record::*list;
        QStringList lines;
        QString area;
        QString next;
        QString expected;
    } cases[] = {
        {"seven sample lines: three, three and one per entry", &Record::undisturbed,
         {"ZK1-1", "1.70", "1.90", "ZK1-2", "5.00", "5.20", "ZK1-3"}, undisturbedLabel, disturbedLabel,
         listEntry(undisturbedLabel, {"ZK1-1", "1.70", "1.90"}) + listEntry(undisturbedLabel, {"ZK1-2", "5.00", "5.20"})
             + listEntry(undisturbedLabel, {"ZK1-3", ""})},
        {"two whole samples and the closing entry", &Record::disturbed,
         {"ZK1-扰1", "8.80", "9.10", "ZK1-扰2", "10.30", "10.60"}, disturbedLabel, rockLabel,
         listEntry(disturbedLabel, {"ZK1-扰1", "8.80", "9.10"}) + listEntry(disturbedLabel, {"ZK1-扰2", "10.30", "10.60"})
             + listEntry(disturbedLabel, {""})},
        {"an empty list keeps only the closing entry", &Record::undisturbed, {}, undisturbedLabel, disturbedLabel,
         listEntry(undisturbedLabel, {""})},
        {"two SPT tests: four values each, the corrected count not shown", &Record::spt,
         {"7", "3.20", "3.50", "", "6.6", "15", "8.80", "9.10", "21.5", "12.5"}, sptLabel, heavyLabel,
         listEntry(sptLabel, {"7", "3.20", "3.50", ""}) + listEntry(sptLabel, {"15", "8.80", "9.10", "21.5"})
             + listEntry(sptLabel, {""})},
        {"a heavy test", &Record::heavy, {"16，18", "18.30", "18.40", "", "10.8"}, heavyLabel, seriesLabel,
         listEntry(heavyLabel, {"16，18", "18.30", "18.40", ""}) + listEntry(heavyLabel, {""})},
        {"rock samples stand before the SPT area", &Record::rock, {"ZK1-岩1", "23.50", "23.80"}, rockLabel,
         sptLabel, listEntry(rockLabelLine, {"ZK1-岩1", "23.50", "23.80"}) + listEntry(rockLabelLine, {""})},
    };
    // A fresh Record per case, so only the list under test differs from the defaults.
    for (const Case& c : cases) {
        Record r;
        r.*(c.list) = c.lines;
        const QString text = load(r);
        EXPECT_EQ(between(text, c.area, c.next), c.expected) << c.name;
    }
}

// Series values come in the order type, curve scale, penetration in cm, start depth in m, then the
// blow counts.
TEST_F(LoaderFixture, WritesTheDepthAfterEveryBlowCountOfAPenetrationSeries)
{
    // Example from the first case: start 5, penetration 10 gives depths 5.00, 5.10, 5.20, 5.30
    // around the blows 12, 13, 14.
    const struct Case {
        const char* name;
        QString kind;
        QStringList series;
        QString curve;
        QString expected;
    } cases[] = {
        {"penetration 10 cm from 5 m, three blows", "",
         {seriesLabel, "重型", "10", "10", "5", "12", "13", "14"}, "10",
         seriesArea({"重型", "10", "10", "5"}, {"5.00", "12", "5.10", "13", "5.20", "14", "5.30"})},
        {"an unrecorded reading stays empty", "",
         {seriesLabel, "重型", "10", "5", "7.9", "9", "", "11"}, "10",
         seriesArea({"重型", "10", "5", "7.9"}, {"7.90", "9", "7.95", "", "8.00", "11", "8.05"})},
        {"a second series is copied from the template holder", "",
         {seriesLabel, "重型", "10", "10", "5", "12", seriesLabel, "轻型", "20", "30", "2", "4", "6"}, "10",
         seriesArea({"重型", "10", "10", "5"}, {"5.00", "12", "5.10"})
             + seriesArea({"轻型", "20", "30", "2"}, {"2.00", "4", "2.30", "6", "2.60"})},
        {"the curve scale overwrites the first series' curve line", "",
         {seriesLabel, "重型", "10", "10", "5", "12"}, "8",
         seriesArea({"重型", "8", "10", "5"}, {"5.00", "12", "5.10"})},
        {"a penetration project's defaults give way to the record", "动探工程",
         {seriesLabel, "轻型", "6", "30", "1.2", "3"}, "6",
         seriesArea({"轻型", "6", "30", "1.2"}, {"1.20", "3", "1.50"})},
        // As the window's depths count it, so that a series typed into a borehole reopens with the depths shown.
        {"a penetration of 0 or left blank counts as 10 cm", "",
         {seriesLabel, "重型", "10", "", "", "", "8", seriesLabel, "重型", "10", "0", "1", "5"}, "10",
         seriesArea({"重型", "10", "", ""}, {"0.00", "", "0.10", "8", "0.20"})
             + seriesArea({"重型", "10", "0", "1"}, {"1.00", "5", "1.10"})},
        {"no series: the empty series area takes the curve scale", "", {}, "12",
         seriesArea({"", "12", "", ""}, {"", "", ""})},
    };
    // The project kind outlives a case, so every case sets it; "" undoes the penetration kind set
    // by an earlier case.
    for (const Case& c : cases) {
        parts.setProjectkind(c.kind);
        Record r;
        r.series = c.series;
        // In the curve-scale case the series says 10 but this says 8, and 8 is what appears under
        // the first series.
        r.curve = c.curve;
        const QString text = load(r);
        // Compared from the series label to the end, so the series area must be the last part of
        // the document.
        EXPECT_EQ(text.mid(text.indexOf(seriesLabel)), c.expected) << c.name;
    }
}

TEST_F(LoaderFixture, RecordOfTheOlderLayoutLosesTheRockAreaAndKeepsTheTemplateSeries)
{
    Record r;
    // Without a series, lines() stops at "---13" and writes no rock list.
    r.series.reset();
    r.heavy = {"16", "18.30", "18.40", "", "10.8"};
    const QString text = load(r);
    // Only the rock list's closing entry (17 characters) stays before the SPT label.
    EXPECT_EQ(between(text, disturbedLabel, sptLabel),
              listEntry(disturbedLabel, {""}) + listEntry(rockLabelLine, {""}));
    // Only the closing entry carries the rock label; no rock sample entry is made.
    EXPECT_EQ(text.count(rockLabel), 1);
    // The series part is compared with this template, not with the new-borehole one the holder
    // carries.
    const QString tmpl = templateText(QStringLiteral("OPENZKTORTF输入新孔.rtf"));
    EXPECT_EQ(text.mid(text.indexOf(seriesLabel)), tmpl.mid(tmpl.indexOf(seriesLabel)));
    EXPECT_EQ(between(text, heavyLabel, seriesLabel),
              listEntry(heavyLabel, {"16", "18.30", "18.40", ""}) + listEntry(heavyLabel, {""}));
}

TEST_F(LoaderFixture, GrowsAreasForRecordsLongerThanTheTemplate)
{
    Record r;
    r.depths.clear();
    // 121 depths from 0.00 to 60.00 in steps of 0.5, so each layer area needs 120 values.
    for (int d = 0; d <= 120; ++d)
        r.depths << QString::number(d * 0.5, 'f', 2);
    for (auto& list : r.layers) {
        list.clear();
        for (int l = 1; l <= 120; ++l)
            list << QStringLiteral("v%1").arg(l);
    }
    // 160 samples of three lines each, a list far longer than the template's area.
    for (int s = 1; s <= 160; ++s)
        r.undisturbed << QStringLiteral("S%1").arg(s) << "1.00" << "1.20";
    r.spt = {"7", "3.20", "3.50", "", "6.6"};
    const QString text = load(r);

    const QStringList labelLines = {"岩性描述：   ", "分层号：", "成因符号：", "状态密度：", "含水量：",
                                    "容许承载力： ", "极限摩阻力： ", undisturbedLabel};
    // Each area runs up to the next label; the label list has eight entries, so the last area ends
    // at the undisturbed samples.
    for (int a = 0; a < 7; ++a)
        EXPECT_EQ(between(text, labelLines[a], labelLines[a + 1]),
                  layerArea(labelLines[a], r.depths, r.layers[size_t(a)]))
            << labelLines[a].toStdString();

    QString samples;
    for (int s = 1; s <= 160; ++s)
        samples += listEntry(undisturbedLabel, {QStringLiteral("S%1").arg(s), "1.00", "1.20"});
    // All 160 entries plus the closing entry stand before the next label, so growing the area
    // overwrote nothing.
    EXPECT_EQ(between(text, undisturbedLabel, disturbedLabel), samples + listEntry(undisturbedLabel, {""}));
    EXPECT_EQ(between(text, sptLabel, heavyLabel),
              listEntry(sptLabel, {"7", "3.20", "3.50", ""}) + listEntry(sptLabel, {""}));
}

TEST_F(LoaderFixture, RefusesRecordsItCannotShowAndLeavesTheEditorAlone)
{
    Record cut;
    QStringList cutLines = cut.lines();
    // Keeps the lines up to and including "---5", cutting the record in the middle of its layer
    // lists.
    cutLines = cutLines.mid(0, cutLines.indexOf("---5") + 1);
    Record noDepths;
    noDepths.depths.clear();
    // All seven layer lists emptied along with the depths; the error must name the depths label.
    noDepths.layers = {};
    Record extraHeader;
    // A fourteenth header value; the error must name the record.
    extraHeader.header << "一行多余";

    const struct Case {
        const char* name;
        QStringList lines;
        QString messagePart;
    } cases[] = {
        {"a record cut short", cutLines, "ZK1"},
        {"a record without depths", noDepths.lines(), "分层孔深"},
        {"a header with a line too many", extraHeader.lines(), "ZK1"},
    };
    for (const Case& c : cases) {
        // Set beforehand so that unchanged text proves a refused load wrote nothing to the editor.
        editor.setText(QStringLiteral("open part"));
        QString error;
        EXPECT_FALSE(loading::loadboreholeblock(ws, QStringLiteral("ZK1"), c.lines, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.messagePart)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(editor.text(), QStringLiteral("open part")) << c.name;
        // A refused record also leaves no cache page under its number.
        EXPECT_FALSE(QFileInfo::exists(SectionCache::filePath(QStringLiteral("ZK1")))) << c.name;
        EXPECT_LE(surface.progressValue, 0) << c.name;
    }
}

TEST_F(LoaderFixture, ReportsARecordOrSectionsBlockMissingFromTheProjectFile)
{
    projectPath = root.file(QStringLiteral("p.txt"));
    // A project file holding a borehole list with ZK1, ZK1's record and no sections block.
    ASSERT_TRUE(textfile::write(projectPath, QStringLiteral("**gcgk\r\n工程\r\n**zzt\r\n---zzt\r\nZK1\r\n---zzt\r\n")
                                                 + Record().lines().join(crlf) + QStringLiteral("\r\n**end\r\n")));
    editor.setText(QStringLiteral("open part"));
    QString error;
    // This overload reads the record from the file at projectPath; ZK2 is not there, and the error
    // names it.
    EXPECT_FALSE(loading::loadboreholeblock(ws, QStringLiteral("ZK2"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ZK2"))) << error.toStdString();
    // The file has no "**pmt" block, so the sections load fails with an error naming the sections
    // part.
    EXPECT_FALSE(loading::loadsectionsblock(ws, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("工程地质剖面"))) << error.toStdString();
    // A record is found by its exact head.
    EXPECT_FALSE(loading::loadboreholeblock(ws, QStringLiteral("zk1"), &error));
    EXPECT_EQ(editor.text(), QStringLiteral("open part"));

    EXPECT_TRUE(loading::loadboreholeblock(ws, QStringLiteral("ZK1"), &error)) << error.toStdString();
    EXPECT_TRUE(editor.text().contains(QStringLiteral("素填土：杂色，松散")));

    // A project path with no file behind it is refused as well.
    projectPath = root.file(QStringLiteral("missing.txt"));
    EXPECT_FALSE(loading::loadboreholeblock(ws, QStringLiteral("ZK1"), &error));
}

namespace {

QString section(const QString& number, const QString& h, const QString& v, const QStringList& pairs)
{
    // The expected section text starts with a line break; scale values follow their labels, empty
    // ones included.
    QString out = QStringLiteral("\r\n工程地质剖面编号：\r\n") + number + QStringLiteral("\r\n水平比例：    \r\n") + h
                  + QStringLiteral("\r\n垂直比例：    \r\n") + v;
    // Pairs are taken two at a time as number and spacing; an odd last item would be dropped.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        out += QStringLiteral("\r\n钻孔编号：    \r\n") + pairs[i] + QStringLiteral("\r\n钻孔间距：    \r\n")
               + pairs[i + 1];
    return out;
}

} // namespace

TEST_F(LoaderFixture, BuildsOneSectionCopyPerSectionWithItsOwnPairsOnly)
{
    // Each section: number, horizontal and vertical scale, then three lines per borehole, closed
    // by "---pmt". Only number and spacing are shown, not the third value.
    const QStringList block = {"**pmt", "---pmt", "1-1'", "200", "100", "ZK1", "0", "35.86", "ZK2", "19.98",
                               "35.92", "ZK3", "20.03", "36.04", "---pmt", "2-2'", "500", "", "ZK6", "0", "35.62",
                               "ZK7", "20.07", "35.78", "---pmt"};
    const QString text = loadSections(block);
    const QString expected = section("1-1'", "200", "100", {"ZK1", "0", "ZK2", "19.98", "ZK3", "20.03"})
                             + section("2-2'", "500", "", {"ZK6", "0", "ZK7", "20.07"}) + crlf;
    EXPECT_EQ(text, expected);
    EXPECT_EQ(cachePageText(QStringLiteral("工程地质剖面")), expected);

    // A section with more boreholes than the template has pairs grows, never writing past the copy.
    QStringList big = {"**pmt", "---pmt", "3-3'", "200", "100"};
    QStringList pairs;
    // 205 boreholes, more than the template's pairs, each shown as number and spacing.
    for (int b = 1; b <= 205; ++b) {
        big << QStringLiteral("ZK%1").arg(b) << "10.00" << "30.00";
        pairs << QStringLiteral("ZK%1").arg(b) << "10.00";
    }
    big << "---pmt";
    EXPECT_EQ(loadSections(big), section("3-3'", "200", "100", pairs) + crlf);
}

TEST_F(LoaderFixture, ShowsTheEmptySectionsDocumentWhenThereIsNoSection)
{
    const QString empty = templateText(QStringLiteral("NEW新建工程地质剖面.rtf"));
    // With no section the empty template is shown unchanged and no cache page is written.
    EXPECT_EQ(loadSections({"**pmt", "---pmt"}), empty);
    EXPECT_FALSE(QFileInfo::exists(SectionCache::filePath(QStringLiteral("工程地质剖面"))));

    // A section without boreholes builds a document of eight line breaks: the editor shows the empty document,
    // the cache page keeps what was built.
    EXPECT_EQ(loadSections({"**pmt", "---pmt", "1-1'", "200", "100", "---pmt"}), empty);
    EXPECT_EQ(cachePageText(QStringLiteral("工程地质剖面")), section("1-1'", "200", "100", {}) + crlf);

    // A section the block's end cuts off is shown as far as it goes.
    EXPECT_EQ(loadSections({"**pmt", "---pmt", "1-1'", "200", "100", "ZK1", "0", "35.86", "ZK2"}),
              section("1-1'", "200", "100", {"ZK1", "0", "ZK2", ""}) + crlf);
}

TEST_F(LoaderFixture, LoadsTheSectionsOfTheExampleProjects)
{
    // The expected text is built from what ProjectDocument reads, so the loader and the document
    // reader must agree on every section.
    for (const char* file : {"example-project.txt", "example-dpt-project.txt"}) {
        projectPath = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + QString::fromLatin1(file);
        const std::optional<ProjectDocument> document = ProjectDocument::read(projectPath);
        ASSERT_TRUE(document);
        QString expected;
        for (const ProjectDocument::Section& s : document->sectionList()) {
            QStringList pairs;
            for (const ProjectDocument::SectionHole& hole : s.holes)
                pairs << hole.number << hole.spacing;
            expected += section(s.number, s.horizontalScale, s.verticalScale, pairs);
        }
        QString error;
        // This overload reads the sections block from the file at projectPath.
        ASSERT_TRUE(loading::loadsectionsblock(ws, &error)) << error.toStdString();
        EXPECT_EQ(editor.text(), expected + crlf) << file;
    }
}

// The loader and the borehole commit meet in the editor document: what one writes the other must read back. A
// borehole of the example projects, loaded and committed untouched, gives back its record line for line.
TEST_F(LoaderFixture, LoadThenCommitGivesBackEveryExampleRecord)
{
    // Records every question and message, so the check below can show any the commit raised.
    dialogs::ScriptedDialogs dialogs;
    tables::RodCorrectionTables tables;
    tables.loadTextCopies();
    settings::SettingsRecord settings;
    ws.correctionTables = &tables;
    ws.settings = &settings;
    for (const char* file : {"example-project.txt", "example-dpt-project.txt"}) {
        projectPath = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + QString::fromLatin1(file);
        const std::optional<ProjectDocument> document = ProjectDocument::read(projectPath);
        ASSERT_TRUE(document);
        // Kind and project name are taken from the document before each project's boreholes are
        // loaded and committed.
        parts.setProjectkind(document->projectkind());
        state.gcmc = document->projectName();
        for (const QString& number : document->boreholeNumbers()) {
            QString error;
            ASSERT_TRUE(loading::loadboreholeblock(ws, number, &error)) << error.toStdString();
            // Committed straight after loading, with no edit in between.
            const std::optional<QString> record = commitborehole(ws);
            EXPECT_TRUE(record) << file << " " << number.toStdString();
            // value_or lets a missing record fail as a mismatch instead of stopping the loop.
            EXPECT_EQ(textfile::splitLines(record.value_or(QString())), document->findRecord(number)->lines())
                << file << " " << number.toStdString();
        }
        // A round trip of untouched records must not raise any dialog.
        EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    }
}

// The hidden boxes as a surface has them before anything was loaded into them: the template holder, which the
// window fills at start-up, is filled when a series needs it.
TEST_F(LoaderFixture, WorksWithHiddenBoxesNothingWasLoadedInto)
{
    Record r;
    // The second series has an empty curve scale and comes from the holder template.
    r.series = QStringList{seriesLabel, "重型", "10", "10", "5", "12", seriesLabel, "轻型", "", "10", "1", "3"};
    const QString withBoxes = load(r);
    work.setText(QString());
    sectionTemplate.setText(QString());
    // All three hidden boxes emptied; the loader has to fill the holder itself when a second
    // series needs it.
    holder.setText(QString());
    EXPECT_EQ(load(r), withBoxes);
    // The sections load also works with the section template box emptied.
    EXPECT_EQ(loadSections({"**pmt", "---pmt", "1-1'", "200", "100", "ZK1", "0", "35.86", "---pmt"}),
              section("1-1'", "200", "100", {"ZK1", "0"}) + crlf);
}

} // namespace loadingtest
