#pragma once
// The menu "输入选项(&O)": the parts (the overview, the sections, a new borehole, a copy of the open borehole) and
// the fields of the open borehole. The commands stand beside the code they drive: the part items in
// shell/fieldselector.cpp, the field items in shell/fieldnavigation.cpp, the new borehole and the copy in
// shell/boreholecommands.cpp. Whether an item applies is the editing core's open part; besides its command context
// the menu sees the part selector's choice and the field jump.

#include "shell/commandcontext.h"

#include <functional>

class CommandRegistry;

class InputMenu {
public:
    struct Window {
        // Chooses part `index` in the part selector as the user does: the switch runs before it returns.
        std::function<void(int index)> choosepart;
        // The field jump to the field the surface shows, as a pick from the field selector's list runs it.
        std::function<void()> fieldjump;
    };

    InputMenu(const CommandContext& context, Window window, CommandRegistry& commands);

private:
    // The overview and the sections, opened unless they are open already.
    void mnuoptiongk_Click();
    void mnuoptionppt_Click();
    void openpart(int index);
    // "输入新孔(&N)" opens a fresh new-borehole entry, settling what was typed in the open one; "整孔复制(&C)" copies
    // the open borehole under a number still to be typed over its own.
    void mnuoptionnewzk_Click();
    void mnuoptioncopy_Click();
    // Each single-field item shows its field, then the caret goes to the field's first value line in the open
    // borehole; none does anything while the overview or the sections are open.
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
    void jumptofield(const char* item);
    // The continuous penetration series: its start depth first while that is empty, else its readings.
    void lsdt_Click();
    // True while a borehole's fields are in the editor (a registered borehole or the new-borehole entry).
    bool boreholefieldsopen() const;

    CommandContext c;
    Window w;
};
