#pragma once
// The shipped report templates as a user might change them in a word processor: a table given a last row that
// repeats its header (marked to repeat), or a last row holding a table, a table in the row the writers type, and
// captions whose numbers are SEQ fields, their kept results current or all reading 1 (what a word processor keeps
// when captions are copied and the fields not updated). Written as a new template the writers can be run on.

#include "platform/office/docxpackage.h"

#include <QString>
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace changedtemplates {

// The body's table under the caption that begins with `caption` ("表2", "附表1"), and that caption.
inline pugi::xml_node captionParagraph(pugi::xml_node body, const std::string& caption)
{
    for (pugi::xml_node p = body.child("w:p"); p; p = p.next_sibling("w:p")) {
        std::string text;
        for (const pugi::xpath_node& t : p.select_nodes(".//w:t"))
            text += t.node().child_value();
        if (text.rfind(caption + " ", 0) == 0)
            return p;
    }
    return {};
}

inline pugi::xml_node tableUnder(pugi::xml_node body, const std::string& caption)
{
    return captionParagraph(body, caption).next_sibling("w:tbl");
}

// Appends a copy of the table's first row, a header row, after its last.
inline void repeatHeaderAtEnd(pugi::xml_node tbl)
{
    tbl.append_copy(tbl.child("w:tr"));
}

// A small table of two rows put into the first cell of `tr`, before its paragraph.
inline void nestTable(pugi::xml_node tr)
{
    const std::string nested = R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="600"/>)"
                               R"(</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>甲</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:p>)"
                               R"(<w:r><w:t>乙</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)";
    pugi::xml_document doc;
    doc.load_buffer(nested.data(), nested.size());
    pugi::xml_node tc = tr.child("w:tc");
    tc.insert_copy_before(doc.first_child(), tc.child("w:p"));
}

// Appends a copy of the table's last row holding a table.
inline void nestedTableInANewLastRow(pugi::xml_node tbl)
{
    nestTable(tbl.append_copy(tbl.last_child()));
}

// The caption's number made a SEQ field of instruction `instruction` whose kept result is `kept`; its text after the
// number stays.
inline void numberByField(pugi::xml_node caption, const std::string& name, const std::string& instruction,
                          const std::string& kept)
{
    std::string text;
    for (const pugi::xpath_node& t : caption.select_nodes(".//w:t"))
        text += t.node().child_value();
    const std::string title = text.substr(text.find(' '));
    for (pugi::xml_node r = caption.child("w:r"); r;) {
        const pugi::xml_node next = r.next_sibling("w:r");
        caption.remove_child(r);
        r = next;
    }
    const std::string runs = "<w:p><w:r><w:t>" + name + R"(</w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                             + R"(<w:r><w:instrText xml:space="preserve"> )" + instruction + R"( </w:instrText></w:r>)"
                             + R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>)" + kept
                             + R"(</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t xml:space="preserve">)" + title
                             + "</w:t></w:r></w:p>";
    pugi::xml_document doc;
    doc.load_buffer(runs.data(), runs.size());
    for (pugi::xml_node r : doc.first_child().children("w:r"))
        caption.append_copy(r);
}

// Every caption of a table numbered by a SEQ field of its sequence ("表", "附表") with the switch `switches`, its
// kept result `kept` (empty: the number it had).
inline void numberEveryCaptionByField(pugi::xml_node body, const std::string& switches, const std::string& kept)
{
    for (pugi::xml_node tbl = body.child("w:tbl"); tbl; tbl = tbl.next_sibling("w:tbl")) {
        pugi::xml_node caption = tbl.previous_sibling("w:p");
        std::string text;
        for (const pugi::xpath_node& t : caption.select_nodes(".//w:t"))
            text += t.node().child_value();
        for (const std::string name : {"附表", "表"}) {
            if (text.rfind(name, 0) != 0 || text.size() <= name.size() || text[name.size()] < '0' || text[name.size()] > '9')
                continue;
            // Captions whose number a writer types at a bookmark are left as they are.
            if (caption.child("w:bookmarkEnd"))
                break;
            const std::string number = text.substr(name.size(), text.find(' ') - name.size());
            numberByField(caption, name, "SEQ " + name + switches, kept.empty() ? number : kept);
            break;
        }
    }
}

