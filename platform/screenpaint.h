#pragma once
// Painting while a long step runs. The table writers, the report and the installers run to their end inside one
// menu event and never return to the event loop. A window shown by such a step is not yet mapped and exposed by
// the window system, and a repaint of a window that is not exposed reaches nothing: the user would see no
// progress at all. These calls take only the window system's pending events (never the user's input, so nothing
// can be clicked or typed into the running step) until the window is on the screen, and paint at once.

#include <QtGlobal>

#include <functional>

class QWidget;

namespace screenpaint {

// When a progress display repaints: a step that reports thousands of items a second would spend its time painting
// pictures no screen can show. An update is painted when the last paint is at least `interval` old; the others are
// held, and the display paints what it holds later (at its next due update, when it is hidden, or when the event
// loop runs again), so the last state always reaches the screen. The clock is injectable for tests.
class PaintPace {
public:
    static constexpr qint64 intervalMilliseconds = 30; // about two frames of a 60 Hz screen

    explicit PaintPace(std::function<qint64()> clock = {});

    // Whether an update made now is to be painted now; one that is not counts as held.
    bool due();
    // A paint made now (a due one, or one made at once for a change that must not wait).
    void painted();
    // Whether an update was held since the last paint.
    bool holding() const { return m_holding; }
    // Milliseconds until a held update falls due (0 when it is due already).
    qint64 untilDue() const;

private:
    std::function<qint64()> m_clock;
    qint64 m_lastPaint = 0;
    bool m_paintedOnce = false;
    bool m_holding = false;
};

// Waits until the window system has exposed the top-level window of `widget` and painted it, taking pending
// window-system events meanwhile; gives up after a short while on a window system that exposes nothing.
void waitUntilExposed(QWidget* widget);

// Shows `window`, raises it and waits until it is on the screen.
void showNow(QWidget* window);

// Lets every window of the program paint what it has pending: takes the window system's events and the windows'
// pending repaints, never the user's input. A step that shows its progress calls it at the pace it paints that
// progress, so that the other windows (the main window under a menu just closed) are painted too.
void paintPendingWindows();

// Paints `widget` at once and hands the pixels to the window system. A window not exposed yet (its exposure
// still queued) first takes the pending window-system events; it is never waited for here, so a window that
// cannot be shown costs a step nothing.
void paintNow(QWidget* widget);

} // namespace screenpaint
