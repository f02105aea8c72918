/*
 * Checks two writers that fill shipped Word templates from a LayerWalk. writelayerfeaturetable
 * adds a titled table for each layer, with a row per borehole. writeworkloadtable types
 * collectworkloadsummary's totals into the workload template's last row. Both writers throw
 * LabTableFailure on a template of another shape, and the saved files are read back both as
 * package XML and through LibreOffice.
 */
#include "labstats/layertables.h"
#include "labstats/labtablewriter.h"
#include "labstats/workloadtable.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/officecheck.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace layertablestest {

using namespace labstats;
using namespace record;

namespace {

QString shippedTemplate(const char* name)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/") + QString::fromUtf8(name) +
           QStringLiteral(".docx");
}

const QString featureTemplate = shippedTemplate("各岩土层特征一览表");
const QString workloadTemplate = shippedTemplate("完成工作量一览表");
const QString dash = QStringLiteral("—");

// Takes the block by value and returns the changed copy, so testBorehole's result can be passed in
// directly.
BoreholeBlock withHeader(BoreholeBlock b, const char* type, const char* collar)
{
    b.header[BoreholeBlock::BoreholeType] = QString::fromUtf8(type);
    b.header[BoreholeBlock::CollarElevation] = QString::fromUtf8(collar);
    return b;
}

// Three boreholes: B1 drilled through layers 1, 2 and ends in 3.1; B2 lacks layer 2 between 1 and 3.1; B3 ends in
// layer 2 and never reaches 3.1. Layer 2 has two soil names.
QString threeBoreholes()
{
    BoreholeBlock b1 = withHeader(testBorehole("B1", {{"1.50", "1", "素填土：杂色，松散"},
                                                      {"4.00", "2", "粉质黏土：褐黄色，可塑"},
                                                      {"6.00", "3.1", "粉砂，灰色，稍密"}},
                                               {{"1", "2.00", "2.20"}}),
                                  "1", "10.00");
    // B1's penetration test entries feed the workload summary's counts.
    b1.sptTests.append({"12", "4.50", "4.80", "", ""});
    b1.heavyTests.append({"8", "5.00", "6.50", "", ""});
    const BoreholeBlock b2 =
        withHeader(testBorehole("B2", {{"2.00", "1", "素填土"}, {"5.00", "3.1", "粉砂"}}), "2", "9.50");
    const BoreholeBlock b3 = withHeader(
        testBorehole("B3", {{"1.00", "1", "素填土"}, {"3.00", "2", "黏土：灰褐色，软塑"}}), "2", "9.00");
    return testProjectText({b1, b2, b3});
}

QList<QStringList> lastTable(const office::WordDocument& document)
{
    return document.tableTexts(document.tableCount() - 1);
}

TEST(LayerFeatureTable, OneTitledBlockPerLayerWithARowPerBorehole)
{
    const layerdata::LayerWalk walk(threeBoreholes());
    const QStringList layers = walk.collectlayernumbers();
    // Layer numbers come back zero-padded to four digits, with the sub-number after the point.
    ASSERT_EQ(layers, (QStringList{"0001.0", "0002.0", "0003.1"}));
    office::WordDocument document(featureTemplate);
    ASSERT_EQ(writelayerfeaturetable(document, layers, walk, LayerLabels(1)), 3);

    ASSERT_EQ(document.tableCount(), 3);
    // Each title is the label, the layer's soil names joined by "、", and a fixed suffix; layer 2
    // lists both of its names.
    const QStringList titles{"①素填土—岩土特征一览表", "②粉质黏土、黏土—岩土特征一览表", "③-1粉砂—岩土特征一览表"};
    const QStringList paragraphs = document.paragraphTexts();
    qsizetype at = -1;
    // Each title must appear after the previous one, so the blocks follow layer order; a title not
    // found gives −1 and fails EXPECT_GT.
    for (const QString& title : titles) {
        const qsizetype found = paragraphs.indexOf(title, at + 1);
        EXPECT_GT(found, at) << title.toStdString();
        at = found;
    }

    const struct {
        int table;
        int row;
        QStringList cells;
    } cases[] = {
        {0, 2, {"B1", "10.00", "8.50", "1.50", "  素填土：杂色，松散", "", "", "", ""}},
        {1, 2, {"B1", "8.50", "6.00", "2.50", "  粉质黏土：褐黄色，可塑", "", "", "", ""}},
        // Missing between two of its layers, and not reached.
        {1, 3, {"B2", dash, dash, dash, QString(16, u' ') + dash, dash, dash, dash, "缺失"}},
        {1, 4, {"B3", "8.00", "6.00", "2.00", "  黏土：灰褐色，软塑", "", "", "", "未揭穿"}},
        {2, 2, {"B1", "6.00", "4.00", "2.00", "  粉砂，灰色，稍密", "", "", "", "未揭穿"}},
        {2, 4, {"B3", dash, dash, dash, QString(16, u' ') + dash, dash, dash, dash, "未揭至"}},
    };
    for (const auto& c : cases) {
        const QList<QStringList> rows = document.tableTexts(c.table);
        // Two header rows and three borehole rows, so a borehole that lacks a layer still gets a
        // row.
        ASSERT_EQ(rows.size(), 5) << "two header rows and a row per borehole, none left empty";
        EXPECT_EQ(rows[c.row], c.cells) << c.table << "/" << c.row;
    }
    EXPECT_EQ(document.tableTexts(0)[0], document.tableTexts(2)[0]) << "each block has the template's header";
}

