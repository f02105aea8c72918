#include "platform/officewait.h"

#include "platform/officeconverter.h"
#include "platform/runfiles.h"
#include "platform/workpulse.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <poll.h>

namespace officeconverter {

namespace {

qint64 left(const QElapsedTimer& clock, int timeoutMs)
{
    return timeoutMs - clock.elapsed();
}

// No event loop of the main thread may run meanwhile (this may be the main thread): the signals endOnSignals hears
// are heard here too, and end the program as they would in the event loop.
Waited waitBlocked(int fd, const std::function<bool()>& ready, const QElapsedTimer& clock, int timeoutMs)
{
    for (;;) {
        if (ready())
            return Waited::Ready;
        const qint64 remaining = left(clock, timeoutMs);
        if (remaining <= 0)
            return Waited::TimedOut;
        pollfd wanted[2] = {{runfiles::signalPipe(), POLLIN, 0}, {fd, POLLIN, 0}};
        const int slice = int(std::min<qint64>(remaining, fd < 0 ? 100 : 1000));
        if (::poll(wanted, fd < 0 ? 1 : 2, slice) < 0 && errno != EINTR)
            return ready() ? Waited::Ready : Waited::TimedOut;
        if (wanted[0].revents & POLLIN)
            runfiles::endOnPendingSignal();
    }
}

Waited waitWatched(int fd, const std::function<bool()>& ready, const QElapsedTimer& clock, int timeoutMs,
                   Watch& watch)
{
    if (ready())
        return Waited::Ready;
    if (watch.ending() == Watch::Ending::Cancelled)
        return Waited::Cancelled;
    Waited waited = Waited::Ready;
    QEventLoop loop;
    std::unique_ptr<QSocketNotifier> readable;
    QTimer deadline;
    // The answer is in: the wait ends as soon as its loop runs again. A question the user is asked meanwhile runs a
    // loop of its own inside this one, and the wait's loop ends only when it is answered; until then the socket,
    // which may stay readable (a process ended, a connection closed), is heard no more: a notifier is heard again at
    // every turn of the loop while its socket has something to say, and the program would spin. Nor does the time
    // limit count any more: an answer that came in time is not lost to a question left open past it.
    const auto answered = [&] {
        if (readable)
            readable->setEnabled(false);
        deadline.stop();
        loop.quit();
    };
    if (fd >= 0) {
        readable = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        QObject::connect(readable.get(), &QSocketNotifier::activated, &loop, [&] {
            if (ready())
                answered();
        });
    }
    QTimer ticks;
    ticks.setInterval(100);
    QObject::connect(&ticks, &QTimer::timeout, &watch, [&] {
        emit watch.running(clock.elapsed());
        if (ready())
            answered();
    });
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        waited = Waited::TimedOut;
        loop.quit();
    });
    QObject::connect(&watch, &Watch::cancelling, &loop, [&] {
        waited = Waited::Cancelled;
        loop.quit();
    });
    workpulse::markStepsOwn(&ticks);
    workpulse::markStepsOwn(&deadline);
    ticks.start();
    deadline.start(int(std::max<qint64>(1, left(clock, timeoutMs))));
    {
        // The loop runs for the wait: its own timers and the converter's answer. What else comes in is kept from
        // acting while a command runs (the user's input for other windows, a close asked of a window).
        const workpulse::StepEvents forTheWait;
        loop.exec();
    }
    if (watch.ending() == Watch::Ending::Cancelled)
        waited = Waited::Cancelled;
    return waited;
}

} // namespace

Waited waitUntilReady(int fd, const std::function<bool()>& ready, const QElapsedTimer& clock, int timeoutMs,
                      Watch* watch)
{
    return watch ? waitWatched(fd, ready, clock, timeoutMs, *watch) : waitBlocked(fd, ready, clock, timeoutMs);
}

} // namespace officeconverter
