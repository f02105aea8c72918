/*
 * Points MIRT_ROOT at a "MIRT" folder inside a fresh temporary directory while a TemporaryRoot
 * lives, restoring or unsetting it afterwards; also builds fixture paths and reads whole files.
 */
#include "testsupport/testsupport.h"

#include <QFile>

TemporaryRoot::TemporaryRoot()
{
    // Tracked apart from the value, so a root that was unset is unset again.
    m_hadRoot = qEnvironmentVariableIsSet("MIRT_ROOT");
    m_oldRoot = qgetenv("MIRT_ROOT");
    qputenv("MIRT_ROOT", path().toLocal8Bit());
}

TemporaryRoot::~TemporaryRoot()
{
    if (m_hadRoot)
        qputenv("MIRT_ROOT", m_oldRoot);
    else
        qunsetenv("MIRT_ROOT");
}

QString TemporaryRoot::path() const
{
    return m_dir.path() + QStringLiteral("/MIRT");
}

QString TemporaryRoot::file(const QString& relative) const
{
    return path() + QLatin1Char('/') + relative;
}

QString fixturePath(const QString& name, const char* fixturesDir)
{
    return QString::fromUtf8(fixturesDir) + QLatin1Char('/') + name;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
