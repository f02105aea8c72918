// The commands that hand work to the CAD program: File > 图件预览 and 打印输出 (the drawing command), and the
// one-shot timers that complete them and the system data menu's hatch-pattern preview and edit.
#include "shell/mainwindow.h"

#include "cad/cadcommands.h"
#include "project/saving.h"

#include <QAction>

void MainWindow::wireDrawingCommands()
{
    const struct {
        const char* name;
        void (MainWindow::*handler)();
    } commands[] = {
        {"munfilepreview", &MainWindow::munfilepreview_Click},
        {"nmufileprint", &MainWindow::nmufileprint_Click},
    };
    for (const auto& command : commands) {
        QAction* item = menuItem(QString::fromLatin1(command.name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, command.handler);
    }
    connect(&Timer5, &QTimer::timeout, this, [this] { cad::Timer5_Timer(workspace); });
    connect(&Timer9, &QTimer::timeout, this, [this] { cad::Timer9_Timer(workspace); });
    connect(&Timer10, &QTimer::timeout, this, [this] { cad::Timer10_Timer(workspace); });
}

void MainWindow::munfilepreview_Click()
{
    cad::startautocad(workspace, [this] { return ::saveproject(workspace); });
}

void MainWindow::nmufileprint_Click()
{
    // Printing happens in the CAD program: the print item hands it the same command.
    cad::startautocad(workspace, [this] { return ::saveproject(workspace); });
}
