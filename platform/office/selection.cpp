// The selection and typing: carets and ranges always standing in paragraphs, the text between two places,
// typed text as runs and paragraphs, and moves by characters and lines (see worddocument.h).

#include "platform/office/documentimpl.h"
#include "platform/workpulse.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace office {

// Every paragraph that collectParagraphs finds under the body, in the order it gives them.
// lineFrom, besideTable and moveRightChar fall back on this list when paragraphBeside gives no
// answer, so each of those moves can cost a walk over the whole body.
std::vector<xml_node> WordDocument::Impl::paragraphs() const
{
    std::vector<xml_node> out;
    collectParagraphs(body, &out);
    return out;
}

// Collapses the selection to one place: a cell selection is dropped (kind goes back to Text), both
// ends take the same gap, and logical is cleared. A caller that must keep a logical cell, as type
// does, sets it again afterwards.
void WordDocument::Impl::setCaret(Gap g)
{
    kind = Kind::Text;
    a = b = g;
    logical = xml_node();
}

// Moves a gap that lies outside any paragraph into one. It tries the paragraph that follows, then
// the end of the one before, crossing only markers on the way. If neither is reachable, it inserts
// an empty paragraph at the gap, so even a read of the caret can add a w:p to the document.
Gap WordDocument::Impl::inParagraph(Gap g)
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
    // With no node after the gap, the backward search starts from the parent's last child; a
    // paragraph found this way is entered at its end, {n, null}.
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

// For a cell selection, this is the top-left cell's first paragraph. Otherwise a is rewritten in
// place by inParagraph, which is why the method is not const.
xml_node WordDocument::Impl::caretParagraph()
{
    if (kind == Kind::Cells)
        return cellAt(tbl, r0, c0).child("w:p");
    a = inParagraph(a);
    return a.parent;
}

// Walks in document order from `from` until it meets `to`. Climbing out of a w:p counts as text,
// because the range then holds a paragraph break: from {P1, null} to the start of P2 gives true
// even when both paragraphs are empty. Climbing up to the body, or to a null parent, without
// meeting `to` gives false.
bool WordDocument::Impl::rangeHasText(Gap from, Gap to) const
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

// Recurses from the common ancestor of both gaps. Text is taken only after `from` is met, the walk
// stops at `to`, and each paragraph finished inside the range adds a newline. With P1 "ab", P2
// "cd" and P3 "ef", from the start of P1 to the start of P3 this gives "ab\ncd\n": P3 is cut off
// before its own newline.
QString WordDocument::Impl::textBetween(Gap from, Gap to) const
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
            // Rows marked by isRowsSetAside are handed to refuseRowsSetAside as soon as the range
            // reaches them.
            if (inside && isRowsSetAside(c))
                refuseRowsSetAside("读取文字");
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

