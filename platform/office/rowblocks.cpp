#include "platform/office/rowblocks.h"

#include "platform/office/captions.h"
#include "platform/office/helperthreads.h"
#include "platform/office/xmlnodes.h"
#include "platform/workpulse.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

namespace office {
namespace {

// Property elements ("w:rPr", "w:tcPr", …) hold no table.
bool isProperties(xml_node n)
{
    const char* name = n.name();
    const size_t length = std::strlen(name);
    return length > 2 && name[length - 2] == 'P' && name[length - 1] == 'r';
}

// Gathers the tables under `root`, `root` itself included, without entering them (keepTable finds the tables in their
// cells as it passes the cells). Property elements, most of a document's nodes, are passed over, and so are the
// paragraphs when no text box can hold a table; walks without recursion.
void findTables(xml_node root, TablePlaces places, std::vector<xml_node>* tables)
{
    for (xml_node n = root; n;) {
        bool enter = false;
        if (n.type() == pugi::node_element) {
            if (is(n, "w:tbl"))
                tables->push_back(n);
            else
                enter = !isProperties(n) && (places == TablePlaces::TextBoxesToo || !is(n, "w:p"));
        } else {
            enter = n.type() == pugi::node_document;
        }
        n = nextInDocumentOrder(n, root, enter);
    }
}

xml_node rowProperties(xml_node tr, xml_node pr, xml_node exceptions)
{
    if (pr)
        return pr;
    // w:trPr follows w:tblPrEx when the row has one, and comes first otherwise.
    if (exceptions)
        return tr.insert_child_after("w:trPr", exceptions);
    return tr.prepend_child("w:trPr");
}

// The first child named `name`, and the next sibling so named: pugixml's child(name) and next_sibling(name) with the
// names compared inline, for the walks that visit every paragraph of every long table.
xml_node childNamed(xml_node n, const char* name)
{
    for (xml_node c = n.first_child(); c; c = c.next_sibling())
        if (is(c, name))
            return c;
    return {};
}

xml_node nextNamed(xml_node n, const char* name)
{
    for (xml_node c = n.next_sibling(); c; c = c.next_sibling())
        if (is(c, name))
            return c;
    return {};
}

void keepParagraphWithNext(xml_node p)
{
    xml_node ppr = childNamed(p, "w:pPr");
    if (!ppr)
        ppr = p.prepend_child("w:pPr");
    if (childNamed(ppr, "w:keepNext"))
        return;
    // In w:pPr only the style stands before w:keepNext.
    if (xml_node style = childNamed(ppr, "w:pStyle"))
        ppr.insert_child_after("w:keepNext", style);
    else
        ppr.prepend_child("w:keepNext");
}

void keepWithNext(xml_node tr)
{
    for (xml_node tc = tr.first_child(); tc; tc = tc.next_sibling()) {
        if (!is(tc, "w:tc"))
            continue;
        for (xml_node p = tc.first_child(); p; p = p.next_sibling())
            if (is(p, "w:p"))
                keepParagraphWithNext(p);
    }
}

// What keepTable reads of a row, in one pass over its children and its cells' children: the tables of a report are
// thousands of rows, read once at the end when none of them is in the processor's cache any more, so each node is
// visited once. Tables in the cells go to `tables`.
struct RowReading {
    xml_node properties; // the first w:trPr
    xml_node exceptions; // the first w:tblPrEx
    bool continuesMerge = false;
};

RowReading readRow(xml_node tr, TablePlaces places, std::vector<xml_node>* tables)
{
    // Every keeping reads its table row by row: a long table's thousands take a while.
    workpulse::beat();
    RowReading row;
    for (xml_node c = tr.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:tc")) {
            bool cellProperties = false;
            for (xml_node content = c.first_child(); content; content = content.next_sibling()) {
                if (is(content, "w:tcPr")) {
                    if (cellProperties)
                        continue;
                    cellProperties = true;
                    for (xml_node v = content.first_child(); v; v = v.next_sibling()) {
                        if (is(v, "w:vMerge")) {
                            if (std::strcmp(v.attribute("w:val").as_string("continue"), "restart") != 0)
                                row.continuesMerge = true;
                            break;
                        }
                    }
                } else if (is(content, "w:p")) {
                    if (places == TablePlaces::TextBoxesToo)
                        findTables(content, places, tables);
                } else {
                    findTables(content, places, tables);
                }
            }
        } else if (is(c, "w:trPr")) {
            if (!row.properties)
                row.properties = c;
        } else if (is(c, "w:tblPrEx")) {
            if (!row.exceptions)
                row.exceptions = c;
        } else {
            findTables(c, places, tables);
        }
    }
    return row;
}

// The nodes of a row made in one piece (a template's row, a row copied from the row above) lie together after the row's
// own node, in the order the reading visits them but some hundred bytes apart: too far apart for the processor to
// fetch them ahead by itself. Asking for the next row's first few kilobytes while this row is read lets them arrive
// together instead of one after the other. Only a hint: nothing is read from these addresses.
void prefetchRow(xml_node tr)
{
    constexpr int kBytes = 6 * 1024;
    constexpr int kLine = 64;
    const char* at = reinterpret_cast<const char*>(tr.internal_object());
    for (int offset = 0; offset < kBytes; offset += kLine)
        __builtin_prefetch(at + offset);
}

// --- how tall a row will be --------------------------------------------------------------------------------
//
// Whether a row fits on a page is known only once a word processor has laid it out; what is known here is its text,
// its cells' widths and its type size. The estimate errs on the tall side (every character a full em, a line 1.5
// times the type size), so a row taken to fit does fit, and one that might not is allowed to break instead of being
// pushed whole past the end of a page, which would leave the page before it empty.

int intAttribute(xml_node n, const char* name, int otherwise)
{
    const pugi::xml_attribute a = n.attribute(name);
    return a ? a.as_int(otherwise) : otherwise;
}

// The width of a w:t's text in ems: a character of three or four bytes in UTF-8 (Chinese, full-width forms) one
// em, any other half.
double textEms(const char* text)
{
    double ems = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c < 0x80 || (*c >= 0xC0 && *c < 0xE0))
            ems += 0.5;
        else if (*c >= 0xE0)
            ems += 1;
    return ems;
}

