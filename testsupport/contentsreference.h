#pragma once
// The contents' numbers filled in, and the copy laid out for them cut, as the page-number step did while it read the
// whole document part into a tree: kept here, beside the tests, as the reference the step that walks the part's text
// must equal byte for byte.
// Header only, so that only the test programs that link the document layer (and pugixml with it) take it.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/paragraphstyles.h"
#include "platform/office/xmlnodes.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace contentsreference {

inline QString compared(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

inline QString entryText(pugi::xml_node paragraph)
{
    QString text;
    for (pugi::xml_node run : paragraph.children("w:r"))
        for (pugi::xml_node t : run.children("w:t"))
            text += QString::fromUtf8(t.text().get());
    return text;
}

inline std::vector<pugi::xml_node> contentsEntries(pugi::xml_node body)
{
    std::vector<pugi::xml_node> entries;
    int depth = 0;
    int tocDepth = 0;
    bool inResult = false;
    for (pugi::xml_node p : body.children("w:p")) {
        bool entry = inResult;
        for (pugi::xml_node run : p.children("w:r")) {
            for (pugi::xml_node c : run.children()) {
                if (office::is(c, "w:fldChar")) {
                    const char* type = c.attribute("w:fldCharType").value();
                    if (std::strcmp(type, "begin") == 0) {
                        ++depth;
                    } else if (std::strcmp(type, "separate") == 0) {
                        if (tocDepth != 0 && depth == tocDepth)
                            inResult = entry = true;
                    } else if (std::strcmp(type, "end") == 0) {
                        if (tocDepth != 0 && depth == tocDepth) {
                            if (inResult)
                                entries.push_back(p);
                            return entries;
                        }
                        --depth;
                    }
                } else if (office::is(c, "w:instrText") && tocDepth == 0) {
                    if (QString::fromUtf8(c.text().get()).trimmed().startsWith(QStringLiteral("TOC ")))
                        tocDepth = depth;
                }
            }
        }
        if (entry)
            entries.push_back(p);
    }
    return entries;
}

template <class Named>
void matchEntries(const std::vector<pugi::xml_node>& entries, const std::vector<QString>& titles, Named named)
{
    size_t next = 0;
    for (const pugi::xml_node entry : entries) {
        const QString text = compared(entryText(entry));
        size_t found = next;
        while (found < titles.size() && titles[found] != text)
            ++found;
        if (found == titles.size())
            continue;
        next = found + 1;
        named(entry, found);
    }
}

// A part's content as one block (a part written in pieces is joined first).
inline std::string& joined(office::PackagePart& part)
{
    for (const std::string& piece : part.pieces)
        part.data += piece;
    part.pieces.clear();
    return part.data;
}

inline int fillContentsPageNumbers(std::vector<office::PackagePart>& parts,
                                   const std::vector<office::HeadingPage>& headings)
{
    constexpr unsigned parsing = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    for (office::PackagePart& part : parts) {
        if (part.name != office::kDocumentPart)
            continue;
        const std::string& xml = joined(part);
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), parsing))
            return 0;
        std::vector<QString> titles;
        for (const office::HeadingPage& heading : headings)
            titles.push_back(compared(heading.title));
        int numbered = 0;
        matchEntries(contentsEntries(doc.child("w:document").child("w:body")), titles,
                     [&](pugi::xml_node entry, size_t found) {
                         if (headings[found].pageNumber.isEmpty())
                             return;
                         pugi::xml_node tabRun;
                         for (pugi::xml_node run : entry.children("w:r"))
                             if (run.child("w:tab"))
                                 tabRun = run;
                         if (!tabRun)
                             return;
                         pugi::xml_node number = entry.insert_child_after("w:r", tabRun);
                         number.append_child("w:t").text().set(headings[found].pageNumber.toUtf8().constData());
                         ++numbered;
                     });
        office::StringWriter writer;
        doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
        part.data = std::move(writer.out);
        return numbered;
    }
    return 0;
}

