#pragma once
// The XML node helpers of the document layer: the text a paragraph or cell shows, places between nodes
// (gaps), splitting runs at a character, character data that XML can hold, cells emptied to one
// paragraph, and the document walks every operation shares.

#include <QString>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace office {

using pugi::xml_node;

// Element names are a few characters long and most tests fail at the third: compared here, not by a call into the
// C library, since every walk of the document asks this for each node it passes.
inline bool sameName(const char* own, const char* name)
{
    while (*own != '\0' && *own == *name) {
        ++own;
        ++name;
    }
    return *own == *name;
}

inline bool is(xml_node n, const char* name)
{
    return n && sameName(n.name(), name);
}

inline bool isMarker(xml_node n)
{
    if (!n)
        return false;
    // Asked for every node a cut takes: the name is read once for both names.
    const char* name = n.name();
    return name[0] == 'w' && name[1] == ':' && name[2] == 'b'
           && (std::strcmp(name + 3, "ookmarkStart") == 0 || std::strcmp(name + 3, "ookmarkEnd") == 0);
}

// The node after `n` in document order among the nodes under `root` (`root` itself first), its children first when
// `enter`; null after the last. A walk of a whole document part without recursion.
inline xml_node nextInDocumentOrder(xml_node n, xml_node root, bool enter)
{
    if (xml_node child = n.first_child(); child && enter)
        return child;
    while (n != root && !n.next_sibling())
        n = n.parent();
    return n == root ? xml_node() : n.next_sibling();
}

// Property elements and the section's own settings stay when the content around them goes.
bool isFixedChild(xml_node n);

inline QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// The length of UTF-8 text `s` in UTF-16 code units, as QString::fromUtf8(s).size() gives it.
int utf16Length(const char* s);

// Characters a user sees in a run: text, tabs, breaks and symbols. Field codes and deleted text are not shown.
int textLength(xml_node n);

void appendText(xml_node n, QString* out);

// Whether appendText would add anything for the node, without building the text.
bool addsText(xml_node n);

QString paragraphText(xml_node p);

void setText(xml_node t, QStringView text);

// XML 1.0 holds tab, line feed, carriage return and the characters from U+0020 on, except the surrogates and
// U+FFFE/U+FFFF. Everything else a caller passes in is dropped, so no typed text can make the part unreadable.
QString xmlSafe(const QString& text);

// A place between two children of `parent` (`before` is the child after it; null = at the end).
struct Gap {
    xml_node parent;
    xml_node before;
    bool operator==(const Gap& o) const { return parent == o.parent && before == o.before; }
};

// The body's section settings must stay its last child: a place at the very end of the body is taken as the place
// before them.
inline Gap beforeSection(Gap g)
{
    if (!g.before && is(g.parent, "w:body"))
        g.before = g.parent.child("w:sectPr");
    return g;
}

// Splits run `r` after `k` of its characters (0 < k < its length); returns the second half.
xml_node splitRun(xml_node r, int k);

// The place `offset` characters into paragraph `p`, after any bookmark marks standing there.
Gap gapAt(xml_node p, int offset);

int offsetOf(const Gap& g);

xml_node ancestor(xml_node n, const char* name);

bool contains(xml_node outer, xml_node inner);

xml_node commonAncestor(xml_node a, xml_node b);

std::vector<xml_node> childrenNamed(xml_node n, const char* name);

int indexIn(xml_node n, const char* name);

// All paragraphs under `n` in document order, those of table cells included.
void collectParagraphs(xml_node n, std::vector<xml_node>* out);

// The first paragraph collectParagraphs would give, without walking the rest of the document.
xml_node firstParagraph(xml_node n);
// The last paragraph collectParagraphs would give, walking from the end.
xml_node lastParagraph(xml_node n);
// The paragraph after (dir > 0) or before (dir < 0) `p` among those collectParagraphs(root) gives, found from `p`
// outwards instead of by listing the document's paragraphs (a table typed row after row moves past thousands of
// them): none at either end, and nothing at all when collectParagraphs(root) would not give `p`.
std::optional<xml_node> paragraphBeside(xml_node p, int dir, xml_node root);

void collectTables(xml_node n, std::vector<xml_node>* out);

QString cellText(xml_node tc);

// The cells of a row by the first grid column each stands in (w:gridBefore and w:gridSpan counted).
std::vector<std::pair<int, xml_node>> cellsByColumn(xml_node tr);
// Whether the cell continues a vertical merge of the cell above it.
bool continuesMerge(xml_node tc);

// Empties a cell down to one paragraph in its first paragraph's format; bookmark marks in it stay, moved into that
// paragraph. Whether the cell held any.
bool clearCell(xml_node tc);

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string serialise(const pugi::xml_document& doc, unsigned flags = pugi::format_raw, size_t expected = 0);

} // namespace office
