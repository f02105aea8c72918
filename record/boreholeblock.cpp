#include "record/boreholeblock.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "record/documentlines.h"
#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace record {

namespace {

const QString headPrefix = QStringLiteral("**");
constexpr int lastList = 16;
// Lines per item of the sample and test lists.
constexpr int sampleLines = 3;
constexpr int testLines = 5;

// Whether the text holds a CR or an LF. Four characters are tested at once for one below U+000E, the two among
// them: a character below it borrows from its neighbour, which may then show too, but only beside a true find.
bool holdsLineBreak(QStringView text)
{
    const char16_t* c = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, c + i, sizeof four);
        if (((four - 0x000E000E000E000EULL) & ~four & 0x8000800080008000ULL) != 0)
            break;
    }
    for (; i < size; ++i)
        if (c[i] == u'\r' || c[i] == u'\n')
            return true;
    return false;
}

// Blank as the commit judges it: nothing but the space character. A tab or a full-width space is typed text.
bool isBlank(const QString& text)
{
    return isBlankLine(text);
}

template <class Out>
void appendSamples(Out& out, const QList<BoreholeSample>& samples)
{
    for (const BoreholeSample& s : samples) {
        if (isBlank(s.number))
            continue;
        out << s.number << s.depth1 << s.depth2;
    }
}

template <class Out>
void appendTests(Out& out, const QList<BoreholeTest>& tests)
{
    for (const BoreholeTest& t : tests) {
        if (isBlank(t.blows))
            continue;
        out << t.blows << t.depth1 << t.depth2 << t.rodLength << t.corrected;
    }
}

// Line i of one list of a record (a span of the record's lines, strings or views), empty past the list's end.
template <class Text>
Text lineAt(std::span<const Text> lines, qsizetype i)
{
    return i < qsizetype(lines.size()) ? lines[std::size_t(i)] : Text();
}

template <class Text>
QList<BasicBoreholeSample<Text>> readSamples(std::span<const Text> lines)
{
    QList<BasicBoreholeSample<Text>> samples;
    for (qsizetype i = 0; i < qsizetype(lines.size()); i += sampleLines)
        samples.append({lines[std::size_t(i)], lineAt(lines, i + 1), lineAt(lines, i + 2)});
    return samples;
}

template <class Text>
QList<BasicBoreholeTest<Text>> readTests(std::span<const Text> lines)
{
    QList<BasicBoreholeTest<Text>> tests;
    for (qsizetype i = 0; i < qsizetype(lines.size()); i += testLines)
        tests.append({lines[std::size_t(i)], lineAt(lines, i + 1), lineAt(lines, i + 2), lineAt(lines, i + 3),
                      lineAt(lines, i + 4)});
    return tests;
}

template <class Text>
QList<BasicPenetrationSeries<Text>> readSeries(std::span<const Text> lines)
{
    QList<BasicPenetrationSeries<Text>> result;
    const QString label = BoreholeBlock::seriesLabel();
    const qsizetype count = qsizetype(lines.size());
    qsizetype i = 0;
    // Lines before the first series label belong to no series; a record the program wrote has none.
    while (i < count && lines[std::size_t(i)].trimmed() != label)
        ++i;
    while (i < count) {
        BasicPenetrationSeries<Text> s;
        s.type = lineAt(lines, i + 1);
        s.secondValue = lineAt(lines, i + 2);
        s.penetration = lineAt(lines, i + 3);
        s.startDepth = lineAt(lines, i + 4);
        i += 5;
        while (i < count && lines[std::size_t(i)].trimmed() != label)
            s.blows.append(lines[std::size_t(i++)]);
        result.append(s);
    }
    return result;
}

// A list of the record as its type holds it: a span of the lines as it is, strings copied into a list.
template <class Held, class Text>
Held heldLines(std::span<const Text> lines)
{
    if constexpr (std::is_same_v<Held, std::span<const Text>>)
        return lines;
    else
        return Held(lines.begin(), lines.end());
}

} // namespace