// Twips.
constexpr double kLineFactor = 1.5;
constexpr int kCellMargins = 2 * 108;

// The type size of a paragraph in half points is its first run's, else its mark's, else the documents' default
// 小四; its text is that of its runs, and its spacing the paragraph's own. Each of a long table's paragraphs is
// read in one pass over its children and theirs.
double paragraphHeight(xml_node p, int cellWidth)
{
    xml_node properties; // the first w:pPr
    xml_node runSize;    // the w:sz of the first run that has one
    double ems = 0;
    for (xml_node c = p.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:r")) {
            bool runProperties = false;
            for (xml_node k = c.first_child(); k; k = k.next_sibling()) {
                if (is(k, "w:t")) {
                    ems += textEms(k.child_value());
                } else if (!runProperties && is(k, "w:rPr")) {
                    runProperties = true;
                    if (!runSize)
                        runSize = childNamed(k, "w:sz");
                }
            }
        } else if (!properties && is(c, "w:pPr")) {
            properties = c;
        }
    }
    const xml_node size = runSize ? runSize : childNamed(childNamed(properties, "w:rPr"), "w:sz");
    const double em = (size ? intAttribute(size, "w:val", 24) : 24) * 10.0; // half points to twips
    const double lines = std::max(1.0, std::ceil(ems * em / std::max(cellWidth - kCellMargins, 200)));
    const xml_node spacing = childNamed(properties, "w:spacing");
    return lines * em * kLineFactor + intAttribute(spacing, "w:before", 0) + intAttribute(spacing, "w:after", 0);
}

double rowHeight(xml_node tr)
{
    double tallest = 0;
    for (xml_node tc = childNamed(tr, "w:tc"); tc; tc = nextNamed(tc, "w:tc")) {
        const int width = intAttribute(childNamed(childNamed(tc, "w:tcPr"), "w:tcW"), "w:w", 1440);
        double height = 0;
        for (xml_node c = tc.first_child(); c; c = c.next_sibling())
            if (is(c, "w:p"))
                height += paragraphHeight(c, width);
            else if (is(c, "w:tbl")) // a heading set out as a small table in the cell
                for (xml_node tr = childNamed(c, "w:tr"); tr; tr = nextNamed(tr, "w:tr"))
                    height += rowHeight(tr);
        tallest = std::max(tallest, height);
    }
    return std::max(tallest, double(intAttribute(tr.child("w:trPr").child("w:trHeight"), "w:val", 0)));
}

// The height of the text of the shortest page of the document, in twips; 0 when the document gives no page size.
// The text heights of the document's pages: the shortest, and whether every page has it (then no section taken away
// or added as a copy of one changes the room a table's rows have); 0 when the document gives no page size.
struct PageHeights {
    double lowest = 0;
    bool alike = true;
};

PageHeights pageHeights(xml_node root)
{
    xml_node body = root.child("w:document").child("w:body");
    if (!body)
        body = is(root, "w:body") ? root : root.parent();
    std::vector<double> heights;
    auto take = [&heights](xml_node sectPr) {
        const int height = intAttribute(sectPr.child("w:pgSz"), "w:h", 0);
        const xml_node margins = sectPr.child("w:pgMar");
        const double text = height - std::abs(intAttribute(margins, "w:top", 1440))
                            - std::abs(intAttribute(margins, "w:bottom", 1440));
        heights.push_back(height > 0 && text > 0 ? text : 0);
    };
    // A long document's body is tens of thousands of paragraphs: their properties are looked into with the names
    // compared inline.
    for (xml_node c = body.first_child(); c; c = c.next_sibling())
        if (is(c, "w:sectPr"))
            take(c);
        else if (is(c, "w:p"))
            if (xml_node sectPr = childNamed(childNamed(c, "w:pPr"), "w:sectPr"))
                take(sectPr);
    PageHeights pages;
    for (const double text : heights)
        if (text > 0 && (pages.lowest == 0 || text < pages.lowest))
            pages.lowest = text;
    for (const double text : heights)
        pages.alike = pages.alike && text == pages.lowest;
    return pages;
}

// The height of the text of the shortest page of the document, in twips; 0 when the document gives no page size.
double pageTextHeight(xml_node root)
{
    return pageHeights(root).lowest;
}

// What stands on a page above a table's rows besides its repeated header: the caption, a line or two.
constexpr double kCaptionRoom = 2 * 24 * 10 * kLineFactor;

// --- cutting ----------------------------------------------------------------------------------------------------

int gridSpan(xml_node tc)
{
    return intAttribute(tc.child("w:tcPr").child("w:gridSpan"), "w:val", 1);
}

// "restart", "continue" or "" for a cell.
const char* mergeOf(xml_node tc)
{
    const xml_node v = tc.child("w:tcPr").child("w:vMerge");
    if (!v)
        return "";
    return std::strcmp(v.attribute("w:val").as_string("continue"), "restart") == 0 ? "restart" : "continue";
}

xml_node cellAtColumn(xml_node tr, int column)
{
    int at = 0;
    for (xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        if (at == column)
            return tc;
        at += gridSpan(tc);
        if (at > column)
            return xml_node();
    }
    return xml_node();
}

void setMerge(xml_node tc, const char* value)
{
    xml_node tcPr = tc.child("w:tcPr");
    if (!tcPr)
        tcPr = tc.prepend_child("w:tcPr");
    xml_node v = tcPr.child("w:vMerge");
    if (!v) {
        // After the width and the span, where the schema puts it.
        xml_node after = tcPr.child("w:gridSpan") ? tcPr.child("w:gridSpan") : tcPr.child("w:tcW");
        v = after ? tcPr.insert_child_after("w:vMerge", after) : tcPr.prepend_child("w:vMerge");
    }
    v.remove_attribute("w:val");
    if (value)
        v.append_attribute("w:val") = value;
}

