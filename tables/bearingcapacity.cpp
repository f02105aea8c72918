#include "tables/bearingcapacity.h"

#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "tables/bearingparameters.h"
#include "tables/delimitedtext.h"
#include "tables/tableinterpolation.h"

#include <QList>
#include <cmath>

namespace tables {
namespace {
// The value fields of the soil's line: V(k) is entry k - 1. Only fields closed by a comma count, so the text
// after the line's last comma is dropped. Nothing when the soil has no line the lookup accepts.
std::optional<QStringList> soilValues(const QString& text, const QString& soil)
{
    const std::optional<QString> line = penetrationAssignmentLine(text, soil);
    if (!line)
        return std::nullopt;
    QStringList fields = line->split(u',');
    fields.removeLast();             // not closed by a comma
    fields = fields.mid(2);          // the soil and the row name
    return fields;
}

} // namespace

PenetrationCapacities::PenetrationCapacities(QString assignmentText)
    : m_text(std::move(assignmentText))
{
}

const std::optional<PenetrationCapacities::SoilLine>& PenetrationCapacities::line(const QString& soil) const
{
    auto it = m_lines.find(soil);
    if (it == m_lines.end()) {
        std::optional<SoilLine> read;
        if (const std::optional<QStringList> fields = soilValues(m_text, soil)) {
            read.emplace();
            for (qsizetype k = 1; k <= fields->size(); ++k) {
                const QString& field = (*fields)[k - 1];
                if (!runtime::isNumeric(field)) {
                    read->numbers.emplace_back();
                    continue;
                }
                read->numbers.emplace_back(runtime::val(field));
                if (read->first == 0)
                    read->first = k;
                read->last = k;
            }
        }
        it = m_lines.insert(soil, std::move(read));
    }
    return *it;
}

CapacityLookup PenetrationCapacities::lookup(const QString& soil, const QString& blows) const
{
    const std::optional<SoilLine>& line = this->line(soil);
    if (!line)
        return {CapacityLookup::Status::NoLine, {}};
    // A count that is no number gets no capacity: a standard value "—" or a rebound must not read as 0 and take
    // the line's first value.
    if (!runtime::isNumeric(blows))
        return {CapacityLookup::Status::NoBlowCount, {}};

    const std::vector<std::optional<double>>& v = line->numbers;
    // Positions counted from 1, as blow counts are.
    auto numeric = [&v](qsizetype k) { return k >= 1 && k <= qsizetype(v.size()) && v[size_t(k - 1)].has_value(); };
    auto value = [&v](qsizetype k) { return *v[size_t(k - 1)]; };
    const qsizetype first = line->first;
    const qsizetype last = line->last;
    if (first == 0)
        return {CapacityLookup::Status::Unusable, {}};

    const double whole = std::floor(runtime::val(blows));
    const double fraction = runtime::val(QStringLiteral("0.") + afterfirst(blows, QStringLiteral(".")));
    const qsizetype a = whole <= 1 ? 1 : qsizetype(std::min(whole, double(v.size() + 1)));
    const qsizetype b = a + 1;

    double x = 0;
    if (a < first) {
        x = value(first);
    } else if (a >= last) {
        x = value(last);
    } else if (numeric(a) && numeric(b)) {
        x = value(a) + (value(b) - value(a)) * fraction;
    } else if (numeric(a) || numeric(b)) {
        x = numeric(a) ? value(a) : value(b);
    } else {
        // Both inside a gap of the line: the straight line between the values around it.
        qsizetype below = a - 1;
        while (!numeric(below))
            --below;
        qsizetype above = b + 1;
        while (!numeric(above))
            ++above;
        x = value(below) + (value(above) - value(below)) * (double(a) + fraction - double(below))
                               / double(above - below);
    }
    const QString text = runtime::generalText(x);
    const qsizetype point = text.indexOf(u'.');
    return {CapacityLookup::Status::Capacity, point < 0 ? text : text.left(point)};
}

CapacityLookup lookupbearingcapacity(const QString& soil, const QString& blows, const QString& tableText)
{
    return PenetrationCapacities(tableText).lookup(soil, blows);
}

QString capacityLineFault(const QString& filePath, const QString& soil)
{
    return QStringLiteral("文件%1\r\n有错，请用EXCEL打开检查该文件中岩土名为%2的承载力表").arg(filePath, soil);
}

std::optional<LabCapacityTables> LabCapacityTables::read(QString* error)
{
    const std::optional<QString> tables = readParameterFile(kLabCapacityTablesFile, error);
    if (!tables)
        return std::nullopt;
    const std::optional<QString> assignments = readParameterFile(kLabAssignmentFile, error);
    if (!assignments)
        return std::nullopt;
    return LabCapacityTables(*tables, *assignments);
}

LabCapacityTables::LabCapacityTables(const QString& tables, const QString& assignments)
    : m_assignments(assignments)
{
    for (int k = 1; k <= 3; ++k)
        m_tables[k - 1] = labTableForLookup(tables, k);
}

QString LabCapacityTables::capacity(const QString& soil, const LabCapacityInputs& inputs) const
{
    const int table = labTableOfSoil(m_assignments, soil).table;
    if (table < 1 || table > 3 || !m_tables[table - 1])
        return {};
    const QString& text = *m_tables[table - 1];
    QString value;
    switch (table) {
    case 1:
        if (!inputs.e || !inputs.il)
            return {};
        value = tablelookup2d(text, *inputs.e, *inputs.il, QString(crlf), QStringLiteral(","), 1, 1);
        break;
    case 2:
        if (!inputs.e || !inputs.w)
            return {};
        value = tablelookup2d(text, *inputs.e, *inputs.w, QString(crlf), QStringLiteral(","), 1, 1);
        break;
    default: {
        if (!inputs.w)
            return {};
        const QStringList lines = text.split(crlf);
        value = tablelookup1d(*inputs.w, lines.value(1), lines.value(0), QStringLiteral(","));
        break;
    }
    }
    return runtime::format(runtime::val(value), u"####");
}

} // namespace tables
