// The commands that hand work to the CAD program: File > 图件预览 and 打印输出 (the drawing command), and the
// one-shot timers that complete them and the system data menu's hatch-pattern preview and edit.
#include "shell/mainwindow.h"
#include "shell/filemenu.h"

#include "cad/cadcommands.h"
#include "project/saving.h"

#include <QAction>

void MainWindow::wireDrawingCommands()
{
    connect(&Timer5, &QTimer::timeout, this, [this] { editingCore.runprocedure(cad::Timer5_Timer); });
    connect(&Timer9, &QTimer::timeout, this, [this] { editingCore.runprocedure(cad::Timer9_Timer); });
    connect(&Timer10, &QTimer::timeout, this, [this] { editingCore.runprocedure(cad::Timer10_Timer); });
}

void FileMenu::munfilepreview_Click()
{
    c.core.runprocedure([this](Workspace& ws) { cad::startautocad(ws, [this] { return c.core.saveproject(); }); });
}

void FileMenu::nmufileprint_Click()
{
    // Printing happens in the CAD program: the print item hands it the same command.
    munfilepreview_Click();
}
