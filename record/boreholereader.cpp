#include "record/boreholereader.h"

#include "record/boreholedocument.h"
#include "record/commitprogress.h"
#include "platform/runtimerules.h"
#include "tables/rodcorrection.h"

#include <algorithm>

namespace record {

namespace {

const QString depthNotNumeric = QStringLiteral("分层孔深——必须输有效的数字值，请予更改！");
// Names the depth refused.
const QString depthNotRising = QStringLiteral("分层孔深“%1”必须大于上一岩土层，请予更改！");
const QString layerNumberNotNumeric =
    QStringLiteral("分层号——必须输入数字值，夹层则加小数点，如3.1,请予更改！");
const QString layersUnfinished = QStringLiteral("岩性分层未完整输入！");
const QString numberMissing = QStringLiteral("钻孔编号未输入！！\r\n请重新输入");

// "岩性分层未完整输入！" and a line naming the per-layer field, its depths and layers, and what is missing there.
QString layersUnfinishedIn(const QString& field, qsizetype depths, const QString& missing)
{
    return layersUnfinished
           + QStringLiteral("\n%1：分层孔深共%2个深度，应分%3层，").arg(field).arg(depths).arg(depths - 1) + missing;
}

// Whether a value holds a digit of any script, full-width "１" as well as "1": a value typed as a number, whether or
// not it reads as one ("1,50" and "１．５０" hold digits and do not read as numbers; "未见" holds none).
bool holdsDigit(QStringView value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
}

// The name a message gives a field: its label without the colon.
QString fieldName(const QString& label)
{
    QString name = trimBlanks(label);
    if (name.endsWith(u'：'))
        name.chop(1);
    return name;
}

} // namespace

BoreholeReader::BoreholeReader(const QString& projectName, const settings::DrawingOptionSet& options,
                               const DocumentLines& document, const tables::RodCorrectionTables& corrections,
                               CommitProgress& progress)
    : m_projectName(projectName), m_options(options), m_document(document), m_corrections(corrections),
      m_progress(progress)
{
}

void BoreholeReader::refuse(const QString& message, int line) const
{
    throw BoreholeRefusal{message, line};
}

void BoreholeReader::missingLabel(const QString& label) const
{
    refuse(QStringLiteral("钻孔数据缺少“%1”栏，无法提交，请检查！").arg(trimBlanks(label)), -1);
}

void BoreholeReader::checkLineFormat(int line, QStringView field) const
{
    if (BoreholeBlock::breaksLineFormat(m_document.view(line)))
        refuse(QStringLiteral("%1——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！").arg(field), line);
}

BoreholeBlock BoreholeReader::read()
{
    m_block = BoreholeBlock();
    m_block.projectName = m_projectName;
    readNumber();
    readHeader();
    readDepths();
    readLayers();
    readEntryLists();
    readSeries();
    readCurveScale();
    return m_block;
}

void BoreholeReader::readNumber()
{
    m_numberLine = m_document.findLabel(BoreholeDocument::numberLabel());
    if (m_numberLine < 0)
        missingLabel(BoreholeDocument::numberLabel());
    ++m_numberLine; // the value stands on the line under the label line
    const QString number = trimBlanks(m_document.text(m_numberLine));
    if (number.isEmpty())
        refuse(numberMissing, m_numberLine);
    if (BoreholeBlock::isReservedNumber(number))
        refuse(QStringLiteral("钻孔编号——“%1”为工程保留的名称，不能用作钻孔编号，请重新输入！").arg(number),
               m_numberLine);
    checkLineFormat(m_numberLine, QStringLiteral("钻孔编号"));
    m_block.number = number;
}

void BoreholeReader::readHeader()
{
    // Header value k is the 2k-th line after the number, whatever its label says.
    const QList<BoreholeDocument::HeaderLabel>& labels = BoreholeDocument::headerLabels();
    for (int k = 1; k <= labels.size(); ++k) {
        const BoreholeDocument::HeaderLabel& h = labels[k - 1];
        const int line = m_numberLine + 2 * k;
        if (!m_document.isLine(line))
            missingLabel(h.label);
        const QString value = m_document.text(line);
        checkLineFormat(line, fieldName(h.label));
        // The report computes with the coordinates, the elevation, the dates and the scale: a value there is a
        // number or nothing, never text that would print as 0. The water depth may be words, but a depth typed with
        // a digit in it must read as a number: the report's water-level range takes numbers only.
        const bool number = BoreholeBlock::isNumericHeader(h.field)
                            || (h.field == BoreholeBlock::GroundwaterDepth && holdsDigit(value));
        const QString refusal = number ? BoreholeBlock::numberRefusal(fieldName(h.label), value) : QString();
        if (!refusal.isEmpty())
            refuse(refusal, line);
        m_block.header[h.field] = value;
        if (h.field == BoreholeBlock::GroundwaterDepth)
            m_groundwaterDepth = runtime::isNumeric(value) ? float(runtime::val(value)) : 1000.0f;
    }
    m_progress.advance();
}

void BoreholeReader::readDepths()
{
    const int label = m_document.findLabel(BoreholeDocument::depthLabel(), m_numberLine + 1);
    if (label < 0)
        missingLabel(BoreholeDocument::depthLabel());
    const int lithology = m_document.findLabel(BoreholeDocument::layerAreas().first().label, label + 1);

    // The list runs to the first line that begins with label text (a separator or the lithology label); its first
    // line is always read, so a missing depth is refused rather than taken for no layers at all.
    float previous = -1.0f;
    int line = label + 1;
    do {
        const QStringView depth = m_document.view(line);
        if (!m_document.isLine(line) || !runtime::isNumeric(depth))
            refuse(BoreholeBlock::namingValue(depthNotNumeric, m_document.isLine(line) ? depth : QStringView()),
                   m_document.isLine(line) ? line : label);
        const float value = float(runtime::val(depth));
        if (!(value > previous))
            refuse(depthNotRising.arg(trimBlanks(depth)), line);
        m_block.depths.append(m_document.text(line));
        previous = value;
        ++line;
    } while (m_document.isLine(line) && !m_document.startsRed(line) && line != lithology);
    m_layersEnd = line;
    m_progress.advance();
}

void BoreholeReader::readLayers()
{
    const qsizetype depthCount = m_block.depths.size();
    int from = m_layersEnd;
    int labels[BoreholeBlock::LayerFieldCount] = {};
    for (const BoreholeDocument::LayerArea& area : BoreholeDocument::layerAreas()) {
        const int label = m_document.findLabel(area.label, from);
        if (label < 0)
            missingLabel(area.label);
        // The area runs to the next line of label text that is not one of its separators.
        int end = label + 1;
        while (m_document.isLine(end) && !(m_document.startsRed(end) && !m_document.isSeparator(end)))
            ++end;

        // One separator per boundary depth with exactly one value line between each two; after the last
        // separator only blank lines (the empty line a new borehole's layout leaves there). Anything else means
        // the layers were not divided to the end, and reading on would take lines of one layer for another's.
        const QString field = fieldName(area.label);
        QStringList values;
        values.reserve(depthCount);
        int line = label + 1;
        for (qsizetype k = 0; k < depthCount; ++k) {
            if (line >= end || !m_document.isSeparator(line))
                refuse(layersUnfinishedIn(field, depthCount, QStringLiteral("本栏只分到第%1层。").arg(k)),
                       line < end ? line : label);
            if (k == depthCount - 1) {
                ++line;
                break;
            }
            const int valueLine = line + 1;
            if (valueLine >= end || m_document.isSeparator(valueLine))
                refuse(layersUnfinished + QStringLiteral("\n%1：第%2层没有内容行。").arg(field).arg(k + 1),
                       valueLine < end ? valueLine : label);
            const QStringView value = m_document.view(valueLine);
            if (area.field == BoreholeBlock::LayerNumber && !isBlankLine(value) && !runtime::isNumeric(value))
                refuse(BoreholeBlock::namingValue(layerNumberNotNumeric, value), valueLine);
            checkLineFormat(valueLine, field);
            values.append(m_document.text(valueLine));
            line = valueLine + 1;
        }
        for (; line < end; ++line)
            if (m_document.isSeparator(line) || !isBlankLine(m_document.text(line)))
                refuse(layersUnfinished
                           + QStringLiteral("\n%1：分层孔深共%2个深度，只分%3层；第%3层之后只能是空行。")
                                 .arg(field).arg(depthCount).arg(depthCount - 1),
                       line);

        labels[area.field] = label;
        m_block.layers[area.field] = values;
        from = end;
        m_progress.advance();
    }
    m_layersEnd = from;
    checkLayersNumberedAndDescribed(labels[BoreholeBlock::Lithology], labels[BoreholeBlock::LayerNumber]);
}

void BoreholeReader::checkLayersNumberedAndDescribed(int lithologyLabel, int numberLabel) const
{
    // The per-layer tables and the report know a layer by its number and by the soil name its description begins
    // with: a layer without either would be left out of them, or reach them nameless, without a word to the user.
    const QStringList& descriptions = m_block.layers[BoreholeBlock::Lithology];
    const QStringList& numbers = m_block.layers[BoreholeBlock::LayerNumber];
    const qsizetype depths = m_block.depths.size();
    const qsizetype layers = std::min(descriptions.size(), numbers.size());
    if (layers == 0)
        return;
    const auto valueLine = [](int label, qsizetype k) {
        return label + 2 + 2 * int(k); // under the label, a separator and a value each
    };
    const auto areaName = [](BoreholeBlock::LayerField field) {
        for (const BoreholeDocument::LayerArea& area : BoreholeDocument::layerAreas())
            if (area.field == field)
                return fieldName(area.label);
        return QString();
    };
    const QString lithology = areaName(BoreholeBlock::Lithology);
    const QString number = areaName(BoreholeBlock::LayerNumber);
    const QString nothingTyped = QStringLiteral("本栏没有填写。");

    // A numbered layer's description first, then descriptions left out altogether, then the numbers.
    for (qsizetype k = 0; k < layers; ++k) {
        if (isBlankLine(numbers.at(k)) || !isBlankLine(descriptions.at(k)))
            continue;
        refuse(layersUnfinishedIn(lithology, depths,
                                  QStringLiteral("第%1层有分层号%2，却没有填写。").arg(k + 1).arg(trimBlanks(numbers.at(k)))),
               valueLine(lithologyLabel, k));
    }
    if (std::all_of(descriptions.begin(), descriptions.begin() + layers, isBlankLine))
        refuse(layersUnfinishedIn(lithology, depths, nothingTyped), valueLine(lithologyLabel, 0));

    // The numbers are typed from the top: a list that ends above the bottom layer was left unfinished. A blank
    // number between numbered layers is the user's (a layer inserted, to be numbered later) and numbers no layer.
    qsizetype numbered = layers; // the layers down to the last numbered one
    while (numbered > 0 && isBlankLine(numbers.at(numbered - 1)))
        --numbered;
    if (numbered < layers)
        refuse(layersUnfinishedIn(number, depths,
                                  numbered == 0 ? nothingTyped : QStringLiteral("本栏只填到第%1层。").arg(numbered)),
               valueLine(numberLabel, numbered));
}

} // namespace record
