#pragma once
// The drawing options: 25 on/off flags and 4 style numbers, kept as 16-bit integers because that is how the
// settings file and the CAD program's start-up LISP read them (1 = on, 0 = off; any other integer the file holds
// is kept as it is and counts as off). The options know nothing of windows: the main window mirrors them in its
// menus from `menuStates` and feeds a toggled item back through `setFlagFromMenu`.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace settings {

struct DrawingOptionSet {
    // Borehole log.
    std::int16_t optlogundisturbed = 1;
    std::int16_t optlogdisturbed = 1;
    std::int16_t optlogspt = 1;
    std::int16_t optlogheavydpt = 1;
    std::int16_t optlogwaterlevel = 1;
    std::int16_t optloggenesis = 1;
    std::int16_t optloglayernumber = 1;
    std::int16_t optlogsinglehole = 0; // one borehole per log sheet
    std::int16_t logsheetstyle = 1;    // 1..6; 2, 4 and 6 are the single-hole styles

    // Section.
    std::int16_t optsectionlayernumber = 1;
    std::int16_t optsectiongenesis = 1;
    std::int16_t sectiontitlestyle = 1; // 1..7
    std::int16_t layerlabelstyle = 1;   // 1..6
    std::int16_t optsectionterrain = 1;
    std::int16_t optsectionlayerlines = 1;
    std::int16_t optsectionwaterline = 1;
    std::int16_t optsectionundisturbed = 1;
    std::int16_t optsectiondisturbed = 1;
    std::int16_t optsectionspt = 1;
    std::int16_t optsectionheavydpt = 1;
    std::int16_t optsectionlegend = 1;
    std::int16_t sectionsheetstyle = 1; // 1..6
    std::int16_t optsectioncurves = 1;  // 1 = curves, 0 = straight segments

    // Location plan.
    std::int16_t optplana4 = 1; // 1 = A4, 0 = A3
    std::int16_t optplancoordinates = 1;

    // Automatic corrections of blow counts.
    std::int16_t optautocorrectspt = 1;
    std::int16_t optautocorrectheavydpt = 1;
    std::int16_t optheavydptwatercorrection = 1;

    // The symbol palette window is shown.
    std::int16_t optsymbolpalette = 1;

    bool operator==(const DrawingOptionSet&) const = default;
};

using DrawingFlag = std::int16_t DrawingOptionSet::*;

// A flag with the menu item whose check mark mirrors it and, for the 24 drawing switches, the box of the combined
// drawing options dialog bound to it (nullptr for the symbol palette, which has no box).
struct FlagMirror {
    const char* menuItem;
    DrawingFlag flag;
    const char* box;
};

// The 25 mirrored flags: the 24 switches of the format and automatic-function menus, then `fhsl`.
const std::vector<FlagMirror>& flagMirrors();

// The mirror of a menu item or of a dialog box; nullptr when the name mirrors no flag.
const FlagMirror* mirrorOfMenuItem(QStringView menuItem);
const FlagMirror* mirrorOfBox(QStringView box);

// Only the value 1 shows a check mark; any other value the settings file held clears it.
inline bool isOn(std::int16_t flag) { return flag == 1; }

// Log sheet styles 2, 4 and 6 put one borehole on each sheet, so single-hole output cannot be turned off.
bool isSingleHoleStyle(int logsheetstyle);

// Turns single-hole output on under a single-hole style; under any other style the flag is left as it is.
void applySingleHoleRule(DrawingOptionSet& options);

// How one menu item shows the options.
struct MenuItemState {
    const char* menuItem;
    bool checked;
    bool enabled;
};

// Every mirrored item's check mark and enabled state, in `flagMirrors` order: checked exactly when the flag is 1;
// all enabled except `mnuzztsingle` under a single-hole style.
std::vector<MenuItemState> menuStates(const DrawingOptionSet& options);

// Sets the flag a toggled menu item (or dialog box) mirrors: 1 when checked, 0 when not. Single-hole output stays
// on under a single-hole style whatever the item says, so a caller refreshes the item from `menuStates`
// afterwards. False, with nothing changed, when the name mirrors no flag.
bool setFlagFromMenu(DrawingOptionSet& options, QStringView menuItem, bool checked);
bool setFlagFromBox(DrawingOptionSet& options, QStringView box, bool checked);

// The image of the toolbar button that shows and hides the symbol palette: 30 while the palette is shown, else 29.
int symbolPaletteButtonImage(const DrawingOptionSet& options);

} // namespace settings
