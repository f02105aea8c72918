#include "project/sectioncachelock.h"

#include "project/sectioncache.h"
#include "platform/textfile.h"

#include <QFile>
#include <QLoggingCategory>

namespace project {

namespace {

Q_LOGGING_CATEGORY(lcCacheLock, "mirt.cachelock")

const QString untitled = QStringLiteral("新工程（未命名）");

} // namespace

SectionCacheLock::SectionCacheLock() : m_lock(lockFilePath())
{
    // A lock is stale only when the copy that took it is no longer running, however long it has been held.
    m_lock.setStaleLockTime(0);
}

QString SectionCacheLock::lockFilePath()
{
    return SectionCache::folder() + QStringLiteral("mirt.lock");
}

QString SectionCacheLock::openProjectFilePath()
{
    return SectionCache::folder() + QStringLiteral("mirt.lock.project");
}

bool SectionCacheLock::tryLock()
{
    QString error;
    if (!SectionCache::ensureFolder(&error))
        qCWarning(lcCacheLock) << "The cache folder cannot be created:" << error;
    if (m_lock.tryLock(0)) {
        recordOpenProject({});
        return true;
    }
    if (m_lock.error() == QLockFile::LockFailedError)
        return false;
    // A root where no lock can be written cannot hold cache pages either: the program runs as it would alone and
    // says so in the log.
    qCWarning(lcCacheLock) << "The cache lock cannot be written:" << lockFilePath();
    return true;
}

void SectionCacheLock::recordOpenProject(const QString& path)
{
    if (!m_lock.isLocked())
        return;
    QString error;
    if (!textfile::writeBytes(openProjectFilePath(), path.toUtf8(), &error))
        qCWarning(lcCacheLock) << "The open project cannot be recorded beside the cache lock:" << error;
}

QString SectionCacheLock::alreadyRunningMessage()
{
    QFile file(openProjectFilePath());
    QString project;
    if (file.open(QIODevice::ReadOnly))
        project = QString::fromUtf8(file.readAll()).trimmed();
    return QStringLiteral("MIRT 已经在运行，正在编辑：%1\n同一数据文件夹只能运行一个 MIRT，请回到已打开的窗口。")
        .arg(project.isEmpty() ? untitled : project);
}

} // namespace project
