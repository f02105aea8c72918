// Table addressing: rows and cells by index, vertical merges (w:vMerge) and where a merged place reads and
// types, nextCell order with rows appended like the last, splitting and merging cells, deleting rows, and
// copying and pasting whole tables.

#include "platform/office/documentimpl.h"
#include "platform/office/rowblocks.h"
#include "platform/workpulse.h"

#include <algorithm>

namespace office {

namespace {

enum class Merge { None, Restart, Continue };

// Asked for every cell a move passes: read without building a string.
Merge mergeOf(xml_node tc)
{
    xml_node v = tc.child("w:tcPr").child("w:vMerge");
    if (!v)
        return Merge::None;
    return std::strcmp(v.attribute("w:val").value(), "restart") == 0 ? Merge::Restart : Merge::Continue;
}

QString vMergeOf(xml_node tc)
{
    switch (mergeOf(tc)) {
    case Merge::Restart:
        return QStringLiteral("restart");
    case Merge::Continue:
        return QStringLiteral("continue");
    case Merge::None:
        break;
    }
    return QString();
}

// Whether cellText(tc) is not empty, without building it: a merge asks this of each of a long block's cells, most
// of them empty.
bool showsText(xml_node tc)
{
    int paragraphs = 0;
    for (xml_node p = tc.child("w:p"); p; p = p.next_sibling("w:p")) {
        if (++paragraphs > 1) // the paragraphs' texts are joined by line ends
            return true;
        for (xml_node c : p.children())
            if (addsText(c))
                return true;
    }
    return false;
}

// A cell of one paragraph that holds its properties alone (as a made row's cells are): one that clearCell leaves as
// it is.
bool isBare(xml_node tc)
{
    xml_node c = tc.first_child();
    if (is(c, "w:tcPr"))
        c = c.next_sibling();
    if (!is(c, "w:p") || c.next_sibling())
        return false;
    const xml_node inside = c.first_child();
    return !inside || (is(inside, "w:pPr") && !inside.next_sibling());
}

// The cell `c` (0-based) of row `tr`.
xml_node nthCell(xml_node tr, int c)
{
    int i = 0;
    for (xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
        if (i++ == c)
            return tc;
    return xml_node();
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

} // namespace

xml_node WordDocument::Impl::rowAt(xml_node t, int r)
{
    int i = 0;
    for (xml_node c : t.children("w:tr"))
        if (i++ == r)
            return c;
    return xml_node();
}

xml_node WordDocument::Impl::cellAt(xml_node t, int r, int c)
{
    int i = 0;
    for (xml_node tc : rowAt(t, r).children("w:tc"))
        if (i++ == c)
            return tc;
    return xml_node();
}

xml_node WordDocument::Impl::mergeHead(xml_node tc)
{
    if (mergeOf(tc) != Merge::Continue)
        return tc;
    // Row by row upwards from the cell's own row, not each row counted again from the top of the table.
    const int c = indexIn(tc, "w:tc");
    for (xml_node tr = tc.parent().previous_sibling("w:tr"); tr; tr = tr.previous_sibling("w:tr")) {
        const xml_node above = nthCell(tr, c);
        const Merge v = above ? mergeOf(above) : Merge::None;
        if (v == Merge::Restart)
            return above;
        if (v == Merge::None)
            break;
    }
    return tc;
}

xml_node WordDocument::Impl::caretCell()
{
    xml_node tc = ancestor(a.parent, "w:tc");
    if (logical && tc && tc == mergeHead(logical))
        return logical;
    return tc;
}

xml_node WordDocument::Impl::currentCell(const char* what)
{
    xml_node tc = kind == Kind::Cells ? cellAt(tbl, r0, c1) : caretCell();
    if (!tc)
        throw DocumentError(QStringLiteral("光标不在表格中，无法%1。").arg(utf8(what)));
    return tc;
}

void WordDocument::Impl::selectCells(xml_node t, int rowFrom, int rowTo, int colFrom, int colTo)
{
    kind = Kind::Cells;
    logical = xml_node();
    tbl = t;
    r0 = rowFrom;
    r1 = rowTo;
    c0 = colFrom;
    c1 = colTo;
}

void WordDocument::Impl::enterCell(xml_node place)
{
    const xml_node tc = mergeHead(place);
    enterOwnCell(tc);
    if (tc != place)
        logical = place;
}

void WordDocument::Impl::caretInCell(xml_node place)
{
    const xml_node tc = mergeHead(place);
    setCaret(gapAt(tc.child("w:p"), 0));
    if (tc != place)
        logical = place;
}

void WordDocument::Impl::enterOwnCell(xml_node tc)
{
    xml_node first = tc.child("w:p");
    if (!first)
        first = tc.append_child("w:p");
    // Most cells a writer enters are as appendRowLike left them: one paragraph holding its properties alone, which
    // the caret enters at its end without a count of characters.
    if (const xml_node ppr = first.first_child();
        (!ppr || (is(ppr, "w:pPr") && !ppr.next_sibling())) && !first.next_sibling("w:p")) {
        setCaret({first, xml_node()});
        return;
    }
    xml_node last = first;
    for (xml_node p = first.next_sibling("w:p"); p; p = p.next_sibling("w:p"))
        last = p;
    const Gap start = gapAt(first, 0);
    // The cell's text is empty: one paragraph, and nothing in it that reads as text.
    const bool empty = last == first && std::none_of(first.begin(), first.end(), addsText);
    if (empty) {
        setCaret(start);
        return;
    }
    kind = Kind::Text;
    logical = xml_node();
    a = start;
    b = {last, xml_node()};
}

xml_node WordDocument::Impl::appendRowLike(xml_node t)
{
    xml_node last = t.last_child();
    while (last && !is(last, "w:tr"))
        last = last.previous_sibling();
    if (rowModel.row && rowModel.table == t && rowModel.made == last) {
        const xml_node row = t.insert_copy_after(rowModel.row, last);
        rowModel.made = row;
        return row;
    }
    const xml_node row = makeRowLike(t, last);
    rowsChanged();
    rowModel.row = doc.append_copy(row);
    rowModel.table = t;
    rowModel.made = row;
    return row;
}

xml_node WordDocument::Impl::makeRowLike(xml_node t, xml_node last)
{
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

void WordDocument::nextCell()
try {
    workpulse::beat();
    const xml_node tc = d->currentCell("移到下一单元格");
    xml_node tr = tc.parent();
    xml_node t = tr.parent();
    xml_node next = tc.next_sibling("w:tc");
    if (!next) {
        xml_node row = rowBeside(tr, 1, "移到下一单元格");
        if (!row)
            row = d->appendRowLike(t);
        next = row.child("w:tc");
    }
    d->enterCell(next);
} catch (...) {
    rethrowAsDocumentError();
}

namespace {

// The lines typing makes paragraphs of: CR LF, a lone CR and a lone LF each end one, as WordDocument::Impl::type
// reads them.
std::vector<QStringView> typedLines(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.mid(start, i - start));
        if (i == text.size())
            break;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

} // namespace

qsizetype WordDocument::Impl::typeRowAlike(const QStringList& texts, qsizetype k)
{
    if (kind != Kind::Text || logical || !rowModel.row)
        return 0;
    const xml_node tc = ancestor(a.parent, "w:tc");
    if (!tc || tc.next_sibling("w:tc"))
        return 0;
    const xml_node tr = tc.parent();
    xml_node t = tr.parent();
    if (rowModel.table != t || rowModel.made != tr || tr.next_sibling("w:tr"))
        return 0;
    const qsizetype n = cellCount(rowModel.row);
    if (n == 0 || texts.size() - k < n)
        return 0;
    // Typing into a cell of a made row gives it a paragraph per line and each line that is not empty one run, as
    // long as no tab splits the run: the row's shape, one mark per line ('1' a run, '0' none) and '|' between
    // cells. Text that XML cannot hold is dropped first, as typing drops it.
    std::vector<QString> safe;
    safe.reserve(size_t(n));
    std::vector<std::vector<QStringView>> lines;
    lines.reserve(size_t(n));
    std::string shape;
    for (qsizetype c = 0; c < n; ++c) {
        safe.push_back(texts[k + c].isEmpty() ? QString() : xmlSafe(texts[k + c]));
        if (safe.back().contains(u'\t'))
            return 0;
        lines.push_back(typedLines(safe.back()));
        for (const QStringView line : lines.back())
            shape += line.isEmpty() ? '0' : '1';
        shape += '|';
    }
    const auto known = std::find_if(rowModel.typedRows.begin(), rowModel.typedRows.end(),
                                    [&shape](const TypedRow& row) { return row.shape == shape; });
    if (known == rowModel.typedRows.end()) {
        // Typed cell by cell, and kept as typed for the rows after it.
        const xml_node row = appendRowLike(t);
        qsizetype c = 0;
        for (xml_node cell = row.child("w:tc"); cell; cell = cell.next_sibling("w:tc"), ++c) {
            enterCell(cell);
            if (!safe[size_t(c)].isEmpty())
                type(safe[size_t(c)]);
        }
        rowModel.typedRows.push_back({std::move(shape), doc.append_copy(row)});
        return n;
    }
    const xml_node row = t.insert_copy_after(known->row, tr);
    rowModel.made = row;
    xml_node p;
    size_t c = 0;
    for (xml_node cell = row.child("w:tc"); cell; cell = cell.next_sibling("w:tc"), ++c) {
        p = cell.child("w:p");
        for (size_t l = 0; l < lines[c].size(); ++l) {
            if (l > 0)
                p = p.next_sibling("w:p");
            if (!lines[c][l].isEmpty())
                setText(p.child("w:r").child("w:t"), lines[c][l]);
        }
    }
    setCaret({p, xml_node()});
    return n;
}

void WordDocument::typeCells(const QStringList& texts)
try {
    for (qsizetype k = 0; k < texts.size();) {
        workpulse::beat();
        if (const qsizetype typed = d->typeRowAlike(texts, k); typed > 0) {
            k += typed;
            continue;
        }
        nextCell();
        if (!texts[k].isEmpty())
            d->type(texts[k]);
        ++k;
    }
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

void WordDocument::deleteCurrentRow()
try {
    d->rowsChanged();
    d->marksChanged(); // the row goes with any marks in it
    const xml_node tc = d->kind == Impl::Kind::Cells ? Impl::cellAt(d->tbl, d->r0, d->c0)
                                                     : d->currentCell("删除行");
    xml_node tr = tc.parent();
    xml_node t = tr.parent();
    xml_node below = rowBeside(tr, 1, "删除行");
    if (below) {
        // A merge that started in this row goes on from the row below.
        int c = 0;
        for (xml_node cell : tr.children("w:tc")) {
            xml_node under = Impl::cellAt(t, indexIn(tr, "w:tr") + 1, c++);
            if (mergeOf(cell) == Merge::Restart && under && mergeOf(under) == Merge::Continue)
                setVMerge(under, "restart");
        }
    }
    d->forgetHeldRowsIn(tr);
    t.remove_child(tr);
    if (below) {
        d->setCaret(gapAt(below.child("w:tc").child("w:p"), 0));
    } else if (Impl::rowCount(t) == 0) {
        xml_node parent = t.parent();
        xml_node after = t.next_sibling();
        d->forgetHeldRowsIn(t);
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
    d->rowsChanged();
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
            if ((c < from || c > to) && mergeOf(cells[static_cast<size_t>(c)]) == Merge::None)
                setVMerge(cells[static_cast<size_t>(c)], "restart");
    }
    d->setCaret(gapAt(tr.child("w:tc").child("w:p"), 0));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::mergeSelectedCells()
try {
    d->rowsChanged();
    if (d->kind != Impl::Kind::Cells) {
        d->marksChanged();
        return;
    }
    if (d->c0 != d->c1)
        throw DocumentError(QStringLiteral("只能合并同一列中的单元格。"));
    // Row after row down from the first, not each row counted again from the top of the table: a layer's block
    // of a thousand rows is merged near the end of a table of several thousand.
    xml_node row = Impl::rowAt(d->tbl, d->r0);
    xml_node first = nthCell(row, d->c0);
    for (int r = d->r0 + 1; r <= d->r1; ++r) {
        row = row.next_sibling("w:tr");
        xml_node tc = nthCell(row, d->c0);
        if (!tc)
            continue;
        // Most cells of a long block are as a row was made: nothing to hand over or clear.
        if (!isBare(tc)) {
            if (showsText(tc)) // the word processor keeps the merged cells' text, one paragraph each
                for (xml_node p : childrenNamed(tc, "w:p"))
                    first.append_copy(p);
            // Merged cells hand their paragraphs, marks included, to the first; cells without a mark leave the
            // marks where they stand.
            if (clearCell(tc))
                d->marksChanged();
        }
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
    if (d->tablesSetAside)
        refuseRowsSetAside("选定单元格");
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    if (table < 0 || table >= static_cast<int>(tables.size()))
        throw DocumentError(QStringLiteral("文档中没有第%1个表格。").arg(table + 1));
    const xml_node t = tables[static_cast<size_t>(table)];
    requireRowsHeld(t, "选定单元格");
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
    requireRowsHeld(t, "复制表格");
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
    d->rowsChanged();
    d->marksChanged();
    if (table.isEmpty())
        return;
    pugi::xml_document source;
    source.load_buffer(table.m_xml.data(), table.m_xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (holdsTextBox(table.m_xml.data(), table.m_xml.size()))
        d->textBoxes = true;
    Gap g = d->clearSelection();
    if (offsetOf(g) > 0)
        g = d->splitParagraph(g);
    xml_node p = g.parent;
    p.parent().insert_copy_before(source.first_child(), p);
    d->setCaret(gapAt(p, 0));
} catch (...) {
    rethrowAsDocumentError();
}

int WordDocument::tableCount() const
try {
    // Tables set aside whole take their places with them: no table is found by its place any more.
    if (d->tablesSetAside)
        refuseRowsSetAside("读取表格");
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    return static_cast<int>(tables.size());
} catch (...) {
    rethrowAsDocumentError();
}

QList<QStringList> WordDocument::tableTexts(int table) const
try {
    // Tables set aside whole take their places with them: no table is found by its place any more.
    if (d->tablesSetAside)
        refuseRowsSetAside("读取表格");
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    QList<QStringList> rows;
    if (table < 0 || table >= static_cast<int>(tables.size()))
        return rows;
    requireRowsHeld(tables[static_cast<size_t>(table)], "读取表格");
    for (xml_node tr : tables[static_cast<size_t>(table)].children("w:tr")) {
        QStringList cells;
        for (xml_node tc : tr.children("w:tc"))
            cells << (mergeOf(tc) == Merge::Continue ? QString() : cellText(tc));
        rows << cells;
    }
    return rows;
} catch (...) {
    rethrowAsDocumentError();
}

QString WordDocument::verticalMerge(int table, int row, int cell) const
try {
    // Tables set aside whole take their places with them: no table is found by its place any more.
    if (d->tablesSetAside)
        refuseRowsSetAside("读取表格");
    std::vector<xml_node> tables;
    collectTables(d->body, &tables);
    if (table < 0 || table >= static_cast<int>(tables.size()))
        return QString();
    requireRowsHeld(tables[static_cast<size_t>(table)], "读取表格");
    return vMergeOf(Impl::cellAt(tables[static_cast<size_t>(table)], row, cell));
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
