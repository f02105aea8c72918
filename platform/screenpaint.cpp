#include "platform/screenpaint.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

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

PaintPace::PaintPace(std::function<qint64()> clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
}

bool PaintPace::due()
{
    if (!m_paintedOnce || m_clock() - m_lastPaint >= intervalMilliseconds)
        return true;
    m_holding = true;
    return false;
}

void PaintPace::painted()
{
    m_lastPaint = m_clock();
    m_paintedOnce = true;
    m_holding = false;
}

qint64 PaintPace::untilDue() const
{
    if (!m_paintedOnce)
        return 0;
    return std::max<qint64>(0, intervalMilliseconds - (m_clock() - m_lastPaint));
}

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

void paintPendingWindows()
{
    takeWindowSystemEvents();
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
