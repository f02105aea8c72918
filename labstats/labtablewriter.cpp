/*
 * Types the layer blocks of a lab statistics table into the template's last table by moving
 * through cells as a user would, and drives the progress bar alongside. writelabindexstats first
 * checks that the table ends in an empty row of the layout's width. Then, for each layer with
 * samples, it reads the index sums from the sheet, builds the rows with labTableRows, types them
 * row by row, appends rows by moving out of the last cell, and merges the label, names and last
 * columns down the seven rows. LayerTyping holds the bar's step and types multi-paragraph cells.
 */
#include "labstats/labtablewriter.h"

#include "platform/office/worddocument.h"

namespace labstats {

void LabTableProgress::readingSample(const QString& borehole, const QString& sample)
{
    setItem(QStringLiteral("●%1钻孔——原状样%2").arg(borehole, sample));
}

void LabTableProgress::indexRead(int index)
{
    // For example, index 5 of 15 sets the bar to 5/15 ≈ 0.33.
    setFraction(static_cast<float>(index) / labIndexCount);
}

namespace {

// Steps of the bar while one layer is typed: 1 to 15 in the count row, then one per index and row up to 106,
// then the closing cells and the merges up to 119; 120 after the last layer.
constexpr int stepsPerTable = 120;

class LayerTyping {
public:
    LayerTyping(office::WordDocument& document, LabTableProgress* progress) : m_doc(document), m_progress(progress) {}

    void step(int k)
    {
        // The step is kept even without a progress object, so lastStep stays right for the final
        // move.
        m_step = k;
        if (m_progress)
            m_progress->setFraction(static_cast<float>(k) / stepsPerTable);
    }
    int lastStep() const { return m_step; }

    void typeCell(const QStringList& paragraphs)
    {
        // Each paragraph after the first is preceded by a paragraph break, and empty ones type no
        // text. So {"", ""} leaves a single break, and {"1.50-", "2.30"} gives two lines.
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                m_doc.typeParagraph();
            if (!paragraphs[i].isEmpty())
                m_doc.typeText(paragraphs[i]);
        }
    }

private:
    office::WordDocument& m_doc;
    LabTableProgress* m_progress;
    int m_step = 0;
};

} // namespace

int writelabindexstats(office::WordDocument& document, LabTableLayout layout, const QStringList& layers,
                       const layerdata::LayerWalk& walk, const LabResultsSheet& sheet, const LayerLabels& labels,
                       LabTableProgress* progress)
{
    const int columns = labTableColumnCount(layout);
    // Only the document's last table is typed into; any earlier tables in the template are left as
    // they are.
    if (document.tableCount() < 1)
        throw LabTableFailure{{}, QStringLiteral("统计表模板中没有表格。")};
    const int table = document.tableCount() - 1;
    {
        const QList<QStringList> texts = document.tableTexts(table);
        // The last row must have exactly the layout's cell count (14 for portrait) and no text in
        // any cell; otherwise the cell moves below would land in the wrong columns.
        if (texts.isEmpty() || texts.last().size() != columns || !texts.last().join(QString()).isEmpty())
            throw LabTableFailure{{}, QStringLiteral("统计表模板的表格不以%1格的空行结束。").arg(columns)};
    }

    LayerTyping typing(document, progress);
    int written = 0;
    for (const QString& layer : layers) {
        const layerdata::LayerSamples samples = walk.collectlayersamples(layer);
        if (samples.samples.isEmpty())
            continue;
        const QString names = samples.soilNames.join(QStringLiteral("、"));
        const QString label = labels.layerlabel(layer);
        try {
            if (progress)
                progress->setAction(QStringLiteral("正在读取——%1%2——原状样的土工试验数据").arg(label, names));
            const LabIndexSums sums = sheet.accumulate(samples.samples, progress);
            const QList<QList<QStringList>> rows = labTableRows(layout, label, names, sums);
            const QList<int>& shown = shownIndices(layout);

            // The layer starts in the table's last, empty row.
            const int firstRow = int(document.tableTexts(table).size()) - 1;
            document.goToEnd();
            // The code relies on one line up from the document's end being the empty row's first
            // cell, where the label goes.
            document.moveUp(1);
            typing.typeCell(rows[0][0]);
            document.nextCell();
            typing.typeCell(rows[0][1]);
            document.nextCell();
            if (progress)
                progress->setAction(QStringLiteral("正在写入——%1%2——统计成果").arg(label, names));
            for (int r = 0; r < statisticsRowCount; ++r) {
                if (progress)
                    progress->setItem(statisticsProgressText(static_cast<StatisticsRow>(r)));
                typing.typeCell(rows[r][2]);
                for (qsizetype k = 0; k < shown.size(); ++k) {
                    document.nextCell();
                    typing.typeCell(rows[r][3 + k]);
                    // Every index counts one step, shown or not, so both layouts run through the same steps.
                    const int lastIndex = k + 1 < shown.size() ? shown[k + 1] - 1 : labIndexCount;
                    // lastIndex is one less than the next shown index, so skipped indices count
                    // with the cell before them. In portrait, k = 0 (index 1, next 5) gives step 4
                    // in the count row. Later rows start at 16, so row 6's last cell gives 16 + 5
                    // × 15 + 15 = 106.
                    typing.step(r == 0 ? lastIndex : 16 + (r - 1) * labIndexCount + lastIndex);
                }
                // Through the last cell into the next row's row-name cell; from the table's last cell the next
                // row is appended.
                if (r + 1 < statisticsRowCount)
                    for (int m = 0; m < 4; ++m)
                        document.nextCell();
            }
            // This move reaches the last row's empty last cell.
            document.nextCell();
            typing.step(107);
            document.nextCell(); // appends the empty row the next layer starts in
            typing.step(108);

            const int lastRow = firstRow + statisticsRowCount - 1;
            int k = 108;
            // Column 0 is the label, 1 the names and columns − 1 the last cell, with the steps
            // running 110, 111, 113, 114, 116 and 117.
            for (int column : {0, 1, columns - 1}) {
                document.selectColumnCells(table, column, firstRow, lastRow);
                typing.step(k += 2);
                document.mergeSelectedCells();
                typing.step(++k);
            }
            // A layer is counted only after its merges, so a layer that throws is not included.
            ++written;
        } catch (const office::DocumentError& e) {
            // Any Word failure within a layer is reported under that layer's label.
            throw LabTableFailure{label, e.message()};
        }
    }
    try {
        document.goToEnd();
        document.moveUp(1);
        // This removes the empty row left after the last block, or the template's own empty row
        // when no layer was written.
        document.deleteCurrentRow();
        document.goToStart();
    } catch (const office::DocumentError& e) {
        throw LabTableFailure{{}, e.message()};
    }
    // With no layer written the step is still 0, so the bar moves to 1 of 120 and does not show
    // the table as done.
    typing.step(written > 0 ? stepsPerTable : typing.lastStep() + 1);
    return written;
}

} // namespace labstats
