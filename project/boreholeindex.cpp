/*
 * Turns borehole records into the five keyed collections and keeps them in step. entryOf reads
 * fixed record lines into an Entry; fill runs it over every record of a document, and add, replace
 * and clear then change all five collections together. Lookups go through contains, which counts a
 * key present if any collection holds it.
 */
#include "project/boreholeindex.h"

#include "project/projectdocument.h"
#include "core/appstate.h"

namespace project {

namespace {

// Record lines (1-based) the index reads.
constexpr qsizetype numberLine = 4;
constexpr qsizetype xLine = 5;
constexpr qsizetype yLine = 6;
constexpr qsizetype elevationLine = 7;
constexpr qsizetype scaleLine = 14;
// Also the 0-based index of the first depth line, which entryOf starts its scan from.
constexpr qsizetype depthMarkerLine = 18; // "---1"

} // namespace

BoreholeIndex::BoreholeIndex(AppState& state)
    : BoreholeIndex(state.xcollection, state.ycollection, state.gcollection, state.bcollection, state.scollection)
{
}

// Only pointers are kept, so the collections must outlive the index.
BoreholeIndex::BoreholeIndex(KeyedTexts& x, KeyedTexts& y, KeyedTexts& g, KeyedTexts& b, KeyedTexts& s)
    : m_x(&x), m_y(&y), m_g(&g), m_b(&b), m_s(&s)
{
}

namespace {

// The index values of a record whose lines are held as strings or as views of a text.
QString copied(const QString& line) { return line; }
// These overloads let entryOf read both QStringList and QList<QStringView> records.
QString copied(QStringView line) { return line.toString(); }

template <class Lines>
BoreholeIndex::Entry entryOf(const Lines& lines, bool* complete)
{
    // Takes 1-based line numbers and yields an empty text past the record's end.
    auto line = [&lines](qsizetype n) { return n <= lines.size() ? copied(lines[n - 1]) : QString(); };
    BoreholeIndex::Entry e;
    // With fewer than four lines, the number is the head with its two-character prefix dropped; an
    // empty record gives an empty number.
    e.number = lines.size() >= numberLine ? line(numberLine)
                                          : (lines.isEmpty() ? QString() : copied(lines.first().mid(2)));
    e.x = line(xLine);
    e.y = line(yLine);
    e.elevation = line(elevationLine);
    e.scale = line(scaleLine);

    // The hole depth is the last line of "---1", the line before the next marker.
    bool whole = lines.size() >= depthMarkerLine && lines[depthMarkerLine - 1] == QStringLiteral("---1");
    if (whole) {
        qsizetype i = depthMarkerLine; // 0-based index of the first depth
        // Example: marker at index 17, depths at 18 to 20, "---2" at 21: i stops at 21, the depth
        // is lines[20] and the entry is whole.
        while (i < lines.size() && !QStringView(lines[i]).startsWith(QStringLiteral("---")))
            ++i;
        if (i > depthMarkerLine)
            e.depth = copied(lines[i - 1]);
        // A depth list that the record does not close, or an empty one, gives no hole depth to rely on.
        whole = i < lines.size() && i > depthMarkerLine;
    }
    if (complete)
        *complete = whole;
    return e;
}

} // namespace

BoreholeIndex::Entry BoreholeIndex::entryFromRecord(const QStringList& lines, bool* complete)
{
    return entryOf(lines, complete);
}

BoreholeIndex::Entry BoreholeIndex::entryFromRecord(const QList<QStringView>& lines, bool* complete)
{
    return entryOf(lines, complete);
}

BoreholeIndex::Report BoreholeIndex::fill(const ProjectDocument& document)
{
    Report report;
    const QList<const ProjectDocument::Block*> records = document.records();
    for (KeyedTexts* c : {m_x, m_y, m_g, m_b, m_s})
        c->reserve(c->size() + records.size());
    for (const ProjectDocument::Block* record : records) {
        bool complete = true;
        const Entry e = entryFromRecord(record->lineViews(), &complete);
        // An incomplete record is still added, so one number can appear in both lists.
        if (!complete)
            report.incomplete.append(e.number);
        if (!add(e))
            report.duplicates.append(e.number);
    }
    return report;
}

bool BoreholeIndex::add(const Entry& e)
{
    const KeyedTexts::Key key(e.number);
    // A duplicate leaves the first record's values in place.
    if (contains(key))
        return false;
    m_x->add(key, e.x);
    m_y->add(key, e.y);
    m_g->add(key, e.elevation);
    m_b->add(key, e.scale);
    m_s->add(key, e.depth);
    return true;
}

void BoreholeIndex::replace(const Entry& e)
{
    const KeyedTexts::Key key(e.number);
    for (KeyedTexts* c : {m_x, m_y, m_g, m_b, m_s})
        c->remove(key);
    add(e);
}

void BoreholeIndex::clear()
{
    for (KeyedTexts* c : {m_x, m_y, m_g, m_b, m_s})
        c->clear();
}

bool BoreholeIndex::contains(const QString& number) const
{
    return contains(KeyedTexts::Key(number));
}

bool BoreholeIndex::contains(const KeyedTexts::Key& key) const
{
    // A key held by even one collection counts as indexed and blocks add.
    return m_x->contains(key) || m_y->contains(key) || m_g->contains(key) || m_b->contains(key) || m_s->contains(key);
}

std::optional<BoreholeIndex::Entry> BoreholeIndex::entry(const QString& number) const
{
    if (!contains(number))
        return std::nullopt;
    Entry e;
    const QStringList keys = m_x->keys();
    e.number = number;
    // Uses the indexed spelling from m_x; if m_x lacks the key, the number stays as given.
    for (const QString& k : keys)
        if (k.compare(number, Qt::CaseInsensitive) == 0)
            e.number = k;
    e.x = m_x->text(number);
    e.y = m_y->text(number);
    e.elevation = m_g->text(number);
    e.scale = m_b->text(number);
    e.depth = m_s->text(number);
    return e;
}

QStringList BoreholeIndex::numbers() const
{
    // The order and spelling come from m_x alone.
    return m_x->keys();
}

} // namespace project
