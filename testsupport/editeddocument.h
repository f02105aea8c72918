#pragma once
// A copy of a .docx package with its main document part changed: for the tests that move a document's text on its
// pages (a taller row, a spacer paragraph) to find where the layout breaks, on whatever machine they run.

#include "platform/office/docxpackage.h"

#include <QString>
#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace editeddocument {

// Writes to `copy` the package at `path` with its document part as `edit` leaves it; `edit` is given the part's
// w:body and may say what is wrong (then nothing is written). False, with `error`, when nothing was written.
inline bool writeEdited(const QString& path, const QString& copy,
                        const std::function<bool(pugi::xml_node body, QString* error)>& edit, QString* error)
{
    std::vector<office::PackagePart> parts;
    if (!office::readPackage(path, &parts, error))
        return false;
    for (office::PackagePart& part : parts) {
        if (part.name != office::kDocumentPart)
            continue;
        std::string xml = part.data;
        for (const std::string& piece : part.pieces)
            xml += piece;
        part.pieces.clear();
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration)) {
            *error = QStringLiteral("unreadable document part");
            return false;
        }
        if (!edit(doc.child("w:document").child("w:body"), error))
            return false;
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        part.data = out.str();
    }
    return office::writePackage(copy, parts, error);
}

// The height of the text area of the section `sectPr` (w:sectPr): its page less the top and bottom margins, in twips.
inline int textAreaHeight(pugi::xml_node sectPr)
{
    return sectPr.child("w:pgSz").attribute("w:h").as_int() - sectPr.child("w:pgMar").attribute("w:top").as_int()
           - sectPr.child("w:pgMar").attribute("w:bottom").as_int();
}

} // namespace editeddocument
