#pragma once
// Painting while a long step runs. The table writers, the report and the installers run to their end inside one
// menu event and never return to the event loop. A window shown by such a step is not yet mapped and exposed by
// the window system, and a repaint of a window that is not exposed reaches nothing: the user would see no
// progress at all. These calls take the window system's pending events and the repaints and layouts they post
// until the window is on the screen, and paint at once. Nothing else acts there: no timer fires, no socket notifier
// is heard, the user's keys wait for the command's end, and a close the window system asks of a window is held
// (CommandRun).

#include <QObject>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace screenpaint {

// A command from its start to its end: a menu command, the document it makes. Made inside another, it is part of
// that one. While it runs, what the event loop takes for a long step's sake (the painting above, a wait that shows
// how another program gets on: workpulse::StepEvents) acts on nothing the user has, neither the project, the
// editor nor the program's end:
// - a close the window system asks of a window (its title bar's close button), or one that comes in while a step
//   takes events, is held: the window stays, the command's progress window says so (ClosesHeld), and once the
//   outermost command has ended the close goes on as a close always does, asking what it asks. A close the
//   command's own code makes is its own and goes through;
// - while a step takes events, the user's input reaches only the command's own windows (setCommandWindow) and the
//   questions it asks (modal windows), and only the step's own timers fire (workpulse::markStepsOwn): the
//   program's others fire once the command has ended. Keys typed for the other windows (menu keys too, and text an
//   input method commits) are held and act, in their order, once the command has ended, as keys typed while a step
//   takes no events wait in the window system's queue; the pointer's clicks there are dropped;
// - what was queued before a document is made runs before it is saved (takeQueuedCalls): the document shows
//   what the window showed.
class CommandRun {
public:
    CommandRun();
    ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;
    static bool running();
};

// `window` is the running command's own (its progress window): it takes the user's input while the command runs,
// and its closing is its own affair.
void setCommandWindow(QWidget* window);

// Runs the calls and events queued so far, at the start of a command that reads what the windows show: what the
// event loop would have run before the command began does not act in the middle of it.
void takeQueuedCalls();

// Tells when a close is held while a command runs.
class ClosesHeld : public QObject {
    Q_OBJECT
public:
    static ClosesHeld& instance();
    // The closes held now, waiting for the command's end.
    int count() const;

signals:
    void held();
};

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