QString BoreholeBlock::listMarker(int list)
{
    // Reading a record compares dozens of lines with the markers: literal texts, which a copy does not count.
    static const std::array<QString, lastList + 1> markers = {
        QStringLiteral("---0"),  QStringLiteral("---1"),  QStringLiteral("---2"),  QStringLiteral("---3"),
        QStringLiteral("---4"),  QStringLiteral("---5"),  QStringLiteral("---6"),  QStringLiteral("---7"),
        QStringLiteral("---8"),  QStringLiteral("---9"),  QStringLiteral("---10"), QStringLiteral("---11"),
        QStringLiteral("---12"), QStringLiteral("---13"), QStringLiteral("---14"), QStringLiteral("---15"),
        QStringLiteral("---16")};
    if (list >= 0 && list <= lastList)
        return markers[list];
    return QStringLiteral("---") + QString::number(list);
}

QString BoreholeBlock::seriesLabel()
{
    return fieldlabels::label(fieldlabels::Series);
}

namespace {

// The record's lines in order, each handed to `out` (<< a line, << a list of lines).
template <class Out>
void writeRecord(const BoreholeBlock& b, Out& out)
{
    // Trimmed of blanks only, as the commit reads the number and the part list keeps it.
    const QString id = trimBlanks(b.number);
    out << headPrefix + id << BoreholeBlock::listMarker(0) << b.projectName << id;
    for (int k = 0; k < BoreholeBlock::HeaderFieldCount; ++k) {
        const QString& value = b.header[k];
        // A collar elevation or a log scale that does not start with a number other than 0 is written the way the
        // commit records it, so readers never divide by a log scale of 0.
        if (k == BoreholeBlock::CollarElevation && runtime::val(value) == 0)
            out << QStringLiteral("0");
        else if (k == BoreholeBlock::LogScale && runtime::val(value) == 0)
            out << QStringLiteral("100");
        else
            out << value;
    }

    out << BoreholeBlock::listMarker(1);
    out << b.depths;
    const qsizetype layersCount = b.layerCount();
    static const QString missing;
    for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f) {
        out << BoreholeBlock::listMarker(2 + f);
        const QStringList& values = b.layers[f];
        // Written as they stand, no copy of each taken.
        for (qsizetype k = 0; k < layersCount; ++k)
            out << (k < values.size() ? values[k] : missing);
    }

    out << BoreholeBlock::listMarker(9);
    appendSamples(out, b.undisturbedSamples);
    out << BoreholeBlock::listMarker(10);
    appendSamples(out, b.disturbedSamples);
    out << BoreholeBlock::listMarker(11);
    appendTests(out, b.sptTests);
    out << BoreholeBlock::listMarker(12);
    appendTests(out, b.heavyTests);
    out << BoreholeBlock::listMarker(13);
    appendSamples(out, b.rockSamples);

    out << BoreholeBlock::listMarker(14);
    for (const PenetrationSeries& s : b.series) {
        qsizetype used = s.blows.size();
        while (used > 0 && isBlank(s.blows[used - 1]))
            --used;
        if (used == 0)
            continue;
        out << BoreholeBlock::seriesLabel() << s.type << s.secondValue << s.penetration << s.startDepth;
        out << s.blows.mid(0, used);
    }

    out << BoreholeBlock::listMarker(15) << b.curveScale << BoreholeBlock::listMarker(lastList);
}

// The record as one text, a CR LF after every line: the lines are measured first, then copied into the text
// made at its full size.
class RecordText {
public:
    RecordText& operator<<(const QString& line)
    {
        if (m_out) {
            m_out = std::copy(line.cbegin(), line.cend(), m_out);
            *m_out++ = u'\r';
            *m_out++ = u'\n';
        } else {
            m_size += line.size() + 2;
        }
        return *this;
    }
    RecordText& operator<<(const QStringList& lines)
    {
        for (const QString& line : lines)
            *this << line;
        return *this;
    }
    void startWriting()
    {
        m_text = QString(m_size, Qt::Uninitialized);
        m_out = m_text.data();
    }
    QString text()
    {
        m_text.truncate(m_out - m_text.constData());
        return m_text;
    }

private:
    qsizetype m_size = 0;
    QString m_text;
    QChar* m_out = nullptr;
};

} // namespace

