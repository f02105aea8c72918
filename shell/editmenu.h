#pragma once
// The menu "编辑(&E)": it moves text through the program's own clipboard `clipboardstr`, never through the
// system's, serving the editor or the side panel as the focus flags say; it shows or hides the borehole list and
// the symbol palette. Undo and redo are offered and do nothing, as users of the program know them.

class CommandRegistry;
class MainWindow;

class EditMenu {
public:
    EditMenu(MainWindow& window, CommandRegistry& commands);

private:
    void mnueditcopy_Click();
    void mnueditcut_Click();
    void mnueditdelete_Click();
    void mnueditpaste_Click();
    void mnueditlist_Click();
    // The symbol palette's item: shows or closes the palette.
    void fhsl_Click();

    MainWindow& w;
};