// The cell takes the paragraphs of `from`, without their keeping with the next row: that was the row of `from`'s, and
// a word processor reads whether a row keeps with the next from its first cell, so a label copied with it would keep
// a piece with the piece after it, and pieces so chained run longer than a page and break anywhere. The row's own
// keeping is set on all its cells afterwards.
void replaceParagraphs(xml_node tc, xml_node from)
{
    for (xml_node p = tc.child("w:p"); p;) {
        const xml_node next = p.next_sibling("w:p");
        tc.remove_child(p);
        p = next;
    }
    for (xml_node p = from.child("w:p"); p; p = p.next_sibling("w:p"))
        tc.append_copy(p).child("w:pPr").remove_child("w:keepNext");
}

// The leading cells of `tr` that continue a merge (the layer's number and name, which stand at the left) begin a
// merge of their own, showing the text of the cell they continued: the row opens a piece of a layer block on a
// page of its own and says which layer it belongs to. The cells further right keep continuing.
void repeatLabels(xml_node tr)
{
    int column = 0;
    for (xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        if (std::strcmp(mergeOf(tc), "continue") != 0)
            return;
        for (xml_node above = tr.previous_sibling("w:tr"); above; above = above.previous_sibling("w:tr")) {
            const xml_node head = cellAtColumn(above, column);
            if (!head)
                break;
            if (std::strcmp(mergeOf(head), "restart") == 0) {
                replaceParagraphs(tc, head);
                setMerge(tc, "restart");
                break;
            }
            if (std::strcmp(mergeOf(head), "continue") != 0)
                break;
        }
        column += gridSpan(tc);
    }
}

// A row taller than a page whose cells hold their values one line each, in step (the penetration tables: one line
// per test in each test cell), is cut into rows of as many lines as fit in `room`; the cells of one line (the
// layer's label, its statistics) span the new rows, their text in the first. Rows of any other make are left whole.
//
// Each new row is the row as it stood, with its cells of lines holding only their share and its cells of one line
// emptied of their text. A layer row of the 重Ⅱ table holds tens of thousands of lines: made as a copy of the whole
// row with all other lines taken out again, its hundreds of pieces copied and freed each line hundreds of times. So
// a piece is made from what the row holds besides its lines, and its lines are moved into it from the row.
std::vector<xml_node> cutTallRow(xml_node tr, double room)
{
    struct Cell {
        xml_node tc;
        std::vector<xml_node> paragraphs;
        // The cell's other children, each with the number of paragraphs before it, where it stands among them.
        std::vector<std::pair<xml_node, size_t>> others;
    };
    std::vector<Cell> cells;
    size_t lines = 0;
    for (xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        Cell cell{tc, {}, {}};
        for (xml_node c = tc.first_child(); c; c = c.next_sibling()) {
            if (is(c, "w:p"))
                cell.paragraphs.push_back(c);
            else
                cell.others.emplace_back(c, cell.paragraphs.size());
        }
        const size_t count = cell.paragraphs.size();
        if (count > 1) {
            if (lines != 0 && count != lines)
                return {tr};
            lines = count;
        }
        cells.push_back(std::move(cell));
    }
    if (lines < 2 || cells.empty())
        return {tr};
    // The tallest line of the row, as the lines of a piece must fit.
    double line = 0;
    for (const Cell& cell : cells) {
        const int width = intAttribute(cell.tc.child("w:tcPr").child("w:tcW"), "w:w", 1440);
        for (const xml_node p : cell.paragraphs) {
            workpulse::beat(); // a layer's row of thousands of lines
            line = std::max(line, paragraphHeight(p, width));
        }
    }
    // Lines of no height (a type size of 0 in a crafted template) leave the row as tall as its own height says:
    // cutting it would not shorten it.
    if (!(line > 0) || !(room / line < double(lines)))
        return {tr};
    const size_t perRow = std::max<size_t>(1, size_t(room / line));
    const auto ofLines = [](const Cell& cell) { return cell.paragraphs.size() > 1; };
    std::vector<xml_node> rows{tr};
    for (size_t first = perRow; first < lines; first += perRow) {
        workpulse::beat();
        const size_t end = std::min(lines, first + perRow);
        xml_node row = tr.parent().insert_child_after(pugi::node_element, rows.back());
        row.set_name(tr.name());
        for (const pugi::xml_attribute a : tr.attributes())
            row.append_copy(a);
        size_t at = 0;
        for (xml_node c = tr.first_child(); c; c = c.next_sibling()) {
            if (!is(c, "w:tc")) {
                row.append_copy(c);
                continue;
            }
            const Cell& cell = cells[at++];
            xml_node tc = row.append_child(pugi::node_element);
            tc.set_name(c.name());
            for (const pugi::xml_attribute a : c.attributes())
                tc.append_copy(a);
            if (ofLines(cell)) {
                // Its lines [first, end), each where it stood among the cell's other children.
                size_t other = 0;
                while (other < cell.others.size() && cell.others[other].second <= first)
                    tc.append_copy(cell.others[other++].first);
                for (size_t k = first; k < end; ++k) {
                    tc.append_move(cell.paragraphs[k]);
                    while (other < cell.others.size() && cell.others[other].second == k + 1 && k + 1 < end)
                        tc.append_copy(cell.others[other++].first);
                }
                while (other < cell.others.size())
                    tc.append_copy(cell.others[other++].first);
            } else {
                // Its paragraph without its text, continuing the merge.
                for (xml_node k = c.first_child(); k; k = k.next_sibling()) {
                    xml_node copied = tc.append_copy(k);
                    if (!is(copied, "w:p"))
                        continue;
                    for (xml_node run = copied.child("w:r"); run;) {
                        const xml_node next = run.next_sibling("w:r");
                        copied.remove_child(run);
                        run = next;
                    }
                }
                setMerge(tc, "continue");
            }
        }
        rows.push_back(row);
    }
    // The first row keeps its first lines (the others have moved to the pieces); its cells of one line begin the
    // merge.
    for (const Cell& cell : cells)
        if (!ofLines(cell) && std::strcmp(mergeOf(cell.tc), "continue") != 0)
            setMerge(cell.tc, "restart");
    return rows;
}

