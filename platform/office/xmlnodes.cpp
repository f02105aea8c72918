/*
 * Helpers over the pugixml nodes of a WordprocessingML body. Text is measured in UTF-16 units, and
 * textLength, gapAt, offsetOf and splitRun all count with the same rule, so an offset taken from
 * one can be handed to another. A Gap names a place in a paragraph as its parent and the child it
 * stands before, with a null child meaning the paragraph's end. Paragraphs and tables are walked
 * in document order through tables, rows, cells, content controls and customXml. Other helpers
 * read cells by grid column, empty cells while keeping their marker nodes, and serialise the
 * document.
 */
#include "platform/office/xmlnodes.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace office {

// True for every property element (any name longer than two characters ending in "Pr", such as
// w:rPr or w:tcPr), and for w:tblGrid and w:sectPr.
bool isFixedChild(xml_node n)
{
    const char* name = n.name();
    const size_t len = std::strlen(name);
    return (len > 2 && std::strcmp(name + len - 2, "Pr") == 0) || is(n, "w:tblGrid") || is(n, "w:sectPr");
}

// ASCII and 2- or 3-byte sequences count one unit each, 4-byte sequences count two: "a中😀" gives 1
// + 1 + 2 = 4.
int utf16Length(const char* s)
{
    // Counted from the bytes for well-formed UTF-8, which is what every typed text and a sound template hold;
    // anything else is counted as the decoder reads it, replacement characters and all.
    int length = 0;
    for (const auto* u = reinterpret_cast<const unsigned char*>(s); *u;) {
        const unsigned char lead = *u;
        if (lead < 0x80) {
            ++length;
            ++u;
            continue;
        }
        // C0, C1, F5 and higher lead bytes, and lone continuation bytes, start no sequence (size
        // 0).
        const int size = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
        bool sound = size > 0;
        // A sequence cut short meets the terminating zero, which fails the continuation test and
        // stops the loop before any byte past it is read.
        for (int k = 1; sound && k < size; ++k)
            sound = (u[k] & 0xC0) == 0x80;
        // Rejects overlong 3-byte forms and encoded UTF-16 surrogates (ED A0 to ED BF).
        if (sound && size == 3)
            sound = !(lead == 0xE0 && u[1] < 0xA0) && !(lead == 0xED && u[1] >= 0xA0);
        // Rejects overlong 4-byte forms and code points above U+10FFFF.
        if (sound && size == 4)
            sound = !(lead == 0xF0 && u[1] < 0x90) && !(lead == 0xF4 && u[1] >= 0x90);
        if (!sound)
            return static_cast<int>(utf8(s).size());
        length += size == 4 ? 2 : 1;
        u += size;
    }
    return length;
}

// Tabs, breaks, carriage returns, non-breaking hyphens and symbols count as one unit each, and
// text containers sum their children. Anything else counts zero, including properties, markers and
// elements outside the list such as w:del.
int textLength(xml_node n)
{
    if (is(n, "w:t"))
        return utf16Length(n.child_value());
    if (is(n, "w:tab") || is(n, "w:br") || is(n, "w:cr") || is(n, "w:noBreakHyphen") || is(n, "w:sym"))
        return 1;
    if (is(n, "w:r") || is(n, "w:hyperlink") || is(n, "w:smartTag") || is(n, "w:ins") || is(n, "w:fldSimple")) {
        int sum = 0;
        for (xml_node c : n.children())
            sum += textLength(c);
        return sum;
    }
    return 0;
}

// Reads text back the way textLength counts it, except that w:noBreakHyphen and w:sym add nothing
// here.
void appendText(xml_node n, QString* out)
{
    if (is(n, "w:t"))
        out->append(utf8(n.child_value()));
    else if (is(n, "w:tab"))
        out->append(QLatin1Char('\t'));
    else if (is(n, "w:br") || is(n, "w:cr"))
        out->append(QLatin1Char('\n'));
    else if (is(n, "w:r") || is(n, "w:hyperlink") || is(n, "w:smartTag") || is(n, "w:ins") || is(n, "w:fldSimple"))
        for (xml_node c : n.children())
            appendText(c, out);
}

