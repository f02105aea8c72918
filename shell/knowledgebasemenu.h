#pragma once
// The menu "勘察方案(&E)": Pellidesk, the knowledge-base window, on its catalogue or its index tab; and the word
// processor for editing, regenerating and printing the scheme.

class CommandRegistry;
class MainWindow;

class KnowledgeBaseMenu {
public:
    KnowledgeBaseMenu(MainWindow& window, CommandRegistry& commands);

private:
    // 勘察方案 > Pellidesk > 目录… and 索引…: the knowledge-base window, modeless and without an owner.
    void kcfaml_Click();
    void kcfasy_Click();

    MainWindow& w;
};
