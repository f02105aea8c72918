// The terrain, strata and layer chapters as a report run types them, and as the word processor reads them.
#include "report/layernarrative.h"
#include "report/reportchapters.h"
#include "report/reportdriver.h"
#include "report/terrainstrata.h"
#include "tests/report/reportfixtures.h"
#include "tests/report/reportprojecttext.h"

#include "platform/installroot.h"
#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "testsupport/officecheck.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace reportchapterstest {

namespace {

const QString terrainBookmark = QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况1地形地貌");
const QString geologyBookmark = QStringLiteral("三、场地工程地质条件（一）地形地貌及地质简况2地质简况");
const QString layersBookmark = QStringLiteral("三、场地工程地质条件（二）岩土体的工程地质特征");

// What the chapters should say of a project, composed directly.
struct Chapters {
    QString terrain;
    QString strata;
    QString layers; // as typed: without its final line break
};

Chapters expectedChapters(const QString& alltext)
{
    const layerdata::LayerWalk walk(alltext);
    const QList<project::ProjectDocument::Section> sections = project::ProjectDocument::fromText(alltext).sectionList();
    const labstats::LayerLabels labels(1);
    QString layers = report::writelayerfeatures(walk, sections, labels).text;
    layers.chop(2);
    return {report::buildterraintext(walk, sections), report::buildstratalisttext(walk, labels), layers};
}

using ReportWritten = reporttest::WrittenReport;

QString paragraphs(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TEST(ReportChapters, TerrainStrataAndLayersInTheReport)
{
    const QString example =
        textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt")).value_or(QString());
    ASSERT_FALSE(example.isEmpty());
    const QString oneBorehole = reportProjectText(
        {reportBorehole("ZK1", "12.50", {{"1.50", "1", "素填土：杂色，松散。", "Q4ml", "松散", "稍湿"},
                                         {"6.00", "2", "粉质黏土：褐黄色，可塑。", "Q4al", "可塑", "湿"}})});
    const QString noBorehole = reportProjectText({});
    struct Case {
        QString paper;
        QString alltext;
        qsizetype layers;
    };
    const QList<Case> cases = {{"A4", example, 8}, {"A3", example, 8}, {"A4", oneBorehole, 2}, {"A4", noBorehole, 0}};

    QTemporaryDir folder;
    QStringList files;
    QList<Chapters> expected;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        ReportWritten run(cases[i].paper, cases[i].alltext);
        ASSERT_TRUE(run.finished) << i;
        const Chapters chapters = expectedChapters(cases[i].alltext);
        expected << chapters;
        // Each chapter follows the engineer's own value in its bookmark; the layers fill theirs alone.
        EXPECT_TRUE(run.document.bookmarkText(terrainBookmark).endsWith(chapters.terrain)) << i;
        EXPECT_TRUE(run.document.bookmarkText(geologyBookmark).endsWith(chapters.strata)) << i;
        EXPECT_EQ(run.document.bookmarkText(layersBookmark), paragraphs(chapters.layers)) << i;
        ASSERT_EQ(run.state.layersummaries.size(), cases[i].layers) << i;
        files << folder.filePath(QStringLiteral("chapters%1.docx").arg(i));
        run.document.save(files.last());
    }

    // The example: the figures of its boreholes, its eight layers in the strata list, one paragraph per layer.
    EXPECT_EQ(expected[0].terrain,
              "场地地形标高最高36.48m，位于ZK10处，标高最低35.62m，位于ZK6处，相对高差0.86m，地形平坦。");
    EXPECT_TRUE(expected[0].strata.endsWith("强风化泥质砂岩（⑥）、中风化泥质砂岩（⑦）。"));
    EXPECT_TRUE(expected[0].layers.startsWith("根据本次钻探成果，场地岩土层可划分为7层及1个亚层，"));
    // One borehole: one level, no section, two layers that it passes through and ends in.
    EXPECT_EQ(expected[2].terrain, "场地地平标高12.50m，相对高差小于0.2m，地形平坦。");
    EXPECT_EQ(expected[2].strata, "自上而下，场地岩土层主要有素填土（①）、粉质黏土（②）。");
    EXPECT_EQ(expected[2].layers,
              "根据本次钻探成果，场地岩土层可划分为2层，其工程地质特征自上而下分述如下：\r\n"
              "1、素填土（①）Q4ml：分布广泛，各孔均有揭示，顶板高程12.50m，层厚1.50m，土层呈杂色，松散。松散，稍湿。\r\n"
              "ZK1素填土：杂色，松散。\r\n"
              "2、粉质黏土（②）Q4al：分布广泛，各孔均有揭示，均未揭穿，顶板标高11.00m，层厚大于4.50m，"
              "土层呈褐黄色，可塑。可塑，湿。\r\n"
              "ZK1粉质黏土：褐黄色，可塑。");
    // No borehole: none of the three chapters has anything to say.
    EXPECT_EQ(expected[3].terrain, "");
    EXPECT_EQ(expected[3].strata, "");
    EXPECT_EQ(expected[3].layers, "");

    // The word processor reads every paragraph of the chapters.
    const QStringList texts = officeTexts(files);
    ASSERT_EQ(texts.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString text = texts[i];
        EXPECT_TRUE(text.contains(expected[i].terrain)) << i;
        EXPECT_TRUE(text.contains(expected[i].strata)) << i;
        for (const QString& line : expected[i].layers.split(QStringLiteral("\r\n")))
            EXPECT_TRUE(text.contains(line)) << i << " " << line.toStdString();
    }
}

} // namespace reportchapterstest
