// The in-situ penetration statistics of the report: the statistics of one layer's counts, the rows of the
// statistics tables, the appendix tables split per borehole, and the A4 report of the example project with both.

#include "report/penetrationstatistics.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"

#include "labstats/layerlabels.h"
#include "platform/installroot.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"
#include "platform/textfile.h"
#include "tables/bearingparameters.h"
#include "tests/report/expectedpenetration.h"
#include "tests/report/reportfixtures.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/generatedproject.h"
#include "testsupport/officecheck.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace penetrationstatisticstest {

using namespace report;
using record::BoreholeBlock;

namespace {

const QString sptRows = QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价2标贯分层号");
const QString sptAppendixRows = QStringLiteral("附表2各土层标贯测试成果汇总表分层号");

QStringList repeated(const QString& value, int times)
{
    return QStringList(times, value);
}

TEST(PenetrationValueStatistics, CountsRangeMeanDeviationAndStandardValue)
{
    const struct {
        QString name;
        QStringList used;
        QStringList texts; // n′, range, mean, S, δ, γs, standard value
        QList<int> rejected;
    } cases[] = {
        {"six values", {"12", "15", "14", "13", "16", "15"}, {"6", "12-16", "14.2", "1.5", "0.104", "0.914", "13.0"}, {}},
        {"one value far off among eleven", repeated("10", 10) << "100", {"10", "10", "10.0", "0.0", "0.000", "1.000", "10.0"}, {10}},
        {"eleven with spread", {"8", "9", "10", "11", "12", "8", "9", "10", "11", "12", "100"},
         {"10", "8-12", "10.0", "1.5", "0.149", "0.913", "9.1"}, {10}},
        {"two far off among twenty-two", repeated("10", 20) << "200" << "200", {"20", "10", "10.0", "0.0", "0.000", "1.000", "10.0"}, {20, 21}},
        {"one value", {"15"}, {"1", "15", "15.0", "—", "—", "—", "15.0"}, {}},
        {"five values are never rejected", {"1", "1", "1", "1", "90"}, {"5", "1-90", "18.8", "—", "—", "—", "18.8"}, {}},
        {"six tests, one no number", {"12", "15", "反弹", "13", "16", "15"}, {"5", "12-16", "14.2", "—", "—", "—", "14.2"}, {2}},
        {"no number at all", {"反弹", "", "无"}, {"0", "—", "—", "—", "—", "—", "—"}, {0, 1, 2}},
        {"all zero", {"0", "0", "0"}, {"3", "0", "—", "—", "—", "—", "—"}, {}},
        {"the texts as typed make the range", {"9.50", "12.0", "9.5"}, {"3", "9.50-12.0", "10.3", "—", "—", "—", "10.3"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PenetrationValueStatistics s = penetrationvaluestatistics(c.used);
        EXPECT_EQ((QStringList{s.count, s.range, s.mean, s.deviation, s.variation, s.correction, s.standard}), c.texts);
        ASSERT_EQ(s.rejected.size(), c.used.size());
        for (qsizetype k = 0; k < c.used.size(); ++k)
            EXPECT_EQ(s.rejected[k], c.rejected.contains(int(k))) << k;
    }
}

TEST(PenetrationStatistics, ALayerWithoutAStandardValueHasNoCapacity)
{
    // Layer 1 only rebounds, layer 2 six counts, layer 3 no test; 粉土 has a line in both cases.
    BoreholeBlock zk1 = testBorehole("ZK1", {{"2.00", "1", "粉土：稍密"}, {"9.00", "2", "粉土：中密"}, {"12.00", "3", "黏土"}});
    zk1.sptTests = {{"反弹", "1.00", "1.30", "2.0", "反弹"}};
    for (const char* count : {"3", "4", "5", "4", "3", "4"})
        zk1.sptTests.append({count, "3.00", "3.30", "4.0", count});
    const layerdata::LayerWalk walk(testProjectText({zk1}));
    const QStringList chlist = walk.collectlayernumbers();
    const PenetrationStatisticsResult result = computepenetrationstatistics(
        walk, chlist, labstats::LayerLabels(1), Penetration::Spt, true,
        tables::PenetrationCapacities(QStringLiteral("岩土名称,承载力行名,N=1起各击数的承载力\r\n"
                                                     "粉土,中密,100,120,140,160,180,200,\r\n")));
    ASSERT_EQ(result.summary.layers.size(), 2);
    const PenetrationLayerSummary& rebounds = result.summary.layers[0];
    EXPECT_EQ((QStringList{rebounds.label, rebounds.count, rebounds.standard, rebounds.capacity}),
              (QStringList{"①", "0", "—", ""}));
    EXPECT_EQ(rebounds.boreholes.value(0).capacities, QStringList{"舍弃"});
    const PenetrationLayerSummary& counted = result.summary.layers[1];
    EXPECT_EQ(counted.count, "6");
    EXPECT_TRUE(runtime::isNumeric(counted.standard));
    EXPECT_FALSE(counted.capacity.isEmpty());
    EXPECT_EQ(result.capacitylines, (QStringList{"", counted.capacity, ""}));
    EXPECT_TRUE(result.unusableSoil.isEmpty());
}

PenetrationSummary twoLayers()
{
    PenetrationSummary summary;
    PenetrationLayerSummary a;
    a.label = "③";
    a.soilNames = "粉质黏土、粉土";
    a.count = "6", a.range = "12-16", a.mean = "14.2", a.deviation = "1.5", a.variation = "0.104",
    a.correction = "0.914", a.standard = "13.0", a.capacity = "245";
    PenetrationLayerSummary b;
    b.label = "③-1";
    b.soilNames = "粉土";
    b.count = "1", b.range = "15", b.mean = "15.0", b.deviation = "—", b.variation = "—", b.correction = "—",
    b.standard = "15.0", b.capacity = "";
    summary.layers << a << b;
    return summary;
}

TEST(PenetrationStatisticsRows, NineCellsPerLayer)
{
    office::WordDocument document(reporttest::reportTemplate());
    document.goToBookmark(sptRows);
    writepenetrationstatisticsrows(document, twoLayers());
    const int table = reporttest::tableHolding(document, QStringLiteral("粉质黏土、粉土③"));
    ASSERT_GE(table, 0);
    const QList<QStringList> rows = document.tableTexts(table);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[rows.size() - 2],
              (QStringList{"粉质黏土、粉土③", "6", "12-16", "14.2", "1.5", "0.104", "0.914", "13.0", "245"}));
    EXPECT_EQ(rows.last(), (QStringList{"粉土③-1", "1", "15", "15.0", "—", "—", "—", "15.0", ""}));
}

// A layer tested in `holes` boreholes with two tests in the first.
PenetrationSummary layerInBoreholes(int holes)
{
    PenetrationLayerSummary layer;
    layer.label = "②";
    layer.soilNames = "粉土";
    for (int k = 1; k <= holes; ++k) {
        PenetrationBoreholeRow row;
        row.borehole = QStringLiteral("ZK%1").arg(k);
        row.depths << QStringLiteral("%1.20-%1.50").arg(k);
        row.measured << QString::number(10 + k);
        row.rodLengths << "3.5";
        row.used << QString::number(9 + k);
        row.capacities << (k == 2 ? QStringLiteral("舍弃") : QString::number(100 + k));
        if (k == 1) {
            row.depths << "3.20-3.50", row.measured << "12", row.rodLengths << "5.5", row.used << "10.4",
                row.capacities << "150";
        }
        layer.boreholes << row;
    }
    PenetrationSummary summary;
    summary.layers << layer;
    return summary;
}

TEST(PenetrationAppendix, OneRowPerBoreholeHoweverMany)
{
    for (const int holes : {1, 3, 9, 12, 17}) {
        for (const bool split : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 boreholes, %2").arg(holes).arg(split ? "split" : "plain").toStdString());
            office::WordDocument document(reporttest::reportTemplate());
            document.goToBookmark(sptAppendixRows);
            PenetrationSummary summary = layerInBoreholes(holes);
            summary.layers << layerInBoreholes(1).layers[0];
            summary.layers.last().label = "③";
            fillpenetrationappendixtable(document, summary, split);
            const int table = reporttest::tableHolding(document, QStringLiteral("ZK1"));
            ASSERT_GE(table, 0);
            const QList<QStringList> rows = document.tableTexts(table);
            // The layer's rows, then the second layer's one row.
            qsizetype first = -1;
            for (qsizetype r = 0; r < rows.size(); ++r)
                if (rows[r].value(2) == "ZK1") {
                    first = r;
                    break;
                }
            ASSERT_GE(first, 0);
            ASSERT_EQ(rows.size(), first + holes + 1);
            EXPECT_EQ(rows[first].mid(0, 2), (QStringList{"②", "粉土"}));
            EXPECT_EQ(rows[first].mid(2), (QStringList{"ZK1", "1.20-1.50\n3.20-3.50", "11\n12", "3.5\n5.5", "10\n10.4",
                                                       "101\n150"}));
            for (int k = 2; k <= holes; ++k) {
                const QStringList& row = rows[first + k - 1];
                ASSERT_EQ(row.size(), 8);
                EXPECT_EQ(row.mid(0, 2), (QStringList{"", ""}));
                EXPECT_EQ(row[2], QStringLiteral("ZK%1").arg(k));
                EXPECT_EQ(row[7], k == 2 ? QStringLiteral("舍弃") : QString::number(100 + k));
                // Split or not, the label and soil cells span the layer's rows: one block, which the finished
                // document keeps on a page or continues with its label on every page.
                for (int cell : {0, 1})
                    EXPECT_EQ(document.verticalMerge(table, int(first + k - 1), cell), QStringLiteral("continue"));
            }
            if (holes > 1) {
                for (int cell : {0, 1})
                    EXPECT_EQ(document.verticalMerge(table, int(first), cell), QStringLiteral("restart"));
            }
            // The places marked while merging are gone.
            EXPECT_FALSE(document.hasBookmark(QStringLiteral("合并层号")));
            EXPECT_FALSE(document.hasBookmark(QStringLiteral("合并层末")));
            EXPECT_EQ(rows.last().mid(0, 3), (QStringList{"③", "粉土", "ZK1"}));
            EXPECT_EQ(document.verticalMerge(table, int(rows.size() - 1), 0), QString());
        }
    }
}

// The main part of the package written at `path`.
std::string writtenDocumentPart(const QString& path)
{
    std::vector<office::PackagePart> parts;
    QString error;
    EXPECT_TRUE(office::readPackage(path, &parts, &error)) << error.toStdString();
    for (const office::PackagePart& part : parts)
        if (part.name == "word/document.xml")
            return part.data;
    return {};
}

// The report template with its main part changed by `edit`, written into `dir` as `name`.
QString changedTemplate(const QTemporaryDir& dir, const QString& name, const std::function<void(std::string&)>& edit)
{
    std::vector<office::PackagePart> parts;
    QString error;
    EXPECT_TRUE(office::readPackage(reporttest::reportTemplate(), &parts, &error)) << error.toStdString();
    for (office::PackagePart& part : parts)
        if (part.name == "word/document.xml")
            edit(part.data);
    const QString path = dir.filePath(name + QStringLiteral(".docx"));
    EXPECT_TRUE(office::writePackage(path, parts, &error)) << error.toStdString();
    return path;
}

// Every `from` in `text` replaced by `to`.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A report finishes the rows of its appendix layer by layer as it types them: written, they are the same bytes as
// the rows of the finished document kept and saved whole, in order, whatever the layers hold: blocks that fit on a
// page, a block longer than a page (continued in pieces under its label), a row taller than a page (cut), a layer
// of one row at the end (kept with the row before it), list commas that may break. And whatever the template holds:
// a bookmark left in a body row (the rows up to it stay in the document, the first of a block whose other rows
// follow it among them), pages so small that the pieces of a cut row do not fit on them.
TEST(PenetrationAppendix, RowsFinishedAsTypedAreWrittenAsTheFinishedDocumentHoldsThem)
{
    const struct {
        const char* name;
        QList<int> holes; // per layer
        bool split;
        bool listCommas;
        int tallRow; // the layer of a borehole of sixty tests, or -1
        bool finishedEarly; // whether any rows are finished before the document is
        int markedLayer = -1; // the layer whose last row holds a bookmark, 0 for the first row of the first layer
        int pageHeight = 0;   // the height of the template's pages in twips, 0 for its own
    } cases[] = {
        {"short layers", {3, 1, 4, 2, 1, 5}, false, false, -1, true},
        {"a layer longer than a page", {2, 1, 45, 3, 1}, false, true, -1, true},
        {"a row taller than a page", {2, 3, 1, 2, 1}, false, false, 1, true},
        // A layer's last row is cut only once rows are no longer made like it.
        {"a layer's last row taller than a page", {2, 1, 3, 1}, false, false, 1, true},
        {"the table's last row taller than a page", {2, 1}, false, false, 1, false},
        {"split per borehole", {3, 1, 5, 2, 1, 2}, true, true, -1, true},
        {"two layers", {3, 2}, false, false, -1, true},
        // The last row keeps with the row before it: of the layer before a last layer of one row, the last row is
        // held for the table's end, the others are finished early.
        {"two layers, the last of one row", {3, 1}, false, false, -1, true},
        {"a bookmark in the first row of a block", {3, 2}, false, false, -1, false, 0},
        {"a bookmark in the first row, more layers", {3, 2, 1, 4, 2}, false, true, 3, true, 0},
        {"a bookmark in a later layer", {2, 3, 1, 2, 1, 3, 2}, true, true, 4, true, 2},
        {"a very small page", {2, 3, 1, 2, 1}, false, true, 1, true, -1, 3000},
        {"a very small page, a bookmark in a body row", {2, 3, 1, 2, 1, 3, 2}, true, true, 4, true, 2, 3000},
        {"a small page", {2, 3, 1, 2, 1, 3, 2}, false, true, 1, true, -1, 7000},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PenetrationSummary summary;
        for (qsizetype k = 0; k < c.holes.size(); ++k) {
            PenetrationLayerSummary layer = layerInBoreholes(c.holes[k]).layers[0];
            layer.label = QString::number(k + 1);
            layer.soilNames = QStringLiteral("粉土、Q4al");
            if (k == c.tallRow)
                for (int test = 0; test < 60; ++test) {
                    PenetrationBoreholeRow& hole = layer.boreholes.first();
                    hole.depths << QStringLiteral("%1.20-%1.50").arg(test + 5), hole.measured << "13",
                        hole.rodLengths << "9.5", hole.used << "11.2", hole.capacities << "160";
                }
            summary.layers << layer;
        }
        const QString templatePath =
            c.pageHeight == 0 ? reporttest::reportTemplate()
                              : changedTemplate(dir, QStringLiteral("pages"), [&c](std::string& xml) {
                                    replaceAll(xml, "w:h=\"16838\"", "w:h=\"" + std::to_string(c.pageHeight) + "\"");
                                });
        QString written[2];
        int appendix = -1;
        for (const bool early : {false, true}) {
            office::WordDocument document(templatePath);
            if (early)
                document.finishRowsEarly(c.listCommas);
            document.goToBookmark(sptAppendixRows);
            if (c.markedLayer == 0) {
                // The first row of the first layer, whose label cell begins the layer's merge.
                document.nextCell();
                document.addBookmark(QStringLiteral("首行"));
                document.goToBookmark(sptAppendixRows);
            }
            if (c.markedLayer > 0) {
                PenetrationSummary before = summary;
                before.layers = summary.layers.mid(0, c.markedLayer);
                fillpenetrationappendixtable(document, before, c.split);
                document.addBookmark(QStringLiteral("留"));
                PenetrationSummary after = summary;
                after.layers = summary.layers.mid(c.markedLayer);
                fillpenetrationappendixtable(document, after, c.split);
            } else {
                fillpenetrationappendixtable(document, summary, c.split);
            }
            // Rows set aside are no longer held as the document's own: the table is no longer read back.
            if (!early)
                appendix = reporttest::tableHolding(document, QStringLiteral("ZK1"));
            ASSERT_GE(appendix, 0);
            if (early && c.finishedEarly)
                EXPECT_THROW(document.tableTexts(appendix), office::DocumentError);
            else
                EXPECT_FALSE(document.tableTexts(appendix).isEmpty());
            document.keepRowBlocksTogether();
            // A bookmark made among the rows is found, and typed at, after the table is finished: its row stays in
            // the document.
            if (c.markedLayer > 0) {
                document.goToBookmark(QStringLiteral("留"));
                document.typeText(QStringLiteral("续"));
            }
            if (c.listCommas)
                document.allowBreaksAfterListCommas();
            written[early] = dir.filePath(QStringLiteral("%1.docx").arg(early));
            document.save(written[early]);
        }
        const std::string whole = writtenDocumentPart(written[0]);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(whole == writtenDocumentPart(written[1]));
    }
}

// A layer's rows are finished before the next layer is typed: typed layer after layer, the table never holds more
// than the two rows its end may still change, however long the layers (a report of a thousand boreholes holds a
// thousand rows in a layer). Written, the table is the one typed and kept whole.
TEST(PenetrationAppendix, ALayersRowsAreFinishedBeforeTheNextLayerIsTyped)
{
    const QList<int> holes = {6, 2, 9, 1, 5};
    QTemporaryDir dir;
    QString written[2];
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "finished early" : "kept whole");
        office::WordDocument document(reporttest::reportTemplate());
        if (early)
            document.finishRowsEarly(false);
        // Found before any of its rows is set aside.
        const int table = reporttest::tableHolding(document, QStringLiteral("修正后击数"));
        ASSERT_GE(table, 0);
        document.goToBookmark(sptAppendixRows);
        int typed = 0;
        for (qsizetype k = 0; k < holes.size(); ++k) {
            PenetrationSummary layer = layerInBoreholes(holes[k]);
            layer.layers[0].label = QString::number(k + 1);
            fillpenetrationappendixtable(document, layer, false);
            typed += holes[k];
            if (!early || typed <= 2) {
                // The header row and the body rows.
                EXPECT_EQ(document.tableTexts(table).size(), typed + 1);
                continue;
            }
            // Rows set aside are read back by nothing; the two rows held are there, found by selecting up from the
            // last: a selection over rows set aside fails.
            EXPECT_THROW(document.tableTexts(table), office::DocumentError);
            document.addBookmark(QStringLiteral("末行"));
            EXPECT_NO_THROW(document.moveUp(1, true));
            document.goToBookmark(QStringLiteral("末行"));
            EXPECT_THROW(document.moveUp(2, true), office::DocumentError);
            document.goToBookmark(QStringLiteral("末行"));
            document.deleteBookmark(QStringLiteral("末行"));
        }
        document.keepRowBlocksTogether();
        written[early] = dir.filePath(QStringLiteral("%1.docx").arg(early));
        document.save(written[early]);
    }
    const std::string whole = writtenDocumentPart(written[0]);
    ASSERT_FALSE(whole.empty());
    EXPECT_TRUE(whole == writtenDocumentPart(written[1]));
}

