#pragma once
// The menu "修改(&M)": layers and continuous penetration readings inserted and deleted, the order of the boreholes
// and their deletion, and the sections inserted or all deleted. The editing itself is borehole entry's (entry/);
// here the part list is reordered or shortened.

class CommandRegistry;
class MainWindow;

class ModifyMenu {
public:
    ModifyMenu(MainWindow& window, CommandRegistry& commands);

private:
    void mnumodifydelete_Click();
    void mnumodifyinsert_Click();
    void insertdt_Click();
    void deldt_Click();
    void clearall_Click();
    void mnueditup_Click();
    void mnueditdown_Click();
    void muneditdel_Click();
    void mnuinsertpmt_Click();
    void delallpmt_Click();

    MainWindow& w;
};
