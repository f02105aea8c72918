#pragma once
// A long step that runs inside one menu command (typing a document, keeping its rows together, writing and
// deflating it) never returns to the event loop: nothing would paint until it ends. Such work beats after each small
// bit it has done; while the command listens (a Listening scope on the thread that runs it), a beat calls the
// command's listener, which lets the windows paint, as soon as the last call is a pace old. A beat on a thread
// without a listener, or on a helper thread, does nothing but look.
//
// The listener takes only what paints (screenpaint::paintPendingWindows): the window system's events and the
// repaints they post, never a timer, a socket notifier or the user's input; a close asked meanwhile waits for the
// command's end (screenpaint::CommandRun). A wait for another program that runs an event loop (StepEvents) runs its
// own timers and its own socket notifier; the program's other timers wait for the command's end.

#include <QtGlobal>

class QObject;

#include <functional>

namespace workpulse {

// After a small bit of long work: calls the listener of this thread when it is due.
void beat();

// While alive, the beats of the thread that made it call `listener` at most every intervalMilliseconds (the first
// beat at once). Made inside another, it listens instead of that one until it ends. A beat made while the listener
// runs (the windows painting) is not passed on.
class Listening {
public:
    // Often enough for a window to look alive, seldom enough for the painting to cost the work nothing to speak of.
    static constexpr qint64 intervalMilliseconds = 100;

    explicit Listening(std::function<void()> listener);
    ~Listening();
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    friend void beat();
    std::function<void()> m_listener;
    Listening* m_outer;
    qint64 m_lastCall = 0;
    bool m_calledOnce = false;
    bool m_calling = false;
};

// For the tests: while set, a listener is called at every beat (no pace), and `called` is called after it, so that
// a test counts the calls against the work done, whatever the machine's speed. Cleared with an empty trial.
struct PulseTrial {
    bool everyBeat = false;
    std::function<void()> called;
};
void setPulseTrial(PulseTrial trial);

// While alive, the event loop of the thread that made it runs only for a long step's sake: the beat's painting, or
// a wait that shows how another program gets on. What comes in meanwhile is not the step's own: the user's input
// for other windows and the closes the window system asks are kept from acting (screenpaint::CommandRun).
class StepEvents {
public:
    StepEvents();
    ~StepEvents();
    StepEvents(const StepEvents&) = delete;
    StepEvents& operator=(const StepEvents&) = delete;
    // Whether the thread's event loop runs for a step now.
    static bool taking();
};

// `timer` (a QTimer) belongs to the step that takes events: it fires meanwhile. Other timers wait for the command's
// end.
void markStepsOwn(QObject* timer);
bool stepsOwn(const QObject* timer);

} // namespace workpulse
