#include "platform/keptconverter.h"

#include "platform/launcher.h"
#include "platform/officewait.h"
#include "platform/runfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace officeconverter {

namespace {

// The helper's program, platform/officehelper.py (which says what it answers to, and how it and its suite end),
// built into this program as a resource: found alike in the build tree and installed, and never changed on disk
// while a run uses it. It is run from a copy in the private profile, its name on the command line (not its text,
// which every process listing would show).
QByteArray helperScript()
{
    static const QByteArray script = [] {
        QFile file(QStringLiteral(":/officeconverter/officehelper.py"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return script;
}

// The helper's copy in the profile `folder`, written there when it is not there yet; empty when it cannot be.
QString helperFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/officehelper.py");
    const QByteArray script = helperScript();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == script)
        return path;
    file.close();
    QFile::remove(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(script) != script.size() || !file.flush())
        return {};
    return path;
}

// The mark a converter being stopped leaves in its profile `folder` until its group has ended and its pipes are
// removed: a helper started on the profile meanwhile waits for it to go before its suite starts, so that the new
// suite never finds the old one by its pipe and hands it its start.
QString stoppingMark(const QString& folder, pid_t pid)
{
    return folder + QStringLiteral("/stopping-%1").arg(pid);
}

// Whether child `pid` ended (it is not reaped), waiting for it up to `waitMs`.
bool endsWithin(pid_t pid, int waitMs)
{
    const int ends = int(::syscall(SYS_pidfd_open, pid, 0));
    if (ends < 0)
        return true;
    pollfd watched = {ends, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&watched, 1, waitMs);
    while (ready < 0 && errno == EINTR);
    ::close(ends);
    return ready > 0;
}

// A new profile is given the settings a conversion wants before the suite's first start in it: the suite's own
// version as the last one run, so that it does not take each start for the first after an upgrade (which runs a
// long series of drawing tests before anything else), and no recovery data kept. The suite adds the rest.
void seedProfile(const QString& profile, const QString& soffice)
{
    const QString settings = profile + QStringLiteral("/user/registrymodifications.xcu");
    QString version;
    QFile bootstrap(QFileInfo(QFileInfo(soffice).canonicalFilePath()).path() + QStringLiteral("/bootstraprc"));
    if (bootstrap.open(QIODevice::ReadOnly)) {
        static const QRegularExpression key(QStringLiteral("^ProductKey=.*?(\\d+\\.\\d+)\\s*$"),
                                            QRegularExpression::MultilineOption);
        version = key.match(QString::fromUtf8(bootstrap.readAll())).captured(1);
    }
    const auto item = [](const char* path, const char* name, const QString& value) {
        return QStringLiteral("<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value></prop></item>\n")
            .arg(QLatin1String(path), QLatin1String(name), value);
    };
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
                                  "xmlns:oor=\"http://openoffice.org/2001/registry\" "
                                  "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
    if (!version.isEmpty())
        text += item("/org.openoffice.Setup/Product", "ooSetupLastVersion", version);
    text += item("/org.openoffice.Office.Recovery/AutoSave", "Enabled", QStringLiteral("false"));
    text += item("/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", QStringLiteral("false"));
    text += QStringLiteral("</oor:items>\n");
    QDir().mkpath(QFileInfo(settings).path());
    QFile file(settings);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

// A Python that can talk to the suite: the one shipped with the suite (its own builds bring one), else the
// system's, for which the distribution builds its Python bridge (a python3 earlier on the search path may be
// another version, without it).
QString bridgePython(const QString& soffice)
{
    const QString besideSuite = QFileInfo(QFileInfo(soffice).canonicalFilePath()).path() + QStringLiteral("/python");
    for (const QString& candidate : {besideSuite, QStringLiteral("/usr/bin/python3")})
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    return launcher::service().findProgram(QStringLiteral("python3"));
}

// The allocator the suite runs on, when this machine has it (jemalloc, which tools/setup.sh installs): the suite's
// reading and layout of a long report make and free many millions of small blocks, and take about half as long on
// it as on the C library's own. Looked for beside the C library and in /usr over its folder (a system whose /lib is
// not /usr/lib keeps it there). Empty when there is none: the suite then runs on the C library's.
QString fasterAllocator()
{
    static const QString found = [] {
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&::gnu_get_libc_version), &info) == 0 || !info.dli_fname)
            return QString();
        const QString libc = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
        for (const QString& folder : {libc, QStringLiteral("/usr") + libc}) {
            const QFileInfo library(folder + QStringLiteral("/libjemalloc.so.2"));
            if (library.isFile() && library.isReadable())
                return library.absoluteFilePath();
        }
        return QString();
    }();
    return found;
}

// The processes of process group `group`, ended ones not yet reaped too.
std::vector<pid_t> groupProcesses(pid_t group)
{
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        if (number && ::getpgid(pid) == group)
            found.push_back(pid);
    }
    return found;
}

