#include "platform/office/linebreaks.h"

#include "platform/office/xmlnodes.h"

#include <cstring>
#include <string>

namespace office {
namespace {

// "、" and the zero-width space in UTF-8.
constexpr char kComma[] = "\xE3\x80\x81";
constexpr char kBreak[] = "\xE2\x80\x8B";

bool isLatinLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void allowBreaks(xml_node t)
{
    xml_node data = t.first_child();
    if (!data || data.type() != pugi::node_pcdata)
        return;
    const char* text = data.value();
    const char* at = std::strstr(text, kComma);
    if (!at)
        return;
    std::string out;
    const char* copied = text;
    for (; at; at = std::strstr(at + 3, kComma)) {
        if (!isLatinLetterOrDigit(at[3]))
            continue;
        out.append(copied, at + 3);
        out.append(kBreak);
        copied = at + 3;
    }
    if (copied == text)
        return;
    out.append(copied);
    data.set_value(out.c_str());
}

} // namespace

void allowBreaksAfterListCommas(pugi::xml_node root)
{
    // Every w:t under the root, without recursion; property elements hold no text and are passed over.
    xml_node n = root;
    for (;;) {
        bool enter = n.type() == pugi::node_document;
        if (n.type() == pugi::node_element) {
            if (is(n, "w:t")) {
                allowBreaks(n);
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
            return;
        n = n.next_sibling();
    }
}

} // namespace office
