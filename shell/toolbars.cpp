// The main toolbar `Toolbar1` and the data-entry toolbar `Toolbar2`. Each working button runs the command of one menu
// item, as that item does, with the few differences users know: the main toolbar's new project leaves its title
// with full-width parentheses, and its whole-borehole copy passes over the overview and the sections and words its
// refusal otherwise; the entry toolbar's move up has no check of the open part, its borehole deletion one more, and
// its palette button decides by its own picture. No button takes the focus, so the Edit commands still serve the
// editor.

#include "shell/mainwindow.h"

#include "core/partnames.h"
#include "entry/registration.h"
#include "project/committing.h"
#include "platform/dialogs.h"
#include "project/partmodel.h"
#include "shell/symbolpalette.h"
#include "shell/toolbartable.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

QString pictureFile(Toolbar toolbar, int picture)
{
    return QStringLiteral(":/toolbarpictures/%1/%2.svg")
        .arg(toolbar == Toolbar::Main ? QStringLiteral("main") : QStringLiteral("entry"))
        .arg(picture, 2, 10, QLatin1Char('0'));
}

const char* const pictureProperty = "picture";

// The width a button with a picture asks for in `bar`.
int pictureButtonWidth(QToolBar* bar)
{
    QToolButton probe;
    probe.setIconSize(bar->iconSize());
    probe.setToolButtonStyle(bar->toolButtonStyle());
    probe.setAutoRaise(true);
    probe.setIcon(QIcon(pictureFile(Toolbar::Main, 1)));
    return probe.sizeHint().width();
}

} // namespace

// The pictures are compiled into the program; a static library's resources are registered by name.
static void registerToolbarPictures()
{
    Q_INIT_RESOURCE(toolbarpictures);
}

void MainWindow::buildToolbars()
{
    registerToolbarPictures();
    toolbarcommand = [this](const ToolbarButton& button) { runtoolbarcommand(button); };
    for (Toolbar which : {Toolbar::Main, Toolbar::Entry}) {
        QToolBar* bar = which == Toolbar::Main ? Toolbar1 : Toolbar2;
        bar->setIconSize(QSize(16, 15));
        bar->setMovable(false);
        bar->setFocusPolicy(Qt::NoFocus);
        for (const ToolbarButton& button : toolbarTable(which)) {
            auto* action = new QAction(bar);
            action->setObjectName(QStringLiteral("%1Button%2").arg(bar->objectName()).arg(button.index));
            if (button.tooltip)
                action->setToolTip(QString::fromUtf16(button.tooltip));
            action->setProperty(pictureProperty, button.picture);
            if (button.picture != 0)
                action->setIcon(QIcon(pictureFile(which, button.picture)));
            action->setEnabled(button.enabled);
            bar->addAction(action);
            if (QWidget* widget = bar->widgetForAction(action)) {
                widget->setFocusPolicy(Qt::NoFocus);
                // A blank button is as wide as a button with a picture, so the buttons stand where users expect
                // them; its height is the toolbar's, as every button's.
                if (button.picture == 0)
                    widget->setMinimumWidth(pictureButtonWidth(bar));
            }
            const int index = button.index;
            connect(action, &QAction::triggered, this, [this, which, index] { toolbarclick(which, index); });
        }
    }
}

QAction* MainWindow::toolbarAction(Toolbar toolbar, int index) const
{
    const QToolBar* bar = toolbar == Toolbar::Main ? Toolbar1 : Toolbar2;
    const QList<QAction*> actions = bar->actions();
    if (index < 1 || index > actions.size())
        return nullptr;
    return actions.at(index - 1);
}

int MainWindow::toolbarPicture(Toolbar toolbar, int index) const
{
    const QAction* action = toolbarAction(toolbar, index);
    return action ? action->property(pictureProperty).toInt() : 0;
}

void MainWindow::setpalettebuttonpicture(int picture)
{
    QAction* action = toolbarAction(Toolbar::Entry, paletteButtonIndex);
    if (!action)
        return;
    action->setProperty(pictureProperty, picture);
    action->setIcon(QIcon(pictureFile(Toolbar::Entry, picture)));
}

void MainWindow::Toolbar1_ButtonClick(int index)
{
    toolbarclick(Toolbar::Main, index);
}

void MainWindow::Toolbar2_ButtonClick(int index)
{
    toolbarclick(Toolbar::Entry, index);
}

void MainWindow::toolbarclick(Toolbar toolbar, int index)
{
    const ToolbarButton* button = toolbarButton(toolbar, index);
    const QAction* action = toolbarAction(toolbar, index);
    if (!button || !button->command || !action || !action->isEnabled())
        return;
    toolbarcommand(*button);
}

void MainWindow::runtoolbarcommand(const ToolbarButton& button)
{
    const bool main = button.toolbar == Toolbar::Main;
    if (main && button.index == 1) {
        newproject(QString(), project::EditingCore::UnnamedCaption::FullWidth);
        return;
    }
    if (main && button.index == 16) {
        toolbarcopyborehole();
        return;
    }
    if (!main && button.index == 10) {
        moveboreholeup(false);
        return;
    }
    if (!main && button.index == 12) {
        // Only while the part selector shows a borehole; the menu command's own checks come first.
        if (Combo1->currentIndex() < project::PartModel::firstBoreholeIndex) {
            if (boreholepartshown())
                RichTextBox1.setFocus();
            return;
        }
        m_commands.run(QStringLiteral("muneditdel"));
        return;
    }
    if (!main && button.index == paletteButtonIndex) {
        toolbarpaletteswitch();
        return;
    }

    const QString id = QString::fromLatin1(button.command);
    QAction* item = menuItem(id);
    if (!runsAsMenuItem(button) && m_commands.contains(id)) {
        // A check-mark item's command reads the mark it has just turned over.
        if (item && item->isCheckable())
            item->setChecked(!item->isChecked());
        m_commands.run(id);
    } else if (item) {
        item->trigger();
    }
}

void MainWindow::toolbarcopyborehole()
{
    if (editingCore.openPartKind() != project::PartKind::Borehole)
        return;
    editingCore.copywholeborehole(QStringLiteral("原孔有错，取消复制！"));
}

void MainWindow::toolbarpaletteswitch()
{
    QAction* mark = menuItem(QStringLiteral("fhsl"));
    if (toolbarPicture(Toolbar::Entry, paletteButtonIndex) == palettePictureHidden) {
        showsymbolpalette();
        setpalettebuttonpicture(palettePictureShown);
        mark->setChecked(true);
        settings.options.optsymbolpalette = 1;
    } else {
        Form13->hide();
        setpalettebuttonpicture(palettePictureHidden);
        mark->setChecked(false);
        settings.options.optsymbolpalette = 0;
    }
    activateWindow();
}
