#pragma once
// Threads that help the calling thread through one long step of saving a document (deflating its main part, reading
// the heights of a long table's rows) and end with it.
//
// How many may help follows the processors this process may run on (its affinity, as `taskset` or a container's
// limit sets it), not the processors the machine has: on two processors one thread helps, on one none, and the
// step runs on the caller alone. Where the system refuses a thread, or memory runs out for one, the step runs on
// the threads it has, down to the caller alone: starting helpers never fails the step and never ends the program.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace office {

// One fewer than the processors the process may use, at most `most`: the caller itself is busy on one.
std::size_t helperThreadCount(std::size_t most);

class HelperThreads {
public:
    HelperThreads() = default;
    ~HelperThreads(); // joins every thread started
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // Starts threads running work(k) for k = 0, 1, … up to `count`; stops at the first the system or the memory
    // refuses. Returns how many run. Never throws.
    std::size_t start(std::size_t count, const std::function<void(std::size_t)>& work) noexcept;
    std::size_t size() const { return m_threads.size(); }
    // Waits for every thread started to end. On a busy machine the helpers can be held up long after the caller has
    // done its own share: the caller's work beats meanwhile (workpulse), so that the windows paint.
    void join() noexcept;

private:
    struct Ends {
        std::mutex mutex;
        std::condition_variable ended;
        std::size_t count = 0;
    };
    std::vector<std::thread> m_threads;
    std::shared_ptr<Ends> m_ends = std::make_shared<Ends>();
};

// For the tests of the fallbacks: while set, at most `starts` more helper threads start (as if the system refused
// the rest), and a helper's piece of work fails with std::bad_alloc after `pieces` more pieces (failHelperPiece).
// A negative value lifts the limit; a test sets both back to -1 when it ends.
struct HelperTrial {
    int starts = -1;
    int pieces = -1;
};
void setHelperTrial(const HelperTrial& trial);
// Called by a helper at the start of each piece of its work: throws std::bad_alloc where the trial says so.
void failHelperPiece();

} // namespace office
