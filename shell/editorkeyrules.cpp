// The editor's key rules. A part is edited as labelled text: red labels that the committers find the values by,
// and values on the lines between them. The keys never join two lines, never change a label or a penetration
// series' depth line, and nothing dropped splits a line of any part (the editor refuses such edits itself, see
// platform/richtextbox.h, and the status line says why), pass the caret over labels, and never move text through
// the system clipboard: cut, copy and paste are the Edit menu's, with the program's own clipboard. The Enter key's
// handling is in shell/editorkeys.cpp.

#include "shell/mainwindow.h"

#include "core/partnames.h"
#include "entry/dptseries.h"
#include "labstats/progresswindow.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/screenpaint.h"
#include "record/documentlines.h"

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>

namespace {

const QColor red(255, 0, 0);

bool redAtCaret(const RichTextBox& box)
{
    const std::optional<QColor> colour = box.selColor();
    return colour && *colour == red;
}

// The caret as the view places it: a position between the CR and the LF of a line break stands for the end of
// that line.
int effectiveCaret(const RichTextBox& box, const QString& text)
{
    const int caret = box.selStart();
    if (caret > 0 && caret < text.size() && text.at(caret - 1) == u'\r' && text.at(caret) == u'\n')
        return caret - 1;
    return caret;
}

// The Qt key of a key code, for the keys the text view binds to the clipboard; 0 for any other key.
int qtKeyOf(int code)
{
    if (code >= 'A' && code <= 'Z')
        return Qt::Key_A + code - 'A';
    if (code >= vbkey::F1 && code < vbkey::F1 + 24)
        return Qt::Key_F1 + code - vbkey::F1;
    if (code == vbkey::Insert)
        return Qt::Key_Insert;
    if (code == vbkey::Delete)
        return Qt::Key_Delete;
    return 0;
}

// True when the text view would cut, copy or paste through the system clipboard for this key.
bool isClipboardKey(int code, int shift)
{
    const int key = qtKeyOf(code);
    if (key == 0)
        return false;
    Qt::KeyboardModifiers modifiers;
    if (shift & vbkey::ShiftMask)
        modifiers |= Qt::ShiftModifier;
    if (shift & vbkey::CtrlMask)
        modifiers |= Qt::ControlModifier;
    if (shift & vbkey::AltMask)
        modifiers |= Qt::AltModifier;
    const QKeyCombination pressed(modifiers, Qt::Key(key));
    for (const auto standard : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste})
        for (const QKeySequence& binding : QKeySequence::keyBindings(standard))
            if (binding.count() == 1 && binding[0] == pressed)
                return true;
    return false;
}

// Characters the keypad's decimal key may type, by keyboard layout and input method.
bool isKeypadSeparator(QChar c)
{
    return c == u',' || c == u'，' || c == u'．' || c == u'。';
}

// The keys the text view would take to the system clipboard: Shift+Delete deletes as Delete does, and the rest
// (Shift+Insert, Ctrl+Insert, Ctrl+C, Ctrl+X and Ctrl+V wherever the Edit menu's shortcuts do not take them) do
// nothing.
void keepOffTheSystemClipboard(RichTextBox::KeyEvent& e)
{
    if (e.keyCode == vbkey::Delete && e.shift == vbkey::ShiftMask)
        e.shift = 0;
    else if (e.keyCode != 0 && isClipboardKey(e.keyCode, e.shift))
        e.cancel();
}

} // namespace