// An empty w:t adds nothing, so a run holding only properties or an empty w:t gives false.
bool addsText(xml_node n)
{
    if (is(n, "w:t"))
        return *n.child_value() != '\0';
    if (is(n, "w:tab") || is(n, "w:br") || is(n, "w:cr"))
        return true;
    if (is(n, "w:r") || is(n, "w:hyperlink") || is(n, "w:smartTag") || is(n, "w:ins") || is(n, "w:fldSimple"))
        for (xml_node c : n.children())
            if (addsText(c))
                return true;
    return false;
}

QString paragraphText(xml_node p)
{
    QString out;
    for (xml_node c : p.children())
        appendText(c, &out);
    return out;
}

namespace {

// The UTF-8 of a short text in `out` (room for three bytes a unit and the end), without a QByteArray: typing makes one
// for each run. False, with nothing promised in `out`, for a surrogate without its pair, which QString::toUtf8 writes
// its own way.
bool shortUtf8(QStringView text, char* out)
{
    const char16_t* u = text.utf16();
    const char16_t* end = u + text.size();
    auto* o = reinterpret_cast<unsigned char*>(out);
    while (u != end) {
        const char32_t c = *u++;
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c <= 0xDBFF && u != end && *u >= 0xDC00 && *u <= 0xDFFF) {
            // Joins the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, written as four bytes. That is within the three-bytes-a-unit room, because
            // the pair is two units.
            const char32_t s = 0x10000 + ((c - 0xD800) << 10) + (*u++ - 0xDC00);
            *o++ = static_cast<unsigned char>(0xF0 | (s >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((s >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((s >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (s & 0x3F));
        } else {
            return false;
        }
    }
    *o = '\0';
    return true;
}

} // namespace

void setText(xml_node t, QStringView text)
{
    // A buffer of 3 × 100 + 1 bytes holds any text of up to 100 units. Longer text, or text with
    // an unpaired surrogate, goes through toUtf8 instead.
    constexpr qsizetype kShort = 100;
    char buffer[3 * kShort + 1];
    QByteArray longer;
    const char* utf8 = buffer;
    if (text.size() > kShort || !shortUtf8(text, buffer)) {
        longer = text.toUtf8();
        utf8 = longer.constData();
    }
    if (!t.first_child() && !t.first_attribute()) {
        // A new element, as typing makes one for each run: its attribute and text are added without a search.
        t.append_attribute("xml:space").set_value("preserve");
        t.append_child(pugi::node_pcdata).set_value(utf8);
        return;
    }
    // An existing element has its text replaced, and it gets xml:space="preserve" if it lacks it,
    // so leading and trailing spaces are not dropped when the document is read.
    t.text().set(utf8);
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

QString xmlSafe(const QString& text)
{
    // Most text holds nothing to drop: it is handed back as it is.
    const auto unsafe = [](char16_t u) {
        return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFE
               || u == 0xFFFF;
    };
    // The scan flags paired surrogates too, so "a😀" takes the slow loop below, which keeps the
    // pair and returns it unchanged.
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return unsafe(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        out.append(c);
    }
    return out;
}

// Splits run `r` at text offset `k`. Every child from the one holding offset `k` onward moves into
// a new run, inserted after `r` and given a copy of its w:rPr. Example: a run with w:t "abcdef"
// and k = 2 keeps "ab", and the returned run holds "cdef". When `k` is at or past the run's end,
// the new run holds only the copied properties.
xml_node splitRun(xml_node r, int k)
{
    int acc = 0;
    xml_node cut;
    for (xml_node c = r.first_child(); c; c = c.next_sibling()) {
        const int len = textLength(c);
        // Zero-length children before the cut, such as w:rPr, stay in `r`.
        if (len > 0 && acc + len > k) {
            if (acc == k) {
                cut = c;
            } else {
                // Only a w:t can be straddled: every other counted child is one unit long, so `k`
                // falls on one of its edges.
                const QString s = utf8(c.child_value());
                xml_node second = r.insert_child_after("w:t", c);
                setText(second, s.mid(k - acc));
                setText(c, s.left(k - acc));
                cut = second;
            }
            break;
        }
        acc += len;
    }
    xml_node r2 = r.parent().insert_child_after("w:r", r);
    if (xml_node rpr = r.child("w:rPr"))
        r2.append_copy(rpr);
    for (xml_node n = cut; n;) {
        xml_node next = n.next_sibling();
        r2.append_move(n);
        n = next;
    }
    return r2;
}

// Returns the gap before the first counted child that starts at or after `offset`, so zero-length
// markers just before that child stay on the left of the gap. Example: runs "ab" and "cd" with
// offset 2 give the gap before "cd", while offset 1 splits "ab". A straddled container other than
// a run is not split, and the gap goes after it. An offset past the end gives the paragraph's end.
Gap gapAt(xml_node p, int offset)
{
    int acc = 0;
    for (xml_node c = p.first_child(); c; c = c.next_sibling()) {
        const int len = textLength(c);
        if (len == 0)
            continue;
        if (acc >= offset)
            return {p, c};
        if (acc + len > offset) {
            if (is(c, "w:r"))
                return {p, splitRun(c, offset - acc)};
            return {p, c.next_sibling()};
        }
        acc += len;
    }
    return {p, xml_node()};
}

// Counts with textLength like gapAt, so offsetOf(gapAt(p, k)) == k whenever gapAt split a run or
// landed on a child's edge.
int offsetOf(const Gap& g)
{
    int acc = 0;
    for (xml_node c = g.parent.first_child(); c && c != g.before; c = c.next_sibling())
        acc += textLength(c);
    return acc;
}

// Starts at `n` itself, so a matching `n` is returned.
xml_node ancestor(xml_node n, const char* name)
{
    for (; n; n = n.parent())
        if (is(n, name))
            return n;
    return xml_node();
}

// Inclusive: a node contains itself.
bool contains(xml_node outer, xml_node inner)
{
    for (; inner; inner = inner.parent())
        if (inner == outer)
            return true;
    return false;
}

// Returns the deepest node holding both, found by testing each ancestor of `a` against `b`.
xml_node commonAncestor(xml_node a, xml_node b)
{
    for (xml_node x = a; x; x = x.parent())
        if (contains(x, b))
            return x;
    return xml_node();
}

std::vector<xml_node> childrenNamed(xml_node n, const char* name)
{
    std::vector<xml_node> out;
    for (xml_node c : n.children())
        if (is(c, name))
            out.push_back(c);
    return out;
}

// Counts only siblings named `name` that come before `n`.
int indexIn(xml_node n, const char* name)
{
    int i = 0;
    for (xml_node c = n.parent().first_child(); c; c = c.next_sibling()) {
        if (c == n)
            return i;
        if (is(c, name))
            ++i;
    }
    return -1;
}

namespace {

// The elements whose paragraphs are the document's paragraphs too: collectParagraphs walks into these alone.
bool holdsParagraphs(xml_node c)
{
    return is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent")
           || is(c, "w:customXml");
}

} // namespace

// Paragraphs inside other elements, such as those in a run's drawing or text box, are not
// collected.
void collectParagraphs(xml_node n, std::vector<xml_node>* out)
{
    for (xml_node c : n.children()) {
        if (is(c, "w:p"))
            out->push_back(c);
        else if (holdsParagraphs(c))
            collectParagraphs(c, out);
    }
}

xml_node firstParagraph(xml_node n)
{
    for (xml_node c : n.children()) {
        if (is(c, "w:p"))
            return c;
        if (holdsParagraphs(c))
            if (xml_node p = firstParagraph(c))
                return p;
    }
    return xml_node();
}

xml_node lastParagraph(xml_node n)
{
    for (xml_node c = n.last_child(); c; c = c.previous_sibling()) {
        if (is(c, "w:p"))
            return c;
        if (holdsParagraphs(c))
            if (xml_node p = lastParagraph(c))
                return p;
    }
    return xml_node();
}

// Returns nullopt when `p` does not reach `root` through paragraph holders alone. Otherwise it
// climbs level by level and takes the nearest paragraph beside it in the direction `dir`. Example:
// from a cell's last paragraph with dir > 0 this gives the next cell's first paragraph, then the
// next row's, then the paragraph after the table. It returns a null node when none lies that way.
std::optional<xml_node> paragraphBeside(xml_node p, int dir, xml_node root)
{
    for (xml_node up = p.parent(); up != root; up = up.parent())
        if (!up || !holdsParagraphs(up))
            return std::nullopt;
    for (xml_node n = p; n != root; n = n.parent()) {
        for (xml_node s = dir > 0 ? n.next_sibling() : n.previous_sibling(); s;
             s = dir > 0 ? s.next_sibling() : s.previous_sibling()) {
            if (is(s, "w:p"))
                return s;
            if (holdsParagraphs(s))
                if (xml_node q = dir > 0 ? firstParagraph(s) : lastParagraph(s))
                    return q;
        }
    }
    return xml_node();
}

// Pre-order, so an outer table comes before the tables nested in its cells, matching the table
// numbering of tableTexts.
void collectTables(xml_node n, std::vector<xml_node>* out)
{
    for (xml_node c : n.children()) {
        if (is(c, "w:tbl"))
            out->push_back(c);
        if (is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent")
            || is(c, "w:customXml"))
            collectTables(c, out);
    }
}

// Reads only the cell's own paragraphs, not those of a table nested in it. A cell without
// paragraphs reads as "".
QString cellText(xml_node tc)
{
    QStringList paragraphs;
    for (xml_node p : childrenNamed(tc, "w:p"))
        paragraphs << paragraphText(p);
    return paragraphs.join(QLatin1Char('\n'));
}

// Pairs each cell with the grid column it starts at, beginning after w:gridBefore and advancing by
// each cell's gridSpan (at least 1). Example: gridBefore 1 with spans 2 and 1 gives columns 1 and
// 3.
std::vector<std::pair<int, xml_node>> cellsByColumn(xml_node tr)
{
    std::vector<std::pair<int, xml_node>> cells;
    int column = tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int();
    for (xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        cells.emplace_back(column, tc);
        column += std::max(1, tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
    }
    return cells;
}

// A w:vMerge without w:val means continue. Only "restart" or another value starts a merge.
bool continuesMerge(xml_node tc)
{
    const xml_node merge = tc.child("w:tcPr").child("w:vMerge");
    return merge && std::strcmp(merge.attribute("w:val").as_string("continue"), "continue") == 0;
}

// Keeps the first paragraph, or adds one if the cell has none, and gathers every node isMarker
// accepts from anywhere in the cell into it in document order. Everything else is then removed
// except w:tcPr and that paragraph's w:pPr. Returns whether any marker was kept.
bool clearCell(xml_node tc)
{
    std::vector<xml_node> paragraphs = childrenNamed(tc, "w:p");
    xml_node keep = paragraphs.empty() ? tc.append_child("w:p") : paragraphs.front();
    std::vector<xml_node> marks;
    std::function<void(xml_node)> collect = [&](xml_node n) {
        for (xml_node c : n.children()) {
            if (isMarker(c))
                marks.push_back(c);
            else
                collect(c);
        }
    };
    collect(tc);
    for (xml_node m : marks)
        keep.append_move(m);
    for (xml_node c = tc.first_child(); c;) {
        xml_node next = c.next_sibling();
        if (c != keep && !is(c, "w:tcPr"))
            tc.remove_child(c);
        c = next;
    }
    for (xml_node c = keep.first_child(); c;) {
        xml_node next = c.next_sibling();
        if (!is(c, "w:pPr") && !isMarker(c))
            keep.remove_child(c);
        c = next;
    }
    return !marks.empty();
}

std::string serialise(const pugi::xml_document& doc, unsigned flags, size_t expected)
{
    StringWriter w;
    // Reserving the expected size lets the writer fill one string without regrowing it.
    w.out.reserve(expected);
    doc.save(w, "", flags, pugi::encoding_utf8);
    return w.out;
}

} // namespace office
