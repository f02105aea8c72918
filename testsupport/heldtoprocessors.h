#pragma once
// Holds the calling thread, and so every thread and process it starts afterwards, to the first few processors it
// may use, as `taskset` holds a program: for measuring and testing what the program does on a smaller machine.

#include <sched.h>

// How many processors the calling thread may use.
inline int processorsAllowed()
{
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    return CPU_COUNT(&all);
}

// Holds the thread to the first `count` processors it may use (none when 0) and gives it back its processors after.
// Nothing is held when it may use fewer than `count`: held() says so.
class HeldToProcessors {
public:
    explicit HeldToProcessors(int count)
    {
        sched_getaffinity(0, sizeof m_all, &m_all);
        if (count == 0 || CPU_COUNT(&m_all) < count)
            return;
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &m_all)) {
                CPU_SET(cpu, &held);
                ++taken;
            }
        m_held = sched_setaffinity(0, sizeof held, &held) == 0;
    }
    ~HeldToProcessors()
    {
        if (m_held)
            sched_setaffinity(0, sizeof m_all, &m_all);
    }
    HeldToProcessors(const HeldToProcessors&) = delete;
    HeldToProcessors& operator=(const HeldToProcessors&) = delete;

    bool held(int count) const { return count == 0 || m_held; }

private:
    cpu_set_t m_all;
    bool m_held = false;
};
