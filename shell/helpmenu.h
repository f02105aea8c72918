#pragma once
// The menu "帮助(&H)". The operation guide puts the guide into the side panel and shows its headings in the guide
// window `Form4`; closing that window (`Form4_Unload`) gives the panel its phrases back. The introduction shows
// pictures 1 to 6 in `Image1` in the place of the side panel, with `Command1` forward, `Command2` back and
// `Command3` exit; the picture shown is `picindex`. The about window is modal. Besides its command context the menu
// sees the controls of the side panel's area and the guide window.

#include "shell/commandcontext.h"

#include <QPointer>

class CommandRegistry;
class GuideWindow;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
struct EditorPanelState;
namespace entry {
struct PhrasePanelState;
}

class HelpMenu {
public:
    struct Window {
        // The side panel's flags and the slide shown, the phrases' load flag, the panel's view and its mode selector.
        EditorPanelState& editorpanel;
        entry::PhrasePanelState& phrasepanel;
        QWidget& panelView;
        QComboBox& panelMode;
        // The slideshow's picture and its buttons forward, back and exit.
        QLabel& picture;
        QPushButton& forward;
        QPushButton& back;
        QPushButton& exit;
        // What the slideshow covers besides the panel: the deletion panel and the sections' borehole picker.
        QListWidget& soilNames;
        QPushButton& deleteButton;
        QPushButton& deleteExitButton;
        QListWidget& boreholePicker;
        // The guide window, while it is open.
        QPointer<GuideWindow>& guide;
    };

    HelpMenu(const CommandContext& context, Window window, CommandRegistry& commands);

private:
    void mnuhelpguarde_Click();
    void mnuhelpjj_Click();
    void mnuhelpto_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form4_Unload();
    void showslide(int picture);

    CommandContext c;
    Window w;
};
