// A layer's block of statistics rows on the laid-out pages: kept on one page with its label, never carried over
// without it.
#include "labstats/labtablewriter.h"
#include "platform/office/worddocument.h"
#include "tests/labstats/generatedlab.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace layerblockpagestest {

using namespace labstats;

namespace {

// Per page: how many blocks begin there (their first row), how many end there (their last row), and how many layer
// labels it shows.
struct PageBlocks {
    int begun = 0;
    int ended = 0;
    int labels = 0;
};

QList<PageBlocks> blocksPerPage(const QString& pdf, const QStringList& labels)
{
    QList<PageBlocks> pages;
    for (QString text : pdfPageTexts(pdf)) {
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        PageBlocks page;
        page.begun = int(text.count(QStringLiteral("样本数(n)")));
        page.ended = int(text.count(QStringLiteral("标准值(x)")));
        for (const QString& label : labels)
            page.labels += int(text.count(label));
        pages << page;
    }
    return pages;
}

} // namespace

TEST(LayerBlockPages, AWholeLayerBlockMovesToTheNextPageWithItsLabel)
{
    // Three layers of seven rows on an A4 landscape page: the third block does not fit under the first two.
    MemoryCells cells;
    const QString text = generatedLabProject(12, 6, &cells);
    const layerdata::LayerWalk walk(text);
    QStringList boreholes;
    for (const record::BoreholeRecordView& b : walk.records())
        boreholes << b.number.trimmed().toString();
    const LabResultsSheet sheet(cells, boreholes);
    const LayerLabels labels(1);
    office::WordDocument document(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/主要物理力学指标统计成果表.docx"));
    ASSERT_EQ(writelabindexstats(document, LabTableLayout::Landscape, walk.collectlayernumbers(), walk, sheet, labels), 3);
    QStringList layerLabels;
    for (const char* layer : {"2", "3", "5"})
        layerLabels << labels.layerlabel(QString::fromLatin1(layer)).remove(QRegularExpression(QStringLiteral("\\s")));

    QTemporaryDir dir;
    const QString loose = dir.filePath(QStringLiteral("loose.docx"));
    const QString kept = dir.filePath(QStringLiteral("kept.docx"));
    document.save(loose);
    document.keepRowBlocksTogether();
    document.save(kept);
    const OfficeConversion pdf = convertWithOffice({loose, kept}, QStringLiteral("pdf"));
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();

    // As typed, a block is broken over the page end: the fixture shows the fault.
    const QList<PageBlocks> before = blocksPerPage(pdf.outputs[0], layerLabels);
    bool broken = false;
    for (const PageBlocks& page : before)
        broken = broken || page.begun != page.ended;
    ASSERT_TRUE(broken) << "the generated table no longer crosses a page";

    // Kept: every page holds whole blocks, each under its label.
    const QList<PageBlocks> after = blocksPerPage(pdf.outputs[1], layerLabels);
    ASSERT_GE(after.size(), 2);
    int blocks = 0;
    for (qsizetype p = 0; p < after.size(); ++p) {
        EXPECT_EQ(after[p].begun, after[p].ended) << "page " << p + 1;
        EXPECT_EQ(after[p].labels, after[p].begun) << "page " << p + 1;
        blocks += after[p].begun;
    }
    EXPECT_EQ(blocks, 3);
}

} // namespace layerblockpagestest
