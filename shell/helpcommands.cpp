// The Help menu: the operation guide, which puts the guide into the side panel with the list of its headings
// beside it; the introduction slideshow, shown in the picture area under the side panel; and the about window.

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

void MainWindow::wireHelpMenu()
{
    const struct {
        const char* item;
        void (MainWindow::*handler)();
    } commands[] = {
        {"mnuhelpjj", &MainWindow::mnuhelpjj_Click},
        {"mnuhelpguarde", &MainWindow::mnuhelpguarde_Click},
        {"mnuhelpto", &MainWindow::mnuhelpto_Click},
    };
    for (const auto& c : commands) {
        QAction* a = menuItem(QString::fromLatin1(c.item));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, c.handler);
    }
    connect(Command1, &QPushButton::clicked, this, &MainWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &MainWindow::Command3_Click);
}

void MainWindow::mnuhelpguarde_Click()
{
    list5->hide();
    menuItem(QStringLiteral("mnudatasave"))->setEnabled(false);
    Combo4->setEnabled(false);

    const bool loaded = !Form4.isNull();
    if (!loaded) {
        Form4 = new GuideWindow(RichTextBox5, this);
        connect(Form4, &GuideWindow::unloaded, this, &MainWindow::Form4_Unload);
        // Beside the side panel: the window's right edge at the panel's left, its top at the panel's top; wholly on
        // the main window's screen.
        const QRect panel = panelView->geometry();
        const QPoint topLeft = panelView->parentWidget()->mapToGlobal(panel.topLeft());
        Form4->move(windowplacement::keptOnScreen({topLeft.x() - Form4->frameGeometry().width(), topLeft.y()},
                                                  Form4->frameGeometry().size(), screen()->availableGeometry()));
        Form4->Form_Load();
    }
    Form4->show();
    Form4->raise();
    Form4->repaint();

    // A guide that cannot be read leaves the panel as it was.
    RichTextBox5.loadFile(guide::rtffile());
}

void MainWindow::Form4_Unload()
{
    if (Form4) {
        Form4->hide();
        Form4->deleteLater();
        Form4.clear();
    }
    if (Combo3->currentText() == sectionsField)
        list5->show();

    state.RICHTEXTBOX5load = true;
    const std::optional<QString> text = phrases::readphrasetext(phrases::systemphrasefile());
    if (text) {
        RichTextBox& panel = RichTextBox5;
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
        state.RICHTEXTBOX5load = false;
        ::showauxinputsection(workspace);
    } else {
        // The panel keeps the guide; the next field change fills it with the phrases.
        dialogs::message(QStringLiteral("辅助输入数据文件丢失，或文件太长！"));
    }
    menuItem(QStringLiteral("mnudatasave"))->setEnabled(true);
    Combo4->setEnabled(true);
}

void MainWindow::showslide(int picture)
{
    state.picindex = picture;
    // A picture that cannot be read shows as an empty area.
    Image1->setPixmap(QPixmap(guide::slidefile(picture)));
}

void MainWindow::mnuhelpjj_Click()
{
    showslide(1);
    RichTextBox5.setVisible(false);
    List6->hide();
    list5->hide();
    Command7->hide();
    Command8->hide();
    Image1->show();
    Command1->show();
    Command2->show();
    Command3->show();
    Command1->raise();
    Command2->raise();
    Command3->raise();
    Command2->setEnabled(false);
    Command1->setEnabled(true);
}

void MainWindow::Command1_Click()
{
    const std::optional<int> next = guide::nextslide(state.picindex, slidepresent);
    if (!next) {
        // No picture to go on to, not even the first: the show stays where it is.
        Command1->setEnabled(false);
        return;
    }
    showslide(*next);
    Command2->setEnabled(state.picindex != 1);
    if (state.picindex == guide::slidecount)
        Command1->setEnabled(false);
}

void MainWindow::Command2_Click()
{
    if (state.picindex > 1)
        showslide(state.picindex - 1);
    Command1->setEnabled(state.picindex < guide::slidecount);
    if (state.picindex == 1)
        Command2->setEnabled(false);
}

void MainWindow::Command3_Click()
{
    Command1->hide();
    Command2->hide();
    RichTextBox5.setVisible(true);
    Command3->hide();
    RichTextBox1.setFocus();
    if (Combo3->currentText() == sectionsField)
        list5->show();
}

void MainWindow::mnuhelpto_Click()
{
    AboutWindow Form9;
    Form9.exec();
}
