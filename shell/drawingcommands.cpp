// The commands that hand work to the CAD program: File > 图件预览 and 打印输出 (the drawing command), and the
// one-shot timers that complete them and the system data menu's hatch-pattern preview and edit.
#include "shell/mainwindow.h"
#include "shell/filemenu.h"

#include "cad/cadcommands.h"
#include "project/saving.h"

#include <QAction>

void MainWindow::wireDrawingCommands()
{
    connect(&Timer5, &QTimer::timeout, this, [this] { cad::Timer5_Timer(workspace); });
    connect(&Timer9, &QTimer::timeout, this, [this] { cad::Timer9_Timer(workspace); });
    connect(&Timer10, &QTimer::timeout, this, [this] { cad::Timer10_Timer(workspace); });
}

void FileMenu::munfilepreview_Click()
{
    cad::startautocad(w.workspace, [this] { return w.editingCore.saveproject(); });
}

void FileMenu::nmufileprint_Click()
{
    // Printing happens in the CAD program: the print item hands it the same command.
    cad::startautocad(w.workspace, [this] { return w.editingCore.saveproject(); });
}
