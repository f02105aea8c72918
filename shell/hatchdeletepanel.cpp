// The hatch-pattern deletion panel over the side panel: the working library's soil names, a pattern deleted at a
// time, the list written back when the panel is closed.
#include "shell/mainwindow.h"

#include "cad/hatchlibrarystore.h"
#include "cad/soilnamelist.h"
#include "core/partnames.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

void MainWindow::wireHatchDeletePanel()
{
    QAction* item = menuItem(QStringLiteral("mnudatadel"));
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, &MainWindow::mnudatadel_Click);
    connect(Command7, &QPushButton::clicked, this, &MainWindow::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &MainWindow::Command8_Click);
}

void MainWindow::mnudatadel_Click()
{
    // A panel already open is only brought forward: reading the list again would bring back names deleted since
    // and lose the mode text the panel gives back.
    if (List6->isVisible()) {
        List6->raise();
        List6->setFocus();
        return;
    }
    List6->show();
    Command7->show();
    Command8->show();
    List6->raise();
    Command7->raise();
    Command8->raise();
    List6->clear();
    const auto names = cad::readSoilNameList(cad::workingSoilNameList());
    // A list that could not be read is not written back when the panel closes: an empty panel would empty it.
    m_soilNameListRead = names.has_value();
    if (names)
        List6->addItems(*names);
    combo4text = Combo4->currentText();
    const QSignalBlocker blocker(Combo4);
    Combo4->setEditText(QStringLiteral("岩土花纹删除"));
}

void MainWindow::Command7_Click()
{
    QListWidgetItem* selected = List6->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const QString name = selected->text();
    if (dialogs::message(QStringLiteral("即将删除") + name + QStringLiteral("花纹图案"), dialogs::Buttons::OkCancel) !=
        dialogs::Answer::Ok)
        return;
    cad::deletePatternDrawing(cad::workingPatternFolder(), name);
    delete List6->takeItem(List6->row(selected));
    List6->setCurrentRow(-1);
    RichTextBox1.setFocus();
}

void MainWindow::Command8_Click()
{
    if (m_soilNameListRead) {
        QStringList names;
        for (int i = 0; i < List6->count(); ++i)
            names << List6->item(i)->text();
        QString error;
        if (!cad::writeSoilNameList(cad::workingSoilNameList(), names, &error))
            dialogs::message(QStringLiteral("标准岩土名称保存失败：") + error);
    }
    if (Combo3->currentText() == partnames::sections())
        list5->show();
    List6->hide();
    Command7->hide();
    Command8->hide();
    {
        const QSignalBlocker blocker(Combo4);
        Combo4->setEditText(combo4text);
    }
    RichTextBox1.setFocus();
}
