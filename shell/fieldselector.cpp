// The field selector `Combo3`: its text names the field the user works on, and every new text assigned to it by
// code brings the prompt, the sections' borehole picker, the continuous penetration series and the phrase panel
// into step. A pick from its list is the field jump, which moves the caret to the field instead.

#include "shell/mainwindow.h"
#include "shell/inputmenu.h"

#include "core/editorsurface.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "entry/phrasepanel.h"
#include "platform/commandlog.h"
#include "platform/dialogs.h"
#include "project/editingcore.h"
#include "project/partmodel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>

#include <exception>

namespace {

const QString promptPrefix = QStringLiteral("        请输入");
const QString sectionsName = partnames::sections();

// Reports the user's own input on the field selector and on its list, before the selector acts on it, and the
// closing of its list.
class FieldPickWatch : public QObject {
public:
    FieldPickWatch(std::function<void()> onInput, std::function<void()> onListClosed, QObject* parent)
        : QObject(parent), m_onInput(std::move(onInput)), m_onListClosed(std::move(onListClosed))
    {
    }
    // `listKeys`: the object is the open list, which takes Enter when it is offered as a shortcut. On the closed
    // selector that offer is a window shortcut's (a menu item that sets the selector itself), no input of its own.
    void watchInput(QObject* o, bool listKeys)
    {
        o->installEventFilter(this);
        if (listKeys)
            m_listKeys.insert(o);
    }
    void watchList(QWidget* popup)
    {
        m_popup = popup;
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_popup) {
            if (event->type() == QEvent::Hide)
                m_onListClosed();
            return false;
        }
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (m_listKeys.contains(watched))
                m_onInput();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            m_onInput();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_onInput;
    std::function<void()> m_onListClosed;
    QObject* m_popup = nullptr;
    QSet<QObject*> m_listKeys;
};

} // namespace

void MainWindow::setupFieldSelector()
{
    // Code assigns the selector's text; the user only picks from its list. Nothing can be typed, pasted or dropped
    // into it.
    if (QLineEdit* edit = Combo3->lineEdit())
        edit->setReadOnly(true);

    // A pick puts the item's text into the selector as an assignment would; it is told apart by the user input it
    // follows. The watch sees the input before the selector and its list do (the filter installed last runs
    // first). The mark ends with the input's event, or, while the list is open, once the list has closed and the
    // pick (which comes after the closing) is done; a pick ends it itself.
    QAbstractItemView* list = Combo3->view();
    auto* watch = new FieldPickWatch(
        [this, list] {
            m_fieldPicked = true;
            QTimer::singleShot(0, this, [this, list] {
                if (!list->isVisible())
                    m_fieldPicked = false;
            });
        },
        [this] { QTimer::singleShot(0, this, [this] { m_fieldPicked = false; }); }, this);
    watch->watchInput(Combo3, false);
    if (Combo3->lineEdit())
        watch->watchInput(Combo3->lineEdit(), false);
    watch->watchInput(list, true);
    watch->watchInput(list->viewport(), true);
    if (QWidget* popup = list->parentWidget())
        watch->watchList(popup);

    connect(Combo3, &QComboBox::editTextChanged, this, [this] {
        if (!m_fieldPicked)
            Combo3_Change();
    });
    connect(Combo3, &QComboBox::activated, this, [this] {
        m_fieldPicked = false;
        Combo3_Click();
    });

}

// Opens part `index` for a part item of the Input-option menu unless it is open already, by choosing it in the part
// selector: the switch sets the field selector to the part's name while the part selector already shows the part,
// so the sections' borehole picker comes up with it. A refused switch leaves the open part as it was, and the field
// selector goes back to what it showed there: a borehole left showing the overview's name would show no field of
// its own.
void InputMenu::openpart(int index)
{
    if (c.core.openPart() == index)
        return;
    const QString shown = c.surface.currentField();
    w.choosepart(index);
    if (c.core.openPart() != index)
        c.surface.showField(shown);
}

void InputMenu::mnuoptiongk_Click()
{
    openpart(PartModel::overviewIndex);
}

void InputMenu::mnuoptionppt_Click()
{
    openpart(PartModel::sectionsIndex);
}

void MainWindow::Combo3_Change()
{
    const QString field = Combo3->currentText();
    Text1->setPlainText(promptPrefix + field);

    const QString part = Combo1->currentText();
    list5->setVisible(partnames::isSections(part) && field == sectionsName);

    // The depths of a continuous penetration series follow its penetration and start depth once the caret enters
    // its readings; entering the head of a series remembers both.
    if (field == fieldlabels::category(fieldlabels::Blows))
        commandlog::runStep("Renumbering the series' depths", entryprocedures.renumberdptdepths);
    if (field == fieldlabels::category(fieldlabels::Series))
        commandlog::runStep("Remembering the series' start", entryprocedures.rememberdptparameters);

    // The phrase panel is filled at the first field change after the window's load; until it has been filled it
    // keeps the welcome text and has no sections to show.
    if (!phrasepanel.RICHTEXTBOX5load || fillsidepanel())
        commandlog::runStep("Showing the field's phrases", entryprocedures.showauxinputsection);

    RichTextBox1.setFocus();
}

bool MainWindow::fillsidepanel()
{
    // Without a phrase file there is nothing to fill the panel with; the welcome text stays and no message is
    // shown at every field change.
    if (!QFileInfo(phrases::systemphrasefile()).isFile())
        return false;
    if (!editingCore.runprocedure([this](Workspace& ws) { return phrases::loadsystemphrases(ws, phrasepanel); })) {
        // Reported once: the panel keeps its text until the phrase file is loaded again from its own commands.
        phrasepanel.RICHTEXTBOX5load = false;
        dialogs::message(QStringLiteral("辅助输入数据文件丢失，或文件太长！"));
        return false;
    }
    return true;
}

void MainWindow::Combo3_Click()
{
    combo3click();
}
