#pragma once
// The menu "输入选项(&O)": the parts (the overview, the sections, a new borehole, a copy of the open borehole) and
// the fields of the open borehole. The commands stand beside the code they drive: the part items in
// shell/fieldselector.cpp, the field items in shell/fieldnavigation.cpp, the new borehole and the copy in
// shell/boreholecommands.cpp.

class CommandRegistry;
class MainWindow;

class InputMenu {
public:
    InputMenu(MainWindow& window, CommandRegistry& commands);

private:
    // The overview and the sections, opened unless the field selector shows their names already.
    void mnuoptiongk_Click();
    void mnuoptionppt_Click();
    // "输入新孔(&N)" opens a fresh new-borehole entry, settling what was typed in the open one; "整孔复制(&C)" copies
    // the open borehole under a number still to be typed over its own.
    void mnuoptionnewzk_Click();
    void mnuoptioncopy_Click();
    // Each single-field item sets the field selector to its field, then the caret goes to the field's first value
    // line in the open borehole; none does anything while the overview or the sections are shown.
    void mnuoptionzkgk_Click();
    void mnuoptionks_Click();
    void mnuoptionyxms_Click();
    void mnuoptionztmd_Click();
    void mnuoptionhsl_Click();
    void mnuoptionczl_Click();
    void mnuoptionmzl_Click();
    void mnuoptionfch_Click();
    void mnuoptioncyfh_Click();
    void mnuoptionyzy_Click();
    void mnuoptionldy_Click();
    void rock_Click();
    void mnuoptionbg_Click();
    void mnuoptionze_Click();
    // The continuous penetration series: its start depth first while that is empty, else its readings.
    void lsdt_Click();

    MainWindow& w;
};
