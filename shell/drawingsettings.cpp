// The drawing-format menu's dialogs: the sheet styles of the sections and of the borehole logs, the section title
// and layer-number styles, and the combined drawing options.
#include "shell/mainwindow.h"

#include "cad/drawingoptionsdialog.h"
#include "cad/hatchlibrarydialog.h"
#include "cad/sheetstyledialog.h"
#include "cad/styleoptionsdialog.h"
#include "cad/systemconfigdialog.h"

#include <QAction>

#include "platform/dialogs.h"

// Connects nine menu items to the window's own handlers, listed by item name in one table.
void MainWindow::wireDrawingSettings()
{
    // The table pairs each item name with a pointer to the MainWindow member that handles it.
    const struct {
        const char* name;
        void (MainWindow::*handler)();
    } commands[] = {
        {"mnupmtstyle", &MainWindow::mnupmtstyle_Click},
        {"zztstyle", &MainWindow::zztstyle_Click},
        {"mnupmtstylesption", &MainWindow::mnupmtstylesption_Click},
        {"mnupmtfchstyle", &MainWindow::mnupmtfchstyle_Click},
        {"tjzhxx", &MainWindow::tjzhxx_Click},
        {"mnufilepz", &MainWindow::mnufilepz_Click},
        {"mnudatacur", &MainWindow::mnudatacur_Click},
        {"mnuhwdl", &MainWindow::mnuhwdl_Click},
        {"mnudatahwwc", &MainWindow::mnudatahwwc_Click},
    };
    for (const auto& command : commands) {
        QAction* item = menuItem(QString::fromLatin1(command.name));
        // Each listed item is enabled here, so these commands are available from the moment they
        // are wired.
        item->setEnabled(true);
        // The handlers take no arguments; Qt accepts a slot with fewer parameters than
        // triggered(bool), so the checked state is dropped.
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
    // Only this dialog receives the mirror callback, so the menus' check marks follow changes to
    // the log sheet style.
    cad::SheetStyleDialog Form6(cad::SheetStyleDialog::Kind::Log, settings, projectPath,
                                [this] { mirrorDrawingOptions(); });
    Form6.exec();
}

void MainWindow::mnupmtstylesption_Click()
{
    cad::StyleOptionsDialog Form7(cad::StyleOptionsDialog::Kind::SectionTitle, settings.options);
    Form7.exec();
}

void MainWindow::mnupmtfchstyle_Click()
{
    cad::StyleOptionsDialog Form8(cad::StyleOptionsDialog::Kind::LayerNumber, settings.options);
    Form8.exec();
}

cad::DrawingOptionsDialog& MainWindow::drawingOptionsDialog()
{
    // Same lazy creation as in the drawing menu: one dialog is kept in `Form12` until `tjzhxx`
    // closes it.
    if (!Form12)
        Form12 = std::make_unique<cad::DrawingOptionsDialog>(settings.options, [this] { mirrorDrawingOptions(); });
    return *Form12;
}

void MainWindow::tjzhxx_Click()
{
    drawingOptionsDialog().exec();
    // Releasing it after exec means the next opening starts from the current options, not from the
    // last dialog's state.
    Form12.reset();
}

void MainWindow::mnufilepz_Click()
{
    cad::SystemConfigDialog Form10(settings, projectPath);
    Form10.exec();
}

void MainWindow::mnudatacur_Click()
{
    // A fresh data root works with the library the program ships, which has no name until it is saved under one.
    const QString name = settings.hatchlibraryname.trimmed();
    // Emptiness is tested on the trimmed name, but the name is shown untrimmed; a blank name shows
    // the built-in library's text.
    dialogs::message(QStringLiteral("当前岩土花纹：")
                     + (name.isEmpty() ? QStringLiteral("程序自带的岩土花纹（未命名）") : settings.hatchlibraryname));
}

cad::HatchLibraryDialog& MainWindow::hatchLibraryDialog()
{
    // `Form11` is created once and is never reset here, so loading and saving-as work on the same
    // dialog.
    if (!Form11)
        Form11 = new cad::HatchLibraryDialog(settings, projectPath);
    return *Form11;
}

void MainWindow::mnuhwdl_Click()
{
    // Opens the shared dialog to load a hatch library.
    hatchLibraryDialog().openForLoading();
}

void MainWindow::mnudatahwwc_Click()
{
    // Opens the same dialog to save the library under a new name.
    hatchLibraryDialog().openForSavingAs();
}