// Whether every process of process group `group` has ended (one not yet reaped has).
bool groupEnded(pid_t group)
{
    const std::vector<pid_t> members = groupProcesses(group);
    return std::none_of(members.begin(), members.end(), [](pid_t pid) { return runfiles::processRunning(pid); });
}

// The proportional set size of the processes of process group `group`, in bytes.
qint64 groupMemory(pid_t group)
{
    qint64 total = 0;
    for (const pid_t pid : groupProcesses(group)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return total;
}

// The processor time the processes of process group `group` have used, in milliseconds.
qint64 groupProcessorMs(pid_t group)
{
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    qint64 ticks = 0;
    for (const pid_t pid : groupProcesses(group)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the name may hold blanks and parentheses; user and system time are the 14th
        // and 15th fields.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        ticks += fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }
    return ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : 0;
}

} // namespace

QString Profile::folderFor(const QString& soffice)
{
    if (!m_folder || m_program != soffice) {
        m_folder = std::make_unique<QTemporaryDir>(runfiles::temporaryFolderTemplate(QStringLiteral("office-profile")));
        m_program = soffice;
        if (!m_folder->isValid())
            return {};
        seedProfile(m_folder->path(), soffice);
    }
    return m_folder->isValid() ? m_folder->path() : QString();
}

bool KeptConverter::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_pid = -1; // ended on its own: reaped
    stop();
    return false;
}

KeptConverter::~KeptConverter()
{
    stop();
    finishStopping();
}

bool KeptConverter::start(const QString& soffice)
{
    stop();
    // A profile made for another suite goes: what ends on it must have ended first.
    if (profile.program() != soffice)
        finishStopping();
    const QString python = bridgePython(soffice);
    const QString folder = profile.folderFor(soffice);
    if (python.isEmpty() || helperScript().isEmpty()) {
        unavailable = true;
        return false;
    }
    const QString helper = folder.isEmpty() ? QString() : helperFile(folder);
    if (helper.isEmpty())
        return false;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    static std::atomic<int> serial{0};
    const QByteArray pipeName = QStringLiteral("mirt-office-%1-%2-%3")
                                    .arg(::getpid())
                                    .arg(++serial)
                                    .arg(QDateTime::currentMSecsSinceEpoch())
                                    .toUtf8();
    std::vector<QByteArray> args = {QFile::encodeName(python), "-I", QFile::encodeName(helper),
                                    QFile::encodeName(soffice),
                                    QUrl::fromLocalFile(folder).toEncoded(), pipeName,
                                    QFile::encodeName(folder + QStringLiteral("/temporary")),
                                    QFile::encodeName(runfiles::socketListPath(folder)),
                                    QFile::encodeName(fasterAllocator())};
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // In a session, and so a process group, of its own (the suite joins it), so that it is stopped as a whole; the
    // socket is its standard input and output, and closes when this program ends however it ends. The session is
    // the suite's share of a busy machine: where the scheduler shares the processors out by session first (Linux's
    // autogroup, on by default on desktops), a suite in the program's session would share one share with the
    // program and whatever else was started from there, and lay a report out at half the pace or less.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return false;
    }
    m_pid = pid;
    m_program = soffice;
    m_folder = folder;
    m_socket = ends[0];
    m_ready = false;
    m_received.clear();
    m_started.start();
    return true;
}

