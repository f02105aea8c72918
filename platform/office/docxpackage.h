#pragma once
// The zip container of a .docx: its parts by name, in the order the package holds them.

#include <QString>
#include <string>
#include <vector>

namespace office {

struct PackagePart {
    std::string name;
    std::string data;
    // When not empty, the part's content instead of `data`: a large part written in pieces, so that saving a
    // long document never needs one large block of fresh memory.
    std::vector<std::string> pieces = {};
};

// Reads every part of the package at `path`. False, with `error` in the user's language, when it cannot.
bool readPackage(const QString& path, std::vector<PackagePart>* parts, QString* error);
// Writes the parts as a new package at `path`; the file appears complete or not at all.
bool writePackage(const QString& path, const std::vector<PackagePart>& parts, QString* error);

} // namespace office