TEST(LayerFeatureTable, InterlayersAreNotedAndSubLayersLabelledInTheChosenStyle)
{
    // Layer 3.1 holds a lens of layer 4 in B1.
    const QString text = testProjectText({withHeader(testBorehole("B1", {{"2.00", "3.1", "粉土：稍湿"},
                                                                           {"2.50", "4", "淤泥质黏土：流塑"},
                                                                           {"5.00", "3.1", "粉土：稍湿"},
                                                                           {"7.00", "3", "粉质黏土"}}),
                                                     "1", "5.00")});
    const layerdata::LayerWalk walk(text);
    office::WordDocument document(featureTemplate);
    // Only the layers passed in are written, in the order given.
    writelayerfeaturetable(document, {"0003.1", "0003.0"}, walk, LayerLabels(4));
    const QStringList paragraphs = document.paragraphTexts();
    EXPECT_TRUE(paragraphs.contains("3-①粉土—岩土特征一览表"));
    EXPECT_TRUE(paragraphs.contains("3粉质黏土—岩土特征一览表")) << "sub-number 0 is the main label alone";
    // The interlayer note follows the description after a line break.
    EXPECT_EQ(document.tableTexts(0)[2][4], "  粉土：稍湿\n*注：含淤泥质黏土夹层。");
}

TEST(LayerFeatureTable, WithoutLayersOrWithOneTheTemplateKeepsItsShape)
{
    const office::WordDocument blank(featureTemplate);
    {
        office::WordDocument document(featureTemplate);
        // With no layers nothing is written, and the template's paragraphs stay exactly as they
        // were.
        EXPECT_EQ(writelayerfeaturetable(document, {}, layerdata::LayerWalk(testProjectText({})), LayerLabels(1)), 0);
        EXPECT_EQ(document.paragraphTexts(), blank.paragraphTexts());
        EXPECT_EQ(document.tableCount(), 1);
    }
    {
        const layerdata::LayerWalk walk(
            testProjectText({withHeader(testBorehole("B1", {{"3.00", "1", "黏土"}}), "1", "3.00")}));
        office::WordDocument document(featureTemplate);
        writelayerfeaturetable(document, walk.collectlayernumbers(), walk, LayerLabels(1));
        EXPECT_EQ(document.tableCount(), 1);
        // Two header rows and the single borehole's row: the template's own table is filled
        // instead of copied.
        EXPECT_EQ(lastTable(document).size(), 3);
        // Only the title and the typed row differ: no paragraph or table was added.
        EXPECT_EQ(document.paragraphTexts().size(), blank.paragraphTexts().size());
        EXPECT_EQ(document.paragraphTexts().last(), blank.paragraphTexts().last());
    }
}

