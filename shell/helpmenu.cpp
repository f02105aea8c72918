// The Help menu: the operation guide, which puts the guide into the side panel with the list of its headings
// beside it; the introduction slideshow, shown in the picture area under the side panel; and the about window.

#include "shell/helpmenu.h"

#include "shell/commandregistry.h"
#include "shell/editorpanelstate.h"
#include "core/appstate.h"
#include "core/editorsurface.h"
#include "project/editingcore.h"
#include "shell/windowplacement.h"

#include "entry/phrasepanel.h"
#include "platform/dialogs.h"
#include "platform/richtextedit.h"
#include "shell/aboutwindow.h"
#include "shell/guide.h"
#include "shell/guidewindow.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

const QString sectionsField = QStringLiteral("工程地质剖面");

bool slidepresent(int picture)
{
    return QFileInfo::exists(guide::slidefile(picture));
}

} // namespace

HelpMenu::HelpMenu(const CommandContext& context, Window window, CommandRegistry& commands)
    : c(context), w(window)
{
    commands.add("mnuhelpjj", [this] { mnuhelpjj_Click(); });
    commands.add("mnuhelpguarde", [this] { mnuhelpguarde_Click(); });
    commands.add("mnuhelpto", [this] { mnuhelpto_Click(); });
    QObject::connect(&w.forward, &QPushButton::clicked, &c.window, [this] { Command1_Click(); });
    QObject::connect(&w.back, &QPushButton::clicked, &c.window, [this] { Command2_Click(); });
    QObject::connect(&w.exit, &QPushButton::clicked, &c.window, [this] { Command3_Click(); });
}

void HelpMenu::mnuhelpguarde_Click()
{
    w.boreholePicker.hide();
    c.menuItem(QStringLiteral("mnudatasave"))->setEnabled(false);
    w.panelMode.setEnabled(false);

    const bool loaded = !w.guide.isNull();
    if (!loaded) {
        w.guide = new GuideWindow(c.surface.sidePanel(), &c.window);
        QObject::connect(w.guide, &GuideWindow::unloaded, &c.window, [this] { Form4_Unload(); });
        // Beside the side panel: the window's right edge at the panel's left, its top at the panel's top; wholly on
        // the main window's screen.
        const QRect panel = w.panelView.geometry();
        const QPoint topLeft = w.panelView.parentWidget()->mapToGlobal(panel.topLeft());
        w.guide->move(windowplacement::keptOnScreen({topLeft.x() - w.guide->frameGeometry().width(), topLeft.y()},
                                                    w.guide->frameGeometry().size(),
                                                    c.window.screen()->availableGeometry()));
        w.guide->Form_Load();
    }
    w.guide->show();
    w.guide->raise();
    w.guide->repaint();

    // A guide that cannot be read leaves the panel as it was; one that is shown holds the panel in the phrases' place
    // until it closes, and there are no phrases to keep meanwhile.
    if (c.surface.sidePanel().loadFile(guide::rtffile()))
        w.phrasepanel.keptphrases.reset();
}

void HelpMenu::Form4_Unload()
{
    if (w.guide) {
        w.guide->hide();
        w.guide->deleteLater();
        w.guide.clear();
    }
    if (c.core.currentField() == sectionsField)
        w.boreholePicker.show();

    w.phrasepanel.RICHTEXTBOX5load = true;
    const std::optional<QString> text = entry::readphrasetext(entry::systemphrasefile());
    if (text) {
        RichTextBox& panel = c.surface.sidePanel();
        panel.setEnabled(false);
        panel.setText(QStringLiteral(" "));
        panel.select(0, 1);
        panel.setSelFontName(QStringLiteral("宋体"));
        panel.setSelFontSize(12);
        panel.setSelColor(Qt::black);
        panel.setSelBold(false);
        panel.setSelAlignment(Qt::AlignLeft);
        panel.setText(*text);
        panel.setEnabled(true);
        w.phrasepanel.RICHTEXTBOX5load = false;
        entry::keepphrases(panel, w.phrasepanel);
        entry::showauxinputsection(c.surface, c.core.currentField(), w.phrasepanel);
    } else {
        // The panel keeps the guide; the next field change fills it with the phrases.
        dialogs::message(QStringLiteral("辅助输入数据文件丢失，或文件太长！"));
    }
    c.menuItem(QStringLiteral("mnudatasave"))->setEnabled(true);
    w.panelMode.setEnabled(true);
}

void HelpMenu::showslide(int picture)
{
    w.editorpanel.picindex = picture;
    // A picture that cannot be read shows as an empty area.
    w.picture.setPixmap(QPixmap(guide::slidefile(picture)));
}

void HelpMenu::mnuhelpjj_Click()
{
    showslide(1);
    c.surface.sidePanel().setVisible(false);
    w.soilNames.hide();
    w.boreholePicker.hide();
    w.deleteButton.hide();
    w.deleteExitButton.hide();
    w.picture.show();
    w.forward.show();
    w.back.show();
    w.exit.show();
    w.forward.raise();
    w.back.raise();
    w.exit.raise();
    w.back.setEnabled(false);
    w.forward.setEnabled(true);
}

void HelpMenu::Command1_Click()
{
    const std::optional<int> next = guide::nextslide(w.editorpanel.picindex, slidepresent);
    if (!next) {
        // No picture to go on to, not even the first: the show stays where it is.
        w.forward.setEnabled(false);
        return;
    }
    showslide(*next);
    w.back.setEnabled(w.editorpanel.picindex != 1);
    if (w.editorpanel.picindex == guide::slidecount)
        w.forward.setEnabled(false);
}

void HelpMenu::Command2_Click()
{
    if (w.editorpanel.picindex > 1)
        showslide(w.editorpanel.picindex - 1);
    w.forward.setEnabled(w.editorpanel.picindex < guide::slidecount);
    if (w.editorpanel.picindex == 1)
        w.back.setEnabled(false);
}

void HelpMenu::Command3_Click()
{
    w.forward.hide();
    w.back.hide();
    c.surface.sidePanel().setVisible(true);
    w.exit.hide();
    c.surface.editor().setFocus();
    if (c.core.currentField() == sectionsField)
        w.boreholePicker.show();
}

void HelpMenu::mnuhelpto_Click()
{
    AboutWindow Form9;
    Form9.exec();
}
