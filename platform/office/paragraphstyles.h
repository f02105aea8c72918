#pragma once
// What a paragraph takes from its style where its own properties say nothing: its outline level, followed up the
// style's basedOn chain to the document's defaults.

#include <map>
#include <pugixml.hpp>
#include <string>

namespace office {

class ParagraphStyles {
public:
    // From the w:styles element of a styles part (none: no style says anything).
    explicit ParagraphStyles(pugi::xml_node styles);

    // 0 to 8 for a heading, 9 for body text; a paragraph's own w:outlineLvl goes before its style's.
    int outlineLevel(pugi::xml_node p) const;

private:
    struct Style {
        int level = 9;
    };
    const Style& styleOf(pugi::xml_node p) const;

    // By the style id as the document part holds it, so that a paragraph's style is looked up without decoding it.
    std::map<std::string, Style, std::less<>> m_styles;
    Style m_defaults;
};

} // namespace office
