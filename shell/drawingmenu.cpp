#include "shell/drawingmenu.h"

#include "cad/drawingoptionsdialog.h"
#include "cad/sheetstyledialog.h"
#include "cad/styleoptionsdialog.h"
#include "shell/commandregistry.h"
#include "shell/mainwindow.h"

#include <QAction>

DrawingMenu::DrawingMenu(MainWindow& window, CommandRegistry& commands)
    : w(window)
{
    // The symbol palette's switch is the Edit menu's own command.
    for (const settings::FlagMirror& mirror : settings::flagMirrors())
        if (QLatin1String(mirror.menuItem) != QLatin1String("fhsl"))
            commands.add(mirror.menuItem, [this, name = QString::fromLatin1(mirror.menuItem)] { onMenuSwitch(name); });
    commands.add("mnupmtstyle", [this] { mnupmtstyle_Click(); });
    commands.add("zztstyle", [this] { zztstyle_Click(); });
    commands.add("mnupmtstylesption", [this] { mnupmtstylesption_Click(); });
    commands.add("mnupmtfchstyle", [this] { mnupmtfchstyle_Click(); });
    commands.add("tjzhxx", [this] { tjzhxx_Click(); });
}

void DrawingMenu::onMenuSwitch(const QString& name)
{
    QAction* a = w.menuItem(name);
    settings::setFlagFromMenu(w.settings.options, name, a->isChecked());
    w.mirrorDrawingOptions();
    // The switch's box of the combined options follows, the dialog created hidden when it is absent.
    if (const settings::FlagMirror* mirror = settings::mirrorOfMenuItem(name); mirror && mirror->box)
        drawingOptionsDialog().setBox(mirror->box, settings::isOn(w.settings.options.*mirror->flag));
}

void DrawingMenu::mnupmtstyle_Click()
{
    cad::SheetStyleDialog Form5(cad::SheetStyleDialog::Kind::Section, w.settings, w.projectPath);
    Form5.exec();
}

void DrawingMenu::zztstyle_Click()
{
    cad::SheetStyleDialog Form6(cad::SheetStyleDialog::Kind::Log, w.settings, w.projectPath,
                                [this] { w.mirrorDrawingOptions(); });
    Form6.exec();
}

void DrawingMenu::mnupmtstylesption_Click()
{
    cad::StyleOptionsDialog Form7(cad::StyleOptionsDialog::Kind::SectionTitle, w.settings.options);
    Form7.exec();
}

void DrawingMenu::mnupmtfchstyle_Click()
{
    cad::StyleOptionsDialog Form8(cad::StyleOptionsDialog::Kind::LayerNumber, w.settings.options);
    Form8.exec();
}

cad::DrawingOptionsDialog& DrawingMenu::drawingOptionsDialog()
{
    if (!w.Form12)
        w.Form12 =
            std::make_unique<cad::DrawingOptionsDialog>(w.settings.options, [this] { w.mirrorDrawingOptions(); });
    return *w.Form12;
}

void DrawingMenu::tjzhxx_Click()
{
    drawingOptionsDialog().exec();
    w.Form12.reset();
}
