#include "shell/systemdatamenu.h"

#include "cad/cadcommands.h"
#include "cad/hatchlibrarydialog.h"
#include "layerdata/bearingassignmentdialog.h"
#include "platform/dialogs.h"
#include "shell/commandregistry.h"
#include "shell/mainwindow.h"
#include "tables/parameterworkbooks.h"

#include <QAction>
#include <QPushButton>

SystemDataMenu::SystemDataMenu(MainWindow& window, CommandRegistry& commands)
    : w(window)
{
    commands.add("mnudatacur", [this] { mnudatacur_Click(); });
    commands.add("mnudatahwyl", [this] { mnudatahwyl_Click(); });
    commands.add("mnuhwdl", [this] { mnuhwdl_Click(); });
    commands.add("mnudatahwwc", [this] { mnudatahwwc_Click(); });
    commands.add("mnudatadel", [this] { mnudatadel_Click(); });
    commands.add("mnudatayxms", [this] { mnudatayxms_Click(); });
    QObject::connect(w.Command7, &QPushButton::clicked, &w, [this] { Command7_Click(); });
    QObject::connect(w.Command8, &QPushButton::clicked, &w, [this] { Command8_Click(); });

    commands.add("yttcspz", [this] { return yttcspz_Click(); });
    w.menuItem(QStringLiteral("mnudataczl"))->setEnabled(true);
    for (const tables::ParameterWorkbook& workbook : tables::parameterWorkbooks())
        commands.add(workbook.item,
                     [this, file = QString::fromUtf16(workbook.file)] { return openparameterworkbook(file); });
    for (const char* name : {"mnudatazj", "mnudatadj"})
        commands.add(name, [this] { return startspreadsheet(); });

    commands.add("mnudataedit", [this] { mnudataedit_Click(); });
    commands.add("mnudataprotect", [this] { mnudataprotect_Click(); });
    commands.add("mnudatasave", [this] { mnudatasave_Click(); });
    commands.add("mnudatasys", [this] { mnudatasys_Click(); });
    commands.add("mnudatainput", [this] { mnudatainput_Click(); });
    commands.add("mnudatasaveas", [this] { mnudatasaveas_Click(); });
    commands.add("clearyxm", [this] { clearyxm_Click(); });
    commands.add("clearms", [this] { clearms_Click(); });
    commands.add("record", [this] { record_Click(); });
    // Reloading the system's phrases is offered once another phrase file has been loaded.
    w.menuItem(QStringLiteral("mnudatasys"))->setEnabled(false);
}

void SystemDataMenu::mnudatacur_Click()
{
    // A fresh data root works with the library the program ships, which has no name until it is saved under one.
    const QString name = w.settings.hatchlibraryname.trimmed();
    dialogs::message(QStringLiteral("当前岩土花纹：")
                     + (name.isEmpty() ? QStringLiteral("程序自带的岩土花纹（未命名）") : w.settings.hatchlibraryname));
}

cad::HatchLibraryDialog& SystemDataMenu::hatchLibraryDialog()
{
    if (!w.Form11)
        w.Form11 = new cad::HatchLibraryDialog(w.settings, w.projectPath);
    return *w.Form11;
}

void SystemDataMenu::mnuhwdl_Click()
{
    hatchLibraryDialog().openForLoading();
}

void SystemDataMenu::mnudatahwwc_Click()
{
    hatchLibraryDialog().openForSavingAs();
}

void SystemDataMenu::mnudatahwyl_Click()
{
    cad::mnudatahwyl_Click(w.workspace);
}

void SystemDataMenu::mnudatayxms_Click()
{
    cad::mnudatayxms_Click(w.workspace);
}

bool SystemDataMenu::yttcspz_Click()
{
    return layerdata::openbearingparamassignment(w.workspace, &w);
}

bool SystemDataMenu::openparameterworkbook(const QString& fileName)
{
    QString error;
    bool opened = false;
    {
        dialogs::WaitCursor wait;
        opened = tables::openparameterworkbook(fileName, w.settings.exceldir, &error);
    }
    if (!opened)
        dialogs::message(error);
    return opened;
}

bool SystemDataMenu::startspreadsheet()
{
    QString error;
    if (tables::startspreadsheetprogram(w.settings.exceldir, &error))
        return true;
    dialogs::message(error);
    return false;
}