inline pugi::xml_node sectionOf(pugi::xml_node block)
{
    for (pugi::xml_node n = block; n; n = n.next_sibling()) {
        if (office::is(n, "w:sectPr"))
            return n;
        if (const pugi::xml_node section = n.child("w:pPr").child("w:sectPr"))
            return section;
    }
    return {};
}

inline void setMark(pugi::xml_node block, const std::string& name, int id)
{
    pugi::xml_node p = office::is(block, "w:p") ? block : office::firstParagraph(block);
    if (!p)
        return;
    pugi::xml_node properties = p.child("w:pPr");
    pugi::xml_node start = properties ? p.insert_child_after("w:bookmarkStart", properties)
                                      : p.prepend_child("w:bookmarkStart");
    start.append_attribute("w:id").set_value(id);
    start.append_attribute("w:name").set_value(name.c_str());
    p.insert_child_after("w:bookmarkEnd", start).append_attribute("w:id").set_value(id);
}

// The copy to lay out, with its marks, as the tree of the whole part made it.
struct Layout {
    std::string documentPart;
    std::vector<office::ContentsLayout::Mark> marks;
};

inline std::optional<Layout> contentsLayout(std::vector<office::PackagePart>& parts)
{
    constexpr unsigned parsing = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    office::PackagePart* document = nullptr;
    pugi::xml_document styles;
    for (office::PackagePart& part : parts) {
        if (part.name == office::kDocumentPart) {
            document = &part;
        } else if (part.name == office::kStylesPart) {
            const std::string& xml = joined(part);
            styles.load_buffer(xml.data(), xml.size());
        }
    }
    if (!document)
        return std::nullopt;
    pugi::xml_document doc;
    const std::string& xml = joined(*document);
    if (!doc.load_buffer(xml.data(), xml.size(), parsing))
        return std::nullopt;
    pugi::xml_node body = doc.child("w:document").child("w:body");
    const std::vector<pugi::xml_node> entries = contentsEntries(body);
    if (entries.empty())
        return std::nullopt;
    const office::ParagraphStyles paragraphStyles(styles.child("w:styles"));
    std::vector<pugi::xml_node> headings;
    std::vector<QString> titles;
    for (const pugi::xml_node p : body.children("w:p")) {
        if (const int level = paragraphStyles.outlineLevel(p); level >= 0 && level <= 8) {
            headings.push_back(p);
            titles.push_back(compared(office::paragraphText(p)));
        }
    }
    std::vector<pugi::xml_node> named;
    matchEntries(entries, titles, [&](pugi::xml_node, size_t k) { named.push_back(headings[k]); });
    if (named.empty())
        return std::nullopt;

    pugi::xml_node finalSection = body.last_child();
    if (!office::is(finalSection, "w:sectPr"))
        finalSection = pugi::xml_node();
    Layout layout;
    int id = 0;
    for (const pugi::xpath_node mark : body.select_nodes("//w:bookmarkStart"))
        id = std::max(id, mark.node().attribute("w:id").as_int());
    size_t nextNamed = 0;
    bool sectionStarts = true;
    for (pugi::xml_node n = body.first_child(); n && n != finalSection; n = n.next_sibling()) {
        if (sectionStarts) {
            const pugi::xml_attribute start = sectionOf(n).child("w:pgNumType").attribute("w:start");
            if (start) {
                setMark(n, "ContentsPageMark" + std::to_string(layout.marks.size()), ++id);
                layout.marks.push_back({QString(), start.as_int()});
            }
        }
        sectionStarts = bool(n.child("w:pPr").child("w:sectPr"));
        if (nextNamed < named.size() && n == named[nextNamed]) {
            setMark(n, "ContentsPageMark" + std::to_string(layout.marks.size()), ++id);
            layout.marks.push_back({office::paragraphText(n), -1});
            ++nextNamed;
        }
    }
    layout.documentPart = office::serialise(doc);
    return layout;
}

// A part's content, joined from its pieces when it was written in pieces.
inline std::string content(const office::PackagePart& part)
{
    if (part.pieces.empty())
        return part.data;
    std::string joined;
    for (const std::string& piece : part.pieces)
        joined += piece;
    return joined;
}

} // namespace contentsreference
