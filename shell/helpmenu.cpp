// The Help menu: the operation guide, which puts the guide into the side panel with the list of its headings
// beside it; the introduction slideshow, shown in the picture area under the side panel; and the about window.

#include "shell/helpmenu.h"

#include "shell/commandregistry.h"
#include "shell/mainwindow.h"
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

HelpMenu::HelpMenu(MainWindow& window, CommandRegistry& commands)
    : w(window)
{
    commands.add("mnuhelpjj", [this] { mnuhelpjj_Click(); });
    commands.add("mnuhelpguarde", [this] { mnuhelpguarde_Click(); });
    commands.add("mnuhelpto", [this] { mnuhelpto_Click(); });
    QObject::connect(w.Command1, &QPushButton::clicked, &w, [this] { Command1_Click(); });
    QObject::connect(w.Command2, &QPushButton::clicked, &w, [this] { Command2_Click(); });
    QObject::connect(w.Command3, &QPushButton::clicked, &w, [this] { Command3_Click(); });
}

void HelpMenu::mnuhelpguarde_Click()
{
    w.list5->hide();
    w.menuItem(QStringLiteral("mnudatasave"))->setEnabled(false);
    w.Combo4->setEnabled(false);

    const bool loaded = !w.Form4.isNull();
    if (!loaded) {
        w.Form4 = new GuideWindow(w.RichTextBox5, &w);
        QObject::connect(w.Form4, &GuideWindow::unloaded, &w, [this] { Form4_Unload(); });
        // Beside the side panel: the window's right edge at the panel's left, its top at the panel's top; wholly on
        // the main window's screen.
        const QRect panel = w.panelView->geometry();
        const QPoint topLeft = w.panelView->parentWidget()->mapToGlobal(panel.topLeft());
        w.Form4->move(windowplacement::keptOnScreen({topLeft.x() - w.Form4->frameGeometry().width(), topLeft.y()},
                                                    w.Form4->frameGeometry().size(), w.screen()->availableGeometry()));
        w.Form4->Form_Load();
    }
    w.Form4->show();
    w.Form4->raise();
    w.Form4->repaint();

    // A guide that cannot be read leaves the panel as it was.
    w.RichTextBox5.loadFile(guide::rtffile());
}

void HelpMenu::Form4_Unload()
{
    if (w.Form4) {
        w.Form4->hide();
        w.Form4->deleteLater();
        w.Form4.clear();
    }
    if (w.Combo3->currentText() == sectionsField)
        w.list5->show();

    w.phrasepanel.RICHTEXTBOX5load = true;
    const std::optional<QString> text = phrases::readphrasetext(phrases::systemphrasefile());
    if (text) {
        RichTextBox& panel = w.RichTextBox5;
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
        ::showauxinputsection(w.workspace, w.phrasepanel);
    } else {
        // The panel keeps the guide; the next field change fills it with the phrases.
        dialogs::message(QStringLiteral("辅助输入数据文件丢失，或文件太长！"));
    }
    w.menuItem(QStringLiteral("mnudatasave"))->setEnabled(true);
    w.Combo4->setEnabled(true);
}

void HelpMenu::showslide(int picture)
{
    w.editorpanel.picindex = picture;
    // A picture that cannot be read shows as an empty area.
    w.Image1->setPixmap(QPixmap(guide::slidefile(picture)));
}

void HelpMenu::mnuhelpjj_Click()
{
    showslide(1);
    w.RichTextBox5.setVisible(false);
    w.List6->hide();
    w.list5->hide();
    w.Command7->hide();
    w.Command8->hide();
    w.Image1->show();
    w.Command1->show();
    w.Command2->show();
    w.Command3->show();
    w.Command1->raise();
    w.Command2->raise();
    w.Command3->raise();
    w.Command2->setEnabled(false);
    w.Command1->setEnabled(true);
}

void HelpMenu::Command1_Click()
{
    const std::optional<int> next = guide::nextslide(w.editorpanel.picindex, slidepresent);
    if (!next) {
        // No picture to go on to, not even the first: the show stays where it is.
        w.Command1->setEnabled(false);
        return;
    }
    showslide(*next);
    w.Command2->setEnabled(w.editorpanel.picindex != 1);
    if (w.editorpanel.picindex == guide::slidecount)
        w.Command1->setEnabled(false);
}

void HelpMenu::Command2_Click()
{
    if (w.editorpanel.picindex > 1)
        showslide(w.editorpanel.picindex - 1);
    w.Command1->setEnabled(w.editorpanel.picindex < guide::slidecount);
    if (w.editorpanel.picindex == 1)
        w.Command2->setEnabled(false);
}

void HelpMenu::Command3_Click()
{
    w.Command1->hide();
    w.Command2->hide();
    w.RichTextBox5.setVisible(true);
    w.Command3->hide();
    w.RichTextBox1.setFocus();
    if (w.Combo3->currentText() == sectionsField)
        w.list5->show();
}

void HelpMenu::mnuhelpto_Click()
{
    AboutWindow Form9;
    Form9.exec();
}
