#pragma once
// Who may change a knowledge-base category: the one program (MIRT's 知识库 window or Pellimor, any number of
// copies) holding the category's lock. A change that moves documents holds it from its first private write until
// its journal is gone, and the reading that settles what a killed program left takes it too, so that no program
// takes another's change in progress for one a kill left. Plain catalogue writes and document saves hold it while
// they write.
//
// The lock is the system's advisory lock on the category folder itself: no file is added to the folder, and the
// system frees the lock of a program that ends in any way, a kill included, so a lock is never left behind. Locks
// are per opening, so two windows of one program exclude each other as two programs do. A folder the system cannot
// lock (a file system without such locks) is changed as before, unlocked.

#include <QString>

namespace consult {

class CategoryLock {
public:
    // Tries to take the lock of the category folder `folder` without waiting.
    explicit CategoryLock(const QString& folder);
    ~CategoryLock();
    CategoryLock(const CategoryLock&) = delete;
    CategoryLock& operator=(const CategoryLock&) = delete;

    // Another program (or another window) holds the lock: this one may neither change the category nor settle
    // what it finds there.
    bool busy() const { return m_busy; }
    // Gives the lock up before the end of this object's life.
    void release();

private:
    int m_fd = -1;
    bool m_busy = false;
};

} // namespace consult