void MainWindow::setupEditorKeyRules()
{
    // Every part's values stand under its labels: above the first one nothing typed would be kept.
    RichTextBox1.setKeepsTextBelowFirstLabel(true);
    connect(&RichTextBox1, &RichTextBox::gotFocus, this, &MainWindow::RichTextBox1_GotFocus);
    connect(&RichTextBox1, &RichTextBox::lostFocus, this, &MainWindow::RichTextBox1_LostFocus);
    connect(&RichTextBox1, &RichTextBox::keyDown, this, &MainWindow::RichTextBox1_KeyDown);
    connect(&RichTextBox1, &RichTextBox::keyPress, this, &MainWindow::RichTextBox1_KeyPress);
    connect(&RichTextBox1, &RichTextBox::keyUp, this, &MainWindow::RichTextBox1_KeyUp);
    // A penetration series' depth lines are worked out from its start depth and penetration, and only its blow
    // counts are kept: typing on a depth line would show a depth that is never saved.
    RichTextBox1.setLineGuard([this](int firstLine, int lastLine) {
        const project::PartKind kind = editingCore.openPartKind();
        if (kind != project::PartKind::Borehole && kind != project::PartKind::NewBorehole)
            return true;
        return !entry::holdsDptDepthLine(record::DocumentLines(RichTextBox1), firstLine, lastLine);
    });
    // Every part is read line by line, each value the line under its label (the overview, the sections, a
    // borehole's header, layers, lists and series): text dropped holding a line break would move every line under
    // it into another label's place, and a label would be saved as a value. Line breaks are the program's own (Enter
    // completes a value, the Edit menu pastes one line), so the user never puts one in.
    RichTextBox1.setLineBreakGuard([](int, int) { return false; });
    connect(&RichTextBox1, &RichTextBox::editRefused, this, &MainWindow::RichTextBox1_EditRefused);
    connect(&RichTextBox1, &RichTextBox::change, this, [this] { showStatus(QString()); });
    connect(&editingCore, &project::EditingCore::openPartChanged, this, [this] { showStatus(QString()); });
    // A close asked while a command runs waits for its end: said here too, for a command that shows no progress
    // window (a dialog of its own, 系统配置 for one).
    // Heard in the middle of the window system's events, where a repaint waits for the window's next paint: the
    // line is painted once they are taken, so that it is seen while the dialog stays.
    connect(&screenpaint::ClosesHeld::instance(), &screenpaint::ClosesHeld::held, this, [this] {
        showStatus(labstats::ProgressWindow::closeHeldText());
        QMetaObject::invokeMethod(
            statusLine, [line = statusLine] { screenpaint::paintNow(line); }, Qt::QueuedConnection);
    });
    // The side panel moves text through the program's own clipboard too.
    connect(&RichTextBox5, &RichTextBox::keyDown, this,
            [](RichTextBox::KeyEvent& e) { keepOffTheSystemClipboard(e); });
}

void MainWindow::RichTextBox1_GotFocus()
{
    editorpanel.richtextbox1gotfocus = true;
    editorpanel.RICHTEXTBOX5copy = false;
}

void MainWindow::RichTextBox1_LostFocus()
{
    // A menu opened over the editor takes the keyboard only while it is open; its command still serves the editor.
    if (QApplication::activePopupWidget())
        return;
    editorpanel.richtextbox1gotfocus = false;
}

void MainWindow::RichTextBox1_KeyDown(RichTextBox::KeyEvent& e)
{
    // Ctrl+V becomes Ctrl+Y, so the editor's own paste never runs; pasting is the Edit menu's (its shortcut is the
    // real Ctrl+Y). Ctrl+Shift+V is left alone.
    if (e.keyCode == 'V' && e.shift == vbkey::CtrlMask)
        e.keyCode = 'Y';

    RichTextBox& box = RichTextBox1;
    try {
        if (e.keyCode == vbkey::Delete) {
            const QString selected = box.selText();
            // Over a selection that holds a line break the selection only collapses.
            if (selected.contains(u'\r') || selected.contains(u'\n'))
                e.keyCode = vbkey::Right;
            const QString text = box.text();
            const int caret = effectiveCaret(box, text);
            // Lines are never joined by Delete.
            if (box.selLength() == 0 && caret < text.size() && text.at(caret) == u'\r')
                e.keyCode = 0;
            // Inside a label the caret goes to the end of the line, over the rest of the label.
            if (redAtCaret(box)) {
                box.upTo(crlf);
                e.keyCode = 0;
            }
        }
        if (e.keyCode == vbkey::Back) {
            const QString selected = box.selText();
            if (selected.contains(u'\r') || selected.contains(u'\n'))
                e.keyCode = vbkey::Left;
            // A line is never joined to the one above by Backspace. Right after the first character there is no
            // line break to test and the character goes.
            const QString text = box.text();
            const int caret = effectiveCaret(box, text);
            if (box.selLength() == 0 && caret >= 2 && text.at(caret - 2) == u'\r')
                e.keyCode = 0;
        }
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("The editor's key rule", e);
    }

    keepOffTheSystemClipboard(e);
}

void MainWindow::RichTextBox1_KeyPress(RichTextBox::KeyPressEvent& e)
{
    // The at sign is typed as it is: not counted, font unchanged.
    if (e.key == u'@')
        return;
    RichTextBox1.setSelFontName(QStringLiteral("宋体"));
    if (e.key.unicode() == vbkey::Return)
        return;
    // What was typed since the last Enter, control characters included, is what the numbered phrase insertion
    // reads when Enter comes.
    phrasepanel.RICHTEXTBOX5numstr += e.key;
}

