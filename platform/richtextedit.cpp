#include "platform/richtextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>

namespace {

// Marks a drag started by a RichTextEdit; the payload names the view it came from.
const QString ownDragFormat = QStringLiteral("application/x-mirt-richtextbox-drag");

struct KeyPair {
    int qtKey;
    int code;
};

// Keys whose code is not their Qt key value. Punctuation takes the code of its key on a US keyboard, shifted or not.
constexpr KeyPair specialKeys[] = {
    {Qt::Key_Backspace, vbkey::Back},   {Qt::Key_Tab, vbkey::Tab},          {Qt::Key_Backtab, vbkey::Tab},
    {Qt::Key_Return, vbkey::Return},    {Qt::Key_Enter, vbkey::Return},     {Qt::Key_Shift, vbkey::Shift},
    {Qt::Key_Control, vbkey::Control},  {Qt::Key_Alt, vbkey::Menu},         {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},             {Qt::Key_Escape, vbkey::Escape},    {Qt::Key_Space, vbkey::Space},
    {Qt::Key_PageUp, vbkey::PageUp},    {Qt::Key_PageDown, vbkey::PageDown}, {Qt::Key_End, vbkey::End},
    {Qt::Key_Home, vbkey::Home},        {Qt::Key_Left, vbkey::Left},        {Qt::Key_Up, vbkey::Up},
    {Qt::Key_Right, vbkey::Right},      {Qt::Key_Down, vbkey::Down},        {Qt::Key_Print, 44},
    {Qt::Key_Insert, vbkey::Insert},    {Qt::Key_Delete, vbkey::Delete},    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},             {Qt::Key_ScrollLock, 145},          {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},               {Qt::Key_Equal, 187},               {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},               {Qt::Key_Less, 188},                {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},          {Qt::Key_Period, 190},              {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},               {Qt::Key_Question, 191},            {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},          {Qt::Key_BracketLeft, 219},         {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},           {Qt::Key_Bar, 220},                 {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},          {Qt::Key_Apostrophe, 222},          {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, 49},               {Qt::Key_At, 50},                   {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},               {Qt::Key_Percent, 53},              {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},            {Qt::Key_Asterisk, 56},             {Qt::Key_ParenLeft, 57},
    {Qt::Key_ParenRight, 48},
};

// The keypad keys that have codes of their own.
constexpr KeyPair keypadKeys[] = {
    {Qt::Key_Asterisk, vbkey::Multiply}, {Qt::Key_Plus, vbkey::Add},     {Qt::Key_Minus, vbkey::Subtract},
    {Qt::Key_Period, vbkey::Decimal},    {Qt::Key_Comma, vbkey::Decimal}, {Qt::Key_Slash, vbkey::Divide},
};

// The Qt key and modifiers that do what a (rewritten) key code does.
std::pair<int, Qt::KeyboardModifiers> qtKeyFor(int code, int shift)
{
    Qt::KeyboardModifiers modifiers;
    if (shift & vbkey::ShiftMask)
        modifiers |= Qt::ShiftModifier;
    if (shift & vbkey::CtrlMask)
        modifiers |= Qt::ControlModifier;
    if (shift & vbkey::AltMask)
        modifiers |= Qt::AltModifier;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return {code, modifiers};
    if (code >= 96 && code <= 105)
        return {Qt::Key_0 + code - 96, modifiers | Qt::KeypadModifier};
    if (code >= vbkey::F1 && code <= vbkey::F1 + 23)
        return {Qt::Key_F1 + code - vbkey::F1, modifiers};
    for (const KeyPair& k : keypadKeys)
        if (k.code == code)
            return {k.qtKey, modifiers | Qt::KeypadModifier};
    for (const KeyPair& k : specialKeys)
        if (k.code == code)
            return {k.qtKey, modifiers};
    return {0, modifiers};
}

} // namespace

RichTextEdit::RichTextEdit(RichTextBox& box, QWidget* parent) : QTextEdit(parent), m_box(&box)
{
    box.makeRoomForViewLayout();
    setDocument(box.document());
    setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(true);
    setTabChangesFocus(false);
    box.attachView(this);
}

RichTextEdit::~RichTextEdit()
{
    if (m_box)
        m_box->detachView(this);
}

int RichTextEdit::shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= vbkey::ShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= vbkey::CtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= vbkey::AltMask;
    return shift;
}

int RichTextEdit::keyCode(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + key - Qt::Key_0 : key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vbkey::F1 + key - Qt::Key_F1;
    if (keypad)
        for (const KeyPair& k : keypadKeys)
            if (k.qtKey == key)
                return k.code;
    for (const KeyPair& k : specialKeys)
        if (k.qtKey == key)
            return k.code;
    return 0;
}

