#pragma once
// The bearing capacities the parameter tables give: the one home of the capacities the report's lab section,
// penetration statistics and bearing-capacity table show (report/bearingcapacitytable.h types that table).
//
// A penetration test's capacity: the bearing capacity of a soil at a blow count, read from the text of an
// assignment file (zbbgczl.csv for the SPT, zbzeczl.csv for 重Ⅱ). The soil's line is the first line after the heading
// (line 1, however short, is never mistaken for a soil) that begins with the soil and a comma; field k + 2 of the
// line holds the value for blow count k, and only a field closed by a comma counts.
//
// Between the first and the last value of the line the capacity is interpolated linearly between the two whole
// blow counts around the given one; a blow count outside them is held at the first or the last value; a gap of
// one value takes its neighbour, a wider gap the straight line between the values around it. The fraction is
// taken from the digits as written (14.5 and 14.50 are 14 + 0.5) and a count below 1 reads the values of 1 and 2.
// The result is cut to a whole number, never rounded (187.5 gives 187).
//
// A layer's lab capacity: the layer's first soil name chooses one of the first three tables of tgczl.csv through
// its line in zbtgczl.csv — table 1 by the void ratio e and the liquidity index IL, table 2 by e and the water
// content w, table 3 by w alone — and the capacity is interpolated there and written as a whole number ("" for
// 0). A soil on no line of those three tables has no lab capacity, and neither has a layer that lacks a value its
// table needs: no lookup is made with another layer's values.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tables {

struct CapacityLookup {
    enum class Status {
        Capacity,    // `capacity` holds the whole number
        NoLine,      // the file has no line for the soil: the soil has no capacity here, nothing to say
        NoBlowCount, // the blow count is no number ("—", "反弹"): no capacity
        Unusable,    // the soil's line holds no value at all: the file is wrong, the report cannot go on
    };
    Status status = Status::NoLine;
    QString capacity; // empty unless Capacity

    bool unusable() const { return status == Status::Unusable; }
};

// One assignment file's text, read once by the caller and asked for every test.
class PenetrationCapacities {
public:
    explicit PenetrationCapacities(QString assignmentText = {});

    CapacityLookup lookup(const QString& soil, const QString& blows) const;

private:
    // A soil's line as the lookups read it: each value field's number, or none for a field that is no number, and
    // the positions (from 1) of the first and last numbers, 0 when there is none. Read once a soil: a report looks up
    // a capacity for each of its thousands of tests.
    struct SoilLine {
        std::vector<std::optional<double>> numbers;
        qsizetype first = 0;
        qsizetype last = 0;
    };
    const std::optional<SoilLine>& line(const QString& soil) const;

    QString m_text;
    mutable QHash<QString, std::optional<SoilLine>> m_lines; // by soil
};

// The same for a single lookup.
CapacityLookup lookupbearingcapacity(const QString& soil, const QString& blows, const QString& tableText);

// The message when a soil's line holds no value: it names the file and the soil.
QString capacityLineFault(const QString& filePath, const QString& soil);

// The texts of w (index 1), e (index 5) and IL (index 10) as typed for a layer; nothing for an index without
// values in that layer.
struct LabCapacityInputs {
    std::optional<QString> w;
    std::optional<QString> e;
    std::optional<QString> il;
};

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

} // namespace tables
