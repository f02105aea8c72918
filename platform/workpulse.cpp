/*
 * Lets a long step on one thread hand control to a painting listener now and then, and marks per
 * thread when a step takes events. Each thread keeps a stack of Listening scopes, linked through
 * m_outer, and beat() calls only the innermost one, paced by intervalMilliseconds unless the test
 * trial asks for every beat.
 */
#include "platform/workpulse.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVariant>
#include <QScopeGuard>

#include <utility>

namespace workpulse {

namespace {

// Each thread listens for its own beats: a helper thread's work never reaches the windows.
thread_local Listening* listening = nullptr;
// The number of live StepEvents on this thread; nested ones keep taking() true until the outermost
// ends.
thread_local int stepEvents = 0;

const char* const stepsOwnProperty = "mirtStepsOwn";

PulseTrial& trial()
{
    // One trial for the whole process, shared by every thread.
    static PulseTrial current;
    return current;
}

qint64 now()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

Listening::Listening(std::function<void()> listener) : m_listener(std::move(listener)), m_outer(listening)
{
    listening = this;
}

Listening::~Listening()
{
    listening = m_outer;
}

void beat()
{
    Listening* l = listening;
    if (!l || l->m_calling || !l->m_listener)
        return;
    const PulseTrial& t = trial();
    const qint64 at = now();
    // The first beat always passes. Example: last call ended at 250 ms and a beat at 320 is
    // skipped (70 < 100); one at 350 calls.
    if (!t.everyBeat && l->m_calledOnce && at - l->m_lastCall < Listening::intervalMilliseconds)
        return;
    l->m_calling = true;
    // The guard also runs when the listener throws. It stamps m_lastCall after the listener
    // returns, so the pace counts from the end of the painting.
    const auto called = qScopeGuard([l] {
        l->m_calling = false;
        l->m_calledOnce = true;
        l->m_lastCall = now();
    });
    l->m_listener();
    // Still inside the m_calling guard, so beats made by this callback are dropped too.
    if (t.called)
        t.called();
}

void setPulseTrial(PulseTrial next)
{
    trial() = std::move(next);
}

StepEvents::StepEvents()
{
    ++stepEvents;
}

StepEvents::~StepEvents()
{
    --stepEvents;
}

bool StepEvents::taking()
{
    return stepEvents > 0;
}

void markStepsOwn(QObject* timer)
{
    timer->setProperty(stepsOwnProperty, true);
}

bool stepsOwn(const QObject* timer)
{
    // An object that was never marked yields an invalid QVariant, which reads as false.
    return timer->property(stepsOwnProperty).toBool();
}

} // namespace workpulse
