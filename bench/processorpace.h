#pragma once
// The processors of one machine need not keep one pace: on a virtual machine each shares a host's processor with
// other work the system cannot see (it counts no stolen time), and on this kind of machine two or three of eight
// did the same work at 0.6-0.7 of the others' pace, which ones changing from one minute to the next. A suite's main
// thread mostly stays on the processor it was on, so which processor each suite of a comparison landed on can make
// the difference between them. processorPaces() measures each processor's pace; MainThreadPlacement samples where a
// suite's main thread runs while it works, and pace() weighs the two.

#include <QFile>
#include <QString>

#include "layoutfloor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace processorpace {

// The pace of each processor this process may run on, by index: the least processor time a fixed piece of work
// (reads spread over a few megabytes and arithmetic on them, as a layout's work is) took on it over `tries`,
// the fastest processor's taken as 1 (so a processor at half its pace has 0.5); 0 for those it may not run on. Its
// own processor time, so another process sharing the processor does not count, only the processor's pace.
inline std::vector<double> processorPaces(int tries = 2)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return {};
    int count = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            count = cpu + 1;
    std::vector<double> seconds(std::size_t(count), 0.0);
    std::thread worker([&] {
        std::vector<std::uint32_t> memory(std::size_t(1) << 20, 1u);
        for (int attempt = 0; attempt < tries; ++attempt)
            for (int cpu = 0; cpu < count; ++cpu) {
                if (!CPU_ISSET(cpu, &allowed))
                    continue;
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                if (::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) != 0)
                    continue;
                ::sched_yield();
                timespec start{};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
                std::uint32_t state = 2463534242u;
                std::uint64_t sum = 0;
                for (int k = 0; k < 20'000'000; ++k) {
                    state ^= state << 13;
                    state ^= state >> 17;
                    state ^= state << 5;
                    std::uint32_t& cell = memory[state & (memory.size() - 1)];
                    sum += cell;
                    cell = std::uint32_t(sum);
                }
                timespec end{};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
                const double took = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
                double& least = seconds[std::size_t(cpu)];
                if (sum != 0 && (least == 0 || took < least))
                    least = took;
            }
    });
    worker.join();
    double fastest = 0;
    for (const double s : seconds)
        if (s > 0 && (fastest == 0 || s < fastest))
            fastest = s;
    std::vector<double> paces(seconds.size(), 0.0);
    for (std::size_t cpu = 0; cpu < seconds.size(); ++cpu)
        paces[cpu] = seconds[cpu] > 0 ? fastest / seconds[cpu] : 0;
    return paces;
}

// The suite's main process (soffice.bin) among the processes of process group `group`, 0 when none is.
inline pid_t suiteProcess(qint64 group)
{
    for (const pid_t pid : groupProcesses(group)) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "soffice.bin")
            return pid;
    }
    return 0;
}

// Samples, ten times a second from a thread of its own, the processor the main thread of process `pid` last ran
// on, until stopped (a read of one small /proc file each time: nothing beside a suite's work).
class MainThreadPlacement {
public:
    explicit MainThreadPlacement(pid_t pid)
        : m_sampler([this, pid] {
              const QString path = QStringLiteral("/proc/%1/stat").arg(pid);
              std::unique_lock lock(m_mutex);
              while (!m_stop) {
                  lock.unlock();
                  QFile stat(path);
                  int cpu = -1;
                  if (pid > 0 && stat.open(QIODevice::ReadOnly)) {
                      const QByteArray line = stat.readAll();
                      // Field 39, the processor; the fields after the name's closing parenthesis start at field 3.
                      cpu = line.mid(line.lastIndexOf(')') + 2).split(' ').value(36).toInt();
                  }
                  lock.lock();
                  if (cpu >= 0) {
                      if (std::size_t(cpu) >= m_samples.size())
                          m_samples.resize(std::size_t(cpu) + 1, 0);
                      ++m_samples[std::size_t(cpu)];
                  }
                  m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; });
              }
          })
    {
    }

    ~MainThreadPlacement() { stop(); }

    // The samples on each processor, by index.
    std::vector<int> stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_sampler.joinable())
            m_sampler.join();
        return m_samples;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::vector<int> m_samples;
    std::thread m_sampler;
};

// The pace the main thread kept: the paces of the processors it was sampled on, weighed by its samples on each
// (1 when it was not sampled, or the paces are unknown).
inline double pace(const std::vector<int>& samples, const std::vector<double>& paces)
{
    double weighed = 0;
    int counted = 0;
    for (std::size_t cpu = 0; cpu < samples.size(); ++cpu)
        if (cpu < paces.size() && paces[cpu] > 0) {
            weighed += samples[cpu] * paces[cpu];
            counted += samples[cpu];
        }
    return counted > 0 ? weighed / counted : 1.0;
}

// "3:12 5:40" — the processors sampled, each with its share of the samples in percent.
inline QByteArray placementText(const std::vector<int>& samples)
{
    int all = 0;
    for (const int n : samples)
        all += n;
    QByteArray text;
    for (std::size_t cpu = 0; cpu < samples.size(); ++cpu)
        if (samples[cpu] > 0)
            text += (text.isEmpty() ? "" : " ") + QByteArray::number(qulonglong(cpu)) + ':'
                    + QByteArray::number(100 * samples[cpu] / all);
    return text.isEmpty() ? QByteArray("-") : text;
}

} // namespace processorpace
