#include "platform/office/linebreaks.h"

#include "platform/office/xmlnodes.h"
#include "platform/workpulse.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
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

    // Marks the text of the lists, split off into runs of their own; then starts afresh for `next`.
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
    // The byte ranges of the lists: each word of letters and digits standing beside a list comma, and the commas
    // between two such words, so that a list comes whole into one run where its text allows.
    std::vector<std::pair<size_t, size_t>> listRanges() const
    {
        std::vector<char> inList(text.size(), 0);
        for (size_t at = text.find(kComma); at != std::string::npos; at = text.find(kComma, at + kCommaBytes)) {
            const size_t after = at + kCommaBytes;
            if (after >= text.size() || !isLatinLetterOrDigit(text[after]))
                continue;
            for (size_t k = after; k < text.size() && isLatinLetterOrDigit(text[k]); ++k)
                inList[k] = 1;
            const bool wordBefore = at > 0 && isLatinLetterOrDigit(text[at - 1]);
            for (size_t k = at; k > 0 && isLatinLetterOrDigit(text[k - 1]); --k)
                inList[k - 1] = 1;
            if (wordBefore)
                std::fill(inList.begin() + at, inList.begin() + after, 1);
        }
        std::vector<std::pair<size_t, size_t>> ranges;
        for (size_t k = 0; k < text.size(); ++k) {
            if (!inList[k])
                continue;
            if (!ranges.empty() && ranges.back().second == k)
                ranges.back().second = k + 1;
            else
                ranges.emplace_back(k, k + 1);
        }
        return ranges;
    }

    // The text of a list is split off into runs of its own, which alone are marked: what else the paragraph's runs
    // hold, the engineer's own words among them, keeps its language. A list across runs is marked in each.
    void markLists()
    {
        const std::vector<std::pair<size_t, size_t>> ranges = listRanges();
        if (ranges.empty())
            return;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const size_t start = pieceStarts[i];
            const size_t end = i + 1 < pieces.size() ? pieceStarts[i + 1] : text.size();
            xml_node t = pieces[i];
            if (!is(t.parent(), "w:r") || start == end)
                continue;
            // Where the piece begins in its run, in the run's characters.
            int base = 0;
            for (xml_node c = t.previous_sibling(); c; c = c.previous_sibling())
                base += textLength(c);
            const auto characterAt = [&](size_t byte) {
                return base + int(QString::fromUtf8(text.data() + start, qsizetype(byte - start)).size());
            };
            // From the last list in the piece back to the first: each split leaves the piece's text before the cut
            // in its run, where the earlier lists are still to be cut from.
            for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
                const size_t from = std::max(range->first, start);
                const size_t to = std::min(range->second, end);
                if (from >= to)
                    continue;
                xml_node r = t.parent();
                if (const int cut = characterAt(to); cut < textLength(r))
                    splitRun(r, cut);
                if (const int cut = characterAt(from); cut > 0)
                    r = splitRun(r, cut);
                markListLanguage(r);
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
                if (xml_node p = paragraphOf(n); p != gathered.paragraph) {
                    workpulse::beat();
                    gathered.finish(p);
                }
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
