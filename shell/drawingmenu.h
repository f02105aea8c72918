#pragma once
// The menu "图件格式(&z)": the switches of the drawing options (those of the automatic-function menu too), each
// setting its flag as its check mark turns over; and the dialogs of the sheet styles, the section title and
// layer-number styles and the combined drawing options. Each dialog is shown modally without an owner.

#include <QString>

class CommandRegistry;
class MainWindow;
namespace cad {
class DrawingOptionsDialog;
}

class DrawingMenu {
public:
    DrawingMenu(MainWindow& window, CommandRegistry& commands);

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
    // The combined drawing options: absent until a switch sets one of its boxes (it is then created hidden) or
    // `tjzhxx` opens it; closing it ends it.
    cad::DrawingOptionsDialog& drawingOptionsDialog();

    MainWindow& w;
};
