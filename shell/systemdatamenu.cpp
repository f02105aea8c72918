#include "shell/systemdatamenu.h"

#include "cad/cadcommands.h"
#include "cad/hatchlibrarydialog.h"
#include "layerdata/bearingassignmentdialog.h"
#include "platform/dialogs.h"
#include "shell/commandregistry.h"
#include "project/editingcore.h"
#include "settings/settingsrecord.h"
#include "tables/parameterworkbooks.h"

#include <QAction>
#include <QPushButton>

#include <utility>

SystemDataMenu::SystemDataMenu(const CommandContext& context, Window window, CommandRegistry& commands)
    : c(context), w(std::move(window))
{
    commands.add("mnudatacur", [this] { mnudatacur_Click(); });
    commands.add("mnudatahwyl", [this] { mnudatahwyl_Click(); });
    commands.add("mnuhwdl", [this] { mnuhwdl_Click(); });
    commands.add("mnudatahwwc", [this] { mnudatahwwc_Click(); });
    commands.add("mnudatadel", [this] { mnudatadel_Click(); });
    commands.add("mnudatayxms", [this] { mnudatayxms_Click(); });
    QObject::connect(&w.deleteButton, &QPushButton::clicked, &c.window, [this] { Command7_Click(); });
    QObject::connect(&w.exitButton, &QPushButton::clicked, &c.window, [this] { Command8_Click(); });

    commands.add("yttcspz", [this] { return yttcspz_Click(); });
    c.menuItem(QStringLiteral("mnudataczl"))->setEnabled(true);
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
    c.menuItem(QStringLiteral("mnudatasys"))->setEnabled(false);
}

void SystemDataMenu::mnudatacur_Click()
{
    // A fresh data root works with the library the program ships, which has no name until it is saved under one.
    const QString name = c.settings.hatchlibraryname.trimmed();
    dialogs::message(QStringLiteral("当前岩土花纹：")
                     + (name.isEmpty() ? QStringLiteral("程序自带的岩土花纹（未命名）") : c.settings.hatchlibraryname));
}

cad::HatchLibraryDialog& SystemDataMenu::hatchLibraryDialog()
{
    if (!w.hatchLibrary)
        w.hatchLibrary = new cad::HatchLibraryDialog(c.settings, c.core.projectFile());
    return *w.hatchLibrary;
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
    cad::mnudatahwyl_Click(c.cadcontext());
}

void SystemDataMenu::mnudatayxms_Click()
{
    cad::mnudatayxms_Click(c.cadcontext());
}

bool SystemDataMenu::yttcspz_Click()
{
    return layerdata::openbearingparamassignment(c.core.projectsource(), &c.settings, &c.window);
}

bool SystemDataMenu::openparameterworkbook(const QString& fileName)
{
    QString error;
    bool opened = false;
    {
        dialogs::WaitCursor wait;
        opened = tables::openparameterworkbook(fileName, c.settings.exceldir, &error);
    }
    if (!opened)
        dialogs::message(error);
    return opened;
}

bool SystemDataMenu::startspreadsheet()
{
    QString error;
    if (tables::startspreadsheetprogram(c.settings.exceldir, &error))
        return true;
    dialogs::message(error);
    return false;
}
