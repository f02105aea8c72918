/*
 * Takes the category folder's lock as a non-blocking exclusive flock on the folder itself, opened
 * read-only as a directory; the open descriptor is the lock, and release or the destructor closes
 * it.
 */
#include "consult/categorylock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace consult {

CategoryLock::CategoryLock(const QString& folder)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return; // no folder yet: nothing in it to protect
    int result;
    do
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return;
    // Only a lock held elsewhere makes this busy; any other failure leaves it unbusy and unlocked,
    // so the caller goes on unlocked.
    m_busy = errno == EWOULDBLOCK;
    release();
}

CategoryLock::~CategoryLock()
{
    release();
}

void CategoryLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace consult
