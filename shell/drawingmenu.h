#pragma once
// The menu "图件格式(&z)": the switches of the drawing options (those of the automatic-function menu too), each
// setting its flag as its check mark turns over; and the dialogs of the sheet styles, the section title and
// layer-number styles and the combined drawing options. Each dialog is shown modally without an owner. Besides its
// command context the menu sees the window's mirror of the options and the combined options dialog.

#include "shell/commandcontext.h"

#include <QString>

#include <functional>
#include <memory>

class CommandRegistry;
namespace cad {
class DrawingOptionsDialog;
}

class DrawingMenu {
public:
    struct Window {
        // Shows the drawing options in the menus' check marks and enabled states.
        std::function<void()> mirrorDrawingOptions;
        // The combined drawing options: absent until a switch sets one of its boxes (it is then created hidden) or
        // `tjzhxx` opens it; closing it ends it.
        std::unique_ptr<cad::DrawingOptionsDialog>& optionsDialog;
    };

    DrawingMenu(const CommandContext& context, Window window, CommandRegistry& commands);

private:
    // A switch item: the item has already turned its mark over; the flag follows the mark.
    void onMenuSwitch(const QString& name);
    // The section sheet style `Form5` and the borehole-log sheet style `Form6`.
    void mnupmtstyle_Click();
    void zztstyle_Click();
    // The section title style `Form7`, the layer-number style `Form8` and the combined drawing options `Form12`.
    void mnupmtstylesption_Click();
    void mnupmtfchstyle_Click();
    void tjzhxx_Click();
    cad::DrawingOptionsDialog& drawingOptionsDialog();

    CommandContext c;
    Window w;
};
