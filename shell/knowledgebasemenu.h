#pragma once
// The menu "勘察方案(&E)": Pellidesk, the knowledge-base window, on its catalogue or its index tab; and the word
// processor for editing, regenerating and printing the scheme. It sees no more of the window than its command
// context.

#include "shell/commandcontext.h"

class CommandRegistry;

class KnowledgeBaseMenu {
public:
    KnowledgeBaseMenu(const CommandContext& context, CommandRegistry& commands);

private:
    // 勘察方案 > Pellidesk > 目录… and 索引…: the knowledge-base window, modeless and without an owner.
    void kcfaml_Click();
    void kcfasy_Click();

    CommandContext c;
};
