#pragma once
// The main window's two toolbars as data: every button with the picture it shows, its tooltip, whether it is
// offered, and the menu item whose command it runs. The window builds its toolbars from these tables, and the tests
// hold the tables against what users know of the buttons.

#include <vector>

enum class Toolbar { Main = 1, Entry = 2 };

struct ToolbarButton {
    Toolbar toolbar;
    int index;                // from 1, in toolbar order
    int picture;              // the toolbar's picture of that number; 0 for a blank button
    const char16_t* tooltip;  // nullptr for none
    bool enabled;
    const char* command;      // the menu item whose command the button runs; nullptr for a button that runs none
};

// `Toolbar1` and `Toolbar2`, 31 buttons each.
const std::vector<ToolbarButton>& toolbarTable(Toolbar toolbar);

// The button of that index, nullptr for an index the toolbar does not have.
const ToolbarButton* toolbarButton(Toolbar toolbar, int index);

// True for a button that stands for its menu item: offered exactly while the item is, and choosing it chooses the
// item. Every other button runs its item's command straight.
bool runsAsMenuItem(const ToolbarButton& button);

// The pictures of each toolbar that some button shows (the palette button of the entry toolbar shows two).
std::vector<int> toolbarPictures(Toolbar toolbar);

// The palette button of the entry toolbar and its two pictures.
inline constexpr int paletteButtonIndex = 31;
inline constexpr int palettePictureHidden = 29;
inline constexpr int palettePictureShown = 30;
