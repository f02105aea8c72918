#pragma once
// Rows that belong together stay on one page.
//
// The tables of the reports set a layer (or a corrosivity criterion) as a block of rows under one vertically merged
// label cell. A word processor breaks a table between any two rows, so without help three rows of a layer, or a
// lone "腐蚀等级" row, open the next page under empty label cells and the reader cannot tell which layer they
// belong to. So every body row is kept from breaking inside itself, and each row of a block but the last keeps with the
// next: a block that fits on a page moves to the next page whole; only a block longer than a page still continues.
// A table's last row keeps its row before it, so no table ends with one row alone on a page. Header rows, which
// repeat at the top of every page, are left as they are.

#include "platform/office/docxpackage.h"

#include <QString>
#include <string>
#include <vector>

namespace office {

// Sets the keeping in every table of a document part's XML; the part is returned unchanged when it holds no table
// or cannot be read.
std::string keepRowBlocksTogether(const std::string& documentXml);

// The same on the document part of the .docx at `path`, rewritten in place. False, with `error`, when the file
// cannot be read or written (it is then left as it was).
bool keepRowBlocksTogether(const QString& path, QString* error);

} // namespace office