void setCantSplit(xml_node tr, const RowReading& row, bool keepWhole)
{
    if (keepWhole) {
        xml_node pr = rowProperties(tr, row.properties, row.exceptions);
        if (!pr.child("w:cantSplit"))
            pr.prepend_child("w:cantSplit");
    } else if (xml_node pr = row.properties) {
        pr.remove_child("w:cantSplit");
    }
}

struct BodyRow {
    xml_node tr;
    RowReading reading;
    double height = 0;
};

// The rows' heights. Reading a row changes nothing in the document, so the rows of a long table (the penetration
// appendices: thousands of rows, read when none of them is in the processor's cache) are read on a few threads side
// by side, as many as the processors the process may use allow; where fewer threads start, the caller reads the
// rest.
void readHeights(std::vector<BodyRow>& rows)
{
    constexpr std::size_t kRowsPerThread = 256;
    const std::size_t shares = std::min(helperThreadCount(3) + 1, rows.size() / kRowsPerThread);
    const auto read = [&rows](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            workpulse::beat(); // the caller's share only: a helper's beat reaches no window
            rows[k].height = rowHeight(rows[k].tr);
        }
    };
    if (shares < 2) {
        read(0, rows.size());
        return;
    }
    // Rows [0, share) are the caller's own; helper k reads share k + 1.
    const std::size_t share = (rows.size() + shares - 1) / shares;
    HelperThreads helpers;
    const std::size_t started = helpers.start(shares - 1, [&](std::size_t k) {
        const std::size_t from = (k + 1) * share;
        read(from, std::min(from + share, rows.size()));
    });
    read(0, share);
    read((started + 1) * share, rows.size());
}

} // namespace

const std::string_view kContinuationSeam =
    "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/><w:rPr>"
    "<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr></w:pPr></w:p>";

std::pair<xml_node, xml_node> continuationHead(xml_node tbl, xml_node after)
{
    xml_node caption = tableCaption(tbl);
    // A caption below stands under the table's last piece: the continuation made last, once there is one.
    if (!caption)
        caption = tableCaptionBelow(after);
    const std::vector<QString> numbers = caption ? sequenceNumbersOf(caption) : std::vector<QString>();
    // Without a grid to lay a caption row on, the caption stands before the table, as the table's own does.
    const bool captionRow = caption && tbl.child("w:tblGrid").child("w:gridCol");
    xml_node paragraph;
    if (captionRow) {
        pugi::xml_document seam;
        seam.load_buffer(kContinuationSeam.data(), kContinuationSeam.size());
        paragraph = after.parent().insert_copy_after(seam.first_child(), after);
    } else if (caption) {
        paragraph = after.parent().insert_copy_after(caption, after);
        showSequenceNumbers(paragraph, numbers);
        makeContinuationCaption(paragraph);
    } else {
        paragraph = after.parent().insert_child_after("w:p", after);
    }
    xml_node table = after.parent().insert_child_after("w:tbl", paragraph);
    bool captioned = !captionRow;
    for (xml_node c = tbl.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:tr")) {
            if (!captioned)
                captioned = bool(appendContinuationCaptionRow(table, caption, true, numbers));
            if (!c.child("w:trPr").child("w:tblHeader"))
                break;
        }
        table.append_copy(c);
    }
    if (!captioned)
        appendContinuationCaptionRow(table, caption, true, numbers);
    return {paragraph, table};
}

xml_node appendContinuationCaptionRow(xml_node table, xml_node caption, bool opensPage,
                                      const std::vector<QString>& numbers)
{
    int columns = 0;
    long long width = 0;
    for (xml_node col : table.child("w:tblGrid").children("w:gridCol")) {
        ++columns;
        width += col.attribute("w:w").as_llong();
    }
    if (columns == 0)
        return {};
    xml_node tr = table.append_child("w:tr");
    xml_node trPr = tr.append_child("w:trPr");
    trPr.append_child("w:cantSplit");
    trPr.append_child("w:tblHeader");
    xml_node tc = tr.append_child("w:tc");
    xml_node tcPr = tc.append_child("w:tcPr");
    xml_node tcW = tcPr.append_child("w:tcW");
    tcW.append_attribute("w:w") = width;
    tcW.append_attribute("w:type") = "dxa";
    if (columns > 1)
        tcPr.append_child("w:gridSpan").append_attribute("w:val") = columns;
    xml_node borders = tcPr.append_child("w:tcBorders");
    for (const char* side : {"w:top", "w:left", "w:right"})
        borders.append_child(side).append_attribute("w:val") = "nil";
    xml_node p = tc.append_copy(caption);
    showSequenceNumbers(p, numbers);
    makeContinuationCaption(p);
    xml_node pPr = p.child("w:pPr") ? p.child("w:pPr") : p.prepend_child("w:pPr");
    pPr.remove_child("w:sectPr");
    if (!opensPage) {
        pPr.remove_child("w:pageBreakBefore");
    } else if (!pPr.child("w:pageBreakBefore")) {
        // w:pPr is a sequence: the break goes after the style, keeping with the next and keeping lines together.
        xml_node at;
        for (const char* before : {"w:pStyle", "w:keepNext", "w:keepLines"})
            if (pPr.child(before))
                at = pPr.child(before);
        if (at)
            pPr.insert_child_after("w:pageBreakBefore", at);
        else
            pPr.prepend_child("w:pageBreakBefore");
    }
    return tr;
}

