#pragma once
// A child program a test ends by a signal starts with SIGTERM, SIGHUP and SIGINT at their defaults: the programs
// rightly keep a signal ignored that was ignored when they started, and a test run under nohup, or as a background
// job, hands SIGHUP or SIGINT on ignored.

#include <signal.h>

// For QProcess::setChildProcessModifier: runs in the child between fork and exec.
inline void endedBySignalsAsUsual()
{
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}