namespace {

const QString depthLineRefused =
    QStringLiteral("连续动探的孔深由起始孔深和阵击贯入量算出，不能输入；击数请在孔深下面的行中输入。");
// A series' last depth has no blow-count line under it yet: Enter at its end makes one.
const QString lastDepthLineRefused =
    QStringLiteral("连续动探的孔深由起始孔深和阵击贯入量算出，不能输入；按End键再按回车键，在孔深下面增加一行击数。");

// Text dropped holding a line break, named as it reads.
const QString lineBreakRefused =
    QStringLiteral("拖放的“%1”含换行，不能放入：数据按行读取，每项数据占标签下的一行，换行会使下面各行错位。");

// Why the editor refused an edit, as the status line says it.
QString refusalText(RichTextBox::Refusal why)
{
    switch (why) {
    case RichTextBox::Refusal::Locked:
        return QStringLiteral("当前内容不能修改。");
    case RichTextBox::Refusal::Label:
        return QStringLiteral("红色标签不能修改，数据请在标签下面的行中输入。");
    case RichTextBox::Refusal::AboveFirstLabel:
        return QStringLiteral("第一个标签之上不属于任何数据栏，不能在此输入。");
    case RichTextBox::Refusal::TrailingLine:
        return QStringLiteral("最后一项数据之后的空行不属于任何数据栏，不能在此输入。");
    case RichTextBox::Refusal::GuardedLine:
        return depthLineRefused;
    case RichTextBox::Refusal::LineBreak:
        return {}; // said with the text dragged, below
    case RichTextBox::Refusal::Tab:
        return QStringLiteral("数据中不能输入制表符（Tab键）：制表符会随数据存入工程文件，在报告和图表中显示为空白。");
    }
    return QString();
}

} // namespace

void MainWindow::RichTextBox1_EditRefused(RichTextBox::Refusal why)
{
    if (why == RichTextBox::Refusal::LineBreak) {
        // The text dragged is the selection still: named as it reads, its line breaks left out.
        QString dragged = RichTextBox1.selText();
        dragged.replace(crlf, QStringLiteral(" ")).remove(u'\r').remove(u'\n');
        dragged = dragged.trimmed();
        if (dragged.size() > 20)
            dragged = dragged.left(20) + QStringLiteral("…");
        showStatus(lineBreakRefused.arg(dragged));
        return;
    }
    if (why == RichTextBox::Refusal::GuardedLine) {
        const record::DocumentLines document(RichTextBox1);
        const int line = document.lineAt(RichTextBox1.selStart());
        const std::optional<entry::DptReadingLine> reading = entry::seriesReadingAt(document, line);
        if (reading && reading->depth && line + 1 >= reading->end) {
            showStatus(lastDepthLineRefused);
            return;
        }
    }
    showStatus(refusalText(why));
}

void MainWindow::showStatus(const QString& text)
{
    statusLine->setText(text);
}

void MainWindow::RichTextBox1_KeyUp(RichTextBox::KeyEvent& e)
{
    RichTextBox& box = RichTextBox1;
    const int key = e.keyCode;
    if (key == vbkey::Space) {
        box.setSelLength(0);
        return;
    }
    if (key == vbkey::Decimal && box.selLength() == 0 && box.selStart() > 0) {
        // Whatever separator the keypad typed becomes a full stop. A key that typed nothing (refused, or over a
        // selection) leaves the character before the caret alone.
        const int caret = box.selStart();
        if (isKeypadSeparator(box.text().at(caret - 1))) {
            box.select(caret - 1, 1);
            if (!box.userInsert(QStringLiteral(".")))
                box.setSelStart(caret);
        }
    }

    try {
        // The caret does not stay on a label: forward keys take it to the next line that does not begin red, and
        // past the last line the walk goes on once from the top; backward keys take it back two characters at a
        // time, up to the start of the text.
        if (key == vbkey::Right || key == vbkey::Down || key == vbkey::PageDown) {
            bool wrapped = false;
            while (redAtCaret(box)) {
                const int caret = box.selStart();
                const int lineEnd = box.find(crlf, caret > 0 ? caret - 1 : 0);
                if (lineEnd >= 0) {
                    box.setSelStart(lineEnd + 2);
                } else {
                    if (wrapped)
                        break;
                    wrapped = true;
                    box.setSelStart(1);
                }
            }
        }
        if (key == vbkey::Left || key == vbkey::Up || key == vbkey::PageUp) {
            while (redAtCaret(box) && box.selStart() > 0)
                box.setSelStart(std::max(0, box.selStart() - 2));
        }

        const bool vertical =
            key == vbkey::Up || key == vbkey::Down || key == vbkey::PageUp || key == vbkey::PageDown;
        // A pending borehole that is not registered now (its number refused, its layers undivided) keeps the
        // caret where the refusal put it.
        if (vertical && state.pending.numberPending()
            && editingCore.settlenumberonmove() != RegistrationResult::Registered)
            return;

        if (key == vbkey::Return || vertical || key == vbkey::Left || key == vbkey::Right)
            editingCore.updatefieldcontext();
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("The editor's key release", e);
    }

    // A selection made with the keyboard offers the Edit menu's commands as one made with the mouse does.
    if (((e.shift & vbkey::ShiftMask) && vbkey::isNavigation(key)) || (key == 'A' && e.shift == vbkey::CtrlMask))
        followEditorSelection();
}