namespace {

// Moves `rows` out of `tbl` into a new table after `after` (`tbl` or a continuation of it made before): a copy of the
// table's properties, its caption headed "续表" and its header rows (continuationHead). Returns the new
// table.
xml_node continueTable(xml_node tbl, xml_node after, const std::vector<xml_node>& rows)
{
    xml_node table = continuationHead(tbl, after).second;
    for (xml_node tr : rows)
        table.append_move(tr);
    return table;
}

// A table's last row keeps with nothing: what follows the table (the end of a section, the next chapter) is no part
// of it, and a table kept with it would be pushed to the page of what follows.
void keepWithNothing(xml_node tr)
{
    for (xml_node tc : tr.children("w:tc"))
        for (xml_node p : tc.children("w:p"))
            p.child("w:pPr").remove_child("w:keepNext");
}

// The room a table's body rows have on a page: the page's text less the header rows, which repeat at the top of
// every page, and a caption; 0 (every row and block fits) without a page size.
double bodyRoom(double pageHeight, double header)
{
    return pageHeight > 0 ? std::max(pageHeight - header - kCaptionRoom, pageHeight / 4) : 0;
}

bool fitsIn(double room, double height)
{
    return room == 0 || height <= room;
}

// A row taller than a page, cut into rows that fit where its make allows.
void cutTallRows(std::vector<BodyRow>& rows, double room)
{
    if (room == 0)
        return;
    std::vector<BodyRow> cut;
    cut.reserve(rows.size());
    readHeights(rows);
    for (BodyRow& row : rows) {
        workpulse::beat();
        if (fitsIn(room, row.height)) {
            cut.push_back(row);
            continue;
        }
        const std::vector<xml_node> pieces = cutTallRow(row.tr, room / 3);
        for (size_t k = 0; k < pieces.size(); ++k) {
            RowReading reading = k == 0 ? row.reading : RowReading{pieces[k].child("w:trPr"), pieces[k].child("w:tblPrEx"), true};
            cut.push_back({pieces[k], reading, rowHeight(pieces[k])});
        }
    }
    rows = std::move(cut);
}

// The keeping of blocks: a row and the rows after it that continue its merges. What is done to a block depends on
// that block alone, so the blocks of a table may be kept a few at a time (keepFinishedBlocks).
void keepBlocks(std::vector<BodyRow>& rows, double room)
{
    const auto fits = [room](double height) { return fitsIn(room, height); };
    size_t first = 0;
    while (first < rows.size()) {
        workpulse::beat();
        size_t end = first + 1;
        while (end < rows.size() && rows[end].reading.continuesMerge)
            ++end;
        double height = 0;
        for (size_t k = first; k < end; ++k)
            height += rows[k].height;
        if (fits(height)) {
            // A block that fits on a page moves to the next page whole.
            for (size_t k = first; k < end; ++k) {
                setCantSplit(rows[k].tr, rows[k].reading, true);
                if (k + 1 < end)
                    keepWithNext(rows[k].tr);
            }
        } else {
            // A block longer than a page goes on over pages in pieces of about a third of a page, each kept whole and
            // opening with the layer's label: every page shows which layer its rows belong to, and no more than a
            // third of a page is left empty before a piece.
            double piece = 0;
            for (size_t k = first; k < end; ++k) {
                if (k > first && piece + rows[k].height > room / 3) {
                    repeatLabels(rows[k].tr);
                    piece = 0;
                } else if (k > first) {
                    keepWithNext(rows[k - 1].tr);
                }
                piece += rows[k].height;
                setCantSplit(rows[k].tr, rows[k].reading, fits(rows[k].height));
            }
        }
        first = end;
    }
}

// How many body rows a table's head (its caption and header rows) keeps with: a head over a row or two at a page's
// foot, its rows going on under the head repeated at the top of the next, reads as a table begun twice. The long
// tables' continuations keep their heads so too (longtables.cpp).
constexpr size_t kRowsUnderFirstHead = 3;

// Whether `tr` is its table's first body row under header rows: only header rows and the table's properties before
// it (no row, nor rows set aside).
bool opensBodyUnderHeader(xml_node tr)
{
    bool header = false;
    for (xml_node n = tr.previous_sibling(); n; n = n.previous_sibling()) {
        if (n.type() == pugi::node_pi)
            return false;
        if (!is(n, "w:tr"))
            continue;
        if (!n.child("w:trPr").child("w:tblHeader"))
            return false;
        header = true;
    }
    return header;
}

} // namespace

template<typename Row>
void keepHead(std::vector<Row>& rows, double room)
{
    // The table's first body rows keep with its head, when `rows` begin with them and they fit on a page together.
    if (rows.empty() || !opensBodyUnderHeader(rows.front().tr))
        return;
    // Its caption keeps with it through whatever stands between (a unit line, an empty paragraph): a caption
    // kept only with the line under it would stay with it at a page's foot.
    const xml_node tbl = rows.front().tr.parent();
    if (const xml_node caption = tableCaption(tbl))
        for (xml_node n = caption; n && n != tbl; n = n.next_sibling())
            if (is(n, "w:p"))
                keepParagraphWithNext(n);
    double height = rows.front().height;
    for (size_t k = 0; k + 1 < std::min(rows.size(), kRowsUnderFirstHead); ++k) {
        height += rows[k + 1].height;
        if (!fitsIn(room, height))
            return;
        keepWithNext(rows[k].tr);
    }
}

template void keepHead(std::vector<KeptRow>& rows, double room);

