#include "platform/screenpaint.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace screenpaint {

namespace {

// Long enough for a loaded X server to map a window, short enough not to hold up a step on one that never will.
constexpr int exposeWaitMilliseconds = 3000;

bool exposed(const QWidget* widget)
{
    const QWindow* handle = widget->window()->windowHandle();
    return handle && handle->isExposed();
}

void takeWindowSystemEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void waitUntilExposed(QWidget* widget)
{
    takeWindowSystemEvents();
    const QDeadlineTimer deadline(exposeWaitMilliseconds);
    while (widget->isVisible() && !exposed(widget) && !deadline.hasExpired()) {
        QThread::msleep(2);
        takeWindowSystemEvents();
    }
    if (exposed(widget))
        widget->window()->repaint();
}

void showNow(QWidget* window)
{
    window->show();
    window->raise();
    waitUntilExposed(window);
}

void paintNow(QWidget* widget)
{
    if (!widget->isVisible())
        return;
    if (!exposed(widget))
        takeWindowSystemEvents();
    widget->repaint();
}

} // namespace screenpaint
