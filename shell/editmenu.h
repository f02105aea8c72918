#pragma once
// The menu "编辑(&E)": it moves text through the program's own clipboard `clipboardstr`, never through the
// system's, serving the editor or the side panel as the focus flags say; it shows or hides the borehole list and
// the symbol palette. Undo and redo are offered and do nothing, as users of the program know them. Besides its
// command context the menu sees the editor-panel flags, the borehole list and the symbol palette's switch.

#include "shell/commandcontext.h"

#include <functional>

class CommandRegistry;
class QListWidget;
struct EditorPanelState;

class EditMenu {
public:
    struct Window {
        // The focus and selection flags and the program's clipboard.
        EditorPanelState& editorpanel;
        QListWidget& boreholeList;
        // Shows (true) or hides the symbol palette as its item's mark says, keeping the setting and the palette
        // button's picture with it; the main window stays the active one.
        std::function<void(bool shown)> switchsymbolpalette;
    };

    EditMenu(const CommandContext& context, Window window, CommandRegistry& commands);

private:
    void mnueditcopy_Click();
    void mnueditcut_Click();
    void mnueditdelete_Click();
    void mnueditpaste_Click();
    void mnueditlist_Click();
    // The symbol palette's item: shows or closes the palette.
    void fhsl_Click();

    CommandContext c;
    Window w;
};
