// The hatch-pattern deletion panel over the side panel: the working library's soil names, a pattern deleted at a
// time, the list written back when the panel is closed.
#include "shell/systemdatamenu.h"

#include "shell/mainwindow.h"

#include "cad/hatchlibrarystore.h"
#include "cad/soilnamelist.h"
#include "core/partnames.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

void SystemDataMenu::mnudatadel_Click()
{
    // A panel already open is only brought forward: reading the list again would bring back names deleted since
    // and lose the mode text the panel gives back.
    if (w.List6->isVisible()) {
        w.List6->raise();
        w.List6->setFocus();
        return;
    }
    w.List6->show();
    w.Command7->show();
    w.Command8->show();
    w.List6->raise();
    w.Command7->raise();
    w.Command8->raise();
    w.List6->clear();
    const auto names = cad::readSoilNameList(cad::workingSoilNameList());
    // A list that could not be read is not written back when the panel closes: an empty panel would empty it.
    m_soilNameListRead = names.has_value();
    if (names)
        w.List6->addItems(*names);
    combo4text = w.Combo4->currentText();
    const QSignalBlocker blocker(w.Combo4);
    w.Combo4->setEditText(QStringLiteral("岩土花纹删除"));
}

void SystemDataMenu::Command7_Click()
{
    QListWidgetItem* selected = w.List6->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const QString name = selected->text();
    if (dialogs::message(QStringLiteral("即将删除") + name + QStringLiteral("花纹图案"), dialogs::Buttons::OkCancel) !=
        dialogs::Answer::Ok)
        return;
    cad::deletePatternDrawing(cad::workingPatternFolder(), name);
    delete w.List6->takeItem(w.List6->row(selected));
    w.List6->setCurrentRow(-1);
    w.RichTextBox1.setFocus();
}

void SystemDataMenu::Command8_Click()
{
    if (m_soilNameListRead) {
        QStringList names;
        for (int i = 0; i < w.List6->count(); ++i)
            names << w.List6->item(i)->text();
        QString error;
        if (!cad::writeSoilNameList(cad::workingSoilNameList(), names, &error))
            dialogs::message(QStringLiteral("标准岩土名称保存失败：") + error);
    }
    if (w.Combo3->currentText() == partnames::sections())
        w.list5->show();
    w.List6->hide();
    w.Command7->hide();
    w.Command8->hide();
    {
        const QSignalBlocker blocker(w.Combo4);
        w.Combo4->setEditText(combo4text);
    }
    w.RichTextBox1.setFocus();
}
