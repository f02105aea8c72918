#pragma once
// The lock a running MIRT holds on its data root's section cache. Cache pages are named after the parts, so two
// copies on one root would write over each other's pages, and the first to end would empty the cache under the
// other: only the copy that holds the lock uses the cache, and a second copy stops before it touches it. Beside
// the lock the holder records the project file it has open, so that a second copy can say which one.

#include <QLockFile>
#include <QString>

namespace project {

class SectionCacheLock {
public:
    SectionCacheLock();
    SectionCacheLock(const SectionCacheLock&) = delete;
    SectionCacheLock& operator=(const SectionCacheLock&) = delete;

    // Takes the lock (creating the cache folder when missing). False when another running copy holds it; a lock
    // left by a copy that is no longer running is taken over. A lock that cannot be written at all is logged and
    // counts as taken: there is no other copy to protect from.
    bool tryLock();

    // Records the project file this copy has open (empty: a new project never saved). Only the holder records.
    void recordOpenProject(const QString& path);

    // The lock file and the file that names the holder's open project.
    static QString lockFilePath();
    static QString openProjectFilePath();

    // What a second copy says: that MIRT is already running, and the project the running copy has open.
    static QString alreadyRunningMessage();

private:
    QLockFile m_lock;
};

} // namespace project
