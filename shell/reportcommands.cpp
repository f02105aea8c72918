#include "shell/mainwindow.h"

#include "report/penetrationtablecommand.h"
#include "report/reportcommand.h"

#include <QAction>

void MainWindow::wireReportCommands()
{
    menuItem(QStringLiteral("mnureportpreview"))->setEnabled(true);
    QAction* a4 = menuItem(QStringLiteral("A4REPORT"));
    QAction* a3 = menuItem(QStringLiteral("A3REPORT"));
    a4->setEnabled(true);
    a3->setEnabled(true);
    connect(a4, &QAction::triggered, this, [this] { A4REPORT_Click(); });
    connect(a3, &QAction::triggered, this, [this] { A3REPORT_Click(); });
    QAction* spt = menuItem(QStringLiteral("mnubgcgtj"));
    QAction* heavy = menuItem(QStringLiteral("mnucgtj"));
    spt->setEnabled(true);
    heavy->setEnabled(true);
    connect(spt, &QAction::triggered, this, [this] { mnubgcgtj_Click(); });
    connect(heavy, &QAction::triggered, this, [this] { mnucgtj_Click(); });
}

QString MainWindow::A4REPORT_Click()
{
    return report::makereport(workspace, report::ReportPaper::A4);
}

QString MainWindow::A3REPORT_Click()
{
    return report::makereport(workspace, report::ReportPaper::A3);
}

QString MainWindow::mnubgcgtj_Click()
{
    return report::makepenetrationtable(workspace, report::Penetration::Spt);
}

QString MainWindow::mnucgtj_Click()
{
    return report::makepenetrationtable(workspace, report::Penetration::HeavyDpt);
}
