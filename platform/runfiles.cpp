#include "platform/runfiles.h"

#include "platform/officeconverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace runfiles {

namespace {

// "mirt-<kind>-<process id>-<six letters or digits>"
const QRegularExpression& folderName()
{
    static const QRegularExpression name(QStringLiteral("^mirt-[a-z]+(?:-[a-z]+)*-(\\d+)-[A-Za-z0-9]{6}$"));
    return name;
}

// Whether process `pid` still runs (a process that ended but is not yet reaped has ended). Where there is no /proc
// to tell, every process counts as running, so that nothing of a working run is removed.
bool running(qint64 pid)
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state …": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

// Removes the folders of the temporary folder whose owner `remove` accepts.
template <typename Accept>
int removeFolders(Accept remove)
{
    int removed = 0;
    QDir temporary(QDir::tempPath());
    for (const QString& entry : temporary.entryList({QStringLiteral("mirt-*")}, QDir::Dirs | QDir::NoDotAndDotDot
                                                                                   | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = folderName().match(entry);
        if (!match.hasMatch() || !remove(match.captured(1).toLongLong()))
            continue;
        if (QDir(temporary.filePath(entry)).removeRecursively())
            ++removed;
    }
    return removed;
}

int signalPipe[2] = {-1, -1};

extern "C" void noteSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

} // namespace

QString temporaryFolderTemplate(const QString& kind)
{
    return QDir::tempPath() + QStringLiteral("/mirt-%1-%2-XXXXXX").arg(kind).arg(::getpid());
}

void removeOwnTemporaryFolders()
{
    const qint64 self = ::getpid();
    removeFolders([self](qint64 owner) { return owner == self; });
}

int removeLeftoversOfEndedRuns()
{
    const qint64 self = ::getpid();
    return removeFolders([self](qint64 owner) { return owner != self && !running(owner); });
}

void endOnSignals()
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(qintptr(signalPipe[0]), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char number = 0;
        if (::read(signalPipe[0], &number, 1) != 1)
            return;
        officeconverter::stopConverters();
        removeOwnTemporaryFolders();
        ::signal(number, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, number);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(number);
        ::_exit(128 + number);
    });
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before = {};
        ::sigaction(signalNumber, nullptr, &before);
        if (before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace runfiles
