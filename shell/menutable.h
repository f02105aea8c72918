#pragma once
// The main window's menu bar as data: every item under the name the rest of the program calls it by, with its
// caption, shortcut and check mark, in menu order. The window builds its menus from this table, and the tests
// hold the table against the captions users know.

#include <QString>
#include <vector>

struct MenuEntry {
    const char* name;      // the item's name; "-" is a separator
    const char* parent;    // the menu or submenu it stands in; nullptr for a menu of the bar
    const char16_t* caption;
    const char* shortcut;  // in QKeySequence's portable form, "" for none
    bool checkable;
};

const std::vector<MenuEntry>& mainMenuTable();