QChar RichTextEdit::keyCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(9);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (modifiers & Qt::ControlModifier) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(event.key() - Qt::Key_A + 1);
        return {};
    }
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return {};
    return text.at(0);
}

void RichTextEdit::showEvent(QShowEvent* e)
{
    if (m_box)
        m_box->viewShown();
    QTextEdit::showEvent(e);
}

bool RichTextEdit::event(QEvent* e)
{
    // Input finds the document laid out, also in a view that is not shown: the caret moves by lines, a click by
    // the lines' places.
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
        if (m_box)
            m_box->resumeLayout();
        break;
    default:
        break;
    }
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the program may bind to its menus go to the window's shortcuts first; QTextEdit would otherwise claim
        // Ctrl+Z, Ctrl+Y, Ctrl+V and the like for its own editing.
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool bindable = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                              || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        if (bindable) {
            e->ignore();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void RichTextEdit::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    if (!m_box)
        return;
    QPointer<RichTextEdit> alive(this);
    const int code = keyCode(*e);
    const int shift = shiftState(e->modifiers());
    RichTextBox::KeyEvent down{code, shift};
    if (code != 0)
        emit m_box->keyDown(down);
    if (!alive || !m_box)
        return;

    const QChar character = keyCharacter(*e);
    RichTextBox::KeyPressEvent press{character};
    if (!character.isNull())
        emit m_box->keyPress(press);
    if (!alive || !m_box)
        return;

    if (code != 0 && down.cancelled())
        return;
    if (code != 0 && (down.keyCode != code || down.shift != shift)) {
        // The handler rewrote the key: the view does what the new key does, and types nothing.
        const auto [qtKey, modifiers] = qtKeyFor(down.keyCode, down.shift);
        if (qtKey != 0)
            performKey(QKeyEvent(QEvent::KeyPress, qtKey, modifiers));
    } else if (!character.isNull()) {
        if (!press.cancelled())
            typeCharacter(press.key, *e);
    } else {
        performKey(*e);
    }
    if (alive)
        ensureCursorVisible();
}

void RichTextEdit::typeCharacter(QChar typed, const QKeyEvent& original)
{
    switch (typed.unicode()) {
    case 8:
        m_box->userBackspace();
        return;
    case 13:
        m_box->userInsert(QStringLiteral("\n"));
        return;
    case 9:
        m_box->userInsert(QStringLiteral("\t"));
        return;
    default:
        break;
    }
    if (typed.unicode() < 32 || typed.unicode() == 127)
        return;
    // A key that types a surrogate pair or several characters types them all unless the handler replaced them.
    const QString text = original.text();
    if (!text.isEmpty() && text.at(0) == typed && text.size() > 1)
        m_box->userInsert(text);
    else
        m_box->userInsert(QString(typed));
}

void RichTextEdit::removeByMove(QTextCursor::MoveOperation operation)
{
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        c.movePosition(operation, QTextCursor::KeepAnchor);
    const int start = m_box->fromQtPosition(c.selectionStart());
    m_box->userRemove(start, m_box->fromQtPosition(c.selectionEnd()) - start);
}

void RichTextEdit::performKey(const QKeyEvent& key)
{
    if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo))
        return;
    if (key.matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            m_box->userInsert(text);
        return;
    }
    if (key.matches(QKeySequence::Cut)) {
        const QString text = m_box->selText();
        if (!text.isEmpty() && m_box->userRemoveSelection())
            QGuiApplication::clipboard()->setText(text);
        return;
    }
    if (key.matches(QKeySequence::Copy)) {
        const QString text = m_box->selText();
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        return;
    }
    if (key.matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (key.matches(QKeySequence::DeleteStartOfWord)) {
        removeByMove(QTextCursor::PreviousWord);
        return;
    }
    if (key.matches(QKeySequence::DeleteEndOfWord)) {
        removeByMove(QTextCursor::NextWord);
        return;
    }
    if (key.matches(QKeySequence::DeleteEndOfLine)) {
        removeByMove(QTextCursor::EndOfBlock);
        return;
    }
    switch (key.key()) {
    case Qt::Key_Backspace:
        m_box->userBackspace();
        return;
    case Qt::Key_Delete:
        m_box->userDelete();
        return;
    default:
        break;
    }
    if (vbkey::isNavigation(keyCode(key))) {
        QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers());
        QTextEdit::keyPressEvent(&copy);
        m_box->userPlacedCaret();
    }
}

void RichTextEdit::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    if (!m_box || e->isAutoRepeat())
        return;
    const int code = keyCode(*e);
    if (code == 0)
        return;
    RichTextBox::KeyEvent up{code, shiftState(e->modifiers())};
    emit m_box->keyUp(up);
}

void RichTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!m_box || e->commitString().isEmpty()) {
        QTextEdit::inputMethodEvent(e);
        return;
    }
    // Committed input-method text arrives as typed characters, one KeyPress each.
    QPointer<RichTextEdit> alive(this);
    QString typed;
    for (const QChar ch : e->commitString()) {
        RichTextBox::KeyPressEvent press{ch};
        emit m_box->keyPress(press);
        if (!alive || !m_box)
            return;
        if (!press.cancelled())
            typed += press.key;
    }
    QInputMethodEvent preeditOnly(e->preeditString(), e->attributes());
    QTextEdit::inputMethodEvent(&preeditOnly);
    if (!typed.isEmpty())
        m_box->userInsert(typed);
    e->accept();
}

void RichTextEdit::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    if (m_box)
        emit m_box->gotFocus();
}

void RichTextEdit::focusOutEvent(QFocusEvent* e)
{
    QTextEdit::focusOutEvent(e);
    if (m_box)
        emit m_box->lostFocus();
}

void RichTextEdit::emitMouse(bool down, const QMouseEvent& e)
{
    if (!m_box)
        return;
    int button = 0;
    const Qt::MouseButton b = e.button();
    if (b == Qt::LeftButton)
        button = vbkey::LeftButton;
    else if (b == Qt::RightButton)
        button = vbkey::RightButton;
    else if (b == Qt::MiddleButton)
        button = vbkey::MiddleButton;
    const RichTextBox::MouseEvent event{button, shiftState(e.modifiers()), e.position().toPoint()};
    if (down)
        emit m_box->mouseDown(event);
    else
        emit m_box->mouseUp(event);
}

void RichTextEdit::mousePressEvent(QMouseEvent* e)
{
    const QTextCursor c = textCursor();
    if (m_box && e->button() == Qt::LeftButton && c.hasSelection() && !m_box->isLocked()) {
        const int at = cursorForPosition(e->position().toPoint()).position();
        if (at >= c.selectionStart() && at < c.selectionEnd()) {
            // A press on the selection may start a drag; the caret stays until the button is released unmoved.
            m_dragPending = true;
            m_dragStart = e->position().toPoint();
            e->accept();
            emitMouse(true, *e);
            return;
        }
    }
    QTextEdit::mousePressEvent(e);
    if (m_box)
        m_box->userPlacedCaret();
    emitMouse(true, *e);
}

void RichTextEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragPending) {
        if ((e->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragPending = false;
            startDrag();
        }
        e->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(e);
}

void RichTextEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragPending) {
        m_dragPending = false;
        setTextCursor(cursorForPosition(e->position().toPoint()));
        e->accept();
    } else if (e->button() != Qt::MiddleButton) {
        QTextEdit::mouseReleaseEvent(e);
    }
    if (m_box)
        m_box->userPlacedCaret();
    emitMouse(false, *e);
}

void RichTextEdit::startDrag()
{
    if (!m_box)
        return;
    QPointer<RichTextEdit> alive(this);
    emit m_box->oleStartDrag();
    if (!alive || !m_box || !textCursor().hasSelection())
        return;
    auto* data = new QMimeData;
    data->setText(m_box->selText());
    data->setData(ownDragFormat, QByteArray::number(quintptr(this)));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    m_dragging = true;
    m_box->m_dragRefusal.reset();
    drag->exec(Qt::MoveAction);
    if (alive)
        m_dragging = false;
}

bool RichTextEdit::isOwnDrag(const QMimeData* data) const
{
    return m_dragging && data && data->data(ownDragFormat) == QByteArray::number(quintptr(this));
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return isOwnDrag(source);
}

void RichTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Only reached through Qt's own paste paths; the text goes in as the user's plain text.
    if (m_box && source && source->hasText())
        m_box->userInsert(source->text());
}

QMimeData* RichTextEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    if (m_box)
        data->setText(m_box->selText());
    return data;
}

void RichTextEdit::dragEnterEvent(QDragEnterEvent* e)
{
    if (!isOwnDrag(e->mimeData())) {
        e->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(e);
}

void RichTextEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (!isOwnDrag(e->mimeData())) {
        e->ignore();
        return;
    }
    QTextEdit::dragMoveEvent(e);
    // Where the drop would be refused the pointer says so before the button is released, and the box tells why.
    if (m_box && !m_box->userDragOver(m_box->fromQtPosition(cursorForPosition(e->position().toPoint()).position())))
        e->ignore();
}

void RichTextEdit::dropEvent(QDropEvent* e)
{
    if (!m_box || !isOwnDrag(e->mimeData())) {
        e->ignore();
        return;
    }
    QDragLeaveEvent leave; // takes the drop caret away
    QTextEdit::dragLeaveEvent(&leave);
    const int target = m_box->fromQtPosition(cursorForPosition(e->position().toPoint()).position());
    m_box->userMoveSelection(target);
    e->setDropAction(Qt::MoveAction);
    e->accept();
}
