// The hatch-pattern deletion panel over the side panel: the working library's soil names, a pattern deleted at a
// time, the list written back when the panel is closed.
#include "shell/systemdatamenu.h"

#include "core/editorsurface.h"
#include "project/editingcore.h"
#include "platform/richtextbox.h"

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
    if (w.soilNames.isVisible()) {
        w.soilNames.raise();
        w.soilNames.setFocus();
        return;
    }
    w.soilNames.show();
    w.deleteButton.show();
    w.exitButton.show();
    w.soilNames.raise();
    w.deleteButton.raise();
    w.exitButton.raise();
    w.soilNames.clear();
    const auto names = cad::readSoilNameList(cad::workingSoilNameList());
    // A list that could not be read is not written back when the panel closes: an empty panel would empty it.
    m_soilNameListRead = names.has_value();
    if (names)
        w.soilNames.addItems(*names);
    combo4text = w.panelMode.currentText();
    const QSignalBlocker blocker(&w.panelMode);
    w.panelMode.setEditText(QStringLiteral("岩土花纹删除"));
}

void SystemDataMenu::Command7_Click()
{
    QListWidgetItem* selected = w.soilNames.currentItem();
    if (!selected || !selected->isSelected())
        return;
    const QString name = selected->text();
    if (dialogs::message(QStringLiteral("即将删除") + name + QStringLiteral("花纹图案"), dialogs::Buttons::OkCancel) !=
        dialogs::Answer::Ok)
        return;
    cad::deletePatternDrawing(cad::workingPatternFolder(), name);
    delete w.soilNames.takeItem(w.soilNames.row(selected));
    w.soilNames.setCurrentRow(-1);
    c.surface.editor().setFocus();
}

void SystemDataMenu::Command8_Click()
{
    if (m_soilNameListRead) {
        QStringList names;
        for (int i = 0; i < w.soilNames.count(); ++i)
            names << w.soilNames.item(i)->text();
        QString error;
        if (!cad::writeSoilNameList(cad::workingSoilNameList(), names, &error))
            dialogs::message(QStringLiteral("标准岩土名称保存失败：") + error);
    }
    if (c.core.currentField() == partnames::sections())
        w.boreholePicker.show();
    w.soilNames.hide();
    w.deleteButton.hide();
    w.exitButton.hide();
    {
        const QSignalBlocker blocker(&w.panelMode);
        w.panelMode.setEditText(combo4text);
    }
    c.surface.editor().setFocus();
}
