#pragma once
// The menu "文件(&F)": a new project of either kind, open, save, save as, the merge window, the drawing command of
// preview and print, the system configuration and the end of the program; the recent projects at its bottom are
// the window's own items. The commands stand beside the code they drive: new and exit in shell/newproject.cpp,
// the drawing command in shell/drawingcommands.cpp, the rest in shell/filecommands.cpp. The menu sees no more of
// the window than its command context and the window's questions before a project is given up.

#include "shell/commandcontext.h"

#include <QString>

#include <functional>

class CommandRegistry;

class FileMenu {
public:
    struct Window {
        // Asks `question` when the project has changed and saves on Yes: true when the command may go on.
        std::function<bool(const QString& question)> savechangesfirst;
        // A new project of that kind once the changes are settled: true when it is open.
        std::function<bool(const QString& kind)> newproject;
        // The end of the program, asking first when the project has changed.
        std::function<void()> exitproject;
    };

    FileMenu(const CommandContext& context, Window window, CommandRegistry& commands);

private:
    void mnufilenew_Click();
    void mnufiledtgc_Click();
    void mnufileopen_Click();
    void mnufilesave_Click();
    void mnufilesaveas_Click();
    // 工程合并…: the merge window, modeless; a window already open is brought forward.
    void gcmerge_Click();
    // 图件预览 and 打印输出: printing happens in the CAD program, so both hand it the same drawing command.
    void munfilepreview_Click();
    void nmufileprint_Click();
    // 系统配置…: the system configuration `Form10`.
    void mnufilepz_Click();
    void mnufileexit_Click();

    CommandContext c;
    Window w;
};
