// Part switching in the window: the part selector and the borehole list ask the editing core for the switch
// (EditingCore::switchpart: the open part committed and cached, the chosen part brought into the editor), and show
// the part open afterwards. Code opens a part the same way as the user, by assigning the part selector's index (the
// switch runs before the assignment returns), or calls switchpart, whose result says whether the switch was made.
//
// Selections the program makes itself (putting the selector back after a refusal, following the part list, showing
// the open borehole in the borehole list) are made with the selectors' signals blocked, so they never run a switch
// and no flag is left behind to swallow the user's next choice.

#include "shell/mainwindow.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "shell/partlistmirror.h"
#include "shell/toolbartable.h"

#include "platform/dialogs.h"
#include "project/editingcore.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSet>

namespace {

const QString overviewName = partnames::overview();

// Keys typed into the selectors never reach them: the part selector would otherwise jump to the part whose name
// starts with the letter (and switch to it), and the field selector would take free text. A wheel turned over the
// part selector does not switch parts either. A mouse release over the borehole list gives the editor the focus.
class SelectorGuard : public QObject {
public:
    SelectorGuard(RichTextBox& editor, std::function<void()> listMouseUp, QObject* parent)
        : QObject(parent), m_editor(editor), m_listMouseUp(std::move(listMouseUp))
    {
    }
    void guardKeys(QObject* o, bool wheelToo)
    {
        o->installEventFilter(this);
        if (wheelToo)
            m_wheel.insert(o);
    }
    void watchList(QObject* viewport)
    {
        viewport->installEventFilter(this);
        m_list = viewport;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_listMouseUp();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\r' || text.at(0) == u'\b')) {
                m_editor.setFocus();
                return true;
            }
        }
        if (event->type() == QEvent::Wheel && m_wheel.contains(watched))
            return true;
        return false;
    }

private:
    RichTextBox& m_editor;
    std::function<void()> m_listMouseUp;
    QSet<QObject*> m_wheel;
    QObject* m_list = nullptr;
};

} // namespace

void MainWindow::setupPartSwitching()
{
    // The selectors follow the part list when it is replaced and when items are renamed or swapped; these updates
    // can be repeated by the code that changed the model without harm. Code that adds or removes a part updates
    // the selectors itself.
    const PartListWidgets partLists{Combo1, List4, list5};
    mirrorPartList(parts, partLists);
    keepPartListMirrored(parts, partLists);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &MainWindow::Combo1_Click);
    connect(List4, &QListWidget::currentRowChanged, this, &MainWindow::List4_Click);

    auto* guard = new SelectorGuard(RichTextBox1, [this] { List4_MouseUp(); }, this);
    guard->guardKeys(Combo1, true);
    guard->guardKeys(Combo3, false);
    if (Combo3->lineEdit())
        guard->guardKeys(Combo3->lineEdit(), false);
    guard->watchList(List4->viewport());

    connect(&Timer4, &QTimer::timeout, this, &MainWindow::Timer4_Timer);
    connect(&Timer6, &QTimer::timeout, this, &MainWindow::Timer6_Timer);
    connect(&Timer7, &QTimer::timeout, this, &MainWindow::Timer7_Timer);
    connect(&Timer12, &QTimer::timeout, this, &MainWindow::Timer12_Timer);
}

void MainWindow::mirrorEditingCore()
{
    connect(&editingCore, &project::EditingCore::modifiedChanged, this, &MainWindow::enableCommandsForOpenPart);
    connect(&editingCore, &project::EditingCore::pendingChanged, this, &MainWindow::enableCommandsForOpenPart);
    connect(&editingCore, &project::EditingCore::openPartChanged, this, [this] {
        showOpenPartInSelectors();
        enableCommandsForOpenPart();
        keepTrailingLineOfOpenPart();
    });
    connect(&editingCore, &project::EditingCore::captionChanged, this, &QWidget::setWindowTitle);
    setWindowTitle(editingCore.caption());
    enableCommandsForOpenPart();
    keepTrailingLineOfOpenPart();
}

void MainWindow::keepTrailingLineOfOpenPart()
{
    // Every part's text ends with a line break, and the line after it is no value of any field. The overview's last
    // value (基础型式) takes what is typed after it. The other parts end with a value that is worked out rather than
    // typed: a penetration series' next depth, from its start and penetration, and a section's last spacing, which
    // the save works out again from the collars; nothing typed after it is taken.
    RichTextBox1.setTrailingLine(editingCore.openPartKind() == project::PartKind::Overview
                                     ? RichTextBox::TrailingLine::JoinsLastLine
                                     : RichTextBox::TrailingLine::Closed);
}

void MainWindow::enableCommandsForOpenPart()
{
    const project::PartKind kind = editingCore.openPartKind();
    const QStringList bound = m_commands.partBoundIds();
    for (const QString& id : bound)
        if (QAction* item = menuItem(id))
            item->setEnabled(m_commands.actsOn(id, kind));
    // The buttons that run a part-bound command their own way follow it too; the others follow their items.
    for (Toolbar which : {Toolbar::Main, Toolbar::Entry}) {
        for (const ToolbarButton& button : toolbarTable(which)) {
            const QString id = QString::fromLatin1(button.command ? button.command : "");
            if (button.enabled && !runsAsMenuItem(button) && bound.contains(id))
                if (QAction* action = toolbarAction(which, button.index))
                    action->setEnabled(m_commands.actsOn(id, kind));
        }
    }
}

void MainWindow::showOpenPartInSelectors()
{
    const QSignalBlocker b1(Combo1), b4(List4);
    Combo1->setCurrentIndex(state.combo1listindex);
    if (state.combo1listindex >= project::PartModel::firstBoreholeIndex)
        List4->setCurrentRow(state.combo1listindex - project::PartModel::firstBoreholeIndex);
    else
        List4->setCurrentRow(-1);
}

void MainWindow::Combo1_Click()
{
    switchpart(Combo1->currentIndex());
}

SwitchResult MainWindow::switchpart(int k, bool commitOpenPart)
{
    return editingCore.switchpart(k, commitOpenPart);
}

void MainWindow::List4_Click()
{
    const dialogs::WaitCursor busy;
    const int row = List4->currentRow();
    if (row >= 0)
        Combo1->setCurrentIndex(row + project::PartModel::firstBoreholeIndex);
}

void MainWindow::List4_MouseUp()
{
    RichTextBox1.setFocus();
}

void MainWindow::Timer4_Timer()
{
    Timer4.stop();
    if (partnames::isSections(state.savertfname))
        editingCore.showfield(partnames::sections());
    RichTextBox1.setFocus();
}

void MainWindow::Timer6_Timer()
{
    Timer6.stop();
    editingCore.showfield(fieldlabels::category(fieldlabels::Depth));
}

void MainWindow::Timer7_Timer()
{
    Timer7.stop();
    const QString part = parts.itemText(state.selectedpart);
    editingCore.showfield(partnames::isSections(part) ? partnames::sections() : overviewName);
}

void MainWindow::Timer12_Timer()
{
    Timer12.stop();
    editingCore.showfield(fieldlabels::category(fieldlabels::Series));
}