TEST(LayerTables, ATemplateOfAnotherShapeIsRefusedBeforeTyping)
{
    const layerdata::LayerWalk walk(threeBoreholes());
    const QString portraitLab = shippedTemplate("主要物理力学指标统计成果表-纵");
    office::WordDocument feature(portraitLab);
    EXPECT_THROW(writelayerfeaturetable(feature, walk.collectlayernumbers(), walk, LayerLabels(1)), LabTableFailure);
    office::WordDocument workload(portraitLab);
    EXPECT_THROW(writeworkloadtable(workload, collectworkloadsummary(walk)), LabTableFailure);
    // The workload document's paragraphs still match a fresh copy, so the refusal comes before
    // anything is typed.
    EXPECT_EQ(workload.paragraphTexts(), office::WordDocument(portraitLab).paragraphTexts());
}

TEST(WorkloadTable, TheLastRowHoldsTheExtractorsTotals)
{
    const layerdata::LayerWalk walk(threeBoreholes());
    office::WordDocument document(workloadTemplate);
    writeworkloadtable(document, collectworkloadsummary(walk));
    // The total depth 14.00 is the sum of the three final depths, 6.00 + 5.00 + 3.00.
    EXPECT_EQ(lastTable(document).last(), (QStringList{"1", "2", "14.00", "1", dash, dash, "", "1", "1.50"}));
    // The table keeps the template's row count, so totals overwrite its last row rather than
    // adding one.
    EXPECT_EQ(lastTable(document).size(), office::WordDocument(workloadTemplate).tableTexts(0).size());

    office::WordDocument empty(workloadTemplate);
    writeworkloadtable(empty, collectworkloadsummary(layerdata::LayerWalk(testProjectText({}))));
    // An empty project shows dashes for its counts and 0.00 for the depth.
    EXPECT_EQ(lastTable(empty).last(), (QStringList{dash, dash, "0.00", dash, dash, dash, "", dash, dash}));
}

TEST(LayerTables, WrittenTablesReadBackInTheWordProcessor)
{
    const layerdata::LayerWalk walk(threeBoreholes());
    office::WordDocument feature(featureTemplate);
    writelayerfeaturetable(feature, walk.collectlayernumbers(), walk, LayerLabels(1));
    office::WordDocument workload(workloadTemplate);
    writeworkloadtable(workload, collectworkloadsummary(walk));
    QTemporaryDir dir;
    const QString featurePath = dir.filePath("feature.docx");
    const QString workloadPath = dir.filePath("workload.docx");
    feature.save(featurePath);
    workload.save(workloadPath);

    // Every layer's title is formatted as the template's caption, the first one's included.
    std::vector<office::PackagePart> parts;
    QString error;
    ASSERT_TRUE(office::readPackage(featurePath, &parts, &error)) << error.toStdString();
    std::string xml;
    for (const office::PackagePart& part : parts)
        if (part.name == "word/document.xml")
            xml = part.data;
    for (const char* title : {"①素填土—岩土特征一览表", "②粉质黏土、黏土—岩土特征一览表", "③-1粉砂—岩土特征一览表"}) {
        const size_t at = xml.find(title);
        ASSERT_NE(at, std::string::npos) << title;
        // The paragraph's start is the later of "<w:p>" and "<w:p ", which keeps "<w:pPr" from
        // matching; adding one before max makes npos wrap to 0, so a pattern that is absent loses.
        const size_t paragraph = std::max(xml.rfind("<w:p>", at) + 1, xml.rfind("<w:p ", at) + 1) - 1;
        EXPECT_NE(xml.substr(paragraph, at - paragraph).find("\"TableCaption\""), std::string::npos) << title;
    }

    const QStringList texts = officeTexts({featurePath, workloadPath});
    ASSERT_EQ(texts.size(), 2);
    for (const char* expected : {"①素填土—岩土特征一览表", "②粉质黏土、黏土—岩土特征一览表", "③-1粉砂—岩土特征一览表",
                                 "缺失", "未揭至", "未揭穿", "粉质黏土：褐黄色，可塑"})
        EXPECT_TRUE(texts[0].contains(QString::fromUtf8(expected))) << expected;
    // That header cell appears three times, once in each layer's copy of the header.
    EXPECT_EQ(texts[0].count(QStringLiteral("层顶标高")), 3);
    for (const char* expected : {"完成工作量一览表", "14.00", "1.50"})
        EXPECT_TRUE(texts[1].contains(QString::fromUtf8(expected))) << expected;
}

} // namespace

} // namespace layertablestest
