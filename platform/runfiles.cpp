#include "platform/runfiles.h"

#include "platform/officeconverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runfiles {

namespace {

// "mirt-<kind>-<process id>-<six letters or digits>"
const QRegularExpression& folderName()
{
    static const QRegularExpression name(QStringLiteral("^mirt-[a-z]+(?:-[a-z]+)*-(\\d+)-[A-Za-z0-9]{6}$"));
    return name;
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
        // Of the three removals of the office suite's pipes, this one is for a converter killed outright together
        // with its program: the helper and the program (KeptConverter::stop) remove them in every other case.
        // A folder whose list names a pipe still held (a suite killed a moment ago may hold it for a moment more)
        // stays for a later start, which finds it released.
        if (!removeListedSockets(temporary.filePath(entry)))
            continue;
        if (QDir(temporary.filePath(entry)).removeRecursively())
            ++removed;
    }
    return removed;
}

int signalEnds[2] = {-1, -1};

std::vector<std::function<void()>>& endingSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

extern "C" void noteSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalEnds[1], &number, 1);
    errno = saved;
}

} // namespace

bool processRunning(qint64 pid)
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

QString processIdentity(qint64 pid)
{
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!boot.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // After the name: the state, then the fields from the fourth on; the start time is the twenty-second.
    const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
    constexpr qsizetype startField = 22 - 3;
    if (fields.size() <= startField || fields[0] == "Z")
        return {};
    return QString::fromLatin1(boot.readAll().trimmed() + ' ' + fields[startField]);
}

QString temporaryFolderTemplate(const QString& kind)
{
    return QDir::tempPath() + QStringLiteral("/mirt-%1-%2-XXXXXX").arg(kind).arg(::getpid());
}

std::optional<QHash<qint64, QByteArray>> boundSockets()
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "Num RefCount Protocol Flags Type St Inode Path": the path (which may hold blanks) is what follows the seventh
    // field.
    QHash<qint64, QByteArray> sockets;
    for (const QByteArray& line : table.readAll().split('\n')) {
        qsizetype at = 0;
        QByteArray inode;
        for (int field = 0; field < 7 && at < line.size(); ++field) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            const qsizetype start = at;
            while (at < line.size() && line[at] != ' ')
                ++at;
            if (field == 6)
                inode = line.mid(start, at - start);
        }
        bool number = false;
        const qint64 id = inode.toLongLong(&number);
        if (number && at + 1 < line.size())
            sockets.insert(id, line.mid(at + 1));
    }
    return sockets;
}

QString socketListPath(const QString& folder)
{
    return folder + QStringLiteral("/sockets");
}

bool removeListedSockets(const QString& folder)
{
    // Only a list this user wrote is followed, and only to sockets of this user that nothing holds: whatever the
    // list says, no file of another user, nor a pipe some program (a suite of a run still working, the user's own
    // office program) listens on, is removed.
    QFile list(socketListPath(folder));
    struct stat listed = {};
    if (!list.open(QIODevice::ReadOnly) || ::fstat(list.handle(), &listed) != 0 || listed.st_uid != ::geteuid())
        return true;
    const std::optional<QHash<qint64, QByteArray>> bound = boundSockets();
    if (!bound)
        return false;
    const QSet<QByteArray> held(bound->cbegin(), bound->cend());
    bool released = true;
    for (const QByteArray& path : list.readAll().split('\n')) {
        struct stat file = {};
        if (!path.startsWith('/') || ::lstat(path.constData(), &file) != 0 || !S_ISSOCK(file.st_mode)
            || file.st_uid != ::geteuid())
            continue;
        if (held.contains(path))
            released = false;
        else
            ::unlink(path.constData());
    }
    return released;
}

void removeOwnTemporaryFolders()
{
    const qint64 self = ::getpid();
    removeFolders([self](qint64 owner) { return owner == self; });
}

int removeLeftoversOfEndedRuns()
{
    const qint64 self = ::getpid();
    return removeFolders([self](qint64 owner) { return owner != self && !processRunning(owner); });
}

int signalPipe()
{
    return signalEnds[0];
}

void endOnPendingSignal()
{
    // Whoever reads the signal's byte first (the main thread's event loop, or a thread blocked on a job) ends the
    // program; the other finds nothing to read.
    unsigned char number = 0;
    if (signalEnds[0] < 0 || ::read(signalEnds[0], &number, 1) != 1)
        return;
    // Taken out first: a second signal heard while a step runs (in a wait that watches the pipe) runs none again.
    const std::vector<std::function<void()>> steps = std::exchange(endingSteps(), {});
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        for (const std::function<void()>& step : steps)
            step();
    officeconverter::stopConverters();
    removeOwnTemporaryFolders();
    ::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(number);
    ::_exit(128 + number);
}

void atSignalEnd(std::function<void()> step)
{
    endingSteps().push_back(std::move(step));
}

void endOnSignals()
{
    if (signalEnds[0] >= 0 || ::pipe2(signalEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(qintptr(signalEnds[0]), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { endOnPendingSignal(); });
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
