#include "shell/mainwindow.h"

#include "labstats/labtablecommand.h"
#include "labstats/layertablecommand.h"

#include <QAction>

void MainWindow::wireLabTables()
{
    const struct {
        const char* name;
        QString (MainWindow::*handler)();
    } commands[] = {
        {"wllxh", &MainWindow::wllxh_Click},
        {"wllxv", &MainWindow::wllxv_Click},
        {"mnujyztj", &MainWindow::wllxv_Click},
        {"ytctjb", &MainWindow::ytctjb_Click},
        {"mnureportjs", &MainWindow::mnureportjs_Click},
    };
    menuItem(QStringLiteral("mnuwllxtj"))->setEnabled(true);
    for (const auto& command : commands) {
        QAction* item = menuItem(QString::fromLatin1(command.name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, handler = command.handler] { (this->*handler)(); });
    }
}

QString MainWindow::wllxh_Click()
{
    return labstats::makelabindextable(workspace, labstats::LabTableLayout::Landscape, this);
}

QString MainWindow::wllxv_Click()
{
    return labstats::makelabindextable(workspace, labstats::LabTableLayout::Portrait, this);
}

QString MainWindow::ytctjb_Click()
{
    return labstats::makelayerfeaturetable(workspace);
}

QString MainWindow::mnureportjs_Click()
{
    return labstats::makeworkloadtable(workspace);
}