QStringList BoreholeBlock::lines() const
{
    QStringList out;
    writeRecord(*this, out);
    return out;
}

QString BoreholeBlock::text() const
{
    RecordText out;
    writeRecord(*this, out);
    out.startWriting();
    writeRecord(*this, out);
    return out.text();
}

std::optional<BoreholeBlock> BoreholeBlock::fromText(const QString& text, QString* error)
{
    return fromLines(textfile::splitLines(text), error);
}

namespace {

// Where a record's lists stand: list "---m" runs from lines[start[m - 1] + 1] to the line before lines[start[m]]
// (start[m - 1] the position of its marker); `lastRead` is the last list the record has.
struct RecordLayout {
    std::array<qsizetype, lastList + 1> start{};
    int lastRead = 0;
};

// Equal texts; the lengths are compared first, as most lines are not the marker looked for.
bool sameText(QStringView line, const QString& marker)
{
    return line.size() == marker.size() && line == marker;
}

// The record layout rule, for lines held as strings or as views of a text.
template <class Lines>
std::optional<RecordLayout> recordLayout(const Lines& lines, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<RecordLayout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    constexpr qsizetype firstListLine = 4 + BoreholeBlock::HeaderFieldCount; // index of "---1"
    if (lines.isEmpty() || !QStringView(lines[0]).startsWith(headPrefix))
        return fail(QStringLiteral("记录不以“**”开头"));
    if (lines.size() <= firstListLine)
        return fail(QStringLiteral("记录的表头行不全"));
    if (!sameText(lines[1], BoreholeBlock::listMarker(0)))
        return fail(QStringLiteral("记录缺少“---0”"));

    // The lists stand in marker order; each runs to the next marker. Values never equal a marker (the commit
    // refuses them), so the next marker in order ends a list.
    RecordLayout layout;
    qsizetype at = firstListLine;
    for (int m = 1; m < lastList; ++m) {
        if (at >= lines.size() || !sameText(lines[at], BoreholeBlock::listMarker(m))) {
            // A record of the older layout ends after "---13".
            if (m == 14 && at >= lines.size())
                break;
            return fail(QStringLiteral("记录缺少“%1”").arg(BoreholeBlock::listMarker(m)));
        }
        const QString next = BoreholeBlock::listMarker(m + 1);
        qsizetype end = at + 1;
        while (end < lines.size() && !sameText(lines[end], next))
            ++end;
        if (end >= lines.size() && m != 13)
            return fail(QStringLiteral("记录缺少“%1”").arg(next));
        layout.start[m - 1] = at;
        layout.start[m] = end;
        layout.lastRead = m;
        at = end;
    }
    return layout;
}

} // namespace

namespace {

// Fills a record of either kind of text from lines of the same kind.
template <class Record, class Text>
bool readRecord(const QList<Text>& lines, Record& b, QString* error)
{
    const std::optional<RecordLayout> layout = recordLayout(lines, error);
    if (!layout)
        return false;

    b.number = lines[0].mid(headPrefix.size());
    b.projectName = lines[2];
    for (int k = 0; k < BoreholeRecordFields::HeaderFieldCount; ++k)
        b.header[k] = lines[4 + k];

    // List "---m" runs from the line after its marker to the line before the next one.
    const auto list = [&lines, &layout](int m) {
        if (m > layout->lastRead)
            return std::span<const Text>();
        const qsizetype at = layout->start[m - 1];
        return std::span<const Text>(lines.constData() + at + 1, std::size_t(layout->start[m] - at - 1));
    };
    using Held = decltype(b.depths);
    b.depths = heldLines<Held>(list(1));
    for (int f = 0; f < BoreholeRecordFields::LayerFieldCount; ++f)
        b.layers[f] = heldLines<Held>(list(2 + f));
    b.undisturbedSamples = readSamples(list(9));
    b.disturbedSamples = readSamples(list(10));
    b.sptTests = readTests(list(11));
    b.heavyTests = readTests(list(12));
    b.rockSamples = readSamples(list(13));
    if (layout->lastRead == lastList - 1) {
        b.series = readSeries(list(14));
        if (const std::span<const Text> scale = list(15); !scale.empty())
            b.curveScale = scale.front();
    }
    return true;
}

} // namespace

