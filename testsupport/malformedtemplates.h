#pragma once
// Templates a user might put in place of a shipped one, built byte by byte: damaged zips (declared sizes that
// lie, ZIP64 sizes, no zip at all) and WordprocessingML the document layer cannot work on (cells outside rows,
// nesting thousands deep, cells in a content control, a bookmark in a text box, no main document part), and packages
// a word processor does not open (no list of content types, a main part of another type, no package relationships,
// the main part named in other letter case, a type declared twice, the list of content types or the package
// relationships under a namespace prefix, a second root element, WordprocessingML's namespace under another prefix). Each must be refused with a message that names the file, never end the program.

#include <QByteArray>
#include <string>
#include <utility>
#include <vector>

namespace malformed {

// A zip of stored (uncompressed) entries, written by hand so that the directory can say what a test wants.
struct Entry {
    std::string name;
    std::string data;
    // When set, the uncompressed size the local header and the central directory declare instead of the real one.
    unsigned long long declaredSize = 0;
    bool overrideSize = false;
    bool zip64 = false; // the sizes go into a ZIP64 extra field (the 32-bit fields hold 0xFFFFFFFF)
};
QByteArray zip(const std::vector<Entry>& entries);

// The parts of a minimal template around the main document part's body XML (a w:document with namespaces).
std::vector<Entry> templateParts(const std::string& bodyXml);

struct Case {
    const char* what;
    QByteArray bytes;
};
// One case per kind of bad template; the first, "a well-formed template", is the control that opens.
std::vector<Case> templateCases();

} // namespace malformed
