// The commands that hand work to the CAD program: File > 图件预览 and 打印输出 (the drawing command), and the
// one-shot timers that complete them and the system data menu's hatch-pattern preview and edit.
#include "shell/mainwindow.h"
#include "shell/filemenu.h"

#include "cad/cadcommands.h"
#include "project/saving.h"

#include <QAction>

cad::CadContext MainWindow::cadcontext()
{
    return {settings, *editorSurface, ReturnValue};
}

void MainWindow::wireDrawingCommands()
{
    connect(&Timer5, &QTimer::timeout, this, [this] { cad::Timer5_Timer(cadcontext()); });
    connect(&Timer9, &QTimer::timeout, this, [this] { cad::Timer9_Timer(cadcontext()); });
    connect(&Timer10, &QTimer::timeout, this, [this] { cad::Timer10_Timer(cadcontext()); });
}

void FileMenu::munfilepreview_Click()
{
    cad::startautocad(c.cadcontext(), c.core.projectFile(), [this] { return c.core.saveproject(); });
}

void FileMenu::nmufileprint_Click()
{
    // Printing happens in the CAD program: the print item hands it the same command.
    munfilepreview_Click();
}
