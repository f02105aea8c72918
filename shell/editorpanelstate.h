#pragma once

#include <QString>

// What the editor panel keeps for itself, which nothing below the window reads.
struct EditorPanelState {
    bool RICHTEXTBOX5protect = false;  // the side panel refuses the user's edits
    bool RICHTEXTBOX5copy = false;     // a selection in the side panel is what Copy, Cut and Delete take
    bool RICHTEXTBOX5gotfocus = false; // the side panel has the focus: Paste goes there
    bool richtextbox1gotfocus = false; // the editor has the focus: the Edit menu serves it
    int picindex = 0;                  // the slide the operation guide shows
    QString clipboardstr;              // the Edit menu's own clipboard
};
