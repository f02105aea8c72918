#pragma once
// A click with the real mouse on a place of the editor's text, where the view shows that character.

#include "platform/richtextbox.h"
#include "platform/richtextedit.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextCursor>

// The click lands `dx` pixels right of the place before the character at `position` (a position of box.text()),
// the line scrolled into view first.
inline void clickAtPosition(RichTextEdit& view, RichTextBox& box, int position, int dx)
{
    // The page laid out to its end first: a page laid out only part of the way finds a point below the laid-out
    // part at the end of the text, on the empty line after the last value, wherever the click was aimed.
    box.document()->documentLayout()->documentSize();
    QTextCursor at(box.document());
    at.setPosition(box.toQtPosition(position));
    view.setTextCursor(at);
    view.ensureCursorVisible();
    const QRect r = view.cursorRect(at);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + dx, r.center().y()));
}
