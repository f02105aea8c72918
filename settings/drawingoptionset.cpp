/*
 * A single table ties each drawing option of DrawingOptionSet, through a pointer to member, to a
 * menu item name and, for all but the palette flag, a dialog box name. A lookup by either name
 * finds the same entry, so the menu and the dialog write 1 or 0 to the same member. menuStates
 * builds the menu from the same table. The single-hole flag is greyed out, and put back on after
 * any change to it, while logsheet style 2, 4 or 6 is set.
 */
#include "settings/drawingoptionset.h"

namespace settings {

// The table is built once, on first use, and the entry pointers returned by the lookups point into
// it. menuStates lists its items in this same order.
const std::vector<FlagMirror>& flagMirrors()
{
    using D = DrawingOptionSet;
    // In the order of the settings file.
    static const std::vector<FlagMirror> table = {
        {"mnuzztyzy", &D::optlogundisturbed, "Check3"},
        {"mnuzztldy", &D::optlogdisturbed, "Check4"},
        {"mnuzztbg", &D::optlogspt, "Check5"},
        {"mnuzztze", &D::optlogheavydpt, "Check6"},
        {"mnuzztsw", &D::optlogwaterlevel, "Check7"},
        {"mnuzztcyfh", &D::optloggenesis, "Check8"},
        {"pmtfch", &D::optsectionlayernumber, "Check12"},
        {"pmtcyfh", &D::optsectiongenesis, "Check13"},
        {"mnupmtdxx", &D::optsectionterrain, "Check15"},
        {"mnupmtfcx", &D::optsectionlayerlines, "Check16"},
        {"mnupmtswx", &D::optsectionwaterline, "Check17"},
        {"mnupmtyzy", &D::optsectionundisturbed, "Check18"},
        {"mnupmtldy", &D::optsectiondisturbed, "Check19"},
        {"mnupmtbg", &D::optsectionspt, "Check20"},
        {"mnupmtze", &D::optsectionheavydpt, "Check21"},
        {"mnupmttl", &D::optsectionlegend, "Check22"},
        {"mnuzztsingle", &D::optlogsinglehole, "Check10"},
        {"mnuautobg", &D::optautocorrectspt, "Check11"},
        {"mnuautoze", &D::optautocorrectheavydpt, "Check23"},
        {"pmlx", &D::optsectioncurves, "Check14"},
        {"ppa4", &D::optplana4, "Check1"},
        {"ppbz", &D::optplancoordinates, "Check2"},
        {"mnuzztfch", &D::optloglayernumber, "Check9"},
        {"fhsl", &D::optsymbolpalette, nullptr},
        {"mnuautoswze", &D::optheavydptwatercorrection, "Check28"},
    };
    return table;
}

// A linear scan where the first match wins; an unknown name gives nullptr, which setFlag turns
// into false.
const FlagMirror* mirrorOfMenuItem(QStringView menuItem)
{
    for (const FlagMirror& mirror : flagMirrors())
        if (menuItem == QLatin1String(mirror.menuItem))
            return &mirror;
    return nullptr;
}

// Entries without a box name are skipped before the comparison, so the palette flag cannot be
// found this way.
const FlagMirror* mirrorOfBox(QStringView box)
{
    for (const FlagMirror& mirror : flagMirrors())
        if (mirror.box && box == QLatin1String(mirror.box))
            return &mirror;
    return nullptr;
}

bool isSingleHoleStyle(int logsheetstyle)
{
    return logsheetstyle == 2 || logsheetstyle == 4 || logsheetstyle == 6;
}

void applySingleHoleRule(DrawingOptionSet& options)
{
    if (isSingleHoleStyle(options.logsheetstyle))
        options.optlogsinglehole = 1;
}

// Only the single-hole item can be disabled, and only under a style that forces it; every item's
// checked state reads its member through isOn.
std::vector<MenuItemState> menuStates(const DrawingOptionSet& options)
{
    std::vector<MenuItemState> states;
    states.reserve(flagMirrors().size());
    for (const FlagMirror& mirror : flagMirrors()) {
        const bool locked =
            mirror.flag == &DrawingOptionSet::optlogsinglehole && isSingleHoleStyle(options.logsheetstyle);
        states.push_back({mirror.menuItem, isOn(options.*mirror.flag), !locked});
    }
    return states;
}

namespace {

// An unknown name changes nothing and returns false. Example: clearing the single-hole box under
// style 4 writes 0, then applySingleHoleRule sets it back to 1.
bool setFlag(DrawingOptionSet& options, const FlagMirror* mirror, bool checked)
{
    if (!mirror)
        return false;
    options.*mirror->flag = checked ? 1 : 0;
    // A box of the combined dialog can still be cleared while the menu item is greyed out; the style decides.
    if (mirror->flag == &DrawingOptionSet::optlogsinglehole)
        applySingleHoleRule(options);
    return true;
}

} // namespace

bool setFlagFromMenu(DrawingOptionSet& options, QStringView menuItem, bool checked)
{
    return setFlag(options, mirrorOfMenuItem(menuItem), checked);
}

bool setFlagFromBox(DrawingOptionSet& options, QStringView box, bool checked)
{
    return setFlag(options, mirrorOfBox(box), checked);
}

int symbolPaletteButtonImage(const DrawingOptionSet& options)
{
    return isOn(options.optsymbolpalette) ? 30 : 29;
}

} // namespace settings
