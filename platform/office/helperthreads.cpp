#include "platform/office/helperthreads.h"

#include "platform/workpulse.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <new>

namespace office {

namespace {

std::atomic<int> trialStarts{-1};
std::atomic<int> trialPieces{-1};

// Takes one from a trial's count; false when the count was used up (a negative count never is).
bool take(std::atomic<int>& count)
{
    int left = count.load();
    while (left > 0 && !count.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

} // namespace

std::size_t helperThreadCount(std::size_t most)
{
    // Qt reads the process's affinity mask; std::thread::hardware_concurrency counts the machine's processors,
    // and on a process held to two of eight it would start three deflaters to share two processors with the caller.
    const int processors = std::max(1, QThread::idealThreadCount());
    return std::min(most, std::size_t(processors - 1));
}

HelperThreads::~HelperThreads()
{
    join();
}

std::size_t HelperThreads::start(std::size_t count, const std::function<void(std::size_t)>& work) noexcept
{
    try {
        m_threads.reserve(m_threads.size() + count); // no growth below, which could fail with threads running
        for (std::size_t k = 0; k < count; ++k) {
            if (!take(trialStarts))
                break;
            m_threads.emplace_back(
                [ends = m_ends](const std::function<void(std::size_t)>& work, std::size_t k) {
                    work(k);
                    const std::lock_guard<std::mutex> lock(ends->mutex);
                    ++ends->count;
                    ends->ended.notify_all();
                },
                work, k);
        }
    } catch (const std::exception&) { // std::system_error (no thread) or std::bad_alloc (no memory for one)
    }
    return m_threads.size();
}

void HelperThreads::join() noexcept
{
    {
        std::unique_lock<std::mutex> lock(m_ends->mutex);
        const auto allEnded = [this] { return m_ends->count >= m_threads.size(); };
        while (!m_ends->ended.wait_for(lock, std::chrono::milliseconds(20), allEnded)) {
            lock.unlock();
            try {
                workpulse::beat();
            } catch (...) { // the windows' painting is no part of the step: the waiting goes on
            }
            lock.lock();
        }
        m_ends->count = 0;
    }
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

void setHelperTrial(const HelperTrial& trial)
{
    trialStarts = trial.starts;
    trialPieces = trial.pieces;
}

void failHelperPiece()
{
    if (!take(trialPieces))
        throw std::bad_alloc();
}

} // namespace office
