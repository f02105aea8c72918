#pragma once
// The menu "修改(&M)": layers and continuous penetration readings inserted and deleted, the order of the boreholes
// and their deletion, and the sections inserted or all deleted. Each is an operation of the editing core; the menu
// sees no more of the window than its command context.

#include "shell/commandcontext.h"

#include <optional>

class CommandRegistry;

class ModifyMenu {
public:
    ModifyMenu(const CommandContext& context, CommandRegistry& commands);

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

    // The open borehole while the borehole list shows it selected: the borehole moves act on nothing else.
    std::optional<int> listedOpenBorehole() const;

    CommandContext c;
};
