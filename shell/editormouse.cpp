// The editor's mouse and dragging. A press on a label selects the value line below it. A release keeps the
// selection inside one value line and off the labels, offers the Edit menu's commands for it, settles a pending new
// borehole and tells the field tracking where the caret now is. Dragged text goes to the program's own clipboard
// (never the system's, as with the Edit menu), and a drop onto a label is refused before anything is moved, so the
// document is never changed and then repaired.

#include "shell/mainwindow.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "entry/fieldcontext.h"
#include "entry/newborehole.h"
#include "entry/registration.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>

#include <exception>

namespace {
// Runs `handler` on every mouse-button release over the watched object.
class MouseReleaseWatch : public QObject {
public:
    MouseReleaseWatch(std::function<void()> handler, QObject* parent)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void MainWindow::wireEditorMouse()
{
    connect(&RichTextBox1, &RichTextBox::mouseDown, this, &MainWindow::RichTextBox1_MouseDown);
    connect(&RichTextBox1, &RichTextBox::mouseUp, this, &MainWindow::RichTextBox1_MouseUp);
    connect(&RichTextBox1, &RichTextBox::oleStartDrag, this, &MainWindow::RichTextBox1_OLEStartDrag);
    auto* watch = new MouseReleaseWatch([this] { Text1_MouseUp(); }, this);
    Text1->viewport()->installEventFilter(watch);
}

void MainWindow::RichTextBox1_MouseDown(const RichTextBox::MouseEvent&)
{
    RichTextBox& box = RichTextBox1;
    try {
        if (!entry::redatcaret(box))
            return;
        // The whole line under the label, without its line break.
        box.upTo(crlf);
        box.setSelStart(box.selStart() + 2);
        box.span(crlf, RichTextBox::Direction::Forward, RichTextBox::Match::NotInSet);
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("Selecting the value line under a label", e);
    }
}

void MainWindow::RichTextBox1_MouseUp(const RichTextBox::MouseEvent& event)
{
    const AppState& s = state;
    RichTextBox& box = RichTextBox1;
    phrasepanel.gckcmouseup = 1;
    phrasepanel.RICHTEXTBOX5numstr.clear();

    if (editingCore.currentField() == fieldlabels::category(fieldlabels::Lithology))
        commandlog::runStep("Showing the field's phrases", entryprocedures.showauxinputsection);
    if (editingCore.currentField() == partnames::overview())
        commandlog::runStep("Showing the field's phrases", entryprocedures.showauxinputsection);
    // Within the header only the borehole type has phrases; the lookup finds whether the click put the caret there.
    if (editingCore.currentField() == fieldlabels::category(fieldlabels::Number))
        commandlog::runStep("Showing the field's phrases", entryprocedures.showauxinputsection);

    if (event.button == vbkey::LeftButton)
        followEditorSelection();

    try {
        if (s.pending.numberPending()) {
            const RegistrationResult registration = editingCore.settlenumberonclick();
            if (registration == RegistrationResult::Correcting) {
                // The user corrects the refused number: its line, the third of the new-borehole document, is
                // selected for typing over, and nothing else of the release runs.
                const int second = entry::nextlinestart(box, 0);
                const int third = second < 0 ? -1 : entry::nextlinestart(box, second + 1);
                if (third >= 0) {
                    box.setSelStart(third);
                    box.span(crlf, RichTextBox::Direction::Forward, RichTextBox::Match::NotInSet);
                }
                return;
            }
        }

        editingCore.runprocedure(entry::updatefieldcontext);

        // A selection that reaches from a label into a value is given up where it starts; one that runs over a line
        // end ends before it.
        if (!box.selColor())
            box.setSelLength(0);
        const QString selected = box.selText();
        qsizetype end = selected.indexOf(u'\r');
        if (end < 0)
            end = selected.indexOf(u'\n');
        if (end >= 0)
            box.setSelLength(int(end));

        // Off the labels: on to the start of the next line until the caret stands in value text. Each step moves
        // forward, and the walk ends with the text.
        while (entry::redatcaret(box)) {
            const int next = entry::nextlinestart(box, box.selStart());
            if (next < 0 || next <= box.selStart())
                break;
            box.setSelStart(next);
        }
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("The editor's mouse release", e);
    } catch (const std::exception& e) {
        commandlog::failed("The editor's mouse release", e);
        box.setVisible(true);
    }
}

void MainWindow::RichTextBox1_OLEStartDrag()
{
    // The dragged text can be pasted again as after the Edit menu's copy; the system clipboard is left alone.
    editorpanel.clipboardstr = RichTextBox1.selText();
    menuItem(QStringLiteral("mnueditpaste"))->setEnabled(true);
}

void MainWindow::Text1_MouseUp()
{
    RichTextBox1.setFocus();
}
