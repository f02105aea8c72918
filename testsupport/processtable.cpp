#include "testsupport/processtable.h"

#include "platform/runfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace {

QByteArray fileOf(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::vector<ProcessEntry> livingProcesses()
{
    std::vector<ProcessEntry> living;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // "pid (name) state ppid pgrp …": the name may hold blanks and parentheses.
        const QByteArray stat = fileOf(pid, "stat");
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 3 || fields[0] == "Z" || fields[0] == "X")
            continue;
        QByteArray commandLine = fileOf(pid, "cmdline");
        commandLine.replace('\0', ' ');
        living.push_back({pid, fields[1].toLongLong(), fields[2].toLongLong(), stat.mid(open + 1, close - open - 1),
                          commandLine.trimmed()});
    }
    return living;
}

QList<qint64> groupMembers(qint64 group)
{
    QList<qint64> members;
    for (const ProcessEntry& process : livingProcesses())
        if (process.group == group)
            members << process.pid;
    return members;
}

QList<qint64> processesNaming(const QByteArray& text)
{
    QList<qint64> naming;
    for (const ProcessEntry& process : livingProcesses())
        if (process.commandLine.contains(text))
            naming << process.pid;
    return naming;
}

QStringList openFiles(qint64 pid)
{
    QStringList files;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(folder + u'/' + fd).constData(), target, sizeof target);
        if (length > 0)
            files << QFile::decodeName(QByteArray(target, length));
    }
    return files;
}

QStringList officePipesOf(qint64 group)
{
    const auto bound = runfiles::boundSockets();
    QStringList pipes;
    if (!bound)
        return pipes;
    for (const qint64 member : groupMembers(group))
        for (const QString& file : openFiles(member)) {
            if (!file.startsWith(QLatin1String("socket:[")))
                continue;
            const QString path = QFile::decodeName(bound->value(file.mid(8).chopped(1).toLongLong()));
            const QFileInfo where(path);
            if ((where.path() == QLatin1String("/tmp") || where.path() == QLatin1String("/var/tmp"))
                && where.fileName().startsWith(QLatin1String("OSL_PIPE_")) && !pipes.contains(path))
                pipes << path;
        }
    return pipes;
}

QList<qint64> suitesHolding(const std::function<bool(const QString&)>& wanted)
{
    QList<qint64> suites;
    for (const ProcessEntry& process : livingProcesses())
        if (process.name.startsWith("soffice")) {
            const QStringList files = openFiles(process.pid);
            if (std::any_of(files.begin(), files.end(), wanted))
                suites << process.pid;
        }
    return suites;
}

void killSuitesHolding(const std::function<bool(const QString&)>& wanted, QSet<qint64>& killed, int most)
{
    if (killed.size() >= most)
        return;
    for (const qint64 suite : suitesHolding(wanted))
        if (!killed.contains(suite) && killed.size() < most) {
            ::kill(pid_t(suite), SIGKILL);
            killed.insert(suite);
        }
}

qint64 endedProcessId()
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    if (!ended.waitForStarted())
        return 0;
    const qint64 id = ended.processId(); // a process that has finished has none
    return ended.waitForFinished() ? id : 0;
}

qint64 ownStatusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

bool resetOwnPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