namespace {

// The whole table one block: kept with its caption where it fits; otherwise continued in tables that fit. The first
// of them begins below what stands on its page before it (the document's title, the end of the table before), so it
// takes three quarters of a page; each later one opens a page of its own. The rows of each table, the first being the
// table's own.
std::vector<std::vector<xml_node>> keepAsOneBlock(const std::vector<BodyRow>& rows, double room)
{
    const auto fits = [room](double height) { return fitsIn(room, height); };
    double height = 0;
    std::vector<std::vector<size_t>> pieces(1);
    const bool continued = !fits(std::accumulate(rows.begin(), rows.end(), 0.0,
                                                 [](double sum, const BodyRow& row) { return sum + row.height; }));
    for (size_t k = 0; k < rows.size(); ++k) {
        const double pieceRoom = continued && pieces.size() == 1 ? room * 0.75 : room;
        if (height + rows[k].height > pieceRoom && !pieces.back().empty()) {
            pieces.emplace_back();
            height = 0;
        }
        pieces.back().push_back(k);
        height += rows[k].height;
    }
    std::vector<std::vector<xml_node>> tables;
    for (const std::vector<size_t>& piece : pieces) {
        tables.emplace_back();
        for (size_t k : piece) {
            setCantSplit(rows[k].tr, rows[k].reading, fits(rows[k].height));
            if (k != piece.back())
                keepWithNext(rows[k].tr);
            tables.back().push_back(rows[k].tr);
        }
    }
    if (!rows.empty())
        keepWithNothing(rows.back().tr);
    return tables;
}

// The body rows as kept, cut rows as their pieces, go to `kept` when it is given (keeping in layer blocks only).
void keepTable(xml_node tbl, TablePlaces places, double pageHeight, TableBlocks blocks, std::vector<xml_node>* tables,
               std::vector<xml_node>* kept = nullptr)
{
    // The rows, each read once while it is at hand; the header rows, which repeat at the top of every page, take
    // their room from every page.
    std::vector<BodyRow> rows;
    double header = 0;
    for (xml_node tr = tbl.first_child(); tr; tr = tr.next_sibling()) {
        if (const xml_node next = tr.next_sibling())
            prefetchRow(next);
        if (!is(tr, "w:tr")) {
            findTables(tr, places, tables);
            continue;
        }
        const RowReading row = readRow(tr, places, tables);
        if (row.properties.child("w:tblHeader")) {
            if (pageHeight > 0 && rows.empty())
                header += rowHeight(tr);
            continue;
        }
        rows.push_back({tr, row, 0});
    }
    const double room = bodyRoom(pageHeight, header);
    cutTallRows(rows, room);

    if (blocks == TableBlocks::WholeTables && room > 0) {
        const std::vector<std::vector<xml_node>> pieces = keepAsOneBlock(rows, room);
        xml_node table = tbl;
        for (size_t p = 1; p < pieces.size(); ++p)
            table = continueTable(tbl, table, pieces[p]);
        return;
    }

    keepBlocks(rows, room);
    keepHead(rows, room);
    std::vector<KeptRow> last;
    for (size_t k = rows.size() >= 2 ? rows.size() - 2 : 0; k < rows.size(); ++k)
        last.push_back({rows[k].tr, rows[k].height});
    keepTableEnd(last, room);
    if (kept)
        for (const BodyRow& row : rows)
            kept->push_back(row.tr);
}

// The height of the header rows of `tbl` (0 without a page size), its first body row, and its rows from `from` (the
// first body row when null) to its end, each read; false when a header row stands below a body row, or anything but
// rows or a table in a cell stands among those rows.
bool readBodyRows(xml_node tbl, xml_node from, double pageHeight, TablePlaces places, double* header,
                  xml_node* firstBody, std::vector<BodyRow>* rows)
{
    for (xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
        const bool isHeader = bool(tr.child("w:trPr").child("w:tblHeader"));
        if (isHeader && *firstBody)
            return false;
        if (!isHeader && !*firstBody)
            *firstBody = tr;
        if (isHeader && pageHeight > 0)
            *header += rowHeight(tr);
    }
    std::vector<xml_node> tables;
    for (xml_node tr = from ? from : *firstBody; tr; tr = tr.next_sibling()) {
        if (const xml_node next = tr.next_sibling())
            prefetchRow(next);
        if (!is(tr, "w:tr"))
            return false;
        rows->push_back({tr, readRow(tr, places, &tables), 0});
        if (!tables.empty())
            return false;
    }
    return true;
}

} // namespace

namespace {

// What a run shows that a copy may show again: its text. Fields, notes' and comments' references and drawings are
// counted, numbered or named once in a document.
bool isPlainRunContent(xml_node n)
{
    if (is(n, "w:br")) {
        const char* type = n.attribute("w:type").as_string("textWrapping");
        return std::strcmp(type, "textWrapping") == 0;
    }
    return is(n, "w:rPr") || is(n, "w:t") || is(n, "w:tab") || is(n, "w:ptab") || is(n, "w:cr")
           || is(n, "w:noBreakHyphen") || is(n, "w:softHyphen") || is(n, "w:sym");
}

// Revisions carry ids of their own.
void dropRevisions(xml_node properties)
{
    for (const char* name : {"w:pPrChange", "w:rPrChange", "w:ins", "w:del", "w:moveFrom", "w:moveTo"})
        for (xml_node n = properties.child(name); n; n = properties.child(name))
            properties.remove_child(n);
    if (const xml_node markProperties = properties.child("w:rPr"))
        dropRevisions(markProperties);
}

// Leaves of what `parent` holds the text it prints, as plain runs: a field's result without the field, the content
// of hyperlinks, content controls and insertions without them; no field, bookmark, comment, note reference, drawing,
// deletion or anything else a document holds once or counts. `fields` tells, for each field begun and not ended,
// whether its result is being read (the text of its instruction is not printed).
void keepPrintedText(xml_node parent, std::vector<bool>& fields)
{
    const auto shown = [&] { return std::find(fields.begin(), fields.end(), false) == fields.end(); };
    for (xml_node n = parent.first_child(); n;) {
        xml_node next = n.next_sibling();
        if (is(n, "w:pPr")) {
            dropRevisions(n);
        } else if (is(n, "w:r")) {
            bool emptied = false;
            for (xml_node c = n.first_child(); c;) {
                const xml_node after = c.next_sibling();
                if (is(c, "w:fldChar")) {
                    const char* type = c.attribute("w:fldCharType").value();
                    if (std::strcmp(type, "begin") == 0)
                        fields.push_back(false);
                    else if (std::strcmp(type, "separate") == 0 && !fields.empty())
                        fields.back() = true;
                    else if (std::strcmp(type, "end") == 0 && !fields.empty())
                        fields.pop_back();
                    n.remove_child(c);
                    emptied = true;
                } else if (!isPlainRunContent(c) || (!is(c, "w:rPr") && !shown())) {
                    n.remove_child(c);
                    emptied = true;
                } else if (is(c, "w:rPr")) {
                    dropRevisions(c);
                }
                c = after;
            }
            if (emptied && !n.find_child([](xml_node c) { return !is(c, "w:rPr"); }))
                parent.remove_child(n);
        } else if (is(n, "w:fldSimple") || is(n, "w:hyperlink") || is(n, "w:smartTag") || is(n, "w:customXml")
                   || is(n, "w:ins") || is(n, "w:moveTo") || is(n, "w:dir") || is(n, "w:bdo") || is(n, "w:sdt")) {
            // Its content takes its place.
            const xml_node content = is(n, "w:sdt") ? n.child("w:sdtContent") : n;
            xml_node first;
            for (xml_node c = content.first_child(); c;) {
                const xml_node after = c.next_sibling();
                if (!is(c, "w:smartTagPr") && !is(c, "w:customXmlPr")) {
                    const xml_node moved = parent.insert_move_before(c, n);
                    if (!first)
                        first = moved;
                }
                c = after;
            }
            parent.remove_child(n);
            if (first)
                next = first;
        } else if (!is(n, "m:oMath") && !is(n, "m:oMathPara")) {
            parent.remove_child(n);
        }
        n = next;
    }
}

} // namespace

