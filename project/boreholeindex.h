#pragma once
// The borehole index: collar X (`xcollection`), collar Y (`ycollection`), collar elevation (`gcollection`), log
// scale (`bcollection`) and hole depth (`scollection`) of every borehole, as text, keyed by borehole number
// without regard to letter case. The collections live in AppState, where the sections commit, the scale fitting
// and the save look them up; this class fills and updates them together, so the five never disagree about which
// boreholes they hold.
//
// From a record: the key is record line 4 (the number), X, Y and elevation are lines 5, 6 and 7, the log scale
// line 14 and the hole depth the last line of the depth list "---1". Values are kept as they stand in the file,
// not trimmed; readers take their numeric value.

#include "core/keyedtexts.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <optional>

struct AppState;

namespace project {

class ProjectDocument;

class BoreholeIndex {
public:
    struct Entry {
        QString number;
        QString x;
        QString y;
        QString elevation;
        QString scale;
        QString depth;
        bool operator==(const Entry&) const = default;
    };

    // What filling from a project met. Every record is indexed; these are told to the user, never skipped over.
    struct Report {
        QStringList duplicates; // a later record whose number is already indexed (the first record's values hold)
        QStringList incomplete; // a record cut short: the values it lacks are indexed as empty texts
        bool operator==(const Report&) const = default;
    };

    // Works on the five collections of the application state.
    explicit BoreholeIndex(AppState& state);
    BoreholeIndex(KeyedTexts& x, KeyedTexts& y, KeyedTexts& g, KeyedTexts& b, KeyedTexts& s);

    // The index values of one record (lines[0] the head "**" + number). `complete` is false when the record is
    // cut short before the end of its depth list; the missing values are then empty (the number falls back to
    // the head's).
    static Entry entryFromRecord(const QStringList& recordLines, bool* complete = nullptr);
    static Entry entryFromRecord(const QList<QStringView>& recordLines, bool* complete = nullptr);

    // Adds an entry for every record of the project, in file order.
    Report fill(const ProjectDocument& document);
    // False when the number is already indexed; nothing changes then.
    bool add(const Entry& entry);
    // Replaces a borehole's entries: the commit's update after a borehole part was committed.
    void replace(const Entry& entry);
    void clear();

    bool contains(const QString& number) const;
    std::optional<Entry> entry(const QString& number) const;
    // The numbers in the order they were indexed, as first spelled.
    QStringList numbers() const;

private:
    bool contains(const KeyedTexts::Key& key) const;

    KeyedTexts* m_x;
    KeyedTexts* m_y;
    KeyedTexts* m_g;
    KeyedTexts* m_b;
    KeyedTexts* m_s;
};

} // namespace project
