#include "labstats/labsection.h"

#include "labstats/labtable.h"
#include "platform/office/worddocument.h"
#include "platform/workbook.h"
#include "project/companionfiles.h"

#include <QFileInfo>

#include <algorithm>

namespace labstats {

namespace {

// Cells of one table row: layer, row label, the ten indices, capacity.
constexpr int rowLabelAndIndices = 11;

void typeCell(office::WordDocument& document, const QStringList& paragraphs)
{
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            document.typeParagraph();
        if (!paragraphs[i].isEmpty())
            document.typeText(paragraphs[i]);
    }
}

} // namespace

QString labSectionBookmark()
{
    return QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价1土工");
}

QString labTableBookmark()
{
    return QStringLiteral("四、场地工程地质条件评价（一）场地岩土体工程地质性能评价1土工分层号");
}

std::optional<LabSectionBlock> labSectionBlock(const QString& layerText, const LabIndexSums& sums)
{
    const QList<int>& indices = shownIndices(LabTableLayout::Portrait);
    QList<Statistics> stats;
    int m = 0;
    for (int index : indices) {
        stats.append(labIndexStatistics(sums[index - 1], index));
        m = std::max(m, stats.last().n);
    }
    if (m == 0)
        return std::nullopt;

    QList<StatisticsRow> rows = {StatisticsRow::Count};
    if (m >= 2)
        rows << StatisticsRow::Range;
    rows << StatisticsRow::Mean;
    if (m >= 4)
        rows << StatisticsRow::Deviation << StatisticsRow::Variation << StatisticsRow::Correction
             << StatisticsRow::StandardValue;

    LabSectionBlock block;
    block.layerText = layerText;
    for (StatisticsRow row : rows) {
        block.rowLabels << (row == StatisticsRow::Mean && m == 1 ? QStringLiteral("分析成果") : statisticsRowName(row));
        QList<QStringList> cells;
        for (qsizetype k = 0; k < indices.size(); ++k)
            cells << statisticsCell(row, stats[k], labIndexFormat(indices[k]));
        block.cells << cells;
    }
    // The capacity reads the last value typed for w, e and IL: the mean, or the standard value in a long block.
    const StatisticsRow last = m >= 4 ? StatisticsRow::StandardValue : StatisticsRow::Mean;
    auto input = [&](int index) -> std::optional<QString> {
        const qsizetype k = indices.indexOf(index);
        if (stats[k].n <= 0)
            return std::nullopt;
        return statisticsCell(last, stats[k], labIndexFormat(index)).value(0);
    };
    block.inputs = {input(1), input(5), input(10)};
    return block;
}

LabTableResult writelabstatisticstable(office::WordDocument& document, const QStringList& layers,
                                       const layerdata::LayerWalk& walk, const LabResultsSheet& sheet,
                                       const LayerLabels& labels, const LabCapacityLookup& capacity)
{
    LabTableResult result;
    document.goToBookmark(labTableBookmark());
    for (const QString& layer : layers) {
        result.capacities << QString();
        const layerdata::LayerSamples samples = walk.collectlayersamples(layer);
        if (samples.samples.isEmpty())
            continue;
        const std::optional<LabSectionBlock> block =
            labSectionBlock(samples.soilNames.join(QStringLiteral("、")) + labels.layerlabel(layer),
                            sheet.accumulate(samples.samples));
        if (!block)
            continue;

        // Into the layer cell of the block's first row (from the table's last cell a row is appended), then the
        // row label and index cells are split into the block's rows; the layer and capacity cells span them.
        document.nextCell();
        document.nextCell();
        document.extendRightCells(rowLabelAndIndices);
        document.splitSelectedCells(int(block->rowLabels.size()));
        document.typeText(block->layerText);
        for (qsizetype r = 0; r < block->rowLabels.size(); ++r) {
            if (r > 0) {
                // Past the capacity cell and the layer cell into the next row's label.
                document.nextCell();
                document.nextCell();
            }
            document.nextCell();
            document.typeText(block->rowLabels[r]);
            for (const QStringList& cell : block->cells[r]) {
                document.nextCell();
                typeCell(document, cell);
            }
        }
        document.nextCell();
        const QString value = capacity ? capacity(samples.soilNames.value(0), block->inputs) : QString();
        if (!value.isEmpty())
            document.typeText(value);
        result.capacities.last() = value;
        ++result.blocks;
    }
    return result;
}

void beginlabresultsreading(workbook::ReadAhead& workbooks, const QString& projectPath)
{
    if (const QString path = project::existingcompanionpath(projectPath, project::labResultsSuffix()); !path.isEmpty())
        workbooks.begin(path);
}

LabSectionResult writelabsection(office::WordDocument& document, const QString& projectPath,
                                 const layerdata::LayerWalk& walk, const QStringList& layers, const LayerLabels& labels,
                                 const LabCapacityLookup& capacity, workbook::ReadAhead* workbooks)
{
    LabSectionResult result;
    auto withoutSection = [&] {
        document.deleteBookmarkedSection(labSectionBookmark());
        result.capacities = QStringList(layers.size(), QString());
        return result;
    };
    const QString path = project::existingcompanionpath(projectPath, project::labResultsSuffix());
    if (path.isEmpty()) {
        // Undisturbed samples without their workbook: the report leaves out the statistics and the capacities
        // found from them, and says so, naming the workbook looked for, rather than pass for a site without samples.
        const QString lookedFor = project::companionpath(projectPath, project::labResultsSuffix());
        const bool sampled = std::any_of(layers.begin(), layers.end(), [&walk](const QString& layer) {
            return !walk.collectlayersamples(layer).samples.isEmpty();
        });
        if (sampled && !lookedFor.isEmpty())
            result.message = project::missingcompanionnote(
                project::labResultsSuffix(), lookedFor,
                QStringLiteral("本工程取有原状样，报告中未写入土工试验成果统计及据此确定的承载力。"));
        return withoutSection();
    }
    QString error;
    const std::optional<workbook::Sheet> read =
        workbooks ? workbooks->read(path, {}, &error) : workbook::readSheet(path, {}, &error);
    if (!read) {
        // Reported, and the report goes on as for a project without lab data: never an empty table.
        result.message = error + QStringLiteral("\n报告中未写入土工试验成果统计。");
        return withoutSection();
    }
    result.workbookRead = true;
    QStringList boreholes;
    for (const record::BoreholeRecordView& record : walk.records())
        boreholes << record.number.trimmed().toString();
    const WorkbookCells cells(*read);
    const LabResultsSheet sheet(cells, boreholes);
    const LabTableResult table = writelabstatisticstable(document, layers, walk, sheet, labels, capacity);
    if (table.blocks == 0) {
        // Nothing typed: the bookmark still spans the untouched section.
        result.message = QStringLiteral("土工试验成果汇总表中没有本工程原状样的试验数据：%1\n")
                             .arg(QFileInfo(path).fileName());
        if (const QString unmatched = unmatchedsamplesnote(sheet, walk); !unmatched.isEmpty())
            result.message += unmatched + u'\n';
        result.message += QStringLiteral("报告中未写入土工试验成果统计。");
        return withoutSection();
    }
    result.kept = true;
    result.capacities = table.capacities;
    if (const QString leftOut = leftoutrowsnote(sheet, walk); !leftOut.isEmpty())
        result.message = leftOut + QStringLiteral("\n报告中的土工试验成果统计未计入以上各行。");
    return result;
}

} // namespace labstats