void makeContinuationCaption(pugi::xml_node paragraph)
{
    // The copy prints the caption's text as the caption prints it, and nothing a document holds once (bookmarks,
    // comments, drawings) or counts (a caption's number is a field that counts the captions before it).
    std::vector<bool> fields;
    keepPrintedText(paragraph, fields);

    for (const char* id : {"w14:paraId", "w14:textId"})
        paragraph.remove_attribute(id);
    if (xml_node numbering = paragraph.child("w:pPr").child("w:numPr")) {
        // A number the list gives would count the copy too.
        numbering.remove_children();
        numbering.append_child("w:ilvl").append_attribute("w:val") = 0;
        numbering.append_child("w:numId").append_attribute("w:val") = 0;
    }
    // A caption that already says its table goes on ("续表2  勘探点测量成果表") is not headed twice.
    if (paragraphText(paragraph).trimmed().startsWith(QStringLiteral("续表")))
        return;
    xml_node firstRun = paragraph.child("w:r");
    xml_node run = firstRun ? paragraph.insert_copy_before(firstRun, firstRun) : paragraph.append_child("w:r");
    for (xml_node c = run.first_child(); c;) {
        const xml_node next = c.next_sibling();
        if (!is(c, "w:rPr"))
            run.remove_child(c);
        c = next;
    }
    xml_node t = run.append_child("w:t");
    t.append_attribute("xml:space") = "preserve";
    t.text().set("续表  ");
}

BodyRowFacts readBodyRowFacts(pugi::xml_node tr)
{
    std::vector<xml_node> tables;
    const RowReading reading = readRow(tr, TablePlaces::BlocksOnly, &tables);
    BodyRowFacts facts;
    facts.header = bool(reading.properties.child("w:tblHeader"));
    facts.continuesMerge = reading.continuesMerge;
    facts.holdsTable = !tables.empty();
    facts.height = rowHeight(tr);
    return facts;
}

void setKeptWithNext(pugi::xml_node tr, bool keep)
{
    if (keep)
        keepWithNext(tr);
    else
        keepWithNothing(tr);
}

double roomForBodyRows(double pageHeight, double header)
{
    return bodyRoom(pageHeight, header);
}

double shortestPageHeight(pugi::xml_node root)
{
    return pageTextHeight(root);
}

void keepTableEnd(const std::vector<KeptRow>& last, double room)
{
    // The table's last body row keeps its row before it, when the two fit on a page.
    if (last.size() >= 2 && fitsIn(room, last[last.size() - 2].height + last.back().height))
        keepWithNext(last[last.size() - 2].tr);
    if (!last.empty())
        keepWithNothing(last.back().tr);
}

bool holdsTextBox(const char* xml, size_t size)
{
    // A template's main part is some hundred kilobytes, searched each time a document is opened: by skips over what
    // cannot hold the name rather than at each 't'.
    static const std::string_view name = "txbxContent";
    static const std::boyer_moore_horspool_searcher searcher(name.begin(), name.end());
    const std::string_view text(xml, size);
    return std::search(text.begin(), text.end(), searcher) != text.end();
}

void keepRowBlocksTogether(pugi::xml_node root, TablePlaces places, TableBlocks blocks)
{
    // Every table under the root, nested ones and those in text boxes included (an XPath query over a report of a
    // thousand boreholes cost more than the keeping): the tables among the blocks are gathered by one walk, and each
    // table's rows, read for the keeping, give the tables in its cells. What the keeping adds holds no table.
    std::vector<xml_node> tables;
    findTables(root, places, &tables);
    const double pageHeight = pageTextHeight(root);
    while (!tables.empty()) {
        const xml_node tbl = tables.back();
        tables.pop_back();
        keepTable(tbl, places, pageHeight, blocks, &tables);
    }
}

std::optional<double> uniformPageHeight(pugi::xml_node root)
{
    const PageHeights pages = pageHeights(root);
    return pages.alike ? std::optional<double>(pages.lowest) : std::nullopt;
}

std::vector<pugi::xml_node> keepFinishedBlocks(pugi::xml_node tbl, pugi::xml_node from, double pageHeight,
                                               TablePlaces places)
{
    // The header rows before the first body row, as keepTable counts them; no header row may stand after it. The
    // rows from the first block that begins at `from` or after it (from the first body row without one) to the
    // table's end, nothing but rows; a table in one of them is left to the keeping of the whole document.
    double header = 0;
    xml_node firstBody;
    std::vector<BodyRow> rows;
    if (!readBodyRows(tbl, from, pageHeight, places, &header, &firstBody, &rows))
        return {};
    size_t begin = 0;
    while (begin < rows.size() && rows[begin].reading.continuesMerge && rows[begin].tr != firstBody)
        ++begin;
    rows.erase(rows.begin(), rows.begin() + std::ptrdiff_t(begin));
    // Rows from `from` that all continue the block begun before it (a bookmark in the block's first row) are no
    // block of their own: none to keep.
    if (rows.empty())
        return {};
    // The blocks' first rows. The last block stays, as rows added after it may still join it; so does the block
    // before it when the last is one row, which keeps with the row before it if the table ends there.
    std::vector<size_t> firsts;
    for (size_t k = 0; k < rows.size(); ++k)
        if (k == 0 || !rows[k].reading.continuesMerge)
            firsts.push_back(k);
    const size_t staying = rows.size() - firsts.back() >= 2 ? 1 : 2;
    if (firsts.size() <= staying)
        return {};
    rows.resize(firsts[firsts.size() - staying]);
    // The rows a head keeps with are finished together.
    if (rows.size() < kRowsUnderFirstHead && opensBodyUnderHeader(rows.front().tr))
        return {};
    const double room = bodyRoom(pageHeight, header);
    cutTallRows(rows, room);
    keepBlocks(rows, room);
    keepHead(rows, room);
    std::vector<pugi::xml_node> kept;
    kept.reserve(rows.size());
    for (const BodyRow& row : rows)
        kept.push_back(row.tr);
    return kept;
}

