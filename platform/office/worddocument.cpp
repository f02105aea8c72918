#include "platform/office/worddocument.h"

#include "platform/crlf.h"
#include "platform/office/docxpackage.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <unordered_map>

namespace office {

DocumentError::DocumentError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{
}

TableCopy::TableCopy() = default;
TableCopy::~TableCopy() = default;
TableCopy::TableCopy(const TableCopy&) = default;
TableCopy& TableCopy::operator=(const TableCopy&) = default;
bool TableCopy::isEmpty() const
{
    return m_xml.empty();
}

namespace {

using pugi::xml_node;

const char* const kDocumentPart = "word/document.xml";
const char* const kSettingsPart = "word/settings.xml";
const char* const kStylesPart = "word/styles.xml";

bool is(xml_node n, const char* name)
{
    return n && std::strcmp(n.name(), name) == 0;
}

bool isMarker(xml_node n)
{
    return is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd");
}

// Property elements and the section's own settings stay when the content around them goes.
bool isFixedChild(xml_node n)
{
    const char* name = n.name();
    const size_t len = std::strlen(name);
    return (len > 2 && std::strcmp(name + len - 2, "Pr") == 0) || is(n, "w:tblGrid") || is(n, "w:sectPr");
}

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Characters a user sees in a run: text, tabs, breaks and symbols. Field codes and deleted text are not shown.
int textLength(xml_node n)
{
    if (is(n, "w:t"))
        return static_cast<int>(utf8(n.child_value()).size());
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

// Whether appendText would add anything for the node, without building the text.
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

void setText(xml_node t, const QString& text)
{
    t.text().set(text.toUtf8().constData());
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

// XML 1.0 holds tab, line feed, carriage return and the characters from U+0020 on, except the surrogates and
// U+FFFE/U+FFFF. Everything else a caller passes in is dropped, so no typed text can make the part unreadable.
QString xmlSafe(const QString& text)
{
    // Most text holds nothing to drop: it is handed back as it is.
    const auto unsafe = [](char16_t u) {
        return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFE
               || u == 0xFFFF;
    };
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

// A place between two children of `parent` (`before` is the child after it; null = at the end).
struct Gap {
    xml_node parent;
    xml_node before;
    bool operator==(const Gap& o) const { return parent == o.parent && before == o.before; }
};

// The body's section settings must stay its last child: a place at the very end of the body is taken as the place
// before them.
Gap beforeSection(Gap g)
{
    if (!g.before && is(g.parent, "w:body"))
        g.before = g.parent.child("w:sectPr");
    return g;
}

// Splits run `r` after `k` of its characters (0 < k < its length); returns the second half.
xml_node splitRun(xml_node r, int k)
{
    int acc = 0;
    xml_node cut;
    for (xml_node c = r.first_child(); c; c = c.next_sibling()) {
        const int len = textLength(c);
        if (len > 0 && acc + len > k) {
            if (acc == k) {
                cut = c;
            } else {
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

// The place `offset` characters into paragraph `p`, after any bookmark marks standing there.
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

int offsetOf(const Gap& g)
{
    int acc = 0;
    for (xml_node c = g.parent.first_child(); c && c != g.before; c = c.next_sibling())
        acc += textLength(c);
    return acc;
}

xml_node ancestor(xml_node n, const char* name)
{
    for (; n; n = n.parent())
        if (is(n, name))
            return n;
    return xml_node();
}

bool contains(xml_node outer, xml_node inner)
{
    for (; inner; inner = inner.parent())
        if (inner == outer)
            return true;
    return false;
}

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

// All paragraphs under `n` in document order, those of table cells included.
void collectParagraphs(xml_node n, std::vector<xml_node>* out)
{
    for (xml_node c : n.children()) {
        if (is(c, "w:p"))
            out->push_back(c);
        else if (is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent")
                 || is(c, "w:customXml"))
            collectParagraphs(c, out);
    }
}

// The first paragraph collectParagraphs would give, without walking the rest of the document.
xml_node firstParagraph(xml_node n)
{
    for (xml_node c : n.children()) {
        if (is(c, "w:p"))
            return c;
        if (is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent")
            || is(c, "w:customXml"))
            if (xml_node p = firstParagraph(c))
                return p;
    }
    return xml_node();
}

void collectTables(xml_node n, std::vector<xml_node>* out)
{
    for (xml_node c : n.children()) {
        if (is(c, "w:tbl"))
            out->push_back(c);
        if (is(c, "w:tbl") || is(c, "w:tr") || is(c, "w:tc") || is(c, "w:sdt") || is(c, "w:sdtContent"))
            collectTables(c, out);
    }
}

QString cellText(xml_node tc)
{
    QStringList paragraphs;
    for (xml_node p : childrenNamed(tc, "w:p"))
        paragraphs << paragraphText(p);
    return paragraphs.join(QLatin1Char('\n'));
}

QString vMergeOf(xml_node tc)
{
    xml_node v = tc.child("w:tcPr").child("w:vMerge");
    if (!v)
        return QString();
    const char* val = v.attribute("w:val").value();
    return std::strcmp(val, "restart") == 0 ? QStringLiteral("restart") : QStringLiteral("continue");
}

// w:tcPr is a sequence: its children must keep the order the schema gives them, or the word processor reports
// the file as damaged.
void setVMerge(xml_node tc, const char* value)
{
    xml_node pr = tc.child("w:tcPr");
    if (!pr) {
        if (!value)
            return;
        pr = tc.prepend_child("w:tcPr");
    }
    pr.remove_child("w:vMerge");
    if (!value)
        return;
    static const char* const later[] = {"w:tcBorders", "w:shd",   "w:noWrap",  "w:tcMar",    "w:textDirection",
                                        "w:tcFitText", "w:vAlign", "w:hideMark", "w:headers", "w:cellIns",
                                        "w:cellDel",   "w:cellMerge", "w:tcPrChange"};
    xml_node before;
    for (xml_node c : pr.children()) {
        for (const char* name : later)
            if (is(c, name)) {
                before = c;
                break;
            }
        if (before)
            break;
    }
    xml_node v = before ? pr.insert_child_before("w:vMerge", before) : pr.append_child("w:vMerge");
    if (std::strcmp(value, "restart") == 0)
        v.append_attribute("w:val") = "restart";
}

// Empties a cell down to one paragraph in its first paragraph's format; bookmark marks in it stay.
void clearCell(xml_node tc)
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
}

// A fresh empty cell content: one paragraph formatted like the first paragraph of `model`.
void fillEmptyLike(xml_node tc, xml_node model)
{
    xml_node p = tc.append_child("w:p");
    if (xml_node ppr = model.child("w:p").child("w:pPr")) {
        xml_node copy = p.append_copy(ppr);
        copy.remove_child("w:sectPr");
    }
}

// Where the bookmark marks of a table copy would collide with the source's, the copy carries none.
void removeMarkers(xml_node n)
{
    for (xml_node c = n.first_child(); c;) {
        xml_node next = c.next_sibling();
        if (isMarker(c))
            n.remove_child(c);
        else
            removeMarkers(c);
        c = next;
    }
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Collects the output in pieces of moderate size (see PackagePart::pieces).
struct PieceWriter : pugi::xml_writer {
    static constexpr size_t kPiece = 64 * 1024;
    std::vector<std::string> pieces;
    void write(const void* data, size_t size) override
    {
        if (pieces.empty() || pieces.back().size() + size > kPiece) {
            pieces.emplace_back();
            pieces.back().reserve(std::max(kPiece, size));
        }
        pieces.back().append(static_cast<const char*>(data), size);
    }
};

std::string serialise(const pugi::xml_document& doc, unsigned flags = pugi::format_raw, size_t expected = 0)
{
    StringWriter w;
    w.out.reserve(expected);
    doc.save(w, "", flags, pugi::encoding_utf8);
    return w.out;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------

struct WordDocument::Impl {
    std::vector<PackagePart> parts;
    pugi::xml_document doc;
    xml_node body;
    bool fieldsToUpdate = false;

    enum class Kind { Text, Cells };
    Kind kind = Kind::Text;
    Gap a, b;            // Text: the range (a == b: a caret)
    xml_node tbl;        // Cells: the table and the block of cells
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    // A continuation cell of a vertical merge the selection stands at. Such a place is one cell with the cell that
    // starts the merge, so the caret is in that cell (typing lands in the merged cell); cell moves go on from here.
    xml_node logical;

    // --- positions ---------------------------------------------------------------------------------------------
    std::vector<xml_node> paragraphs() const
    {
        std::vector<xml_node> out;
        collectParagraphs(body, &out);
        return out;
    }

    void setCaret(Gap g)
    {
        kind = Kind::Text;
        a = b = g;
        logical = xml_node();
    }

    // A caret always stands in a paragraph; a place between blocks is moved into the nearest one.
    Gap inParagraph(Gap g)
    {
        if (is(g.parent, "w:p"))
            return g;
        g = beforeSection(g);
        for (xml_node n = g.before; n; n = n.next_sibling()) {
            if (is(n, "w:p"))
                return gapAt(n, 0);
            if (!isMarker(n))
                break;
        }
        for (xml_node n = g.before ? g.before.previous_sibling() : g.parent.last_child(); n;
             n = n.previous_sibling()) {
            if (is(n, "w:p"))
                return {n, xml_node()};
            if (!isMarker(n))
                break;
        }
        xml_node p = g.before ? g.parent.insert_child_before("w:p", g.before) : g.parent.append_child("w:p");
        return {p, xml_node()};
    }

    xml_node caretParagraph()
    {
        if (kind == Kind::Cells)
            return cellAt(tbl, r0, c0).child("w:p");
        a = inParagraph(a);
        return a.parent;
    }

    // --- tables ------------------------------------------------------------------------------------------------
    static xml_node rowAt(xml_node t, int r)
    {
        int i = 0;
        for (xml_node c : t.children("w:tr"))
            if (i++ == r)
                return c;
        return xml_node();
    }
    static xml_node cellAt(xml_node t, int r, int c)
    {
        int i = 0;
        for (xml_node tc : rowAt(t, r).children("w:tc"))
            if (i++ == c)
                return tc;
        return xml_node();
    }
    static int rowCount(xml_node t) { return static_cast<int>(childrenNamed(t, "w:tr").size()); }
    static int cellCount(xml_node tr) { return static_cast<int>(childrenNamed(tr, "w:tc").size()); }

    // The cell that starts the vertical merge `tc` continues (`tc` itself when it continues none).
    static xml_node mergeHead(xml_node tc)
    {
        if (vMergeOf(tc) != QLatin1String("continue"))
            return tc;
        xml_node t = tc.parent().parent();
        const int c = indexIn(tc, "w:tc");
        for (int r = indexIn(tc.parent(), "w:tr") - 1; r >= 0; --r) {
            xml_node above = cellAt(t, r, c);
            const QString v = above ? vMergeOf(above) : QString();
            if (v == QLatin1String("restart"))
                return above;
            if (v.isEmpty())
                break;
        }
        return tc;
    }

    // The cell the caret's place is: the logical continuation cell while the caret is in its merged cell.
    xml_node caretCell()
    {
        xml_node tc = ancestor(a.parent, "w:tc");
        if (logical && tc && tc == mergeHead(logical))
            return logical;
        return tc;
    }

    // The cell the selection stands in: the last cell of a block, or the cell holding the caret or the range start.
    xml_node currentCell(const char* what)
    {
        xml_node tc = kind == Kind::Cells ? cellAt(tbl, r0, c1) : caretCell();
        if (!tc)
            throw DocumentError(QStringLiteral("光标不在表格中，无法%1。").arg(utf8(what)));
        return tc;
    }

    void selectCells(xml_node t, int rowFrom, int rowTo, int colFrom, int colTo)
    {
        kind = Kind::Cells;
        logical = xml_node();
        tbl = t;
        r0 = rowFrom;
        r1 = rowTo;
        c0 = colFrom;
        c1 = colTo;
    }

    // Entering a cell selects its text, so typing replaces it; an empty cell gets a caret.
    void enterCell(xml_node place)
    {
        const xml_node tc = mergeHead(place);
        enterOwnCell(tc);
        if (tc != place)
            logical = place;
    }

    void caretInCell(xml_node place)
    {
        const xml_node tc = mergeHead(place);
        setCaret(gapAt(tc.child("w:p"), 0));
        if (tc != place)
            logical = place;
    }

    void enterOwnCell(xml_node tc)
    {
        std::vector<xml_node> ps = childrenNamed(tc, "w:p");
        if (ps.empty())
            ps.push_back(tc.append_child("w:p"));
        const Gap start = gapAt(ps.front(), 0);
        // The cell's text is empty: one paragraph, and nothing in it that reads as text.
        const bool empty = ps.size() == 1 && std::none_of(ps.front().begin(), ps.front().end(), addsText);
        if (empty) {
            setCaret(start);
            return;
        }
        kind = Kind::Text;
        logical = xml_node();
        a = start;
        b = {ps.back(), xml_node()};
    }

    xml_node appendRowLike(xml_node t)
    {
        xml_node last = t.last_child();
        while (last && !is(last, "w:tr"))
            last = last.previous_sibling();
        xml_node row = t.insert_child_after("w:tr", last);
        for (xml_node c : last.children()) {
            if (is(c, "w:trPr")) {
                row.append_copy(c);
            } else if (is(c, "w:tc")) {
                xml_node tc = row.append_child("w:tc");
                if (xml_node pr = c.child("w:tcPr"))
                    tc.append_copy(pr);
                setVMerge(tc, nullptr);
                fillEmptyLike(tc, c);
            }
        }
        return row;
    }

    // --- deleting a range --------------------------------------------------------------------------------------
    struct Mark {
        bool start;
        std::string id;
        std::string name;
        pugi::xml_node_struct* node; // the mark's node, gone once the cut is made
    };
    std::vector<Mark> cutMarks;

    void takeMarks(xml_node n)
    {
        if (isMarker(n)) {
            cutMarks.push_back({is(n, "w:bookmarkStart"), n.attribute("w:id").value(), n.attribute("w:name").value(),
                                n.internal_object()});
            return;
        }
        for (xml_node c : n.children())
            takeMarks(c);
    }

    // Removes the children of `parent` from `from` up to (not including) `to`; property elements stay.
    void removeSiblings(xml_node parent, xml_node from, xml_node to)
    {
        for (xml_node n = from; n && n != to;) {
            xml_node next = n.next_sibling();
            if (!isFixedChild(n)) {
                takeMarks(n);
                parent.remove_child(n);
            }
            n = next;
        }
    }

    // Removes everything between a and b; returns the place where the cut closed.
    Gap cut(Gap from, Gap to)
    {
        if (from.parent == to.parent) {
            removeSiblings(from.parent, from.before, to.before);
            return {to.parent, to.before};
        }
        xml_node common = commonAncestor(from.parent, to.parent);
        xml_node pa, pb;
        for (xml_node x = from.parent; x != common; x = x.parent())
            pa = x;
        for (xml_node x = to.parent; x != common; x = x.parent())
            pb = x;
        if (pa && pb && !(is(pa, "w:p") && is(pb, "w:p")) && !is(common, "w:p"))
            throw DocumentError(QStringLiteral("不能只删除表格的一部分。"));
        // The three pieces go in document order, so the marks they take are put back at the cut in that order.
        if (pa)
            cut(from, {pa, xml_node()});
        removeSiblings(common, pa ? pa.next_sibling() : from.before, pb ? pb : to.before);
        Gap at = {common, pb ? pb : to.before};
        if (pa)
            at = {pa, xml_node()};
        if (pb) {
            xml_node first;
            for (xml_node c : pb.children())
                if (!isFixedChild(c)) {
                    first = c;
                    break;
                }
            cut({pb, first}, to);
            if (pa) {
                // The joined paragraph ends with the second one's paragraph mark, so it takes that paragraph's
                // format: a heading or caption after a deleted section stays what it was.
                pa.remove_child("w:pPr");
                if (xml_node ppr = pb.child("w:pPr"))
                    pa.prepend_move(ppr);
                xml_node moved;
                for (xml_node c = pb.first_child(); c;) {
                    xml_node next = c.next_sibling();
                    if (!isFixedChild(c)) {
                        pa.append_move(c);
                        if (!moved)
                            moved = c;
                    }
                    c = next;
                }
                common.remove_child(pb);
                at = {pa, moved};
            } else {
                xml_node firstLeft;
                for (xml_node c : pb.children())
                    if (!isFixedChild(c)) {
                        firstLeft = c;
                        break;
                    }
                at = {pb, firstLeft};
            }
        }
        return at;
    }

    // An end of the range inside a table the other end is outside of takes in the whole table: a bookmark that
    // starts in a table's first cell and ends after it spans the table.
    void widenOverTables(Gap* from, Gap* to)
    {
        for (bool changed = true; changed;) {
            changed = false;
            for (xml_node t = ancestor(from->parent, "w:tbl"); t; t = ancestor(t.parent(), "w:tbl"))
                if (!contains(t, to->parent)) {
                    *from = {t.parent(), t};
                    changed = true;
                    break;
                }
            for (xml_node t = ancestor(to->parent, "w:tbl"); t; t = ancestor(t.parent(), "w:tbl"))
                if (!contains(t, from->parent)) {
                    *to = {t.parent(), t.next_sibling()};
                    changed = true;
                    break;
                }
        }
    }

    // Deletes the range [from, to): what it spans goes, bookmarks wholly inside go with it, bookmarks reaching out
    // of it keep their other end and close on the cut. Returns the caret.
    Gap deleteRange(Gap from, Gap to)
    {
        widenOverTables(&from, &to);
        to = beforeSection(to);
        cutMarks.clear();
        Gap at;
        try {
            at = beforeSection(cut(from, to));
        } catch (...) {
            marksChanged();
            throw;
        }
        QHash<QByteArray, int> seen;
        for (const Mark& m : cutMarks)
            seen[QByteArray::fromStdString(m.id)] += m.start ? 1 : 2;
        // Marks outside the cut keep their nodes and their order; the marks put back at the cut stand where the
        // marks they replace stood.
        std::unordered_map<pugi::xml_node_struct*, xml_node> replaced;
        for (const Mark& m : cutMarks) {
            if (seen.value(QByteArray::fromStdString(m.id)) == 3) {
                replaced.emplace(m.node, xml_node());
                continue;
            }
            xml_node n = at.before ? at.parent.insert_child_before(m.start ? "w:bookmarkStart" : "w:bookmarkEnd",
                                                                   at.before)
                                   : at.parent.append_child(m.start ? "w:bookmarkStart" : "w:bookmarkEnd");
            n.append_attribute("w:id") = m.id.c_str();
            if (m.start)
                n.append_attribute("w:name") = m.name.c_str();
            replaced.emplace(m.node, n);
        }
        replaceMarks(replaced);
        cutMarks.clear();
        return inParagraph(at);
    }

    bool rangeIsEmpty() const { return kind == Kind::Text && (a == b || !rangeHasText(a, b)); }

    // Whether textBetween(from, to) would give any text: a character, a tab or break, or the end of a paragraph
    // inside the range. Walks from `from` only as far as it must, not from the top of the document.
    bool rangeHasText(Gap from, Gap to) const
    {
        xml_node parent = from.parent;
        xml_node c = from.before;
        for (;;) {
            if (parent == to.parent && c == to.before)
                return false;
            if (!c) {
                if (is(parent, "w:p"))
                    return true;
                if (!parent || parent == body)
                    return false;
                c = parent.next_sibling();
                parent = parent.parent();
                continue;
            }
            if (is(c, "w:t")) {
                if (*c.child_value())
                    return true;
            } else if (is(c, "w:tab") || is(c, "w:br") || is(c, "w:cr")) {
                return true;
            } else if (!isFixedChild(c)) {
                parent = c;
                c = c.first_child();
                continue;
            }
            c = c.next_sibling();
        }
    }

    QString textBetween(Gap from, Gap to) const
    {
        QString out;
        bool inside = false, done = false;
        std::function<void(xml_node)> walk = [&](xml_node n) {
            for (xml_node c = n.first_child();; c = c.next_sibling()) {
                if (n == from.parent && c == from.before)
                    inside = true;
                if (n == to.parent && c == to.before) {
                    done = true;
                    return;
                }
                if (!c)
                    return;
                if (inside && (is(c, "w:t") || is(c, "w:tab") || is(c, "w:br") || is(c, "w:cr")))
                    appendText(c, &out);
                else if (!is(c, "w:t") && !isFixedChild(c))
                    walk(c);
                if (done)
                    return;
                if (inside && is(c, "w:p"))
                    out.append(QLatin1Char('\n'));
            }
        };
        walk(commonAncestor(from.parent, to.parent));
        return out;
    }

    // Clears what the selection spans and leaves a caret where typing goes. The marks of a bookmark whose range
    // was selected stand on either side of the cut, so what is typed next lands inside the bookmark.
    Gap clearSelection()
    {
        if (kind == Kind::Cells) {
            // A cleared cell gathers its marks, in their order, in its first paragraph: the index stays right.
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (xml_node tc = cellAt(tbl, r, c))
                        clearCell(tc);
            xml_node first = cellAt(tbl, r0, c0);
            setCaret(gapAt(first.child("w:p"), 0));
            return a;
        }
        if (!(a == b))
            setCaret(deleteRange(a, b));
        a = b = inParagraph(a);
        return a;
    }

    // --- typing ------------------------------------------------------------------------------------------------
    static xml_node formatRun(Gap g)
    {
        for (xml_node n = g.before ? g.before.previous_sibling() : g.parent.last_child(); n; n = n.previous_sibling())
            if (is(n, "w:r"))
                return n;
        for (xml_node n = g.before; n; n = n.next_sibling())
            if (is(n, "w:r"))
                return n;
        return xml_node();
    }

    Gap insertRun(Gap g, const QString& text)
    {
        const xml_node model = formatRun(g);
        xml_node r = g.before ? g.parent.insert_child_before("w:r", g.before) : g.parent.append_child("w:r");
        if (model && model.child("w:rPr"))
            r.append_copy(model.child("w:rPr"));
        else if (xml_node mark = g.parent.child("w:pPr").child("w:rPr")) {
            xml_node rpr = r.append_copy(mark);
            for (const char* notInRun : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
                rpr.remove_child(notInRun);
        }
        const QStringList pieces =
            text.contains(QLatin1Char('\t')) ? text.split(QLatin1Char('\t')) : QStringList{text};
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                r.append_child("w:tab");
            if (!pieces[i].isEmpty())
                setText(r.append_child("w:t"), pieces[i]);
        }
        return {g.parent, r.next_sibling()};
    }

    Gap splitParagraph(Gap g)
    {
        xml_node p = g.parent;
        xml_node p2 = p.parent().insert_child_after("w:p", p);
        if (xml_node ppr = p.child("w:pPr")) {
            p2.append_copy(ppr);
            ppr.remove_child("w:sectPr"); // the section still ends with the paragraph that ends it
        }
        xml_node first;
        for (xml_node n = g.before; n;) {
            xml_node next = n.next_sibling();
            p2.append_move(n);
            if (!first)
                first = n;
            n = next;
        }
        return {p2, first};
    }

    void type(const QString& raw)
    {
        QString text = xmlSafe(raw);
        if (text.contains(QLatin1Char('\r'))) {
            text.replace(crlf, QStringLiteral("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        const xml_node place = kind == Kind::Text ? logical : xml_node();
        Gap g = clearSelection();
        const QStringList lines =
            text.contains(QLatin1Char('\n')) ? text.split(QLatin1Char('\n')) : QStringList{text};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                g = splitParagraph(g);
            if (!lines[i].isEmpty())
                g = insertRun(g, lines[i]);
        }
        setCaret(g);
        if (place && ancestor(g.parent, "w:tc") == mergeHead(place))
            logical = place;
    }

    // --- bookmarks ---------------------------------------------------------------------------------------------
    // Bookmarks are looked up in an index of the body's marks, gathered by one walk and kept until an operation
    // adds, removes or reorders marks (marksChanged()). A report visits dozens of bookmarks in a document of
    // thousands of nodes; walking the body for each of them cost more than everything typed.
    static bool isBookmarkNode(xml_node n, const char* name)
    {
        const char* own = n.name();
        return own[0] == 'w' && own[1] == ':' && own[2] == 'b' && std::strcmp(own, name) == 0;
    }
    // Elements that never hold a bookmark: runs and the property blocks. The walks below do not enter them.
    static bool holdsNoBookmark(xml_node n)
    {
        const char* own = n.name();
        if (own[0] != 'w' || own[1] != ':')
            return false;
        const char* local = own + 2;
        switch (local[0]) {
        case 'r':
            return local[1] == 0 || std::strcmp(local, "rPr") == 0;
        case 'p':
            return std::strcmp(local, "pPr") == 0;
        case 't':
            return std::strcmp(local, "tcPr") == 0 || std::strcmp(local, "trPr") == 0
                   || std::strcmp(local, "tblPr") == 0 || std::strcmp(local, "tblGrid") == 0;
        case 's':
            return std::strcmp(local, "sectPr") == 0;
        default:
            return false;
        }
    }
    // The node after `n` in document order within `body`, passing over what cannot hold a bookmark.
    xml_node following(xml_node n) const
    {
        if (!holdsNoBookmark(n))
            if (xml_node child = n.first_child())
                return child;
        for (; n && n != body; n = n.parent())
            if (xml_node sibling = n.next_sibling())
                return sibling;
        return {};
    }

    struct MarkIndex {
        std::vector<xml_node> all;                                        // every mark, in document order
        std::vector<xml_node> starts;                                     // the starts among them
        std::unordered_map<std::string, xml_node> firstStart;            // by name
        std::unordered_map<pugi::xml_node_struct*, size_t> order;        // place in `all`
        std::unordered_map<std::string, std::vector<xml_node>> endsById; // document order

        void derive()
        {
            starts.clear();
            firstStart.clear();
            order.clear();
            endsById.clear();
            for (size_t k = 0; k < all.size(); ++k) {
                const xml_node n = all[k];
                order.emplace(n.internal_object(), k);
                if (isBookmarkNode(n, "w:bookmarkStart")) {
                    starts.push_back(n);
                    firstStart.emplace(n.attribute("w:name").value(), n);
                } else {
                    endsById[n.attribute("w:id").value()].push_back(n);
                }
            }
        }
    };
    mutable std::unique_ptr<MarkIndex> markIndex;

    void marksChanged() { markIndex.reset(); }

    const MarkIndex& marks() const
    {
        if (!markIndex) {
            auto index = std::make_unique<MarkIndex>();
            for (xml_node n = following(body); n; n = following(n))
                if (isBookmarkNode(n, "w:bookmarkStart") || isBookmarkNode(n, "w:bookmarkEnd"))
                    index->all.push_back(n);
            index->derive();
            markIndex = std::move(index);
        }
        return *markIndex;
    }

    // Keeps the index right across a change that took marks away or put new ones in their place: `replaced` maps
    // each mark taken away (by its former node) to the node that now stands where it stood, or to none. A mark
    // the index never held means a new walk.
    void replaceMarks(const std::unordered_map<pugi::xml_node_struct*, xml_node>& replaced)
    {
        if (!markIndex || replaced.empty())
            return;
        for (const auto& [old, now] : replaced)
            if (!markIndex->order.count(old)) {
                marksChanged();
                return;
            }
        std::vector<xml_node> all;
        all.reserve(markIndex->all.size());
        for (const xml_node n : markIndex->all) {
            const auto it = replaced.find(n.internal_object());
            if (it == replaced.end())
                all.push_back(n);
            else if (it->second)
                all.push_back(it->second);
        }
        markIndex->all = std::move(all);
        markIndex->derive();
    }

    // Every bookmark start of the body in document order.
    std::vector<xml_node> bookmarkStarts() const { return marks().starts; }
    xml_node findStart(const QString& name) const
    {
        const MarkIndex& index = marks();
        const auto it = index.firstStart.find(name.toStdString());
        return it == index.firstStart.end() ? xml_node() : it->second;
    }
    xml_node findEnd(xml_node start) const
    {
        const std::string id = start.attribute("w:id").value();
        const MarkIndex& index = marks();
        // The end follows its start, usually closely; a document that has it before the start is searched whole.
        if (const auto ends = index.endsById.find(id); ends != index.endsById.end()) {
            const auto at = index.order.find(start.internal_object());
            for (const xml_node e : ends->second)
                if (at != index.order.end() && index.order.at(e.internal_object()) > at->second)
                    return e;
        }
        return body.find_node([&](xml_node n) {
            return isBookmarkNode(n, "w:bookmarkEnd") && id == n.attribute("w:id").value();
        });
    }

    xml_node requireStart(const QString& name) const
    {
        xml_node s = findStart(name);
        if (!s || !findEnd(s))
            throw DocumentError(QStringLiteral("文档中没有书签“%1”。").arg(name));
        return s;
    }

    // One above the highest id in use; a template whose ids reach the top of the range gets the lowest free one.
    long long nextBookmarkId() const
    {
        constexpr long long kTop = std::numeric_limits<int>::max();
        long long top = -1;
        std::vector<long long> used;
        for (const xml_node start : bookmarkStarts()) {
            const long long id = start.attribute("w:id").as_llong();
            used.push_back(id);
            top = std::max(top, id);
        }
        if (top < kTop)
            return top + 1;
        std::sort(used.begin(), used.end());
        long long free = 0;
        for (const long long id : used)
            if (id == free)
                ++free;
        return free;
    }

    // Removes a node the selection may point at, keeping the selection on its neighbour.
    void removeNode(xml_node n)
    {
        replaceMarks({{n.internal_object(), xml_node()}});
        for (Gap* g : {&a, &b})
            if (g->before == n)
                g->before = n.next_sibling();
        n.parent().remove_child(n);
    }

    void removeBookmark(xml_node start)
    {
        if (xml_node end = findEnd(start))
            removeNode(end);
        removeNode(start);
    }

    // --- lines -------------------------------------------------------------------------------------------------
    // One line from paragraph `p` in direction `dir` (-1 up, +1 down): see the head of worddocument.h.
    xml_node lineFrom(xml_node p, int dir)
    {
        if (xml_node tc = ancestor(p, "w:tc")) {
            std::vector<xml_node> ps = childrenNamed(tc, "w:p");
            const auto it = std::find(ps.begin(), ps.end(), p);
            const long i = it - ps.begin();
            if (i + dir >= 0 && i + dir < static_cast<long>(ps.size()))
                return ps[static_cast<size_t>(i + dir)];
            xml_node tr = tc.parent();
            xml_node t = tr.parent();
            const int r = indexIn(tr, "w:tr") + dir;
            if (r >= 0 && r < rowCount(t)) {
                xml_node row = rowAt(t, r);
                const int c = std::min(indexIn(tc, "w:tc"), cellCount(row) - 1);
                std::vector<xml_node> target = childrenNamed(cellAt(t, r, c), "w:p");
                if (!target.empty())
                    return dir > 0 ? target.front() : target.back();
            }
            return besideTable(t, dir);
        }
        std::vector<xml_node> all = paragraphs();
        const auto it = std::find(all.begin(), all.end(), p);
        const long i = it - all.begin() + dir;
        if (i < 0 || i >= static_cast<long>(all.size()))
            return p;
        return enterFromOutside(all[static_cast<size_t>(i)], dir);
    }

    xml_node besideTable(xml_node t, int dir)
    {
        std::vector<xml_node> inside;
        collectParagraphs(t, &inside);
        std::vector<xml_node> all = paragraphs();
        const xml_node edge = dir > 0 ? inside.back() : inside.front();
        const long i = std::find(all.begin(), all.end(), edge) - all.begin() + dir;
        if (i < 0 || i >= static_cast<long>(all.size()))
            return edge;
        return enterFromOutside(all[static_cast<size_t>(i)], dir);
    }

    // Coming into a table from above lands in its first cell, from below in the first cell of its last row.
    xml_node enterFromOutside(xml_node p, int dir)
    {
        xml_node tc = ancestor(p, "w:tc");
        if (!tc || dir > 0)
            return p;
        xml_node t = tc.parent().parent();
        while (xml_node outer = ancestor(t.parent(), "w:tbl"))
            t = outer;
        xml_node first = rowAt(t, rowCount(t) - 1).child("w:tc");
        std::vector<xml_node> ps = childrenNamed(first, "w:p");
        return ps.empty() ? p : ps.back();
    }

    void moveLines(int lines, int dir, bool extend)
    {
        if (extend && (kind == Kind::Cells || ancestor(a.parent, "w:tc"))) {
            if (kind != Kind::Cells) {
                xml_node tc = ancestor(a.parent, "w:tc");
                const int r = indexIn(tc.parent(), "w:tr");
                const int c = indexIn(tc, "w:tc");
                selectCells(tc.parent().parent(), r, r, c, c);
            }
            if (dir > 0)
                r1 = std::min(r1 + lines, rowCount(tbl) - 1);
            else
                r0 = std::max(r0 - lines, 0);
            return;
        }
        xml_node p = kind == Kind::Cells ? cellAt(tbl, dir > 0 ? r1 : r0, c0).child("w:p")
                                         : (dir > 0 ? inParagraph(b).parent : inParagraph(a).parent);
        for (int i = 0; i < lines; ++i)
            p = lineFrom(p, dir);
        const Gap target = gapAt(p, 0);
        if (!extend) {
            const xml_node tc = ancestor(p, "w:tc");
            if (tc && mergeHead(tc) != tc)
                caretInCell(tc);
            else
                setCaret(target);
        } else if (dir > 0) {
            b = target;
        } else {
            a = target;
        }
    }
};

// ------------------------------------------------------------------------------------------------------------

namespace {

// How deep the elements of a main document part may nest. A word processor's deepest documents (tables in tables
// in text boxes) stay far below; the walks of this layer recurse along the nesting, and a template nested
// thousands deep would end the program instead of being refused.
constexpr int kMaxDepth = 200;

// What is wrong with the structure of the body, or "" when the operations can work on it: cells only in rows,
// rows only in tables, no content control between a table and its rows, a row and its cells, or a paragraph and
// its runs (typing there would be lost), and no nesting deeper than kMaxDepth. Walks without recursion.
QString structureFault(xml_node root)
{
    int depth = 0;
    xml_node n = root;
    for (;;) {
        if (n.type() == pugi::node_element) {
            const xml_node parent = n.parent();
            const bool wrapper = is(parent, "w:sdtContent") || is(parent, "w:customXml") || is(parent, "w:sdt");
            if (is(n, "w:tc") && !is(parent, "w:tr"))
                return wrapper ? QStringLiteral("表格单元格包在内容控件中") : QStringLiteral("表格单元格不在表格行中");
            if (is(n, "w:tr") && !is(parent, "w:tbl"))
                return wrapper ? QStringLiteral("表格行包在内容控件中") : QStringLiteral("表格行不在表格中");
            if ((is(n, "w:sdt") || is(n, "w:customXml")) && is(parent, "w:p"))
                return QStringLiteral("段落中的文字包在内容控件中");
        }
        if (xml_node child = n.first_child(); child && depth < kMaxDepth) {
            n = child;
            ++depth;
            continue;
        } else if (child) {
            return QStringLiteral("嵌套层次过深");
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root)
            return QString();
        n = n.next_sibling();
    }
}

} // namespace

WordDocument::WordDocument(const QString& templatePath)
    : d(std::make_unique<Impl>())
{
    try {
        QString error;
        if (!readPackage(templatePath, &d->parts, &error))
            throw DocumentError(error);
        const auto it = std::find_if(d->parts.begin(), d->parts.end(),
                                     [](const PackagePart& p) { return p.name == kDocumentPart; });
        if (it == d->parts.end())
            throw DocumentError(QStringLiteral("不是 Word 文档（缺少正文）：%1").arg(templatePath));
        const pugi::xml_parse_result parsed =
            d->doc.load_buffer(it->data.data(), it->data.size(), pugi::parse_default | pugi::parse_declaration
                                                                     | pugi::parse_ws_pcdata_single);
        d->body = d->doc.child("w:document").child("w:body");
        if (!parsed || !d->body)
            throw DocumentError(QStringLiteral("Word 文档已损坏，无法读取：%1").arg(templatePath));
        if (const QString fault = structureFault(d->doc); !fault.isEmpty())
            throw DocumentError(QStringLiteral("Word 模板的结构有误（%1），无法使用：%2").arg(fault, templatePath));
        goToStart();
    } catch (const DocumentError&) {
        throw;
    } catch (const std::exception&) {
        throw DocumentError(QStringLiteral("Word 模板无法打开（内存不足或文件已损坏）：%1").arg(templatePath));
    }
}

WordDocument::~WordDocument() = default;
WordDocument::WordDocument(WordDocument&&) noexcept = default;
WordDocument& WordDocument::operator=(WordDocument&&) noexcept = default;

namespace {

// Whatever fails inside an operation (memory running out included) reaches the caller as a DocumentError: the
// commands show its message and go on, and no other exception leaves this layer.
[[noreturn]] void rethrowAsDocumentError()
{
    try {
        throw;
    } catch (const DocumentError&) {
        throw;
    } catch (...) {
        throw DocumentError(QStringLiteral("内存不足或文档已损坏，文档操作未能完成。"));
    }
}

} // namespace

QStringList WordDocument::bookmarks() const
try {
    QStringList names;
    for (const xml_node start : d->bookmarkStarts()) {
        const QString name = utf8(start.attribute("w:name").value());
        if (!name.startsWith(QLatin1Char('_'))) // the word processor's own hidden marks
            names << name;
    }
    return names;
} catch (...) {
    rethrowAsDocumentError();
}

bool WordDocument::hasBookmark(const QString& name) const
try {
    const xml_node s = d->findStart(name);
    return s && d->findEnd(s);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::goToBookmark(const QString& name)
try {
    const xml_node s = d->requireStart(name);
    const xml_node e = d->findEnd(s);
    const xml_node cs = ancestor(s, "w:tc");
    const xml_node ce = ancestor(e, "w:tc");
    if (cs && ce && cs != ce && cs.parent().parent() == ce.parent().parent()) {
        const int ra = indexIn(cs.parent(), "w:tr"), rb = indexIn(ce.parent(), "w:tr");
        const int ca = indexIn(cs, "w:tc"), cb = indexIn(ce, "w:tc");
        d->selectCells(cs.parent().parent(), std::min(ra, rb), std::max(ra, rb), std::min(ca, cb), std::max(ca, cb));
        return;
    }
    const Gap from = {s.parent(), s.next_sibling()};
    const Gap to = {e.parent(), e};
    d->kind = Impl::Kind::Text;
    d->a = from;
    d->b = to;
    if (!d->rangeHasText(from, to)) {
        d->a = d->b = is(from.parent, "w:p") && from.parent == to.parent ? to : d->inParagraph(from);
    }
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::addBookmark(const QString& name)
try {
    if (xml_node old = d->findStart(name))
        d->removeBookmark(old);
    const std::string id = std::to_string(d->nextBookmarkId());
    const QByteArray utf = name.toUtf8();
    Gap from = beforeSection(d->a), to = beforeSection(d->b);
    if (d->kind == Impl::Kind::Cells) {
        from = gapAt(Impl::cellAt(d->tbl, d->r0, d->c0).child("w:p"), 0);
        to = {childrenNamed(Impl::cellAt(d->tbl, d->r1, d->c1), "w:p").back(), xml_node()};
    }
    xml_node s = from.before ? from.parent.insert_child_before("w:bookmarkStart", from.before)
                             : from.parent.append_child("w:bookmarkStart");
    s.append_attribute("w:id") = id.c_str();
    s.append_attribute("w:name") = utf.constData();
    xml_node e = to.before ? to.parent.insert_child_before("w:bookmarkEnd", to.before)
                           : to.parent.append_child("w:bookmarkEnd");
    e.append_attribute("w:id") = id.c_str();
    d->marksChanged();
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::deleteBookmark(const QString& name)
try {
    d->removeBookmark(d->requireStart(name));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::typeText(const QString& text)
try {
    d->type(text);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::typeParagraph()
try {
    d->type(QStringLiteral("\n"));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::nextCell()
try {
    const xml_node tc = d->currentCell("移到下一单元格");
    xml_node tr = tc.parent();
    xml_node t = tr.parent();
    xml_node next = tc.next_sibling("w:tc");
    if (!next) {
        xml_node row = tr.next_sibling("w:tr");
        if (!row)
            row = d->appendRowLike(t);
        next = row.child("w:tc");
    }
    d->enterCell(next);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::extendRightCells(int n)
try {
    if (n <= 0)
        return;
    const xml_node tc = d->currentCell("选定单元格");
    xml_node tr = tc.parent();
    const int last = Impl::cellCount(tr) - 1;
    const int r = indexIn(tr, "w:tr");
    const int c = indexIn(tc, "w:tc");
    if (d->kind == Impl::Kind::Cells && d->r0 == d->r1)
        d->c1 = std::min(d->c1 + n, last);
    else
        d->selectCells(tr.parent(), r, r, c, std::min(c + n - 1, last));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::moveRightChar()
try {
    if (d->kind == Impl::Kind::Cells) {
        xml_node tc = Impl::cellAt(d->tbl, d->r0, d->c1);
        xml_node next = tc.next_sibling("w:tc");
        d->caretInCell(next ? next : tc);
        return;
    }
    if (!(d->a == d->b)) { // a range collapses to its end
        d->setCaret(d->inParagraph(d->b));
        return;
    }
    const Gap g = d->inParagraph(d->a);
    const xml_node p = g.parent;
    const int offset = offsetOf(g);
    if (offset < paragraphText(p).size()) {
        d->setCaret(gapAt(p, offset + 1));
        return;
    }
    if (xml_node own = ancestor(p, "w:tc")) {
        std::vector<xml_node> ps = childrenNamed(own, "w:p");
        if (p != ps.back()) {
            d->setCaret(gapAt(*(std::find(ps.begin(), ps.end(), p) + 1), 0));
            return;
        }
        const xml_node tc = d->caretCell();
        xml_node next = tc.next_sibling("w:tc");
        if (!next)
            if (xml_node row = tc.parent().next_sibling("w:tr"))
                next = row.child("w:tc");
        if (next)
            d->caretInCell(next);
        return;
    }
    std::vector<xml_node> all = d->paragraphs();
    const auto it = std::find(all.begin(), all.end(), p);
    if (it != all.end() && it + 1 != all.end())
        d->setCaret(gapAt(*(it + 1), 0));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::moveUp(int lines, bool extend)
try {
    d->moveLines(lines, -1, extend);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::moveDown(int lines, bool extend)
try {
    d->moveLines(lines, 1, extend);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::goToStart()
try {
    if (const xml_node first = firstParagraph(d->body))
        d->setCaret(gapAt(first, 0));
    else
        d->setCaret(d->inParagraph({d->body, d->body.first_child()}));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::goToEnd()
try {
    const std::vector<xml_node> all = d->paragraphs();
    if (all.empty())
        d->setCaret(d->inParagraph({d->body, d->body.child("w:sectPr")}));
    else
        d->setCaret({all.back(), xml_node()});
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::deleteSelection()
try {
    if (d->kind == Impl::Kind::Cells) {
        d->clearSelection();
        return;
    }
    if (d->a == d->b) {
        const Gap g = d->inParagraph(d->a);
        const int offset = offsetOf(g);
        if (offset < paragraphText(g.parent).size()) {
            const Gap end = gapAt(g.parent, offset + 1);
            d->setCaret(d->deleteRange(gapAt(g.parent, offset), end));
            return;
        }
        xml_node next = g.parent.next_sibling();
        while (next && isMarker(next))
            next = next.next_sibling();
        if (is(next, "w:p"))
            d->setCaret(d->deleteRange({g.parent, xml_node()}, gapAt(next, 0)));
        return;
    }
    // Deleting the whole of what a bookmark spans removes the bookmark, as the word processor does.
    QStringList whole;
    for (const xml_node s : d->bookmarkStarts()) {
        if (Gap{s.parent(), s.next_sibling()} == d->a)
            if (xml_node e = d->findEnd(s); e && Gap{e.parent(), e} == d->b)
                whole << utf8(s.attribute("w:name").value());
    }
    d->setCaret(d->deleteRange(d->a, d->b));
    for (const QString& name : whole)
        if (xml_node s = d->findStart(name))
            d->removeBookmark(s);
    d->setCaret(d->inParagraph(d->a));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::deleteCurrentRow()
try {
    d->marksChanged(); // the row goes with any marks in it
    const xml_node tc = d->kind == Impl::Kind::Cells ? Impl::cellAt(d->tbl, d->r0, d->c0)
                                                     : d->currentCell("删除行");
    xml_node tr = tc.parent();
    xml_node t = tr.parent();
    xml_node below = tr.next_sibling("w:tr");
    if (below) {
        // A merge that started in this row goes on from the row below.
        int c = 0;
        for (xml_node cell : tr.children("w:tc")) {
            xml_node under = Impl::cellAt(t, indexIn(tr, "w:tr") + 1, c++);
            if (vMergeOf(cell) == QLatin1String("restart") && under && vMergeOf(under) == QLatin1String("continue"))
                setVMerge(under, "restart");
        }
    }
    t.remove_child(tr);
    if (below) {
        d->setCaret(gapAt(below.child("w:tc").child("w:p"), 0));
    } else if (Impl::rowCount(t) == 0) {
        xml_node parent = t.parent();
        xml_node after = t.next_sibling();
        parent.remove_child(t);
        d->setCaret(d->inParagraph({parent, after}));
    } else {
        d->setCaret(d->inParagraph({t.parent(), t.next_sibling()}));
    }
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::splitSelectedCells(int rows)
try {
    const xml_node current = d->currentCell("拆分单元格");
    xml_node tr = current.parent();
    xml_node t = tr.parent();
    int from = indexIn(current, "w:tc"), to = from;
    if (d->kind == Impl::Kind::Cells) {
        if (d->r0 != d->r1)
            throw DocumentError(QStringLiteral("只能拆分同一行中的单元格。"));
        from = d->c0;
        to = d->c1;
    }
    if (rows > 1) {
        const std::vector<xml_node> cells = childrenNamed(tr, "w:tc");
        xml_node after = tr;
        for (int k = 1; k < rows; ++k) {
            xml_node row = t.insert_child_after("w:tr", after);
            if (xml_node trpr = tr.child("w:trPr"))
                row.append_copy(trpr);
            for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
                xml_node tc = row.append_child("w:tc");
                if (xml_node pr = cells[static_cast<size_t>(c)].child("w:tcPr"))
                    tc.append_copy(pr);
                const bool selected = c >= from && c <= to;
                setVMerge(tc, selected ? nullptr : "continue");
                fillEmptyLike(tc, cells[static_cast<size_t>(c)]);
            }
            after = row;
        }
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            if ((c < from || c > to) && vMergeOf(cells[static_cast<size_t>(c)]).isEmpty())
                setVMerge(cells[static_cast<size_t>(c)], "restart");
    }
    d->setCaret(gapAt(tr.child("w:tc").child("w:p"), 0));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::mergeSelectedCells()
try {
    d->marksChanged(); // merged cells hand their paragraphs, marks included, to the first
    if (d->kind != Impl::Kind::Cells)
        return;
    if (d->c0 != d->c1)
        throw DocumentError(QStringLiteral("只能合并同一列中的单元格。"));
    xml_node first = Impl::cellAt(d->tbl, d->r0, d->c0);
    for (int r = d->r0 + 1; r <= d->r1; ++r) {
        xml_node tc = Impl::cellAt(d->tbl, r, d->c0);
        if (!tc)
            continue;
        if (!cellText(tc).isEmpty()) // the word processor keeps the merged cells' text, one paragraph each
            for (xml_node p : childrenNamed(tc, "w:p"))
                first.append_copy(p);
        clearCell(tc);
        setVMerge(tc, "continue");
    }
    if (d->r1 > d->r0)
        setVMerge(first, "restart");
    d->selectCells(d->tbl, d->r0, d->r0, d->c0, d->c0);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::selectColumnCells(int table, int cell, int firstRow, int lastRow)
try {
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    if (table < 0 || table >= static_cast<int>(tables.size()))
        throw DocumentError(QStringLiteral("文档中没有第%1个表格。").arg(table + 1));
    const xml_node t = tables[static_cast<size_t>(table)];
    if (firstRow < 0 || lastRow < firstRow)
        throw DocumentError(QStringLiteral("表格的行号无效。"));
    for (int r = firstRow; r <= lastRow; ++r)
        if (!Impl::cellAt(t, r, cell))
            throw DocumentError(QStringLiteral("表格第%1行没有第%2格。").arg(r + 1).arg(cell + 1));
    d->selectCells(t, firstRow, lastRow, cell, cell);
} catch (...) {
    rethrowAsDocumentError();
}

TableCopy WordDocument::copyTable() const
try {
    xml_node t = d->kind == Impl::Kind::Cells ? d->tbl : ancestor(d->a.parent, "w:tbl");
    if (!t)
        throw DocumentError(QStringLiteral("光标不在表格中，无法复制表格。"));
    pugi::xml_document copy;
    removeMarkers(copy.append_copy(t));
    TableCopy out;
    out.m_xml = serialise(copy, pugi::format_raw | pugi::format_no_declaration);
    return out;
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::pasteTable(const TableCopy& table)
try {
    d->marksChanged();
    if (table.isEmpty())
        return;
    pugi::xml_document source;
    source.load_buffer(table.m_xml.data(), table.m_xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    Gap g = d->clearSelection();
    if (offsetOf(g) > 0)
        g = d->splitParagraph(g);
    xml_node p = g.parent;
    p.parent().insert_copy_before(source.first_child(), p);
    d->setCaret(gapAt(p, 0));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::insertTableOfContents()
try {
    // Outline levels of the styles, following their basedOn chains.
    QHash<QString, int> styleLevel;
    QHash<QString, QString> basedOn;
    QStringList tocStyles;
    for (const PackagePart& part : d->parts) {
        if (part.name != kStylesPart)
            continue;
        pugi::xml_document styles;
        styles.load_buffer(part.data.data(), part.data.size());
        for (xml_node s : styles.child("w:styles").children("w:style")) {
            const QString id = utf8(s.attribute("w:styleId").value());
            if (xml_node lvl = s.child("w:pPr").child("w:outlineLvl"))
                styleLevel[id] = lvl.attribute("w:val").as_int();
            if (xml_node base = s.child("w:basedOn"))
                basedOn[id] = utf8(base.attribute("w:val").value());
            tocStyles << id;
        }
    }
    auto levelOfStyle = [&](QString id) {
        for (int guard = 0; guard < 20 && !id.isEmpty(); ++guard) {
            if (styleLevel.contains(id))
                return styleLevel.value(id);
            id = basedOn.value(id);
        }
        return 9;
    };
    // Each style's level is followed up its chain once, not for every paragraph that uses it; a style the part
    // does not define has none (9), as its chain ends at once.
    QHash<QString, int> levelOf;
    for (const QString& id : std::as_const(tocStyles))
        levelOf.insert(id, levelOfStyle(id));
    struct Entry {
        int level;
        QString text;
    };
    std::vector<Entry> entries;
    for (xml_node p : d->body.children("w:p")) {
        xml_node ppr = p.child("w:pPr");
        const xml_node outline = ppr.child("w:outlineLvl");
        const int level = outline ? outline.attribute("w:val").as_int()
                                  : levelOf.value(utf8(ppr.child("w:pStyle").attribute("w:val").value()), 9);
        if (level < 0 || level > 1) // levels 0 to 8 are headings, 9 is body text; other values are no level
            continue;
        const QString text = paragraphText(p).trimmed();
        if (!text.isEmpty())
            entries.push_back({level, text});
    }

    // The right tab stands at the right margin. A page's measures are at most a few tens of thousands of twips;
    // values a template cannot mean (negative, or beyond any paper) give the A4 text width instead.
    xml_node sect = d->body.child("w:sectPr");
    const long long textWidth = sect ? static_cast<long long>(sect.child("w:pgSz").attribute("w:w").as_int(11906))
                                           - sect.child("w:pgMar").attribute("w:left").as_int(1800)
                                           - sect.child("w:pgMar").attribute("w:right").as_int(1800)
                                     : 8306;
    const int width = textWidth > 0 && textWidth <= 31680 ? static_cast<int>(textWidth) : 8306;

    Gap g = d->clearSelection();
    if (offsetOf(g) > 0)
        g = d->splitParagraph(g);
    xml_node before = g.parent;
    xml_node container = before.parent();

    auto entryParagraph = [&](int level) {
        xml_node p = container.insert_child_before("w:p", before);
        xml_node ppr = p.append_child("w:pPr");
        const QString style = QStringLiteral("TOC%1").arg(level + 1);
        if (tocStyles.contains(style))
            ppr.append_child("w:pStyle").append_attribute("w:val") = style.toUtf8().constData();
        xml_node tab = ppr.append_child("w:tabs").append_child("w:tab");
        tab.append_attribute("w:val") = "right";
        tab.append_attribute("w:leader") = "dot";
        tab.append_attribute("w:pos") = width;
        if (level > 0) {
            xml_node ind = ppr.append_child("w:ind");
            ind.append_attribute("w:left") = 420 * level;
        }
        return p;
    };
    auto fieldChar = [](xml_node p, const char* type) {
        xml_node fc = p.append_child("w:r").append_child("w:fldChar");
        fc.append_attribute("w:fldCharType") = type;
        if (std::strcmp(type, "begin") == 0)
            fc.append_attribute("w:dirty") = "true";
    };

    xml_node first = entryParagraph(entries.empty() ? 0 : entries.front().level);
    fieldChar(first, "begin");
    xml_node instr = first.append_child("w:r").append_child("w:instrText");
    instr.append_attribute("xml:space") = "preserve";
    instr.text().set(" TOC \\o \"1-2\" \\h \\z \\u ");
    fieldChar(first, "separate");
    xml_node last = first;
    for (size_t i = 0; i < entries.size(); ++i) {
        xml_node p = i == 0 ? first : entryParagraph(entries[i].level);
        xml_node r = p.append_child("w:r");
        setText(r.append_child("w:t"), entries[i].text);
        r.append_child("w:tab");
        last = p;
    }
    fieldChar(last, "end");
    d->fieldsToUpdate = true;
    d->setCaret(gapAt(before, 0));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::save(const QString& path) const
try {
    std::vector<PackagePart> parts;
    parts.reserve(d->parts.size());
    for (const PackagePart& original : d->parts)
        parts.push_back(original.name == kDocumentPart ? PackagePart{original.name, std::string()} : original);
    for (PackagePart& part : parts) {
        if (part.name == kDocumentPart) {
            PieceWriter w;
            d->doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
            part.pieces = std::move(w.pieces);
        } else if (part.name == "[Content_Types].xml") {
            // A template package announces a template; what is written is a document.
            const std::string from = "wordprocessingml.template.main+xml";
            if (const size_t at = part.data.find(from); at != std::string::npos)
                part.data.replace(at, from.size(), "wordprocessingml.document.main+xml");
        } else if (part.name == kSettingsPart) {
            if (!d->fieldsToUpdate)
                continue;
            pugi::xml_document settings;
            settings.load_buffer(part.data.data(), part.data.size(),
                                 pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
            xml_node root = settings.child("w:settings");
            if (!root || root.child("w:updateFields"))
                continue;
            // w:settings is a sequence: the instruction goes before the first element the schema puts after it.
            static const char* const later[] = {
                "w:hdrShapeDefaults", "w:footnotePr", "w:endnotePr", "w:compat", "w:docVars", "w:rsids",
                "m:mathPr", "w:attachedSchema", "w:themeFontLang", "w:clrSchemeMapping",
                "w:doNotIncludeSubdocsInStats", "w:doNotAutoCompressPictures", "w:forceUpgrade", "w:captions",
                "w:readModeInkLockDown", "w:smartTagType", "sl:schemaLibrary", "w:shapeDefaults",
                "w:doNotEmbedSmartTags", "w:decimalSymbol", "w:listSeparator"};
            xml_node at;
            for (xml_node c : root.children()) {
                for (const char* name : later)
                    if (is(c, name))
                        at = c;
                if (at)
                    break;
            }
            xml_node u = at ? root.insert_child_before("w:updateFields", at) : root.append_child("w:updateFields");
            u.append_attribute("w:val") = "true";
            part.data = serialise(settings);
        }
    }
    QString error;
    if (!writePackage(path, parts, &error))
        throw DocumentError(error);
} catch (...) {
    rethrowAsDocumentError();
}

int WordDocument::tableCount() const
try {
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    return static_cast<int>(tables.size());
} catch (...) {
    rethrowAsDocumentError();
}

QList<QStringList> WordDocument::tableTexts(int table) const
try {
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    QList<QStringList> rows;
    if (table < 0 || table >= static_cast<int>(tables.size()))
        return rows;
    for (xml_node tr : tables[static_cast<size_t>(table)].children("w:tr")) {
        QStringList cells;
        for (xml_node tc : tr.children("w:tc"))
            cells << (vMergeOf(tc) == QLatin1String("continue") ? QString() : cellText(tc));
        rows << cells;
    }
    return rows;
} catch (...) {
    rethrowAsDocumentError();
}

QString WordDocument::verticalMerge(int table, int row, int cell) const
try {
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    if (table < 0 || table >= static_cast<int>(tables.size()))
        return QString();
    return vMergeOf(Impl::cellAt(tables[static_cast<size_t>(table)], row, cell));
} catch (...) {
    rethrowAsDocumentError();
}

QStringList WordDocument::paragraphTexts() const
try {
    QStringList out;
    for (xml_node p : d->paragraphs())
        out << paragraphText(p);
    return out;
} catch (...) {
    rethrowAsDocumentError();
}

QString WordDocument::bookmarkText(const QString& name) const
try {
    const xml_node s = d->requireStart(name);
    const xml_node e = d->findEnd(s);
    return d->textBetween({s.parent(), s.next_sibling()}, {e.parent(), e});
} catch (...) {
    rethrowAsDocumentError();
}

QString WordDocument::selectedText() const
try {
    if (d->kind == Impl::Kind::Cells) {
        QStringList cells;
        for (int r = d->r0; r <= d->r1; ++r)
            for (int c = d->c0; c <= d->c1; ++c)
                cells << cellText(Impl::cellAt(d->tbl, r, c));
        return cells.join(QLatin1Char('\n'));
    }
    return d->a == d->b ? QString() : d->textBetween(d->a, d->b);
} catch (...) {
    rethrowAsDocumentError();
}

QString WordDocument::caretCellText() const
try {
    const xml_node tc = d->kind == Impl::Kind::Cells ? Impl::cellAt(d->tbl, d->r0, d->c0) : ancestor(d->a.parent, "w:tc");
    return tc ? cellText(tc) : QString();
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