void KeptConverter::stop()
{
    if (m_pid > 0) {
        const pid_t pid = m_pid;
        const QString folder = m_folder;
        const QString mark = stoppingMark(folder, pid);
        QFile(mark).open(QIODevice::WriteOnly);
        // Its end of the socket closed, the helper removes the suite's pipes and ends its group itself; it is given
        // a moment for that before the group is killed whatever it did. Until the helper is reaped its process id,
        // and so the group's, cannot be taken by another process. A process of many threads (the suite) takes a
        // moment to end after the kill: the mark goes once none of its group is left, so that a fresh converter on
        // the same profile never meets it.
        closeSocket();
        // Those stopped earlier that have ended are done with.
        std::erase_if(m_stopping, [](Stopping& stopping) {
            if (!*stopping.done)
                return false;
            stopping.thread.join();
            return true;
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([pid, folder, mark, done] {
            endsWithin(pid, 2000);
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            for (int waited = 0; waited < 500 && !groupEnded(pid); ++waited)
                ::usleep(10000);
            ::waitpid(pid, nullptr, 0);
            // Those of its suite's pipes the helper could not remove (its group was killed from outside, or stopped).
            runfiles::removeListedSockets(folder);
            QFile::remove(mark);
            *done = true;
        });
        m_stopping.push_back({std::move(thread), std::move(done)});
        m_pid = -1;
    } else if (!m_folder.isEmpty()) {
        // The suite's pipes are removed in three places, each for a case the others cannot reach. The helper removes
        // them whenever it ends (also when this program was killed outright: its watchdog hears it). Here, those of
        // a group killed from outside while this program runs, which had no way to remove them, once no process
        // holds them (a group stopped here has them removed as it ends, above). The next start of the program
        // (runfiles::removeLeftoversOfEndedRuns), those of a group killed outright together with this program.
        runfiles::removeListedSockets(m_folder);
    }
    closeSocket();
    m_ready = false;
    m_received.clear();
}

void KeptConverter::finishStopping()
{
    for (Stopping& stopping : m_stopping)
        stopping.thread.join();
    m_stopping.clear();
}

KeptConverter::Answer KeptConverter::run(const QByteArray& request, int timeoutMs, Watch* watch, QString* said)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    if (!m_ready) {
        const Answer started = readLine(&line, clock, timeoutMs, watch);
        if (started != Answer::Done)
            return started;
        if (line != "ready") {
            *said = QString::fromUtf8(line);
            if (line.startsWith("fail no-uno"))
                unavailable = true;
            stop();
            return Answer::Died;
        }
        m_ready = true;
        heard.startMs = m_started.elapsed();
        heard.startProcessorMs = groupProcessorMs(m_pid);
        m_readyMemory = memory();
        m_afterSmallJob = 0;
    }
    if (::send(m_socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
        stop();
        return Answer::Lost;
    }
    const Answer answered = readLine(&line, clock, timeoutMs, watch);
    if (answered == Answer::Died)
        return Answer::Lost;
    if (answered != Answer::Done)
        return answered;
    if (line == "done")
        return Answer::Done;
    if (line.startsWith("gone")) {
        *said = QString::fromUtf8(line.mid(5));
        stop();
        return Answer::Lost;
    }
    *said = QString::fromUtf8(line.startsWith("error ") ? line.mid(6) : line);
    return Answer::Failed;
}

qint64 KeptConverter::memory() const
{
    return m_pid > 0 ? groupMemory(m_pid) : 0;
}

bool KeptConverter::outgrown()
{
    if (!m_ready || m_readyMemory <= 0)
        return false;
    const qint64 now = memory();
    if (m_afterSmallJob == 0)
        m_afterSmallJob = std::min(now, m_readyMemory + kSmallJob);
    return now > m_afterSmallJob + kOutgrown;
}

void KeptConverter::jobDone()
{
    if (m_ready && m_readyMemory > 0 && m_afterSmallJob == 0)
        m_afterSmallJob = std::min(memory(), m_readyMemory + kSmallJob);
}

bool KeptConverter::ended(pid_t pid)
{
    siginfo_t info = {};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

void KeptConverter::closeSocket()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

KeptConverter::Answer KeptConverter::readLine(QByteArray* line, const QElapsedTimer& clock, int timeoutMs,
                                              Watch* watch)
{
    Answer result = Answer::Done;
    // Silent since the wait began (or the last sign of life); asked once the helper is a moment into it.
    QElapsedTimer lastHeard;
    lastHeard.start();
    QElapsedTimer asked;
    asked.start();
    // When each ping still unanswered was sent, on a clock of the whole wait.
    QElapsedTimer waiting;
    waiting.start();
    std::vector<qint64> pinged;
    const auto take = [&]() -> bool { // true when a line is complete, the helper ended or it does not answer
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                m_received.append(buffer, n);
                continue;
            }
            if (n == 0) {
                result = Answer::Died;
                return true;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                result = Answer::Died;
            break;
        }
        // Its answers to "ping" only say that it and its suite answer.
        for (qsizetype end = m_received.indexOf('\n'); end >= 0 && m_received.left(end) == "alive";
             end = m_received.indexOf('\n')) {
            m_received.remove(0, end + 1);
            heard.longestSilenceMs = std::max(heard.longestSilenceMs, lastHeard.restart());
            for (const qint64 sent : pinged)
                heard.answerMs.push_back(waiting.elapsed() - sent);
            pinged.clear();
        }
        if (result == Answer::Died || m_received.contains('\n'))
            return true;
        if (lastHeard.elapsed() > limits.silentMs) {
            result = Answer::Hung;
            return true;
        }
        if (asked.elapsed() >= limits.pingMs) {
            if (!m_ready && groupProcessorMs(m_pid) > limits.startProcessorMs) {
                result = Answer::Hung;
                return true;
            }
            if (::send(m_socket, "ping\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT) == 5)
                pinged.push_back(waiting.elapsed());
            asked.start();
        }
        return false;
    };
    switch (waitUntilReady(m_socket, take, clock, timeoutMs, watch)) {
    case Waited::Ready:
        break;
    case Waited::TimedOut:
        result = Answer::TimedOut;
        break;
    case Waited::Cancelled:
        result = Answer::Cancelled;
        break;
    }
    heard.longestSilenceMs = std::max(heard.longestSilenceMs, lastHeard.elapsed());
    heard.unanswered += int(pinged.size());
    if (result == Answer::Hung)
        ++heard.hung;
    if (result != Answer::Done) {
        stop();
        return result;
    }
    const qsizetype end = m_received.indexOf('\n');
    *line = m_received.left(end);
    m_received.remove(0, end + 1);
    return Answer::Done;
}

} // namespace officeconverter
