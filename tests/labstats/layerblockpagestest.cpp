// A layer's block of statistics rows on the laid-out pages: kept on one page with its label, never carried over
// without it.
#include "labstats/labtablewriter.h"
#include "platform/office/docxpackage.h"
#include "testsupport/editeddocument.h"
#include "platform/office/worddocument.h"
#include "tests/labstats/generatedlab.h"
#include "testsupport/officecheck.h"
#include "testsupport/pdfcheck.h"
#include "testsupport/testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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

// A block broken over a page end: a page where more blocks begin than end, or the other way round.
bool aBlockBroken(const QList<PageBlocks>& pages)
{
    return std::any_of(pages.begin(), pages.end(), [](const PageBlocks& p) { return p.begun != p.ended; });
}

// The document at `path` with an empty paragraph `height` twips high before all else, written to `copy`: what comes
// after it stands that much lower on the first page. `textHeight` is set to the height of the page's text area.
void loweredBy(const QString& path, const QString& copy, int height, int* textHeight, QString* error)
{
    editeddocument::writeEdited(
        path, copy,
        [&](pugi::xml_node body, QString*) {
            *textHeight = editeddocument::textAreaHeight(body.child("w:sectPr"));
            pugi::xml_node spacing = body.prepend_child("w:p").append_child("w:pPr").append_child("w:spacing");
            spacing.append_attribute("w:before") = "0";
            spacing.append_attribute("w:after") = "0";
            spacing.append_attribute("w:line") = height;
            spacing.append_attribute("w:lineRule") = "exact";
            return true;
        },
        error);
}

} // namespace

// A layer's block that does not fit under those before it on a page moves to the next page whole, under its label.
// Where a block falls on the page depends on the faces that lay the table out, so the table is lowered on its page
// until, as typed (without the keeping), a block is broken over the page end: found where the test runs, by halving.
// Lowered as much, the table as kept holds whole blocks on every page, each under its label.
TEST(LayerBlockPages, AWholeLayerBlockMovesToTheNextPageWithItsLabel)
{
    // Three layers of seven rows on an A4 landscape page.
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

    // As typed, lowered by `height`: the blocks on each page.
    int made = 0;
    int textHeight = 0;
    const auto laidOut = [&](const QString& path, int height) {
        const QString copy = dir.filePath(QStringLiteral("lowered%1.docx").arg(made++));
        QString error;
        loweredBy(path, copy, height, &textHeight, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const OfficeConversion pdf = convertWithOffice({copy}, QStringLiteral("pdf"));
        EXPECT_TRUE(pdf.ok) << pdf.error.toStdString();
        return pdf.ok ? blocksPerPage(pdf.outputs[0], layerLabels) : QList<PageBlocks>();
    };
    // The blocks' first and last rows on the first page: the table's rows leave it from the last up as it is lowered,
    // one at a time, so the count falls by one at each block's last row (a block broken from there) and at its first.
    const auto onFirstPage = [](const QList<PageBlocks>& pages) { return pages.isEmpty() ? 0 : pages[0].begun + pages[0].ended; };
    int low = 0;
    QList<PageBlocks> atLow = laidOut(loose, low);
    ASSERT_FALSE(atLow.isEmpty());
    int lowered = -1; // the height at which a block is broken as typed
    if (aBlockBroken(atLow)) {
        lowered = low;
    } else {
        // Lowered by all but a sliver of the text area, the table begins on the second page.
        int high = textHeight - 100;
        QList<PageBlocks> atHigh = laidOut(loose, high);
        ASSERT_EQ(onFirstPage(atHigh), 0) << "lowered by a page, the table still begins on the first";
        ASSERT_GT(onFirstPage(atLow), 0);
        while (lowered < 0 && high - low > 1) {
            const int middle = (low + high) / 2;
            const QList<PageBlocks> atMiddle = laidOut(loose, middle);
            ASSERT_FALSE(atMiddle.isEmpty());
            if (aBlockBroken(atMiddle))
                lowered = middle;
            else if (onFirstPage(atMiddle) == onFirstPage(atLow))
                low = middle;
            else
                high = middle; // a count between: a block was broken on the way there
        }
    }
    ASSERT_GE(lowered, 0) << "lowered step by step, the table as typed never broke a block over a page end";

    // Kept: every page holds whole blocks, each under its label.
    const QList<PageBlocks> after = laidOut(kept, lowered);
    SCOPED_TRACE(std::to_string(lowered) + " twips lower");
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
