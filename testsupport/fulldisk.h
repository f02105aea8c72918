#pragma once
// A disk that has run full, for the writers' tests: while the guard lives, a write that would make a file of this
// process longer than `room` bytes fails, as writes fail on a full file system (with "File too large" where a full
// disk says "No space left on device"). It lowers the process's file-size limit, which needs no rights and no
// special file system, so the test runs everywhere; the signal the kernel sends for such a write is ignored, so
// the write simply returns its error. A file that is only read, renamed or removed is not affected.

#include <csignal>
#include <sys/resource.h>

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit full = m_before;
        full.rlim_cur = room;
        m_active = setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk() { free(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whether the limit took hold.
    bool active() const { return m_active; }
    // Space is freed: writes succeed again.
    void free()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_before);
        m_active = false;
    }

private:
    rlimit m_before{};
    bool m_active = false;
};