// A report's appendix is finished as it is typed, its last layer too: once the table's last row is typed, none of
// its body rows is held as the document's own through the rest of the report and its keeping. The report is written
// as the same report typed and kept whole, its layers merged (a project of many boreholes) or split per borehole.
TEST(PenetrationAppendix, AReportHoldsNoAppendixRowOnceTheTableIsTyped)
{
    TemporaryRoot root; // the parameter files of the in-situ capacities
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    QTemporaryDir dir;
    for (const int boreholes : {40, 6}) {
        SCOPED_TRACE(boreholes);
        const QString alltext = generatedProject(boreholes);
        QString written[2];
        for (const bool early : {false, true}) {
            office::WordDocument document(reporttest::reportTemplate());
            if (early)
                document.finishRowsEarly(true);
            ReportState state;
            ReportInput input;
            input.alltext = alltext;
            input.date = QDate(2024, 2, 29);
            {
                ReportRun run(document, input, state);
                ASSERT_TRUE(writereport(run, reportchapters()));
            }
            ASSERT_FALSE(state.sptsummary.isEmpty());
            // Typed whole, every borehole's row is there; finished as typed, the appendix's rows are read back by
            // nothing (its body rows set aside), every other table is.
            int appendices = 0;
            int setAside = 0;
            for (int t = 0; t < document.tableCount(); ++t) {
                QList<QStringList> rows;
                try {
                    rows = document.tableTexts(t);
                } catch (const office::DocumentError&) {
                    ++setAside;
                    continue;
                }
                if (!rows.value(0).join(u'|').contains(QStringLiteral("修正后击数")))
                    continue;
                ++appendices;
                EXPECT_GT(rows.size(), 1);
            }
            EXPECT_EQ(appendices, early ? 0 : 1);
            EXPECT_EQ(setAside, early ? 1 : 0);
            document.keepRowBlocksTogether();
            document.allowBreaksAfterListCommas();
            written[early] = dir.filePath(QStringLiteral("%1-%2.docx").arg(boreholes).arg(early));
            document.save(written[early]);
        }
        const std::string whole = writtenDocumentPart(written[0]);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(whole == writtenDocumentPart(written[1]));
    }
}

