#pragma once
// The bearing capacity of a soil at a penetration blow count, read from the text of an assignment file
// (zbbgczl.csv for the SPT, zbzeczl.csv for 重Ⅱ). The soil's line is the first line that begins with the soil and a
// comma after a CR LF lying at character 10 or later (so the file's heading, at least nine characters, is never
// mistaken for a soil); field k + 2 of the line holds the value for blow count k, and only a field closed by a
// comma counts.
//
// Between the first and the last value of the line the capacity is interpolated linearly between the two whole
// blow counts around the given one; a blow count outside them is held at the first or the last value; a gap of
// one value takes its neighbour, a wider gap the straight line between the values around it. The fraction is
// taken from the digits as written (14.5 and 14.50 are 14 + 0.5) and a count below 1 reads the values of 1 and 2.
// The result is cut to a whole number, never rounded (187.5 gives 187).

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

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
    const std::optional<QStringList>& values(const QString& soil) const;

    QString m_text;
    mutable QHash<QString, std::optional<QStringList>> m_lines; // soil -> the value fields of its line
};

// The same for a single lookup.
CapacityLookup lookupbearingcapacity(const QString& soil, const QString& blows, const QString& tableText);

// The message when a soil's line holds no value: it names the file and the soil.
QString capacityLineFault(const QString& filePath, const QString& soil);

} // namespace tables
