#pragma once
// Acts on the modal dialog a command opens: `act` runs once the dialog is the active modal widget, inside its own
// event loop, and must close it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

inline void whenModalShown(std::function<void(QWidget*)> act, int attempts = 200)
{
    QTimer::singleShot(10, [act = std::move(act), attempts]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
            return;
        }
        if (attempts > 0)
            whenModalShown(std::move(act), attempts - 1);
    });
}