// A template's CDATA section is text, whatever it spells: one that reads as the placeholder of rows set aside, in a
// paragraph before the appendix and in the appendix's body row, stands for nothing. The report's main part is
// well-formed, its rows are rows, and it is the same whether its rows were finished early or not.
TEST(PenetrationAppendix, ATemplatesCdataNeverStandsForRows)
{
    QTemporaryDir dir;
    const std::string forged = "<![CDATA[<?mirt-rows 0?>]]>";
    const QString templatePath = changedTemplate(dir, QStringLiteral("cdata"), [&forged](std::string& xml) {
        // In the text of the document's first run, and in each paragraph of the appendix's body row.
        const size_t text = xml.find("</w:t>");
        ASSERT_NE(text, std::string::npos);
        xml.insert(text, forged);
        const size_t mark = xml.find("附表2各土层标贯测试成果汇总表分层号");
        ASSERT_NE(mark, std::string::npos);
        const size_t row = xml.find("<w:tr>", mark);
        const size_t rowEnd = xml.find("</w:tr>", row);
        ASSERT_NE(rowEnd, std::string::npos);
        std::string body = xml.substr(row, rowEnd - row);
        replaceAll(body, "</w:pPr></w:p>", "</w:pPr>" + forged + "<w:r><w:t>" + forged + "</w:t></w:r></w:p>");
        xml.replace(row, rowEnd - row, body);
    });
    PenetrationSummary summary;
    for (const int holes : {3, 1, 4, 2, 2}) {
        summary.layers << layerInBoreholes(holes).layers[0];
        summary.layers.last().label = QString::number(summary.layers.size());
    }
    std::string written[2];
    for (const bool early : {false, true}) {
        office::WordDocument document(templatePath);
        if (early)
            document.finishRowsEarly(true);
        document.goToBookmark(sptAppendixRows);
        fillpenetrationappendixtable(document, summary, false);
        document.keepRowBlocksTogether();
        document.allowBreaksAfterListCommas();
        const QString path = dir.filePath(QStringLiteral("%1.docx").arg(early));
        document.save(path);
        written[early] = writtenDocumentPart(path);
    }
    for (const std::string& xml : written) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
        std::string texts;
        for (const pugi::xpath_node& t : doc.select_nodes("//w:t"))
            texts += t.node().child_value();
        EXPECT_EQ(texts.find("<w:"), std::string::npos);
        EXPECT_NE(texts.find("<?mirt-rows 0?>"), std::string::npos);
        // One row per borehole: 3 + 1 + 4 + 2 + 2.
        EXPECT_EQ(doc.select_nodes("//w:tr[w:tc[3]//w:t[starts-with(., 'ZK')]]").size(), size_t(12));
    }
    EXPECT_TRUE(written[0] == written[1]);
}

