#pragma once
// The contents' numbers filled in as the page-number step filled them while it read the whole document part into a
// tree: kept here, beside the tests, as the reference the step that walks the part's text must equal byte for byte.
// Header only, so that only the test programs that link the document layer (and pugixml with it) take it.

#include "platform/office/contentspages.h"
#include "platform/office/docxpackage.h"
#include "platform/office/xmlnodes.h"

#include <QString>
#include <cstring>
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

inline int fillContentsPageNumbers(std::vector<office::PackagePart>& parts,
                                   const std::vector<office::HeadingPage>& headings)
{
    constexpr unsigned parsing = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    for (office::PackagePart& part : parts) {
        if (part.name != office::kDocumentPart)
            continue;
        for (const std::string& piece : part.pieces)
            part.data += piece;
        part.pieces.clear();
        pugi::xml_document doc;
        if (!doc.load_buffer(part.data.data(), part.data.size(), parsing))
            return 0;
        std::vector<QString> titles;
        for (const office::HeadingPage& heading : headings)
            titles.push_back(compared(heading.title));
        int numbered = 0;
        size_t next = 0;
        for (pugi::xml_node entry : contentsEntries(doc.child("w:document").child("w:body"))) {
            const QString text = compared(entryText(entry));
            size_t found = next;
            while (found < titles.size() && titles[found] != text)
                ++found;
            if (found == titles.size())
                continue;
            next = found + 1;
            if (headings[found].pageNumber.isEmpty())
                continue;
            pugi::xml_node tabRun;
            for (pugi::xml_node run : entry.children("w:r"))
                if (run.child("w:tab"))
                    tabRun = run;
            if (!tabRun)
                continue;
            pugi::xml_node number = entry.insert_child_after("w:r", tabRun);
            number.append_child("w:t").text().set(headings[found].pageNumber.toUtf8().constData());
            ++numbered;
        }
        office::StringWriter writer;
        doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
        part.data = std::move(writer.out);
        return numbered;
    }
    return 0;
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
