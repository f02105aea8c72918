#pragma once
// The shipped report templates as a user might change them in a word processor: a table given a last row that
// repeats its header (marked to repeat), or a last row holding a table, a table in the row the writers type, and
// captions whose numbers are SEQ fields, their kept results current or all reading 1 (what a word processor keeps
// when captions are copied and the fields not updated). Written as a new template the writers can be run on.

#include "platform/office/docxpackage.h"

#include <QString>
#include <pugixml.hpp>

#include <functional>
#include <string>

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