// A report on a template whose appendix keeps a bookmark in its body row, which becomes the first row of the first
// layer's merged block: the report is written, its rows finished as typed, the same as when they are finished at the
// end.
TEST(PenetrationReport, ABookmarkInTheAppendixsBodyRowEndsNoReport)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    QTemporaryDir dir;
    const QString templatePath = changedTemplate(dir, QStringLiteral("marked"), [](std::string& xml) {
        const size_t mark = xml.find("附表2各土层标贯测试成果汇总表分层号");
        ASSERT_NE(mark, std::string::npos);
        const size_t row = xml.find("<w:tr>", mark);
        const size_t paragraphEnd = xml.find("</w:pPr></w:p>", row);
        ASSERT_NE(paragraphEnd, std::string::npos);
        xml.insert(paragraphEnd + 8, "<w:bookmarkStart w:id=\"900\" w:name=\"首行\"/><w:bookmarkEnd w:id=\"900\"/>");
    });
    dialogs::ScriptedDialogs dialogs;
    ReportInput input;
    input.alltext = textfile::read(reporttest::examplesDir() + "/example-project.txt").value_or(QString());
    ASSERT_FALSE(input.alltext.isEmpty());
    input.date = QDate(2024, 3, 20);
    std::string written[2];
    for (const bool early : {false, true}) {
        office::WordDocument document(templatePath);
        if (early)
            document.finishRowsEarly(true);
        ReportState state;
        ReportRun run(document, input, state);
        ASSERT_TRUE(writereport(run, reportchapters()));
        ASSERT_GT(state.sptsummary.layers.value(0).boreholes.size(), 1);
        document.keepRowBlocksTogether();
        document.allowBreaksAfterListCommas();
        const QString path = dir.filePath(QStringLiteral("%1.docx").arg(early));
        document.save(path);
        written[early] = writtenDocumentPart(path);
    }
    ASSERT_FALSE(written[0].empty());
    EXPECT_TRUE(written[0] == written[1]);
}

