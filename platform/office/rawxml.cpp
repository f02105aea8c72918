#include "platform/office/rawxml.h"

#include <algorithm>
#include <vector>

namespace office {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool startsAt(std::string_view xml, std::size_t at, std::string_view text)
{
    return xml.compare(at, text.size(), text) == 0;
}

// Past a comment, a processing instruction (the declaration too) or a CDATA section starting at `at`; `at` when
// none starts there, npos when one is cut off.
std::size_t pastOther(std::string_view xml, std::size_t at)
{
    const auto past = [&](std::size_t from, std::string_view close) {
        const std::size_t found = xml.find(close, from);
        return found == npos ? npos : found + close.size();
    };
    if (startsAt(xml, at, "<!--"))
        return past(at + 4, "-->");
    if (startsAt(xml, at, "<![CDATA["))
        return past(at + 9, "]]>");
    if (startsAt(xml, at, "<?"))
        return past(at + 2, "?>");
    return at;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The start tag at `at` ('<' and a name): its name, where it ends, and whether it closes itself. False when it is
// cut off or holds a '<' outside its values.
bool startTag(std::string_view xml, std::size_t at, std::string_view* name, std::size_t* end, bool* empty)
{
    std::size_t i = at + 1;
    while (i < xml.size() && !isBlank(xml[i]) && xml[i] != '/' && xml[i] != '>' && xml[i] != '<')
        ++i;
    if (i == at + 1)
        return false;
    *name = xml.substr(at + 1, i - at - 1);
    while (i < xml.size()) {
        const char c = xml[i];
        if (c == '"' || c == '\'') {
            i = xml.find(c, i + 1);
            if (i == npos)
                return false;
            ++i;
        } else if (c == '>') {
            *end = i + 1;
            *empty = false;
            return true;
        } else if (c == '/' && i + 1 < xml.size() && xml[i + 1] == '>') {
            *end = i + 2;
            *empty = true;
            return true;
        } else if (c == '<') {
            return false;
        } else {
            ++i;
        }
    }
    return false;
}

// The end tag at `at` ("</"): whether it names `name`, and where it ends.
bool endTag(std::string_view xml, std::size_t at, std::string_view name, std::size_t* end)
{
    if (!startsAt(xml, at + 2, name))
        return false;
    std::size_t i = at + 2 + name.size();
    while (i < xml.size() && isBlank(xml[i]))
        ++i;
    if (i >= xml.size() || xml[i] != '>')
        return false;
    *end = i + 1;
    return true;
}

// Where the element whose start tag is at `at` ends; npos when its elements do not nest. Followed with a list of
// the open elements, not by recursion: a part nested thousands deep is refused by the caller's parse, not by the
// stack.
std::size_t elementEnd(std::string_view xml, std::size_t at)
{
    std::vector<std::string_view> open;
    std::size_t i = at;
    for (;;) {
        if (i == npos || i >= xml.size())
            return npos;
        if (xml[i] != '<') {
            i = xml.find('<', i);
            continue;
        }
        if (startsAt(xml, i, "</")) {
            std::size_t end = 0;
            if (open.empty() || !endTag(xml, i, open.back(), &end))
                return npos;
            open.pop_back();
            if (open.empty())
                return end;
            i = end;
            continue;
        }
        if (const std::size_t past = pastOther(xml, i); past != i) {
            i = past;
            continue;
        }
        if (startsAt(xml, i, "<!"))
            return npos;
        std::string_view name;
        std::size_t end = 0;
        bool empty = false;
        if (!startTag(xml, i, &name, &end, &empty))
            return npos;
        if (empty && open.empty())
            return end;
        if (!empty)
            open.push_back(name);
        i = end;
    }
}

} // namespace

namespace {

// Where the document's element starts: past the byte order mark, the declaration and any comment or processing
// instruction before it; npos when no element starts there.
std::size_t rootStart(std::string_view xml)
{
    std::size_t i = startsAt(xml, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < xml.size() && isBlank(xml[i]))
            ++i;
        if (i >= xml.size() || xml[i] != '<')
            return npos;
        const std::size_t past = pastOther(xml, i);
        if (past == npos)
            return npos;
        if (past == i)
            break;
        i = past;
    }
    if (startsAt(xml, i, "<!") || startsAt(xml, i, "</"))
        return npos;
    return i;
}

} // namespace

