#include "labstats/labcapacity.h"

#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "tables/bearingparameters.h"
#include "tables/tableinterpolation.h"

namespace labstats {

std::optional<LabCapacityTables> LabCapacityTables::read(QString* error)
{
    const std::optional<QString> tables = tables::readParameterFile(tables::kLabCapacityTablesFile, error);
    if (!tables)
        return std::nullopt;
    const std::optional<QString> assignments = tables::readParameterFile(tables::kLabAssignmentFile, error);
    if (!assignments)
        return std::nullopt;
    return LabCapacityTables(*tables, *assignments);
}

LabCapacityTables::LabCapacityTables(const QString& tables, const QString& assignments)
    : m_assignments(assignments)
{
    for (int k = 1; k <= 3; ++k)
        m_tables[k - 1] = tables::labTableForLookup(tables, k);
}

QString LabCapacityTables::capacity(const QString& soil, const LabCapacityInputs& inputs) const
{
    const int table = tables::labTableOfSoil(m_assignments, soil).table;
    if (table < 1 || table > 3 || !m_tables[table - 1])
        return {};
    const QString& text = *m_tables[table - 1];
    QString value;
    switch (table) {
    case 1:
        if (!inputs.e || !inputs.il)
            return {};
        value = tables::tablelookup2d(text, *inputs.e, *inputs.il, QString(crlf), QStringLiteral(","), 1, 1);
        break;
    case 2:
        if (!inputs.e || !inputs.w)
            return {};
        value = tables::tablelookup2d(text, *inputs.e, *inputs.w, QString(crlf), QStringLiteral(","), 1, 1);
        break;
    default: {
        if (!inputs.w)
            return {};
        const QStringList lines = text.split(crlf);
        value = tables::tablelookup1d(*inputs.w, lines.value(1), lines.value(0), QStringLiteral(","));
        break;
    }
    }
    return runtime::format(runtime::val(value), u"####");
}

} // namespace labstats
