#pragma once
// A folder on a file system of its own, for the tests of what the writers tell the user: the folder mounted again
// over itself read-only (a read-only file system, which no folder rights stand for), or a small memory file system
// mounted on it (a disk that runs full and says "No space left on device"). Mounting needs the right to mount, which
// root has on this machine and in CI; where it is not given, active() is false and the test skips. The mount goes
// when the guard does.

#include <QFile>
#include <QString>

#include <sys/mount.h>

class MountedFolder {
public:
    enum class Kind { ReadOnly, Small };

    // `folder` exists; a read-only mount keeps what it holds, a small one hides it.
    MountedFolder(const QString& folder, Kind kind)
        : m_folder(QFile::encodeName(folder))
    {
        const char* at = m_folder.constData();
        if (kind == Kind::Small) {
            m_active = ::mount("tmpfs", at, "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
            return;
        }
        if (::mount(at, at, nullptr, MS_BIND, nullptr) != 0)
            return;
        m_active = ::mount(nullptr, at, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (!m_active)
            ::umount2(at, MNT_DETACH);
    }
    ~MountedFolder()
    {
        if (m_active)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    bool active() const { return m_active; }

private:
    QByteArray m_folder;
    bool m_active = false;
};