// A units row put under the table's first row (its header): a copy of its last row with the units typed in its
// last five cells, marked to repeat as a header row when `header`. With `takeBookmark`, the bookmarks at the end of
// the header's last cell move to the end of the units row's last cell, as a user following the refusal moves them.
inline void addUnitsRow(pugi::xml_node tbl, bool header, bool takeBookmark)
{
    pugi::xml_node first = tbl.child("w:tr");
    pugi::xml_node units = tbl.insert_copy_after(tbl.last_child(), first);
    const char* texts[] = {"m", "击", "m", "击", "kPa"};
    std::vector<pugi::xml_node> cells;
    for (pugi::xml_node tc = units.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
        cells.push_back(tc);
    for (size_t k = 0; k < 5 && k < cells.size(); ++k) {
        pugi::xml_node p = cells[cells.size() - 5 + k].child("w:p");
        p.append_child("w:r").append_child("w:t").text().set(texts[k]);
    }
    if (header) {
        pugi::xml_node trPr = units.child("w:trPr") ? units.child("w:trPr") : units.prepend_child("w:trPr");
        trPr.append_child("w:tblHeader");
    }
    if (takeBookmark) {
        pugi::xml_node from = first.last_child().last_child();
        pugi::xml_node to = cells.back().last_child();
        for (pugi::xml_node n = from.first_child(); n;) {
            const pugi::xml_node next = n.next_sibling();
            if (std::string(n.name()) == "w:bookmarkStart" || std::string(n.name()) == "w:bookmarkEnd")
                to.append_move(n);
            n = next;
        }
    }
}

// --- tables reshaped as Word writes them ------------------------------------------------------------------------

// The cells of a row with the grid column each begins at.
inline std::vector<std::pair<int, pugi::xml_node>> gridCells(pugi::xml_node tr)
{
    std::vector<std::pair<int, pugi::xml_node>> cells;
    int column = tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int();
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        cells.emplace_back(column, tc);
        column += std::max(1, tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
    }
    return cells;
}

inline pugi::xml_node cellOfColumn(pugi::xml_node tr, int column)
{
    for (const auto& [at, tc] : gridCells(tr))
        if (at == column)
            return tc;
    return {};
}

inline pugi::xml_node properties(pugi::xml_node tc)
{
    return tc.child("w:tcPr") ? tc.child("w:tcPr") : tc.prepend_child("w:tcPr");
}

// A vertical merge mark where Word writes it: after the cell's width and span. `value`: "restart", or none to continue.
inline void markMerge(pugi::xml_node tc, const char* value)
{
    pugi::xml_node pr = properties(tc);
    pugi::xml_node after = pr.child("w:gridSpan") ? pr.child("w:gridSpan") : pr.child("w:tcW");
    pugi::xml_node merge = after ? pr.insert_child_after("w:vMerge", after) : pr.prepend_child("w:vMerge");
    if (value)
        merge.append_attribute("w:val") = value;
}

// The cell's paragraphs emptied of their runs, marks and all, down to its first.
inline void emptyCell(pugi::xml_node tc)
{
    for (pugi::xml_node p = tc.child("w:p").next_sibling("w:p"); p;) {
        const pugi::xml_node next = p.next_sibling("w:p");
        tc.remove_child(p);
        p = next;
    }
    pugi::xml_node p = tc.child("w:p");
    for (pugi::xml_node n = p.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (std::string(n.name()) != "w:pPr")
            p.remove_child(n);
        n = next;
    }
}

inline void setCellText(pugi::xml_node tc, const char* text)
{
    emptyCell(tc);
    tc.child("w:p").append_child("w:r").append_child("w:t").text().set(text);
}

// The bookmark marks of `from` (every paragraph) moved to the end of `to`'s last paragraph.
inline void moveMarks(pugi::xml_node from, pugi::xml_node to)
{
    std::vector<pugi::xml_node> marks;
    for (const pugi::xpath_node& n : from.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd"))
        marks.push_back(n.node());
    pugi::xml_node p = to.last_child();
    while (p && std::string(p.name()) != "w:p")
        p = p.previous_sibling();
    for (pugi::xml_node n : marks)
        p.append_move(n);
}

// Word's 删除列 on grid column `column`: its w:gridCol goes, and in every row the cell standing in it (a cell spanning
// it and others spans one column less).
inline void deleteColumn(pugi::xml_node tbl, int column)
{
    pugi::xml_node grid = tbl.child("w:tblGrid");
    int k = 0;
    for (pugi::xml_node col = grid.child("w:gridCol"); col; col = col.next_sibling("w:gridCol"), ++k)
        if (k == column) {
            grid.remove_child(col);
            break;
        }
    for (pugi::xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr"))
        for (const auto& [at, tc] : gridCells(tr)) {
            pugi::xml_node span = tc.child("w:tcPr").child("w:gridSpan");
            const int width = span ? span.attribute("w:val").as_int(1) : 1;
            if (column < at || column >= at + width)
                continue;
            if (width > 2)
                span.attribute("w:val").set_value(width - 1);
            else if (width == 2)
                tc.child("w:tcPr").remove_child(span);
            else
                tr.remove_child(tc);
            break;
        }
}

// Word's 在右侧插入列 after grid column `column`: a w:gridCol, and in every row an empty copy of the cell in that
// column; the first row's copy says `header`.
inline void insertColumnAfter(pugi::xml_node tbl, int column, const char* header)
{
    pugi::xml_node grid = tbl.child("w:tblGrid");
    int k = 0;
    for (pugi::xml_node col = grid.child("w:gridCol"); col; col = col.next_sibling("w:gridCol"), ++k)
        if (k == column) {
            grid.insert_copy_after(col, col);
            break;
        }
    bool first = true;
    for (pugi::xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr"), first = false) {
        const pugi::xml_node tc = cellOfColumn(tr, column);
        pugi::xml_node copy = tr.insert_copy_after(tc, tc);
        emptyCell(copy);
        if (first)
            setCellText(copy, header);
    }
}

// Where the bookmark at the end of the header's last cell stands after mergeHeading: left in the merged cell, whose
// upper part alone Word gives a cursor; in its lower part (the XML edited); in the last cell of the lower row that
// holds text, as the refusal of a row with text under the bookmark once told the user.
enum class HeadingMark { Upper, Lower, LastText };

// The header (the table's first row) given a heading over its grid columns `first` to `first + count - 1` the Word
// way: a row inserted under it, the columns' cells merged across in the upper row into one saying `title`, their words
// in the lower row's cells, and every other cell merged down (w:vMerge restart above, continue below).
inline void mergeHeading(pugi::xml_node tbl, int first, int count, const char* title, HeadingMark mark)
{
    pugi::xml_node upper = tbl.child("w:tr");
    pugi::xml_node lower = tbl.insert_copy_after(upper, upper);
    for (const pugi::xpath_node& n : lower.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd"))
        n.node().parent().remove_child(n.node());
    int width = 0;
    for (const auto& [at, tc] : gridCells(upper))
        if (at >= first && at < first + count)
            width += tc.child("w:tcPr").child("w:tcW").attribute("w:w").as_int();
    for (const auto& [at, tc] : gridCells(upper)) {
        if (at == first) {
            setCellText(tc, title);
            properties(tc).child("w:tcW").attribute("w:w").set_value(width);
            pugi::xml_node span = properties(tc).insert_child_after("w:gridSpan", properties(tc).child("w:tcW"));
            span.append_attribute("w:val") = count;
        } else if (at > first && at < first + count) {
            upper.remove_child(tc);
        } else {
            markMerge(tc, "restart");
        }
    }
    pugi::xml_node lastText;
    for (const auto& [at, tc] : gridCells(lower)) {
        if (at >= first && at < first + count) {
            lastText = tc;
            continue;
        }
        emptyCell(tc);
        markMerge(tc, nullptr);
    }
    if (mark == HeadingMark::Lower)
        moveMarks(upper.last_child(), lower.last_child());
    else if (mark == HeadingMark::LastText)
        moveMarks(upper.last_child(), lastText);
}

// The cell of grid column `column` of the table's first row merged down over every row below it, the row typed too
// (a column that holds no bookmark).
inline void mergeDownToTheEnd(pugi::xml_node tbl, int column)
{
    markMerge(cellOfColumn(tbl.child("w:tr"), column), "restart");
    for (pugi::xml_node tr = tbl.child("w:tr").next_sibling("w:tr"); tr; tr = tr.next_sibling("w:tr"))
        markMerge(cellOfColumn(tr, column), nullptr);
}

// The header's last cell set out as a small table of two rows, `above` over `below`, as a two-line heading is made in
// a word processor: the table before the cell's paragraph, which loses its text and keeps its bookmark.
inline void nestHeading(pugi::xml_node tbl, const char* above, const char* below)
{
    pugi::xml_node tc = tbl.child("w:tr").last_child();
    const std::string nested = std::string(R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:jc w:val="center"/></w:tblPr>)")
                               + R"(<w:tblGrid><w:gridCol w:w="1200"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w="1200" w:type="dxa"/></w:tcPr>)"
                               + R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>)" + above + R"(</w:t></w:r></w:p></w:tc></w:tr>)"
                               + R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="1200" w:type="dxa"/></w:tcPr><w:p><w:pPr><w:jc w:val="center"/></w:pPr>)"
                               + R"(<w:r><w:t>)" + below + R"(</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)";
    pugi::xml_document doc;
    doc.load_buffer(nested.data(), nested.size());
    pugi::xml_node last = tc.last_child();
    for (pugi::xml_node p = tc.child("w:p"); p != last;) {
        const pugi::xml_node next = p.next_sibling("w:p");
        moveMarks(p, last);
        tc.remove_child(p);
        p = next;
    }
    for (pugi::xml_node r = last.child("w:r"); r; r = last.child("w:r"))
        last.remove_child(r);
    tc.insert_copy_before(doc.first_child(), last);
}

// The table put into the one cell of a frame table in its place, with the empty paragraph a cell ends with after it.
inline void frameTable(pugi::xml_node tbl)
{
    const std::string frame = R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="9000"/></w:tblGrid>)"
                              R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="9000" w:type="dxa"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)";
    pugi::xml_document doc;
    doc.load_buffer(frame.data(), frame.size());
    pugi::xml_node outer = tbl.parent().insert_copy_before(doc.first_child(), tbl);
    pugi::xml_node tc = outer.child("w:tr").child("w:tc");
    tc.insert_move_before(tbl, tc.child("w:p"));
}

// Writes template `from` changed by `change` (on its document part's body) to `to`; false when it cannot.
inline bool writeChanged(const QString& from, const QString& to, const std::function<void(pugi::xml_node)>& change)
{
    std::vector<office::PackagePart> parts;
    QString error;
    if (!office::readPackage(from, &parts, &error))
        return false;
    for (office::PackagePart& part : parts) {
        if (part.name != "word/document.xml")
            continue;
        pugi::xml_document doc;
        if (!doc.load_buffer(part.data.data(), part.data.size(), pugi::parse_default | pugi::parse_declaration))
            return false;
        change(doc.child("w:document").child("w:body"));
        struct Writer : pugi::xml_writer {
            std::string out;
            void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
        } writer;
        doc.save(writer, "", pugi::format_raw);
        part.data = std::move(writer.out);
    }
    return office::writePackage(to, parts, &error);
}

} // namespace changedtemplates