std::optional<BoreholeBlock> BoreholeBlock::fromLines(const QStringList& lines, QString* error)
{
    BoreholeBlock b;
    if (!readRecord(lines, b, error))
        return std::nullopt;
    return b;
}

std::optional<BoreholeRecordView> BoreholeBlock::viewLines(const QList<QStringView>& lines, QString* error)
{
    BoreholeRecordView b;
    if (!readRecord(lines, b, error))
        return std::nullopt;
    return b;
}

bool BoreholeBlock::hasRecordLayout(const QList<QStringView>& lines, QString* error)
{
    return recordLayout(lines, error).has_value();
}

bool BoreholeBlock::isReservedNumber(const QString& number)
{
    static const QStringList reserved = {
        partnames::newBorehole(), partnames::overview(), partnames::newOverviewCaption(),
        partnames::sections(), partnames::newSectionsCaption(), QStringLiteral("gcgk"),
        QStringLiteral("zzt"), QStringLiteral("pmt"), QStringLiteral("end")};
    const QString id = number.trimmed();
    for (const QString& r : reserved)
        if (id.compare(r, Qt::CaseInsensitive) == 0)
            return true;
    for (const QChar c : id)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString BoreholeBlock::lineFormatMessage(const QString& field)
{
    return QStringLiteral("%1——不能以“**”开头，也不能与“---1”等记录标记相同，请予更改！").arg(field);
}

QString BoreholeBlock::numberReservation(const QString& number)
{
    if (isReservedNumber(number))
        return QStringLiteral("钻孔编号——“%1”为工程保留的名称，不能用作钻孔编号，请重新输入！").arg(number);
    if (breaksLineFormat(number))
        return lineFormatMessage(QStringLiteral("钻孔编号"));
    return {};
}

QString BoreholeBlock::numberRefusal(const QString& field, QStringView value)
{
    if (trimBlanks(value).isEmpty() || runtime::isNumeric(value))
        return {};
    return namingValue(QStringLiteral("%1——必须输有效的数字值，请予更改！").arg(field), value);
}

QString BoreholeBlock::namingValue(const QString& message, QStringView value)
{
    const QString shown = trimBlanks(value);
    const qsizetype dash = message.indexOf(u"——");
    if (shown.isEmpty() || dash < 0)
        return message;
    return QString(message).insert(dash + 2, QStringLiteral("“%1”不是数字，").arg(shown));
}

bool BoreholeBlock::breaksLineFormat(QStringView line)
{
    // Every value line of a commit is asked, so most lines are ordinary values settled by one look at each
    // character: the line breaks are looked for four characters at a time.
    if (line.size() >= 2 && line[0] == u'*' && line[1] == u'*') // the head prefix
        return true;
    if (holdsLineBreak(line))
        return true;
    // A character above U+3000 is never white space: most lines, in Chinese or starting with a digit, end here.
    qsizetype first = 0;
    while (first < line.size() && line[first].unicode() <= 0x3000 && line[first].isSpace())
        ++first;
    if (line.size() - first < 3 || line[first] != u'-' || line[first + 1] != u'-' || line[first + 2] != u'-')
        return false;
    const QStringView t = line.trimmed();
    if (t == u"---pmt" || t == u"---zzt")
        return true;
    for (int m = 0; m <= lastList; ++m)
        if (t == listMarker(m))
            return true;
    return false;
}

} // namespace record
