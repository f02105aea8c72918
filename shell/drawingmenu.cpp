/*
 * Registers the drawing-format commands in a CommandRegistry and runs them against the command
 * context's settings, options and project file. Each switch item copies its check mark into an
 * option flag, then refreshes the window's mirror of the options, then sets the matching box of
 * the combined options dialog when the switch has one. Style dialogs are built on the stack and
 * run modally. The combined options dialog lives in the window's slot: it is created on first need
 * and released when `tjzhxx` closes it.
 */
#include "shell/drawingmenu.h"

#include "cad/drawingoptionsdialog.h"
#include "cad/sheetstyledialog.h"
#include "cad/styleoptionsdialog.h"
#include "shell/commandregistry.h"
#include "project/editingcore.h"
#include "settings/settingsrecord.h"

#include <QAction>

#include <utility>

DrawingMenu::DrawingMenu(const CommandContext& context, Window window, CommandRegistry& commands)
    : c(context), w(std::move(window))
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
    QAction* a = c.menuItem(name);
    settings::setFlagFromMenu(c.settings.options, name, a->isChecked());
    w.mirrorDrawingOptions();
    // The switch's box of the combined options follows, the dialog created hidden when it is absent.
    if (const settings::FlagMirror* mirror = settings::mirrorOfMenuItem(name); mirror && mirror->box)
        drawingOptionsDialog().setBox(mirror->box, settings::isOn(c.settings.options.*mirror->flag));
}

void DrawingMenu::mnupmtstyle_Click()
{
    cad::SheetStyleDialog Form5(cad::SheetStyleDialog::Kind::Section, c.settings, c.core.projectFile());
    Form5.exec();
}

void DrawingMenu::zztstyle_Click()
{
    // Only the borehole-log style gets the mirror callback, so the menus' marks follow changes
    // made in that dialog.
    cad::SheetStyleDialog Form6(cad::SheetStyleDialog::Kind::Log, c.settings, c.core.projectFile(),
                                [this] { w.mirrorDrawingOptions(); });
    Form6.exec();
}

void DrawingMenu::mnupmtstylesption_Click()
{
    cad::StyleOptionsDialog Form7(cad::StyleOptionsDialog::Kind::SectionTitle, c.settings.options);
    Form7.exec();
}

void DrawingMenu::mnupmtfchstyle_Click()
{
    cad::StyleOptionsDialog Form8(cad::StyleOptionsDialog::Kind::LayerNumber, c.settings.options);
    Form8.exec();
}

cad::DrawingOptionsDialog& DrawingMenu::drawingOptionsDialog()
{
    // Created lazily; later calls return the same dialog, so boxes set while it is hidden are
    // still there when `tjzhxx` shows it.
    if (!w.optionsDialog)
        w.optionsDialog =
            std::make_unique<cad::DrawingOptionsDialog>(c.settings.options, [this] { w.mirrorDrawingOptions(); });
    return *w.optionsDialog;
}

void DrawingMenu::tjzhxx_Click()
{
    drawingOptionsDialog().exec();
    // Destroyed after it closes, so the next switch or `tjzhxx` builds a fresh dialog from the
    // current options.
    w.optionsDialog.reset();
}
