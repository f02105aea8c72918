/*
 * Works out each paragraph style's outline level once, at construction, by following its basedOn
 * chain; outlineLevel then answers a paragraph from its own w:outlineLvl, else its style's, else
 * the default level 9.
 */
#include "platform/office/paragraphstyles.h"

#include <optional>
#include <string_view>

namespace office {

ParagraphStyles::ParagraphStyles(pugi::xml_node styles)
{
    // Keys view the styles' attribute text, so this map lives only within the constructor; with
    // duplicate ids emplace keeps the first.
    std::map<std::string_view, pugi::xml_node, std::less<>> byId;
    for (pugi::xml_node s : styles.children("w:style"))
        byId.emplace(s.attribute("w:styleId").value(), s);
    // Each style's chain is followed once, not for every paragraph that uses it; a chain that loops or runs longer
    // than any template's ends at the defaults.
    for (const auto& [id, style] : byId) {
        std::optional<int> level;
        pugi::xml_node s = style;
        // The nearest w:outlineLvl up the chain wins; a loop such as A based on B based on A stops
        // after 20 steps and takes 9.
        for (int guard = 0; guard < 20 && s && !level; ++guard) {
            const pugi::xml_node ppr = s.child("w:pPr");
            if (const pugi::xml_node lvl = ppr.child("w:outlineLvl"); lvl && !level)
                level = lvl.attribute("w:val").as_int();
            const auto base = byId.find(std::string_view(s.child("w:basedOn").attribute("w:val").value()));
            s = base == byId.end() ? pugi::xml_node() : base->second;
        }
        m_styles.emplace(std::string(id), Style{level.value_or(m_defaults.level)});
    }
}

const ParagraphStyles::Style& ParagraphStyles::styleOf(pugi::xml_node p) const
{
    // A paragraph whose style id matches no style gets the defaults.
    const auto it = m_styles.find(std::string_view(p.child("w:pPr").child("w:pStyle").attribute("w:val").value()));
    return it == m_styles.end() ? m_defaults : it->second;
}

int ParagraphStyles::outlineLevel(pugi::xml_node p) const
{
    if (const pugi::xml_node outline = p.child("w:pPr").child("w:outlineLvl"))
        return outline.attribute("w:val").as_int();
    return styleOf(p).level;
}

} // namespace office