std::vector<pugi::xml_node> keepWholeTable(pugi::xml_node tbl, double pageHeight, TablePlaces places)
{
    // Read first, changing nothing: a table in a cell, or a header row below a body row, leaves the table as it is.
    std::vector<xml_node> nested;
    bool body = false;
    for (xml_node c = tbl.first_child(); c; c = c.next_sibling()) {
        if (!is(c, "w:tr")) {
            findTables(c, places, &nested);
            continue;
        }
        const RowReading row = readRow(c, places, &nested);
        const bool header = bool(row.properties.child("w:tblHeader"));
        if (header && body)
            return {};
        body = body || !header;
    }
    if (!nested.empty())
        return {};
    std::vector<xml_node> kept;
    keepTable(tbl, places, pageHeight, TableBlocks::MergedRows, &nested, &kept);
    return kept;
}

std::vector<std::vector<pugi::xml_node>> keepTableAsOneBlock(pugi::xml_node tbl, double pageHeight,
                                                             TablePlaces places)
{
    // Read first, changing nothing: a table in a cell, or a header row below a body row, leaves the table as it is.
    double header = 0;
    xml_node firstBody;
    std::vector<BodyRow> rows;
    if (!readBodyRows(tbl, xml_node(), pageHeight, places, &header, &firstBody, &rows))
        return {};
    const double room = bodyRoom(pageHeight, header);
    if (!(room > 0))
        return {};
    cutTallRows(rows, room);
    return keepAsOneBlock(rows, room);
}

std::vector<KeptRow> keepWholeBlocks(pugi::xml_node tbl, pugi::xml_node from, double pageHeight, TablePlaces places,
                                     bool lastUncut, double* room)
{
    // The header rows, as keepTable counts them, all before the first body row.
    double header = 0;
    xml_node firstBody;
    std::vector<BodyRow> rows;
    if (!readBodyRows(tbl, from, pageHeight, places, &header, &firstBody, &rows) || rows.empty()
        || rows.front().reading.continuesMerge)
        return {};
    *room = bodyRoom(pageHeight, header);
    if (lastUncut && !fitsIn(*room, rowHeight(rows.back().tr)))
        return {};
    cutTallRows(rows, *room);
    keepBlocks(rows, *room);
    std::vector<KeptRow> kept;
    kept.reserve(rows.size());
    for (const BodyRow& row : rows)
        kept.push_back({row.tr, row.height});
    return kept;
}

namespace {

// Puts `name` as the child of `parent` in its place in a sequence whose elements come in `order` (where `name`
// stands too), replacing one there before; returns it.
xml_node putInOrder(xml_node parent, const char* name, std::initializer_list<const char*> order)
{
    parent.remove_child(name);
    bool after = false;
    for (const char* later : order) {
        if (std::strcmp(later, name) == 0) {
            after = true;
            continue;
        }
        if (after)
            if (const xml_node at = parent.child(later))
                return parent.insert_child_before(name, at);
    }
    return parent.append_child(name);
}

} // namespace

void closingParagraphTakesNoRoom(xml_node body)
{
    xml_node last = body.last_child();
    while (last && (last.type() != pugi::node_element || is(last, "w:sectPr")))
        last = last.previous_sibling();
    if (!is(last, "w:p"))
        return;
    for (const xml_node c : last.children())
        if (c.type() == pugi::node_element && !is(c, "w:pPr") && !is(c, "w:bookmarkStart") && !is(c, "w:bookmarkEnd"))
            return;
    xml_node ppr = last.child("w:pPr");
    if (ppr.child("w:sectPr"))
        return;
    if (!ppr)
        ppr = last.prepend_child("w:pPr");
    // The paragraph's properties in the order the schema sets them, from w:spacing on.
    static const std::initializer_list<const char*> paragraphOrder = {
        "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc", "w:textDirection",
        "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr", "w:sectPr",
        "w:pPrChange"};
    xml_node spacing = putInOrder(ppr, "w:spacing", paragraphOrder);
    spacing.append_attribute("w:before") = "0";
    spacing.append_attribute("w:beforeLines") = "0";
    spacing.append_attribute("w:after") = "0";
    spacing.append_attribute("w:afterLines") = "0";
    spacing.append_attribute("w:line") = "20";
    spacing.append_attribute("w:lineRule") = "exact";
    xml_node rpr = ppr.child("w:rPr");
    if (!rpr)
        rpr = putInOrder(ppr, "w:rPr", paragraphOrder);
    // The paragraph mark's size, which sets the height of an empty paragraph's line, in the order of its run
    // properties from w:sz on.
    static const std::initializer_list<const char*> runOrder = {
        "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl",
        "w:cs", "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath", "w:rPrChange"};
    putInOrder(rpr, "w:sz", runOrder).append_attribute("w:val") = "2";
    putInOrder(rpr, "w:szCs", runOrder).append_attribute("w:val") = "2";
}

std::string keepRowBlocksTogether(const std::string& documentXml)
{
    if (documentXml.find("<w:tbl>") == std::string::npos && documentXml.find("<w:tbl ") == std::string::npos)
        return documentXml;
    pugi::xml_document doc;
    if (!doc.load_buffer(documentXml.data(), documentXml.size(),
                         pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single))
        return documentXml;
    keepRowBlocksTogether(doc, holdsTextBox(documentXml.data(), documentXml.size()) ? TablePlaces::TextBoxesToo
                                                                                       : TablePlaces::BlocksOnly);
    return serialise(doc, pugi::format_raw, documentXml.size());
}

} // namespace office