// The used counts of a layer's appendix rows, read back from the document's cells.
QStringList usedCounts(const QList<QStringList>& rows, qsizetype first, qsizetype count)
{
    QStringList used;
    for (qsizetype r = first; r < first + count; ++r)
        used << rows[r][6].split(u'\n');
    return used;
}

QStringList expectedStatistics(const QStringList& used)
{
    QList<double> values;
    for (const QString& u : used)
        if (runtime::isNumeric(u))
            values << u.toDouble();
    return reporttest::expectedStatistics(values);
}

TEST(PenetrationReport, ExampleProjectCarriesBothStatisticsAndAppendixTables)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    // The example's 重Ⅱ tests lie in weathered rock, which the shipped assignments leave without a row: the
    // engineer gives it the gravel row, as the assignment window would.
    {
        const QString rows = tables::readParameterFile(tables::kHeavyCapacityTableFile).value_or(QString());
        QString assignments = tables::readParameterFile(tables::kHeavyAssignmentFile).value_or(QString());
        const QStringList names = tables::penetrationRowNames(rows);
        ASSERT_FALSE(names.isEmpty());
        ASSERT_TRUE(tables::assignPenetrationRow(assignments, rows, QStringLiteral("强风化泥质砂岩"), names.first()));
        ASSERT_TRUE(tables::writeAssignmentFile(tables::kHeavyAssignmentFile, assignments));
    }
    dialogs::ScriptedDialogs dialogs;
    office::WordDocument document(reporttest::reportTemplate());
    ReportState state;
    ReportInput input;
    input.alltext = textfile::read(reporttest::examplesDir() + "/example-project.txt").value_or(QString());
    ASSERT_FALSE(input.alltext.isEmpty());
    input.projectPath = reporttest::examplesDir() + "/example-project.txt";
    input.date = QDate(2024, 3, 20);
    input.optautocorrectspt = true;
    input.optautocorrectheavydpt = true;
    ReportRun run(document, input, state);
    ASSERT_TRUE(writereport(run, reportchapters()));
    EXPECT_EQ(dialogs.messages(), QStringList());

    ASSERT_FALSE(state.sptsummary.isEmpty());
    ASSERT_FALSE(state.heavydptsummary.isEmpty());
    ASSERT_EQ(state.sptcapacitylines.size(), run.chlist.size());
    ASSERT_EQ(state.heavydptcapacitylines.size(), run.chlist.size());

    // Each summary agrees with the counts its appendix rows list, computed here on their own.
    for (const PenetrationSummary* summary : {&state.sptsummary, &state.heavydptsummary}) {
        for (const PenetrationLayerSummary& layer : summary->layers) {
            QStringList used;
            for (const PenetrationBoreholeRow& row : layer.boreholes)
                used << row.used;
            const QStringList expected = expectedStatistics(used);
            EXPECT_EQ((QStringList{layer.count, layer.mean, layer.deviation, layer.variation, layer.correction,
                                   layer.standard}),
                      expected)
                << layer.label.toStdString();
            const qsizetype index = run.chlist.indexOf(layer.layer);
            const QStringList& lines = summary == &state.sptsummary ? state.sptcapacitylines : state.heavydptcapacitylines;
            EXPECT_EQ(lines[index], layer.capacity);
            EXPECT_EQ(layer.capacity.isEmpty(), !runtime::isNumeric(layer.standard) || layer.capacity.isEmpty());
        }
    }
    // At least one layer of each kind has a capacity, and the bearing-capacity table shows it.
    const auto anyCapacity = [](const PenetrationSummary& s) {
        for (const PenetrationLayerSummary& l : s.layers)
            if (!l.capacity.isEmpty())
                return true;
        return false;
    };
    EXPECT_TRUE(anyCapacity(state.sptsummary));
    EXPECT_TRUE(anyCapacity(state.heavydptsummary));

    // The statistics tables hold one row per tested layer, the appendix tables one row per borehole.
    const PenetrationLayerSummary& firstSpt = state.sptsummary.layers.first();
    const int sptTable = reporttest::tableHolding(document, firstSpt.soilNames + firstSpt.label);
    ASSERT_GE(sptTable, 0);
    const int appendix = reporttest::tableHolding(document, firstSpt.boreholes.first().depths.first());
    ASSERT_GE(appendix, 0);
    const QList<QStringList> appendixRows = document.tableTexts(appendix);
    qsizetype sptHoles = 0;
    for (const PenetrationLayerSummary& l : state.sptsummary.layers)
        sptHoles += l.boreholes.size();
    qsizetype typed = 0;
    for (const QStringList& row : appendixRows)
        if (row.size() == 8 && row[2].startsWith("ZK"))
            ++typed;
    EXPECT_EQ(typed, sptHoles);
    EXPECT_EQ(usedCounts(appendixRows, appendixRows.size() - state.sptsummary.layers.last().boreholes.size(),
                         state.sptsummary.layers.last().boreholes.size()),
              [&] {
                  QStringList u;
                  for (const PenetrationBoreholeRow& r : state.sptsummary.layers.last().boreholes)
                      u << r.used;
                  return u;
              }());

    // The A3 report carries the same tables.
    {
        office::WordDocument a3(reporttest::reportTemplate(true));
        ReportState a3State;
        ReportRun a3Run(a3, input, a3State);
        ASSERT_TRUE(writereport(a3Run, reportchapters()));
        EXPECT_EQ(a3State.sptcapacitylines, state.sptcapacitylines);
        EXPECT_EQ(a3State.heavydptcapacitylines, state.heavydptcapacitylines);
        EXPECT_GE(reporttest::tableHolding(a3, firstSpt.soilNames + firstSpt.label), 0);
        EXPECT_GE(reporttest::tableHolding(a3, firstSpt.boreholes.first().depths.first()), 0);
        const PenetrationLayerSummary& firstHeavy = state.heavydptsummary.layers.first();
        EXPECT_GE(reporttest::tableHolding(a3, firstHeavy.soilNames + firstHeavy.label), 0);
        EXPECT_GE(reporttest::tableHolding(a3, firstHeavy.boreholes.first().depths.first()), 0);
    }

    // LibreOffice reads the report: both statistics tables, both appendix tables, the capacities with their marks.
    QTemporaryDir dir;
    const QString path = dir.filePath("report.docx");
    document.save(path);
    const QStringList texts = officeTexts({path});
    ASSERT_EQ(texts.size(), 1);
    const QString& text = texts[0];
    for (const char* caption : {"标准贯入试验成果统计表", "重型圆锥动力触探试验成果统计表", "附表1  各土层标贯测试成果汇总表",
                                "附表2  各土层重Ⅱ测试成果汇总表"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\d+\\(标\\)"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\d+\\(重\\)"))));
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    for (const PenetrationSummary* summary : {&state.sptsummary, &state.heavydptsummary}) {
        for (const PenetrationLayerSummary& layer : summary->layers) {
            const QStringList row{layer.soilNames + layer.label, layer.count, layer.range, layer.mean,
                                  layer.deviation, layer.variation, layer.correction, layer.standard, layer.capacity};
            bool found = false;
            for (qsizetype at = 0; at + row.size() <= lines.size() && !found; ++at)
                found = lines.mid(at, row.size()) == row;
            EXPECT_TRUE(found) << row.join(u'|').toStdString();
        }
    }
}

