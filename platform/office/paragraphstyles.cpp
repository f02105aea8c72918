#include "platform/office/paragraphstyles.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace office {

namespace {

// An on/off property: present means on, unless its value says off.
bool isOn(pugi::xml_node property)
{
    const char* value = property.attribute("w:val").value();
    return std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0 && std::strcmp(value, "off") != 0;
}

} // namespace

ParagraphStyles::ParagraphStyles(pugi::xml_node styles)
{
    const pugi::xml_node defaults = styles.child("w:docDefaults").child("w:pPrDefault").child("w:pPr");
    if (const pugi::xml_node keep = defaults.child("w:keepNext"))
        m_defaults.keepNext = isOn(keep);
    std::map<std::string_view, pugi::xml_node, std::less<>> byId;
    for (pugi::xml_node s : styles.children("w:style"))
        byId.emplace(s.attribute("w:styleId").value(), s);
    // Each style's chain is followed once, not for every paragraph that uses it; a chain that loops or runs longer
    // than any template's ends at the defaults.
    for (const auto& [id, style] : byId) {
        std::optional<int> level;
        std::optional<bool> keepNext;
        pugi::xml_node s = style;
        for (int guard = 0; guard < 20 && s && !(level && keepNext); ++guard) {
            const pugi::xml_node ppr = s.child("w:pPr");
            if (const pugi::xml_node lvl = ppr.child("w:outlineLvl"); lvl && !level)
                level = lvl.attribute("w:val").as_int();
            if (const pugi::xml_node keep = ppr.child("w:keepNext"); keep && !keepNext)
                keepNext = isOn(keep);
            const auto base = byId.find(std::string_view(s.child("w:basedOn").attribute("w:val").value()));
            s = base == byId.end() ? pugi::xml_node() : base->second;
        }
        m_styles.emplace(std::string(id), Style{level.value_or(m_defaults.level), keepNext.value_or(m_defaults.keepNext)});
    }
}

const ParagraphStyles::Style& ParagraphStyles::styleOf(pugi::xml_node p) const
{
    const auto it = m_styles.find(std::string_view(p.child("w:pPr").child("w:pStyle").attribute("w:val").value()));
    return it == m_styles.end() ? m_defaults : it->second;
}

int ParagraphStyles::outlineLevel(pugi::xml_node p) const
{
    if (const pugi::xml_node outline = p.child("w:pPr").child("w:outlineLvl"))
        return outline.attribute("w:val").as_int();
    return styleOf(p).level;
}

bool ParagraphStyles::keepsWithNext(pugi::xml_node p) const
{
    if (const pugi::xml_node keep = p.child("w:pPr").child("w:keepNext"))
        return isOn(keep);
    return styleOf(p).keepNext;
}

} // namespace office
