#include "platform/office/linebreaks.h"

#include "platform/office/xmlnodes.h"

#include <cstring>
#include <string>
#include <vector>

namespace office {
namespace {

// "、" in UTF-8.
constexpr char kComma[] = "\xE3\x80\x81";
constexpr size_t kCommaBytes = 3;
// The language LibreOffice breaks by Unicode's present rules, for the Latin text of a list.
constexpr char kListLanguage[] = "bo-CN";

bool isLatinLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The elements a run's properties may hold after w:lang, in their order.
bool followsLanguage(xml_node n)
{
    return is(n, "w:eastAsianLayout") || is(n, "w:specVanish") || is(n, "w:oMath") || is(n, "w:rPrChange");
}

void markListLanguage(xml_node r)
{
    xml_node properties = r.child("w:rPr");
    if (!properties)
        properties = r.prepend_child("w:rPr");
    xml_node language = properties.child("w:lang");
    if (!language) {
        xml_node after;
        for (xml_node c : properties.children()) {
            if (followsLanguage(c)) {
                after = c;
                break;
            }
        }
        language = after ? properties.insert_child_before("w:lang", after) : properties.append_child("w:lang");
    }
    pugi::xml_attribute value = language.attribute("w:val");
    if (!value)
        value = language.append_attribute("w:val");
    if (std::strcmp(value.value(), kListLanguage) != 0)
        value.set_value(kListLanguage);
}

// The text of one paragraph, as its w:t elements hold it in order.
struct ParagraphText {
    xml_node paragraph;
    std::string text;
    std::vector<xml_node> pieces;    // the w:t elements
    std::vector<size_t> pieceStarts; // where each begins in `text`

    void add(xml_node t)
    {
        pieces.push_back(t);
        pieceStarts.push_back(text.size());
        text += t.child_value();
    }

    // Marks the runs holding a letter or digit of a word beside a list comma; then starts afresh for `next`.
    void finish(xml_node next)
    {
        if (text.find(kComma) != std::string::npos)
            markLists();
        paragraph = next;
        text.clear();
        pieces.clear();
        pieceStarts.clear();
    }

private:
    void markLists()
    {
        std::vector<char> inList(text.size(), 0);
        bool any = false;
        for (size_t at = text.find(kComma); at != std::string::npos; at = text.find(kComma, at + kCommaBytes)) {
            const size_t after = at + kCommaBytes;
            if (after >= text.size() || !isLatinLetterOrDigit(text[after]))
                continue;
            any = true;
            for (size_t k = after; k < text.size() && isLatinLetterOrDigit(text[k]); ++k)
                inList[k] = 1;
            for (size_t k = at; k > 0 && isLatinLetterOrDigit(text[k - 1]); --k)
                inList[k - 1] = 1;
        }
        if (!any)
            return;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const size_t end = i + 1 < pieces.size() ? pieceStarts[i + 1] : text.size();
            xml_node r = pieces[i].parent();
            if (!is(r, "w:r"))
                continue;
            for (size_t k = pieceStarts[i]; k < end; ++k) {
                if (inList[k]) {
                    markListLanguage(r);
                    break;
                }
            }
        }
    }
};

xml_node paragraphOf(xml_node n)
{
    while (n && !is(n, "w:p"))
        n = n.parent();
    return n;
}

} // namespace

void allowBreaksAfterListCommas(pugi::xml_node root)
{
    // Every w:t under the root, without recursion, gathered by paragraph; property elements hold no text and are
    // passed over. A text box's paragraphs, met inside a run, end the text gathered so far: the box stands between.
    ParagraphText gathered;
    xml_node n = root;
    for (;;) {
        bool enter = n.type() == pugi::node_document;
        if (n.type() == pugi::node_element) {
            if (is(n, "w:t")) {
                if (xml_node p = paragraphOf(n); p != gathered.paragraph)
                    gathered.finish(p);
                gathered.add(n);
            } else {
                const char* name = n.name();
                const size_t length = std::strlen(name);
                enter = !(length > 2 && name[length - 2] == 'P' && name[length - 1] == 'r');
            }
        }
        if (xml_node child = n.first_child(); child && enter) {
            n = child;
            continue;
        }
        while (n != root && !n.next_sibling())
            n = n.parent();
        if (n == root)
            break;
        n = n.next_sibling();
    }
    gathered.finish(xml_node());
}

} // namespace office