TEST(PenetrationReport, ASoilLineWithoutValuesStopsTheRunOnce)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    dialogs::ScriptedDialogs dialogs;
    const QString input_text = textfile::read(reporttest::examplesDir() + "/example-project.txt").value_or(QString());
    ReportState probeState;
    office::WordDocument probe(reporttest::reportTemplate());
    ReportInput input;
    input.alltext = input_text;
    input.projectPath = reporttest::examplesDir() + "/example-project.txt";
    ReportRun probeRun(probe, input, probeState);
    ASSERT_TRUE(writereport(probeRun, reportchapters()));
    ASSERT_FALSE(probeState.sptsummary.isEmpty());
    const QString soil = probeState.sptsummary.layers.first().soilNames.split(QStringLiteral("、")).first();

    // The SPT assignment file gives that soil a line without any value.
    ASSERT_TRUE(tables::writeAssignmentFile(tables::kSptAssignmentFile,
                                            QStringLiteral("岩土名称,承载力行名,承载力\r\n") + soil + ",坏行,未定,,"));
    office::WordDocument document(reporttest::reportTemplate());
    ReportState state;
    ReportRun run(document, input, state);
    dialogs.clear();
    EXPECT_FALSE(writereport(run, reportchapters()));
    const QStringList stopped = dialogs.messages();
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_TRUE(stopped[0].contains("zbbgczl.csv") && stopped[0].contains(soil)) << stopped[0].toStdString();

    // Without the file the statistics stand, without capacities, and the file is named.
    ASSERT_TRUE(QFile::remove(tables::parameterFilePath(tables::kSptAssignmentFile)));
    office::WordDocument again(reporttest::reportTemplate());
    ReportState kept;
    ReportRun rerun(again, input, kept);
    dialogs.clear();
    EXPECT_TRUE(writereport(rerun, reportchapters()));
    const QStringList named = dialogs.messages();
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named[0].contains("zbbgczl.csv")) << named[0].toStdString();
    EXPECT_EQ(kept.sptsummary.layers.size(), probeState.sptsummary.layers.size());
    EXPECT_EQ(kept.sptcapacitylines, QStringList(probeRun.chlist.size(), QString()));
}

} // namespace

} // namespace penetrationstatisticstest
