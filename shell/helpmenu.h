#pragma once
// The menu "帮助(&H)". The operation guide puts the guide into the side panel and shows its headings in the guide
// window `Form4`; closing that window (`Form4_Unload`) gives the panel its phrases back. The introduction shows
// pictures 1 to 6 in `Image1` in the place of the side panel, with `Command1` forward, `Command2` back and
// `Command3` exit; the picture shown is `picindex`. The about window is modal.

class CommandRegistry;
class MainWindow;

class HelpMenu {
public:
    HelpMenu(MainWindow& window, CommandRegistry& commands);

private:
    void mnuhelpguarde_Click();
    void mnuhelpjj_Click();
    void mnuhelpto_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form4_Unload();
    void showslide(int picture);

    MainWindow& w;
};
