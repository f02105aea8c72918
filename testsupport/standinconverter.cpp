/*
 * Builds a shell script in a fresh temporary folder and has a recording launcher find it under the
 * office converter's name "soffice". The constructor writes the script so that it first appends
 * its own process id to a "pids" file in the same folder, then runs the test's body. bridgeStandIn
 * adds a "python" wrapper beside the script. processIds reads back every id written so far, and
 * processEnded tells from /proc whether such a process has finished or is only waiting to be
 * reaped.
 */
#include "testsupport/standinconverter.h"

#include "testsupport/recordinglauncher.h"

#include <QFile>

StandInConverter::StandInConverter(const QString& body)
{
    QFile script(path());
    if (script.open(QIODevice::WriteOnly)) {
        const QString pids = m_folder.filePath(QStringLiteral("pids"));
        // PIDS names the pids file for the body, so a body such as slowChild's can append a
        // child's id too; `$$` is the script's own id, written first.
        script.write(QStringLiteral("#!/bin/sh\nPIDS='%1'\necho $$ >> \"$PIDS\"\n%2\n").arg(pids, body).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void StandInConverter::installIn(launcher::RecordingLauncher& programs) const
{
    programs.standIns.insert(QStringLiteral("soffice"), path());
}

void StandInConverter::bridgeStandIn(const QStringList& environment) const
{
    // The helper is started as "<python> -I <helper> ...": isolated, it would not look where the stand-in is.
    QString settings =
        QStringLiteral("PYTHONPATH='%1' PYTHONDONTWRITEBYTECODE=1").arg(QStringLiteral(MIRT_STANDIN_BRIDGE_DIR));
    for (const QString& setting : environment)
        settings += u' ' + setting;
    QFile python(m_folder.filePath(QStringLiteral("python")));
    if (python.open(QIODevice::WriteOnly)) {
        // The wrapper drops a leading -I so Python is not isolated and honours PYTHONPATH, then
        // execs python3 with -S and the settings as environment assignments.
        python.write(QStringLiteral("#!/bin/sh\n[ \"$1\" = -I ] && shift\n%1 exec /usr/bin/python3 -S \"$@\"\n")
                         .arg(settings)
                         .toUtf8());
        python.close();
        python.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QString StandInConverter::path() const
{
    return m_folder.filePath(QStringLiteral("soffice"));
}

QList<qint64> StandInConverter::processIds() const
{
    QList<qint64> ids;
    QFile file(m_folder.filePath(QStringLiteral("pids")));
    // Blank lines are skipped; a line that is not a number is read as 0.
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                ids << line.trimmed().toLongLong();
    return ids;
}

QString StandInConverter::slowChild(int seconds)
{
    // The child's id comes from `$!`; after `wait` the script exits with 1.
    return QStringLiteral("sleep %1 &\necho $! >> \"$PIDS\"\nwait\nexit 1").arg(seconds);
}

bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means the process no longer exists, so it counts as ended.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S …": the state follows the name's closing parenthesis.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // The last ')' is used because a name may contain one; for "123 (sh) Z …" close is 7 and the
    // state at 9 is "Z".
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}
