#pragma once
// The widget that shows a RichTextBox: the editor, the side panel and the knowledge-base pane. It only shows the
// box's document and hands the user's keys, mouse, focus and drops to the box, which raises the program's events
// and applies its rules; every edit the user makes goes through the box's user-edit calls.
//
// Keys: Qt's own editing shortcuts never take a key before the program does. A key with Ctrl, Alt or Meta, and
// every function key, first goes to the window's shortcuts (the main window's menu actions); when none takes it,
// it reaches KeyDown. After KeyDown and KeyPress the view does what the key (as the handlers left it) does: moves
// the caret, types, deletes, cuts, copies or pastes plain text through the system clipboard. Nothing is undone or
// redone. There is no context menu and no middle-button paste; text is dragged and dropped only within the box.

#include "platform/richtextbox.h"

#include <QTextEdit>

class QKeyEvent;

class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    // Shows `box` (not owned) and becomes its view.
    explicit RichTextEdit(RichTextBox& box, QWidget* parent = nullptr);
    ~RichTextEdit() override;

    RichTextBox* box() const { return m_box; }

    // The key code (vbkey) and shift state of a Qt key event; 0 for keys without a code.
    static int keyCode(const QKeyEvent& event);
    static int shiftState(Qt::KeyboardModifiers modifiers);
    // The character a key types as KeyPress reports it; null for keys that type none.
    static QChar keyCharacter(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    friend class RichTextBox;

    void performKey(const QKeyEvent& key);
    void typeCharacter(QChar typed, const QKeyEvent& original);
    void removeByMove(QTextCursor::MoveOperation operation);
    void emitMouse(bool down, const QMouseEvent& event);
    bool isOwnDrag(const QMimeData* data) const;
    void startDrag();

    RichTextBox* m_box = nullptr;
    bool m_dragPending = false;
    bool m_dragging = false;
    QPoint m_dragStart;
};
