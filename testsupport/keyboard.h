#pragma once
// Typing into a view as a user does: ASCII through key events, other text (Chinese) as an input method commits it.

#include <QApplication>
#include <QInputMethodEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

inline void typeInto(QWidget* view, const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(view, text);
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(view, &event);
}

inline void pressEnter(QWidget* view)
{
    QTest::keyClick(view, Qt::Key_Return);
}

// Values typed one after another, Enter after each moving on to the next value line.
inline void typeValues(QWidget* view, const QStringList& values)
{
    for (const QString& v : values) {
        typeInto(view, v);
        pressEnter(view);
    }
}
