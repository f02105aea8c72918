#pragma once
// The bearing capacity a layer's lab indices give: the layer's first soil name chooses one of the first three
// tables of tgczl.csv through its line in zbtgczl.csv — table 1 by the void ratio e and the liquidity index IL,
// table 2 by e and the water content w, table 3 by w alone — and the capacity is interpolated there and written
// as a whole number ("" for 0). A soil on no line of those three tables has no lab capacity, and neither has a
// layer that lacks a value its table needs: no lookup is made with another layer's values.

#include "labstats/labsection.h"

#include <QString>
#include <optional>

namespace labstats {

class LabCapacityTables {
public:
    // The two parameter files of the data root, read once for a run; nothing, with `error` naming the file, when
    // one is missing or unreadable.
    static std::optional<LabCapacityTables> read(QString* error = nullptr);

    // From the texts of tgczl.csv and zbtgczl.csv.
    LabCapacityTables(const QString& tables, const QString& assignments);

    QString capacity(const QString& soil, const LabCapacityInputs& inputs) const;

private:
    std::optional<QString> m_tables[3];
    QString m_assignments;
};

} // namespace labstats
