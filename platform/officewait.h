#pragma once
// The one wait of every converter job: for the kept converter's answer and for a suite started for one job alike,
// watched or not.

#include <QElapsedTimer>

#include <functional>

namespace officeconverter {

class Watch;

enum class Waited { Ready, TimedOut, Cancelled };

// Waits until `ready` says the wait is over (asked at once, each time `fd` becomes readable, and at least every
// second, ten times a second when `fd` is -1), until `timeoutMs` since `clock` started have passed, or until `watch` is cancelled.
// Without `watch` the thread blocks; with it, an event loop of its own runs (see Watch) and `watch` ticks, and once
// `ready` has said so `fd` is heard no more: a question asked meanwhile (a loop inside this one) keeps the wait from
// returning until it is answered, and the wait lies idle until then. Either way a signal that runfiles::endOnSignals
// hears ends the program within a moment.
Waited waitUntilReady(int fd, const std::function<bool()>& ready, const QElapsedTimer& clock, int timeoutMs,
                      Watch* watch);

} // namespace officeconverter