// Empties what is selected and returns the gap where typing goes. For cells, each cell of the
// rectangle r0..r1 by c0..c1 is cleared and the caret goes to the start of the top-left cell. For
// text, the range is deleted through deleteRange; then both ends are put into a paragraph.
Gap WordDocument::Impl::clearSelection()
{
    if (kind == Kind::Cells) {
        rowsChanged();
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

// The run whose formatting new text takes: the nearest w:r before the gap, else the first w:r
// after it, else null when the paragraph has no run.
xml_node WordDocument::Impl::formatRun(Gap g)
{
    for (xml_node n = g.before ? g.before.previous_sibling() : g.parent.last_child(); n; n = n.previous_sibling())
        if (is(n, "w:r"))
            return n;
    for (xml_node n = g.before; n; n = n.next_sibling())
        if (is(n, "w:r"))
            return n;
    return xml_node();
}

// Makes one run at the gap and returns the gap just after it. Its rPr is copied from formatRun's
// model. Failing that, the paragraph mark's rPr is copied without its revision marks. Failing
// both, the run has no rPr.
Gap WordDocument::Impl::insertRun(Gap g, QStringView text)
{
    const xml_node model = formatRun(g);
    xml_node r = g.before ? g.parent.insert_child_before("w:r", g.before) : g.parent.append_child("w:r");
    if (model && model.child("w:rPr"))
        r.append_copy(model.child("w:rPr"));
    else if (xml_node mark = g.parent.child("w:pPr").child("w:rPr")) {
        // What marks the paragraph mark alone goes: the first of each name, in one pass over the copy.
        xml_node rpr = r.append_copy(mark);
        const char* const notInRun[] = {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"};
        // One flag per name, so only the first child of each name is removed; a second w:ins, for
        // example, stays.
        bool removed[std::size(notInRun)] = {};
        for (xml_node c = rpr.first_child(); c;) {
            const xml_node next = c.next_sibling();
            const char* name = c.name();
            for (size_t k = 0; k < std::size(notInRun); ++k)
                if (!removed[k] && sameName(name, notInRun[k])) {
                    removed[k] = true;
                    rpr.remove_child(c);
                    break;
                }
            c = next;
        }
    }
    // The text between tabs, each tab a w:tab of its own.
    for (qsizetype start = 0;;) {
        const qsizetype tab = text.indexOf(u'\t', start);
        // For "a\tb" the pieces are "a" and "b" with a w:tab between them. A lone "\t" gives just
        // the w:tab, because empty pieces get no w:t.
        const QStringView piece = text.mid(start, (tab < 0 ? text.size() : tab) - start);
        if (!piece.isEmpty())
            setText(r.append_child("w:t"), piece);
        if (tab < 0)
            break;
        r.append_child("w:tab");
        start = tab + 1;
    }
    return {g.parent, r.next_sibling()};
}

// Splits at the gap: a new paragraph after p receives a copy of p's pPr and every node from
// g.before on. The sectPr is removed from p's own pPr, so only the copy, now the later paragraph,
// keeps it. The returned gap starts the moved content, or is {p2, null} when the gap was at p's
// end.
Gap WordDocument::Impl::splitParagraph(Gap g)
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

namespace {

// A row of fixed height ("exactly" in the word processor) cuts what its cells hold below that height, and a typed
// value cut so reads as nothing: a row typed into takes its height as a minimum, and grows with what it holds.
void heightHoldsWhatIsTyped(xml_node p)
{
    const xml_node tc = ancestor(p, "w:tc");
    if (!tc)
        return;
    const xml_node height = tc.parent().child("w:trPr").child("w:trHeight");
    // Only a rule of "exact" is changed; a row with no trHeight, or with another rule, is left as
    // it is.
    if (pugi::xml_attribute rule = height.attribute("w:hRule"); rule && std::strcmp(rule.value(), "exact") == 0)
        rule.set_value("atLeast");
}

} // namespace

// The caret gap is threaded through each insertRun and splitParagraph. "a\r\nb\rc\n" gives the
// runs a, b and c, with three splits, and leaves the caret in a new empty paragraph. The logical
// cell is read before clearSelection, because setCaret inside it clears logical.
void WordDocument::Impl::type(const QString& raw)
{
    const QString text = xmlSafe(raw);
    const xml_node place = kind == Kind::Text ? logical : xml_node();
    Gap g = clearSelection();
    if (!text.isEmpty())
        heightHoldsWhatIsTyped(g.parent);
    // Line by line, without a list of lines: CR LF, a lone CR and a lone LF each end a paragraph.
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        if (i < size && text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (i > start)
            g = insertRun(g, QStringView(text).mid(start, i - start));
        // Reached when i == size after the last piece; a text that ends in a line break ends here
        // with an empty paragraph already made.
        if (i == size)
            break;
        if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        // A long text (a chapter of thousands of paragraphs) is typed in one go.
        workpulse::beat();
        g = splitParagraph(g);
        start = i + 1;
    }
    setCaret(g);
    // The logical cell survives only if the caret is still in a cell whose mergeHead is that cell.
    if (place && ancestor(g.parent, "w:tc") == mergeHead(place))
        logical = place;
}

// One line up (dir -1) or down (+1). Inside a cell, this is the neighbouring paragraph, else the
// same cell index in the row beside, clamped to that row's last cell: from the 4th cell into a row
// of 3 it lands in the 3rd. Past the table's edge, besideTable leaves it.
xml_node WordDocument::Impl::lineFrom(xml_node p, int dir)
{
    if (xml_node tc = ancestor(p, "w:tc")) {
        std::vector<xml_node> ps = childrenNamed(tc, "w:p");
        const auto it = std::find(ps.begin(), ps.end(), p);
        const long i = it - ps.begin();
        if (i + dir >= 0 && i + dir < static_cast<long>(ps.size()))
            return ps[static_cast<size_t>(i + dir)];
        xml_node tr = tc.parent();
        xml_node t = tr.parent();
        if (const xml_node row = rowBeside(tr, dir, "移动光标")) {
            const std::vector<xml_node> cells = childrenNamed(row, "w:tc");
            if (!cells.empty()) {
                const size_t c = std::min(size_t(indexIn(tc, "w:tc")), cells.size() - 1);
                std::vector<xml_node> target = childrenNamed(cells[c], "w:p");
                if (!target.empty())
                    return dir > 0 ? target.front() : target.back();
            }
        }
        return besideTable(t, dir);
    }
    if (const std::optional<xml_node> beside = paragraphBeside(p, dir, body))
        return *beside ? enterFromOutside(*beside, dir) : p;
    std::vector<xml_node> all = paragraphs();
    const auto it = std::find(all.begin(), all.end(), p);
    const long i = it - all.begin() + dir;
    if (i < 0 || i >= static_cast<long>(all.size()))
        return p;
    return enterFromOutside(all[static_cast<size_t>(i)], dir);
}

xml_node WordDocument::Impl::besideTable(xml_node t, int dir)
{
    const xml_node edge = dir > 0 ? lastParagraph(t) : firstParagraph(t);
    if (const std::optional<xml_node> beside = paragraphBeside(edge, dir, body))
        return *beside ? enterFromOutside(*beside, dir) : edge;
    std::vector<xml_node> all = paragraphs();
    const long i = std::find(all.begin(), all.end(), edge) - all.begin() + dir;
    if (i < 0 || i >= static_cast<long>(all.size()))
        return edge;
    return enterFromOutside(all[static_cast<size_t>(i)], dir);
}

// Only upward moves are changed. Coming up into a table, even one nested in a frame table, lands
// in the last paragraph of the first cell of the outermost table's last row.
xml_node WordDocument::Impl::enterFromOutside(xml_node p, int dir)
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

// Extending inside a table turns the selection into cells. With dir > 0, a negative count moves r1
// up by that count; with dir < 0, it moves r0 down. A positive count walks rows with rowBeside,
// one edge row per step, and stops when the count runs out or rowBeside yields no row.
void WordDocument::Impl::moveLines(int lines, int dir, bool extend)
{
    if (extend && (kind == Kind::Cells || ancestor(a.parent, "w:tc"))) {
        xml_node last; // the selection's last row
        if (kind != Kind::Cells) {
            xml_node tc = ancestor(a.parent, "w:tc");
            const int r = indexIn(tc.parent(), "w:tr");
            const int c = indexIn(tc, "w:tc");
            selectCells(tc.parent().parent(), r, r, c, c);
            last = tc.parent();
        }
        if (dir > 0) {
            // As far down as the table goes: only the rows passed are counted, not the whole table.
            if (lines < 0)
                r1 += lines;
            if (!last && lines > 0)
                last = rowAt(tbl, r1);
            // A selection never reaches over rows set aside.
            for (xml_node tr = last; lines > 0 && (tr = rowBeside(tr, 1, "选定单元格")); --lines)
                ++r1;
        } else if (lines < 0) {
            r0 -= lines;
        } else {
            for (xml_node tr = rowAt(tbl, r0); lines > 0 && (tr = rowBeside(tr, -1, "选定单元格")); --lines)
                --r0;
        }
        return;
    }
    // A plain move starts from the selection's bottom paragraph going down and its top paragraph
    // going up.
    xml_node p = kind == Kind::Cells ? cellAt(tbl, dir > 0 ? r1 : r0, c0).child("w:p")
                                     : (dir > 0 ? inParagraph(b).parent : inParagraph(a).parent);
    for (int i = 0; i < lines; ++i)
        p = lineFrom(p, dir);
    const Gap target = gapAt(p, 0);
    if (!extend) {
        const xml_node tc = ancestor(p, "w:tc");
        // Landing in the lower part of a merged cell is passed to caretInCell rather than given a
        // plain caret.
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

void WordDocument::typeText(const QString& text)
try {
    workpulse::beat();
    d->type(text);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::typeParagraph()
try {
    workpulse::beat();
    d->type(QStringLiteral("\n"));
} catch (...) {
    rethrowAsDocumentError();
}

// A cell selection moves to the cell right of its top row's rightmost cell, or stays on that cell
// at the row's end. In text, the caret moves one character within paragraphText. At a paragraph's
// end, it goes to the next paragraph of the cell, then the next cell, then the first cell of the
// next row; at the table's last cell it stays.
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
            if (xml_node row = rowBeside(tc.parent(), 1, "移动光标"))
                next = row.child("w:tc");
        if (next)
            d->caretInCell(next);
        return;
    }
    if (const std::optional<xml_node> next = paragraphBeside(p, 1, d->body)) {
        if (*next)
            d->setCaret(gapAt(*next, 0));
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

// An empty body is given a paragraph at its start by inParagraph, so the caret always has one.
void WordDocument::goToStart()
try {
    if (const xml_node first = firstParagraph(d->body))
        d->setCaret(gapAt(first, 0));
    else
        d->setCaret(d->inParagraph({d->body, d->body.first_child()}));
} catch (...) {
    rethrowAsDocumentError();
}

// With no paragraph, the place sought is just before the body's sectPr, where inParagraph makes
// one.
void WordDocument::goToEnd()
try {
    if (const xml_node last = lastParagraph(d->body))
        d->setCaret({last, xml_node()});
    else
        d->setCaret(d->inParagraph({d->body, d->body.child("w:sectPr")}));
} catch (...) {
    rethrowAsDocumentError();
}

QStringList WordDocument::paragraphTexts() const
try {
    // Checked before any paragraph is read, so the whole list fails rather than coming back partly
    // read.
    requireRowsHeld(d->body, "读取段落");
    QStringList out;
    for (xml_node p : d->paragraphs())
        out << paragraphText(p);
    return out;
} catch (...) {
    rethrowAsDocumentError();
}

// Cells are read row by row, one cell per line: a 2×2 selection gives four lines. A collapsed text
// selection gives an empty string.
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
    // The top-left cell of a cell selection, or the cell holding the caret's start; outside any
    // table the result is empty.
    const xml_node tc = d->kind == Impl::Kind::Cells ? Impl::cellAt(d->tbl, d->r0, d->c0) : ancestor(d->a.parent, "w:tc");
    return tc ? cellText(tc) : QString();
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
