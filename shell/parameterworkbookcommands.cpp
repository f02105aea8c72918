#include "shell/mainwindow.h"

#include "platform/dialogs.h"
#include "layerdata/bearingassignmentdialog.h"
#include "tables/parameterworkbooks.h"

#include <QAction>

void MainWindow::wireParameterWorkbooks()
{
    menuItem(QStringLiteral("mnudataczl"))->setEnabled(true);
    for (const tables::ParameterWorkbook& workbook : tables::parameterWorkbooks()) {
        QAction* item = menuItem(QString::fromLatin1(workbook.item));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this,
                [this, file = QString::fromUtf16(workbook.file)] { openparameterworkbook(file); });
    }
    for (const char* name : {"mnudatazj", "mnudatadj"}) {
        QAction* item = menuItem(QString::fromLatin1(name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { startspreadsheet(); });
    }
    QAction* assignment = menuItem(QStringLiteral("yttcspz"));
    assignment->setEnabled(true);
    connect(assignment, &QAction::triggered, this, [this] { yttcspz_Click(); });
}

bool MainWindow::yttcspz_Click()
{
    return layerdata::openbearingparamassignment(workspace, this);
}

bool MainWindow::openparameterworkbook(const QString& fileName)
{
    QString error;
    bool opened = false;
    {
        dialogs::WaitCursor wait;
        opened = tables::openparameterworkbook(fileName, settings.exceldir, &error);
    }
    if (!opened)
        dialogs::message(error);
    return opened;
}

bool MainWindow::startspreadsheet()
{
    QString error;
    if (tables::startspreadsheetprogram(settings.exceldir, &error))
        return true;
    dialogs::message(error);
    return false;
}