bool rawRoot(std::string_view xml, RawElement* root)
{
    const std::size_t i = rootStart(xml);
    if (i == npos)
        return false;
    const std::size_t end = elementEnd(xml, i);
    if (end == npos)
        return false;
    std::string_view name;
    std::size_t tagEnd = 0;
    bool empty = false;
    startTag(xml, i, &name, &tagEnd, &empty);
    *root = {i, end, name};
    return true;
}

bool forEachRawChild(std::string_view xml, const RawElement& parent,
                     const std::function<bool(const RawElement&)>& visit, std::size_t from)
{
    std::string_view name;
    std::size_t i = 0;
    bool empty = false;
    if (!startTag(xml, parent.begin, &name, &i, &empty))
        return false;
    if (empty)
        return true;
    i = std::max(i, from);
    for (;;) {
        i = xml.find('<', i);
        if (i == npos)
            return false;
        if (startsAt(xml, i, "</")) {
            std::size_t end = 0;
            return endTag(xml, i, name, &end);
        }
        if (const std::size_t past = pastOther(xml, i); past != i) {
            if (past == npos)
                return false;
            i = past;
            continue;
        }
        if (startsAt(xml, i, "<!"))
            return false;
        RawElement child;
        std::size_t tagEnd = 0;
        if (!startTag(xml, i, &child.name, &tagEnd, &empty))
            return false;
        child.begin = i;
        child.end = elementEnd(xml, i);
        if (child.end == npos)
            return false;
        if (!visit(child))
            return true;
        i = child.end;
    }
}

RawElement rawChild(std::string_view xml, const RawElement& parent, std::string_view name)
{
    RawElement found;
    forEachRawChild(xml, parent, [&](const RawElement& child) {
        if (child.name != name)
            return true;
        found = child;
        return false;
    });
    return found;
}

bool rawRootAndChildStart(std::string_view xml, std::string_view name, RawElement* root, RawElement* child)
{
    const std::size_t at = rootStart(xml);
    std::size_t tagEnd = 0;
    bool empty = false;
    if (at == npos || !startTag(xml, at, &root->name, &tagEnd, &empty) || empty)
        return false;
    root->begin = at;
    root->end = 0;
    // The children before it are read to their ends, as rawChild reads them; the one named is not.
    for (std::size_t i = tagEnd;;) {
        i = xml.find('<', i);
        if (i == npos || startsAt(xml, i, "</"))
            return false;
        if (const std::size_t past = pastOther(xml, i); past != i) {
            if (past == npos)
                return false;
            i = past;
            continue;
        }
        if (startsAt(xml, i, "<!") || !startTag(xml, i, &child->name, &tagEnd, &empty))
            return false;
        if (child->name == name) {
            child->begin = i;
            child->end = 0;
            return true;
        }
        i = elementEnd(xml, i);
    }
}

bool rawStartTag(std::string_view xml, std::size_t at, std::string_view* name, std::size_t* end, bool* empty)
{
    return startTag(xml, at, name, end, empty);
}

std::size_t rawPastOther(std::string_view xml, std::size_t at)
{
    return pastOther(xml, at);
}

bool forEachRawStartTag(std::string_view xml, std::string_view name, const std::function<bool(const RawTag&)>& visit)
{
    for (std::size_t i = xml.find('<'); i != npos; i = xml.find('<', i)) {
        if (const std::size_t past = pastOther(xml, i); past != i) {
            if (past == npos)
                return false;
            i = past;
            continue;
        }
        if (startsAt(xml, i, "</") || startsAt(xml, i, "<!")) {
            ++i;
            continue;
        }
        std::string_view tagName;
        RawTag tag{i, 0, false};
        if (!startTag(xml, i, &tagName, &tag.end, &tag.empty))
            return false;
        if (tagName == name && !visit(tag))
            return true;
        i = tag.end;
    }
    return true;
}

} // namespace office
