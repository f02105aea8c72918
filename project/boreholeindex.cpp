#include "project/boreholeindex.h"

#include "project/projectdocument.h"
#include "core/appstate.h"

namespace {

// Record lines (1-based) the index reads.
constexpr qsizetype numberLine = 4;
constexpr qsizetype xLine = 5;
constexpr qsizetype yLine = 6;
constexpr qsizetype elevationLine = 7;
constexpr qsizetype scaleLine = 14;
constexpr qsizetype depthMarkerLine = 18; // "---1"

} // namespace

BoreholeIndex::BoreholeIndex(AppState& state)
    : BoreholeIndex(state.xcollection, state.ycollection, state.gcollection, state.bcollection, state.scollection)
{
}

BoreholeIndex::BoreholeIndex(KeyedTexts& x, KeyedTexts& y, KeyedTexts& g, KeyedTexts& b, KeyedTexts& s)
    : m_x(&x), m_y(&y), m_g(&g), m_b(&b), m_s(&s)
{
}

BoreholeIndex::Entry BoreholeIndex::entryFromRecord(const QStringList& lines, bool* complete)
{
    auto line = [&lines](qsizetype n) { return n <= lines.size() ? lines[n - 1] : QString(); };
    Entry e;
    e.number = lines.size() >= numberLine ? line(numberLine)
                                          : (lines.isEmpty() ? QString() : lines.first().mid(2));
    e.x = line(xLine);
    e.y = line(yLine);
    e.elevation = line(elevationLine);
    e.scale = line(scaleLine);

    // The hole depth is the last line of "---1", the line before the next marker.
    bool whole = lines.size() >= depthMarkerLine && line(depthMarkerLine) == QStringLiteral("---1");
    if (whole) {
        qsizetype i = depthMarkerLine; // 0-based index of the first depth
        while (i < lines.size() && !lines[i].startsWith(QStringLiteral("---")))
            ++i;
        if (i > depthMarkerLine)
            e.depth = lines[i - 1];
        // A depth list that the record does not close, or an empty one, gives no hole depth to rely on.
        whole = i < lines.size() && i > depthMarkerLine;
    }
    if (complete)
        *complete = whole;
    return e;
}

BoreholeIndex::Report BoreholeIndex::fill(const ProjectDocument& document)
{
    Report report;
    for (const ProjectDocument::Block* record : document.records()) {
        bool complete = true;
        const Entry e = entryFromRecord(record->lines, &complete);
        if (!complete)
            report.incomplete.append(e.number);
        if (!add(e))
            report.duplicates.append(e.number);
    }
    return report;
}

bool BoreholeIndex::add(const Entry& e)
{
    if (contains(e.number))
        return false;
    m_x->add(e.number, e.x);
    m_y->add(e.number, e.y);
    m_g->add(e.number, e.elevation);
    m_b->add(e.number, e.scale);
    m_s->add(e.number, e.depth);
    return true;
}

void BoreholeIndex::replace(const Entry& e)
{
    for (KeyedTexts* c : {m_x, m_y, m_g, m_b, m_s})
        c->remove(e.number);
    add(e);
}

void BoreholeIndex::clear()
{
    for (KeyedTexts* c : {m_x, m_y, m_g, m_b, m_s})
        c->clear();
}

bool BoreholeIndex::contains(const QString& number) const
{
    return m_x->contains(number) || m_y->contains(number) || m_g->contains(number) || m_b->contains(number)
           || m_s->contains(number);
}

std::optional<BoreholeIndex::Entry> BoreholeIndex::entry(const QString& number) const
{
    if (!contains(number))
        return std::nullopt;
    Entry e;
    const QStringList keys = m_x->keys();
    e.number = number;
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
    return m_x->keys();
}
