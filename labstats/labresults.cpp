#include "labstats/labresults.h"

#include "platform/runtimerules.h"

#include <algorithm>
#include <cstring>

namespace labstats {

namespace {

QString key(const QString& borehole, const QString& sample)
{
    return borehole + QChar(0x1F) + sample;
}

} // namespace

void MemoryCells::set(int row, int column, const QString& text)
{
    m_cells.insert((quint64(quint32(row)) << 32) | quint32(column), text);
    if (!text.isEmpty())
        m_lastRow = std::max(m_lastRow, row);
}

std::optional<double> CellSource::cellValue(int row, int column) const
{
    const QString text = cellText(row, column);
    if (!runtime::isNumeric(text))
        return std::nullopt;
    return runtime::val(text);
}

std::optional<double> WorkbookCells::cellValue(int row, int column) const
{
    const std::optional<double> number = m_sheet.number(row, column);
    if (!number)
        return CellSource::cellValue(row, column);
    quint64 bits = 0;
    std::memcpy(&bits, &*number, sizeof bits);
    const auto known = m_values.constFind(bits);
    if (known != m_values.constEnd())
        return *known;
    const std::optional<double> value = CellSource::cellValue(row, column);
    m_values.insert(bits, value);
    return value;
}

QString MemoryCells::cellText(int row, int column) const
{
    return m_cells.value((quint64(quint32(row)) << 32) | quint32(column));
}

int labIndexColumn(int index)
{
    static const int columns[labIndexCount] = {5, 6, 7, 11, 8, 9, 10, 13, 14, 16, 15, 21, 22, 18, 19};
    return index >= 1 && index <= labIndexCount ? columns[index - 1] : 0;
}

LabResultsSheet::LabResultsSheet(const CellSource& cells, const QStringList& boreholes)
    : m_cells(cells), m_boreholes(boreholes.cbegin(), boreholes.cend())
{
    QString run; // the borehole of the last full identification
    auto add = [this](const QString& borehole, const QString& sample, int row) {
        if (!borehole.isEmpty() && !sample.isEmpty() && !m_rows.contains(key(borehole, sample)))
            m_rows.insert(key(borehole, sample), row); // the first matching row counts
    };
    for (int row = labFirstDataRow; row <= m_cells.lastRow(); ++row) {
        const QString id = m_cells.cellText(row, labIdentificationColumn);
        if (id.isEmpty())
            continue;
        const QString borehole = boreholeOf(id);
        if (!borehole.isEmpty()) {
            run = borehole;
            add(borehole, id.mid(borehole.size() + 1), row);
        }
        // The sample number alone, or after a dash, inside the run.
        add(run, id, row);
        if (id.startsWith(u'-'))
            add(run, id.mid(1), row);
    }
}

QString LabResultsSheet::boreholeOf(const QString& identification) const
{
    // The longest borehole of the project that the identification begins with, a dash and more following it: the
    // text before each dash, from the last dash back, is looked up, so a sheet of thousands of rows is not compared
    // with each of a thousand boreholes.
    for (qsizetype at = identification.lastIndexOf(u'-'); at > 0; at = identification.lastIndexOf(u'-', at - 1)) {
        if (at + 1 < identification.size()) {
            const QString b = identification.left(at);
            if (m_boreholes.contains(b))
                return b;
        }
    }
    const qsizetype dash = identification.indexOf(u'-');
    return dash > 0 && dash + 1 < identification.size() ? identification.left(dash) : QString();
}

std::optional<int> LabResultsSheet::sampleRow(const QString& borehole, const QString& sample) const
{
    const auto it = m_rows.constFind(key(borehole, sample));
    if (it == m_rows.cend())
        return std::nullopt;
    return *it;
}

LabResultsSheet::UnmatchedRows LabResultsSheet::unmatchedRows(const QList<layerdata::LayerSample>& samples) const
{
    QSet<int> matched;
    for (const layerdata::LayerSample& s : samples)
        if (const std::optional<int> row = sampleRow(s.borehole, s.sample))
            matched.insert(*row);
    UnmatchedRows unmatched;
    for (int row = labFirstDataRow; row <= m_cells.lastRow(); ++row) {
        const QString id = m_cells.cellText(row, labIdentificationColumn);
        if (id.isEmpty() || matched.contains(row))
            continue;
        if (unmatched.count++ < unmatchedRowsNamed)
            unmatched.first.append({row, id});
    }
    return unmatched;
}

LabIndexSums LabResultsSheet::accumulate(const QList<layerdata::LayerSample>& samples,
                                         LabReadingProgress* progress) const
{
    LabIndexSums sums{};
    for (const layerdata::LayerSample& s : samples) {
        if (progress)
            progress->readingSample(s.borehole, s.sample);
        const std::optional<int> row = sampleRow(s.borehole, s.sample);
        for (int index = 1; index <= labIndexCount; ++index) {
            if (row) {
                if (const std::optional<double> value = m_cells.cellValue(*row, labIndexColumn(index)))
                    sums[index - 1].add(static_cast<float>(*value));
            }
            if (progress)
                progress->indexRead(index);
        }
    }
    return sums;
}

namespace {

// The undisturbed samples of the project's layers, layer by layer.
QList<layerdata::LayerSample> layersamples(const layerdata::LayerWalk& walk)
{
    QList<layerdata::LayerSample> samples;
    for (const QString& layer : walk.collectlayernumbers())
        samples << walk.collectlayersamples(layer).samples;
    return samples;
}

bool anymatched(const LabResultsSheet& sheet, const QList<layerdata::LayerSample>& samples)
{
    return std::any_of(samples.cbegin(), samples.cend(), [&sheet](const layerdata::LayerSample& s) {
        return sheet.sampleRow(s.borehole, s.sample).has_value();
    });
}

QString identificationform()
{
    return QStringLiteral("汇总表中的土样编号应写作“钻孔编号-土样编号”，如 ZK1-1，对应钻孔 ZK1 中编号为“ZK1-1”或“1”的"
                          "原状样");
}

} // namespace

QString unmatchedsamplesnote(const LabResultsSheet& sheet, const layerdata::LayerWalk& walk)
{
    const QList<layerdata::LayerSample> samples = layersamples(walk);
    if (anymatched(sheet, samples))
        return {};
    const LabResultsSheet::UnmatchedRows unmatched = sheet.unmatchedRows(samples);
    if (unmatched.count == 0)
        return {};
    QString note = QStringLiteral("土工试验成果汇总表中有%1行的土样编号与本工程钻孔的原状样都对不上，第一个是第%2行的“%3”。")
                       .arg(unmatched.count)
                       .arg(unmatched.first.first().row)
                       .arg(unmatched.first.first().identification);
    if (samples.isEmpty())
        note += QStringLiteral("本工程钻孔中没有原状样。");
    else
        note += identificationform()
                + QStringLiteral("；本工程第一个原状样是钻孔 %1 中的“%2”。")
                      .arg(samples.first().borehole, samples.first().sample);
    return note;
}

QString leftoutrowsnote(const LabResultsSheet& sheet, const layerdata::LayerWalk& walk)
{
    const QList<layerdata::LayerSample> samples = layersamples(walk);
    if (!anymatched(sheet, samples))
        return {};
    const LabResultsSheet::UnmatchedRows unmatched = sheet.unmatchedRows(samples);
    if (unmatched.count == 0)
        return {};
    QStringList named;
    for (const LabResultsSheet::UnmatchedRow& row : unmatched.first)
        named << QStringLiteral("第%1行的“%2”").arg(row.row).arg(row.identification);
    return QStringLiteral("土工试验成果汇总表中有%1行的土样编号与本工程钻孔的原状样对不上，未参加统计：%2%3。")
               .arg(unmatched.count)
               .arg(named.join(QStringLiteral("、")), unmatched.count > named.size() ? QStringLiteral("等") : QString())
           + identificationform() + QStringLiteral("。");
}

} // namespace labstats
