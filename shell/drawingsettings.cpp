// The drawing-format menu's dialogs: the sheet styles of the sections and of the borehole logs.
#include "shell/mainwindow.h"

#include "cad/sheetstyledialog.h"

#include <QAction>

void MainWindow::wireDrawingSettings()
{
    const struct {
        const char* name;
        void (MainWindow::*handler)();
    } commands[] = {
        {"mnupmtstyle", &MainWindow::mnupmtstyle_Click},
        {"zztstyle", &MainWindow::zztstyle_Click},
    };
    for (const auto& command : commands) {
        QAction* item = menuItem(QString::fromLatin1(command.name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, command.handler);
    }
}

void MainWindow::mnupmtstyle_Click()
{
    cad::SheetStyleDialog Form5(cad::SheetStyleDialog::Kind::Section, settings, projectPath);
    Form5.exec();
}

void MainWindow::zztstyle_Click()
{
    cad::SheetStyleDialog Form6(cad::SheetStyleDialog::Kind::Log, settings, projectPath,
                                [this] { mirrorDrawingOptions(); });
    Form6.exec();
}
