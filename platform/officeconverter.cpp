#include "platform/officeconverter.h"

#include "platform/launcher.h"
#include "platform/runfiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cerrno>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace officeconverter {
namespace {

// The converter's launcher starts the converter proper as a child of its own: stopping only the launcher would leave
// the child converting (and holding the profile). Both run in a process group of their own, stopped together.
void stopConverter(QProcess& process)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(5000);
}

// Waits for the converter in an event loop: the watch's running signal ticks, its cancel() or the deadline ends
// the wait early.
Watch::Ending waitWatched(QProcess& process, Watch& watch, int timeoutMs)
{
    Watch::Ending ending = Watch::Ending::Finished;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer ticks;
    ticks.setInterval(100);
    QObject::connect(&ticks, &QTimer::timeout, &watch, [&] { emit watch.running(clock.elapsed()); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        ending = Watch::Ending::TimedOut;
        loop.quit();
    });
    QObject::connect(&watch, &Watch::cancelling, &loop, [&] {
        ending = Watch::Ending::Cancelled;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    ticks.start();
    deadline.start(timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (watch.ending() == Watch::Ending::Cancelled)
        ending = Watch::Ending::Cancelled;
    return ending;
}

QString cacheFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    // A new account has no cache folder yet, and a temporary folder is only made inside an existing one.
    const QString folder = base + QStringLiteral("/mirt-office");
    QDir().mkpath(folder);
    return folder;
}


// The helper that keeps one office process for the whole run. It starts the office suite listening on a private
// pipe, connects to it and answers one line per request read from its standard input: "ready" once the suite
// listens ("fail …" when it cannot), then "done", "error …" or, when the suite itself ended during the job, "gone …"
// for each "<input URL>\t<output URL>\t<filter>\t<options>" (a conversion) or "contents\t<input URL>\t<output URL>"
// (the pages of the marks set in a text document, as the suite lays it out for its export). Documents are opened
// hidden, read-only and with macros never run, and closed after each job. The suite's temporary files go to a
// folder of the run's own.
//
// However the helper ends (the end of its input, a signal, an error of its own, its suite gone, or killed outright)
// its whole process group ends with it, the suite too: every way out of the script kills the group, and a watchdog
// process of the group kills it when the helper is gone or the socket's other end (this program) closed, also
// while the helper waits on a long call to the suite.
//
// The suite makes its pipes (the one it accepts on, and the one by which a second start on its profile would find
// it) as sockets in the system's temporary folder, whatever TMPDIR says, and only removes them when it quits on its
// own, never when killed. So the helper lists them in the profile (the one it accepts on before the suite starts,
// the other once it listens), and every way out of the script stops the suite, kills it and then removes the pipes
// it held and those listed; a later run removes those of a group killed outright through the list.
const char* const kServerScript = R"PY(
import os, select, signal, stat, subprocess, sys, time

listing = sys.argv[5]

# The other of the helper and its watchdog: both may be quitting at once, and neither stops the other.
partner = 0

def members(skip=()):
    group = os.getpgrp()
    found = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and int(entry) not in skip and os.getpgid(int(entry)) == group:
                found.append(int(entry))
        except OSError:
            pass
    return found

def pipes_held():
    sockets = set()
    for pid in members():
        try:
            files = os.listdir("/proc/%d/fd" % pid)
        except OSError:
            continue
        for fd in files:
            try:
                link = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if link.startswith("socket:["):
                sockets.add(link[8:-1])
    held = set()
    with open("/proc/net/unix") as table:
        for line in table:
            fields = line.rstrip("\n").split(None, 7)
            if len(fields) == 8 and fields[6] in sockets:
                folder, name = os.path.split(fields[7])
                if folder in ("/tmp", "/var/tmp") and name.startswith("OSL_PIPE_"):
                    held.add(fields[7])
    return held

def pipes_listed():
    try:
        with open(listing) as text:
            return set(line.rstrip("\n") for line in text if line.strip())
    except OSError:
        return set()

def list_pipes(known=()):
    try:
        new = (pipes_held() | set(known)) - pipes_listed()
        if new:
            with open(listing, "a") as text:
                text.write("".join(path + "\n" for path in sorted(new)))
    except OSError:
        pass

def wait_until(pids, states):
    def state(pid):
        try:
            with open("/proc/%d/stat" % pid) as text:
                return text.read().rpartition(")")[2].split()[0]
        except (OSError, IndexError):
            return "X"
    until = time.monotonic() + 1
    while any(state(pid) not in states for pid in pids) and time.monotonic() < until:
        time.sleep(0.005)

# The suite's processes are stopped before its pipes are looked for, so that it makes none after that, and killed
# before they are removed.
def quit_all(*_):
    try:
        suite = members((os.getpid(), partner))
        try:
            for pid in suite:
                try:
                    os.kill(pid, signal.SIGSTOP)
                except OSError:
                    pass
            wait_until(suite, "TtZX")
            pipes = pipes_listed()
            pipes |= pipes_held()
        finally:
            for pid in suite:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            wait_until(suite, "ZX")
        for path in pipes:
            try:
                if stat.S_ISSOCK(os.lstat(path).st_mode):
                    os.unlink(path)
            except OSError:
                pass
    finally:
        try:
            os.killpg(os.getpgrp(), signal.SIGKILL)
        finally:
            os._exit(1)

for ending in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(ending, quit_all)

lifeline, held = os.pipe()
watchdog = os.fork()
if watchdog == 0:
    partner = os.getppid()
    try:
        os.close(held)
        watched = select.poll()
        watched.register(lifeline, select.POLLIN)
        watched.register(0, select.POLLRDHUP)
        hangup = select.POLLRDHUP | select.POLLHUP | select.POLLERR | select.POLLNVAL
        while not any(fd == lifeline or events & hangup for fd, events in watched.poll()):
            pass
    finally:
        quit_all()
partner = watchdog
os.close(lifeline)

def answer(text):
    sys.stdout.write(" ".join(text.split()) + "\n")
    sys.stdout.flush()

def serve():
    try:
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
        from com.sun.star.lang import DisposedException
    except Exception as e:
        answer("fail no-uno " + str(e))
        return

    soffice, profile, pipe, temporary = sys.argv[1:5]
    os.makedirs(temporary, exist_ok=True)
    # The pipe it accepts on is named before the suite starts, so that one made by a suite killed while it starts
    # is found too; the suite's other pipe is listed once it listens.
    list_pipes("%s/OSL_PIPE_%d_%s" % (folder, os.getuid(), pipe) for folder in ("/tmp", "/var/tmp"))
    office = subprocess.Popen(
        [soffice, "-env:UserInstallation=" + profile, "--headless", "--invisible", "--norestore", "--nologo",
         "--nodefault", "--nolockcheck", "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=dict(os.environ, TMPDIR=temporary))

    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    while context is None:
        try:
            context = resolver.resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")
        except NoConnectException:
            if office.poll() is not None:
                answer("fail office ended %d" % office.returncode)
                return
            time.sleep(0.05)
    list_pipes()
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)

    def prop(name, value):
        p = PropertyValue()
        p.Name = name
        p.Value = value
        return p

    def suite_gone(failure):
        if isinstance(failure, DisposedException) or office.poll() is not None:
            return True
        try:
            desktop.getFrames()
            return False
        except Exception:
            return True

    # One request line at a time; nothing (the helper ends) at the end of the input or once the suite ended
    # between jobs, which is looked at every second.
    pending = b""
    def request():
        nonlocal pending
        while b"\n" not in pending:
            readable = select.select([0], [], [], 1)[0]
            if office.poll() is not None:
                return None
            if readable:
                chunk = os.read(0, 65536)
                if not chunk:
                    return None
                pending += chunk
        line, _, pending = pending.partition(b"\n")
        return line.decode("utf-8", "replace")

    PDF = [("com.sun.star.text.WebDocument", "writer_web_pdf_Export"),
           ("com.sun.star.text.GlobalDocument", "writer_globaldocument_pdf_Export"),
           ("com.sun.star.text.GenericTextDocument", "writer_pdf_Export"),
           ("com.sun.star.sheet.SpreadsheetDocument", "calc_pdf_Export"),
           ("com.sun.star.presentation.PresentationDocument", "impress_pdf_Export"),
           ("com.sun.star.drawing.DrawingDocument", "draw_pdf_Export")]

    # The contents job: the page of each mark (a bookmark named ContentsPageMark…) of a text document, as the suite
    # lays the document out for its own export, written to `target` as UTF-8 "name\tpage" lines, the page counted
    # from the document's first. The document is loaded, laid out and read in one go on the suite's main thread, as
    # `soffice --convert-to` loads and exports it: called from this bridge's thread, the main thread's idle
    # formatting runs between our calls, and a layout made in such pieces can differ from run to run and put a
    # heading kept with the next paragraph on another page than the export does. getRendererCount lays every page
    # out as the export does, without drawing one; it formats only when the options name a device (here none, which
    # it takes as the export's). Nothing is changed in the document: updating a table of contents lays again what
    # follows it, and that second layout can move headings the first one placed as the export does. Document
    # macros never run (MacroExecutionMode 0), as for every job.
    from com.sun.star.awt import XCallback
    import threading, unohelper

    class OnMainThread(unohelper.Base, XCallback):
        def __init__(self, work):
            self.work, self.done, self.failure = work, threading.Event(), None
        def notify(self, data):
            try:
                self.work()
            except Exception as e:
                self.failure = e
            finally:
                self.done.set()

    def write_marks(source, target):
        def work():
            document = desktop.loadComponentFromURL(source, "_blank", 0, (
                prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
                prop("UpdateDocMode", 0)))
            if document is None:
                raise RuntimeError("the document cannot be read")
            try:
                if not document.supportsService("com.sun.star.text.GenericTextDocument"):
                    raise RuntimeError("not a text document")
                document.getRendererCount(document, (prop("RenderDevice", None),))
                cursor = document.getCurrentController().getViewCursor()
                marks = document.getBookmarks()
                lines = []
                for name in marks.getElementNames():
                    if name.startswith("ContentsPageMark"):
                        cursor.gotoRange(marks.getByName(name).getAnchor(), False)
                        lines.append("%s\t%d" % (name, cursor.getPage()))
            finally:
                document.close(True)
            with open(uno.fileUrlToSystemPath(target), "w", encoding="utf-8") as out:
                out.write("\n".join(lines))
        call = OnMainThread(work)
        context.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", context).addCallback(
            call, None)
        while not call.done.wait(0.5):
            if office.poll() is not None:
                raise DisposedException("the suite ended", None)
        if call.failure is not None:
            raise call.failure

    answer("ready")
    while True:
        line = request()
        if line is None:
            return
        fields = line.split("\t")
        contents = len(fields) == 3 and fields[0] == "contents"
        if contents:
            fields = fields[1:] + ["", ""]
        elif len(fields) != 4:
            answer("error bad request")
            continue
        source, target, filter_name, options = fields
        document = None
        try:
            if contents:
                write_marks(source, target)
                answer("done")
                continue
            document = desktop.loadComponentFromURL(source, "_blank", 0, (
                prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
                prop("UpdateDocMode", 0)))
            if document is None:
                raise RuntimeError("the document cannot be read")
            if not filter_name:
                filter_name = next((f for s, f in PDF if document.supportsService(s)), "")
            store = [prop("FilterName", filter_name), prop("Overwrite", True)]
            if options:
                store.append(prop("FilterOptions", options))
            document.storeToURL(target, tuple(store))
            answer("done")
        except Exception as e:
            said = type(e).__name__ + ": " + str(getattr(e, "Message", e))
            if suite_gone(e):
                answer("gone " + said)
                return
            answer("error " + said)
        finally:
            if document is not None:
                try:
                    document.close(True)
                except Exception:
                    try:
                        document.dispose()
                    except Exception:
                        pass

try:
    serve()
finally:
    quit_all()
)PY";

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

// A private profile of this process for one suite: another suite (found instead, as a test may ask) gets a new one.
class Profile {
public:
    // The profile's folder, made and seeded for `soffice` when needed; empty when no folder can be made.
    QString folderFor(const QString& soffice)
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

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_program;
};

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

// The proportional set size of the processes of process group `group`, in bytes.
qint64 groupMemory(pid_t group)
{
    qint64 total = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        if (!number || ::getpgid(pid) != group)
            continue;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return total;
}

// The one kept converter of this process, and its private profile. The converter is stopped before its profile
// is removed.
class KeptConverter {
public:
    // Died: it ended before it was ready. Lost: it, or the suite it keeps, ended during a job or between jobs; it
    // is stopped and never used again.
    enum class Answer { Done, Failed, Died, Lost, Cancelled, TimedOut };

    ~KeptConverter() { stop(); }

    Profile profile;
    // Set for good when this machine cannot keep a converter (no Python bridge): each job then starts the suite.
    bool unavailable = false;

    bool running()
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

    // Starts the helper (which starts the suite) without waiting for it. False when it cannot be started.
    bool start(const QString& soffice)
    {
        stop();
        const QString python = bridgePython(soffice);
        const QString folder = profile.folderFor(soffice);
        if (python.isEmpty() || folder.isEmpty()) {
            unavailable = python.isEmpty();
            return false;
        }
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        static std::atomic<int> serial{0};
        const QByteArray pipeName = QStringLiteral("mirt-office-%1-%2-%3")
                                        .arg(::getpid())
                                        .arg(++serial)
                                        .arg(QDateTime::currentMSecsSinceEpoch())
                                        .toUtf8();
        std::vector<QByteArray> args = {QFile::encodeName(python), "-I", "-c", kServerScript,
                                        QFile::encodeName(soffice),
                                        QUrl::fromLocalFile(folder).toEncoded(), pipeName,
                                        QFile::encodeName(folder + QStringLiteral("/temporary")),
                                        QFile::encodeName(runfiles::socketListPath(folder))};
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // In a process group of its own (the suite joins it), so that it is stopped as a whole; the socket is
        // its standard input and output, and closes when this program ends however it ends.
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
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
                                 POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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
        return true;
    }

    void stop()
    {
        if (m_pid > 0) {
            // Its end of the socket closed, the helper removes the suite's pipes and ends its group itself; it is
            // given a moment for that before the group is killed whatever it did. Until the helper is reaped its
            // process id, and so the group's, cannot be taken by another process.
            closeSocket();
            for (int waited = 0; waited < 2000 && !ended(m_pid); ++waited)
                ::usleep(1000);
            ::kill(-m_pid, SIGKILL);
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        closeSocket();
        // Those of a group killed from outside, which had no way to remove them, once no process holds them.
        if (!m_folder.isEmpty())
            runfiles::removeListedSockets(m_folder);
        m_ready = false;
        m_received.clear();
    }

    // Runs one job: waits for the helper to be ready when it has only just started, sends the request and waits
    // for its answer (with `watch`, in an event loop). `said` takes the helper's words on failure.
    Answer run(const QByteArray& request, int timeoutMs, Watch* watch, QString* said)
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

    // The memory its processes hold (proportional set sizes, in bytes), the suite's above all: the helper, its
    // watchdog, the suite's launcher and the suite. 0 when nothing runs.
    qint64 memory() const { return m_pid > 0 ? groupMemory(m_pid) : 0; }

    // After a job: whether it now holds so much more memory than a small job leaves it holding that a fresh one
    // should take its place (a large document leaves the suite holding hundreds of megabytes for the rest of the
    // run). What a small job leaves is what its first job left, unless that job was itself a large one.
    bool outgrown()
    {
        if (!m_ready || m_readyMemory <= 0)
            return false;
        const qint64 now = memory();
        if (m_afterSmallJob == 0)
            m_afterSmallJob = std::min(now, m_readyMemory + kSmallJob);
        return now > m_afterSmallJob + kOutgrown;
    }

    qint64 processId() const { return m_pid; }
    // The suite it was started with.
    const QString& program() const { return m_program; }
    bool ready() const { return m_ready; }

private:
    // Whether child `pid` ended (it is not reaped).
    static bool ended(pid_t pid)
    {
        siginfo_t info = {};
        return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
    }

    void closeSocket()
    {
        if (m_socket >= 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }

    // Takes one line from the helper. Died when it ended (it is then stopped); Cancelled and TimedOut stop it too,
    // as the suite may be laying out a document it would go on with.
    Answer readLine(QByteArray* line, const QElapsedTimer& clock, int timeoutMs, Watch* watch)
    {
        Answer result = Answer::Done;
        const auto take = [&]() -> bool { // true when a line is complete or the helper ended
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
            return result == Answer::Died || m_received.contains('\n');
        };
        bool complete = take();
        if (!complete && !watch) {
            while (!complete) {
                const qint64 left = timeoutMs - clock.elapsed();
                if (left <= 0) {
                    result = Answer::TimedOut;
                    break;
                }
                pollfd wanted{m_socket, POLLIN, 0};
                if (::poll(&wanted, 1, int(std::min<qint64>(left, 1000))) < 0 && errno != EINTR) {
                    result = Answer::Died;
                    break;
                }
                complete = take();
            }
        } else if (!complete) {
            QEventLoop loop;
            QSocketNotifier readable(qintptr(m_socket), QSocketNotifier::Read);
            QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
                if (take())
                    loop.quit();
            });
            QTimer ticks;
            ticks.setInterval(100);
            QObject::connect(&ticks, &QTimer::timeout, watch, [&] { emit watch->running(clock.elapsed()); });
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
                result = Answer::TimedOut;
                loop.quit();
            });
            QObject::connect(watch, &Watch::cancelling, &loop, [&] {
                result = Answer::Cancelled;
                loop.quit();
            });
            ticks.start();
            deadline.start(int(std::max<qint64>(1, timeoutMs - clock.elapsed())));
            if (watch->ending() != Watch::Ending::Cancelled)
                loop.exec();
            if (watch->ending() == Watch::Ending::Cancelled)
                result = Answer::Cancelled;
        }
        if (result != Answer::Done) {
            stop();
            return result;
        }
        const qsizetype end = m_received.indexOf('\n');
        *line = m_received.left(end);
        m_received.remove(0, end + 1);
        return Answer::Done;
    }

    // A small job (the example's report) leaves the suite about 70 MiB above what it held when it became ready.
    static constexpr qint64 kSmallJob = 128ll << 20;
    static constexpr qint64 kOutgrown = 64ll << 20;

    pid_t m_pid = -1;
    qint64 m_readyMemory = 0;
    qint64 m_afterSmallJob = 0;
    QString m_program;
    // The profile it was started on, which lists the suite's pipes.
    QString m_folder;
    int m_socket = -1;
    bool m_ready = false;
    QByteArray m_received;
};

KeptConverter& kept()
{
    static KeptConverter converter;
    return converter;
}

// The process group of a suite started for one job, while it runs.
std::atomic<qint64> ownSuite{0};

// One job at a time goes to the kept converter; a job that finds it busy (another thread, or a conversion asked
// for while another one's progress window runs its event loop) starts the suite of its own.
std::atomic<bool> keptBusy{false};

} // namespace

// Sets how a watched job ended: the jobs are run here, the watch only tells.
class WatchEnding {
public:
    static void set(Watch* watch, Watch::Ending ending)
    {
        if (watch)
            watch->m_ending = ending;
    }
};

namespace {

// What became of a job offered to the kept converter.
enum class KeptJob { Made, Failed, NotTaken };

// Runs `request`, which makes the file `made` of `input`, on the kept converter (started when none runs), once more
// on a fresh one when the suite ended under it, and sets how `watch` ended. NotTaken when no converter can be kept
// on this machine, the kept one is busy with another job, or a new one ended while starting: the caller then starts
// a suite of its own, which says why it fails. Failed, with the message in `why`, when the job failed, was
// cancelled, ran out of time or lost its suite twice.
KeptJob runOnKept(const QByteArray& request, const QString& made, const QString& input, const QString& converter,
                  const QElapsedTimer& clock, int timeoutMs, Watch* watch, QString* why)
{
    KeptConverter& office = kept();
    bool idle = false;
    if (office.unavailable || !keptBusy.compare_exchange_strong(idle, true))
        return KeptJob::NotTaken;
    struct Release {
        ~Release() { keptBusy = false; }
    } release;
    const auto fail = [why](const QString& message) {
        *why = message;
        return KeptJob::Failed;
    };
    // The suite installed (or found) now may not be the one the kept converter runs.
    if (office.running() && office.program() != converter)
        office.stop();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool reused = office.running();
        if (!reused && !office.start(converter))
            break;
        QString said;
        const auto answer = office.run(request, int(std::max<qint64>(1, timeoutMs - clock.elapsed())), watch, &said);
        if (answer != KeptConverter::Answer::Died && answer != KeptConverter::Answer::Lost)
            WatchEnding::set(watch, answer == KeptConverter::Answer::Cancelled  ? Watch::Ending::Cancelled
                                    : answer == KeptConverter::Answer::TimedOut ? Watch::Ending::TimedOut
                                                                                : Watch::Ending::Finished);
        switch (answer) {
        case KeptConverter::Answer::Done:
            // A suite that a large document left holding far more memory than it started with is replaced now,
            // while the user reads the result: the next job finds a fresh one started.
            if (office.outgrown())
                office.start(converter);
            if (QFileInfo(made).isFile())
                return KeptJob::Made;
            return fail(QStringLiteral("文档转换失败：%1").arg(input));
        case KeptConverter::Answer::Failed:
            return fail(QStringLiteral("文档转换失败：%1\n%2").arg(input, said.left(300)));
        case KeptConverter::Answer::Cancelled:
            return fail(QStringLiteral("文档转换已取消：%1").arg(input));
        case KeptConverter::Answer::TimedOut:
            return fail(QStringLiteral("文档转换超时：%1").arg(input));
        case KeptConverter::Answer::Died:
            // A converter kept from earlier jobs may have ended meanwhile: the job goes to a new one. One that
            // ended while starting leaves the job to a suite of its own.
            if (!reused)
                attempt = 2;
            break;
        case KeptConverter::Answer::Lost:
            // The suite ended under the job (killed, or it crashed on the document): the job is run once more on a
            // fresh one; a second loss ends it.
            if (attempt == 1) {
                WatchEnding::set(watch, Watch::Ending::ConverterEnded);
                return fail(QStringLiteral("文档转换程序在转换中途退出：%1\n%2").arg(input, said.left(300)));
            }
            break;
        }
    }
    if (watch && watch->ending() != Watch::Ending::Running)
        WatchEnding::set(watch, Watch::Ending::Running);
    return KeptJob::NotTaken;
}

} // namespace

void Watch::cancel()
{
    if (m_ending != Ending::Running)
        return;
    m_ending = Ending::Cancelled;
    emit cancelling();
}

QString program()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = launcher::service().findProgram(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

namespace {

// Says `why` in `error` (when asked) and gives nothing: how a job fails.
std::nullopt_t failed(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// What a job on `input` starts from: the converter installed and the file, its output folder made. Nothing, with
// `error`, when no converter is installed, there is no such file or the job is cancelled before it starts.
std::optional<std::pair<QString, QFileInfo>> jobStart(const QString& input, const QString& outputFolder,
                                                      const Watch* watch, QString* error)
{
    const QString converter = program();
    const QFileInfo source(input);
    if (converter.isEmpty())
        return failed(error, QStringLiteral("未安装文档转换程序（LibreOffice）。"));
    if (!source.isFile())
        return failed(error, QStringLiteral("文件不存在：%1").arg(input));
    if (watch && watch->ending() == Watch::Ending::Cancelled)
        return failed(error, QStringLiteral("文档转换已取消：%1").arg(input));
    QDir().mkpath(outputFolder);
    return std::pair{converter, source};
}

} // namespace

std::optional<QString> convert(const QString& input, const QString& filter, const QString& outputFolder,
                               QString* error, int timeoutMs, Watch* watch)
{
    const auto fail = [error](const QString& why) -> std::optional<QString> { return failed(error, why); };
    const auto start = jobStart(input, outputFolder, watch, error);
    if (!start)
        return std::nullopt;
    const auto& [converter, source] = *start;
    const QString extension = filter.section(u':', 0, 0);
    const QString made = QDir(outputFolder).filePath(source.completeBaseName() + u'.' + extension);
    QElapsedTimer clock;
    clock.start();

    // The kept converter first: the suite's start-up is paid once per run, not per document.
    if (extension == QLatin1String("pdf") || !filter.section(u':', 1, 1).isEmpty()) {
        const QByteArray request = QUrl::fromLocalFile(source.absoluteFilePath()).toEncoded() + '\t'
                                   + QUrl::fromLocalFile(QFileInfo(made).absoluteFilePath()).toEncoded() + '\t'
                                   + filter.section(u':', 1, 1).toUtf8() + '\t' + filter.section(u':', 2).toUtf8()
                                   + '\n';
        QString why;
        switch (runOnKept(request, made, input, converter, clock, timeoutMs, watch, &why)) {
        case KeptJob::Made:
            return made;
        case KeptJob::Failed:
            return fail(why);
        case KeptJob::NotTaken:
            break;
        }
    }
    const int left = int(std::max<qint64>(1, timeoutMs - clock.elapsed()));

    // A profile of this process's own, apart from the kept converter's (a second suite on one profile would hand
    // its job to the first): conversions never wait for, or change, the user's running office program, nor another
    // copy of this program converting at the same time.
    static Profile ownProfile;
    const QString profile = ownProfile.folderFor(converter);
    if (profile.isEmpty())
        return fail(QStringLiteral("无法建立临时文件夹。"));

    QProcess process;
    process.setProgram(converter);
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outputFolder,
                          source.absoluteFilePath()});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    struct Known {
        explicit Known(qint64 pid) { ownSuite = pid; }
        ~Known() { ownSuite = 0; }
    } known(process.processId());
    if (!process.waitForStarted(10000)) {
        WatchEnding::set(watch, Watch::Ending::Finished);
        return fail(QStringLiteral("无法启动文档转换程序：%1").arg(converter));
    }
    Watch::Ending ending = Watch::Ending::Finished;
    if (watch)
        ending = waitWatched(process, *watch, left);
    else if (!process.waitForFinished(left))
        ending = Watch::Ending::TimedOut;
    WatchEnding::set(watch, ending);
    if (ending == Watch::Ending::Cancelled) {
        stopConverter(process);
        return fail(QStringLiteral("文档转换已取消：%1").arg(input));
    }
    if (ending == Watch::Ending::TimedOut) {
        stopConverter(process);
        return fail(QStringLiteral("文档转换超时：%1").arg(input));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(made).isFile())
        return fail(QStringLiteral("文档转换失败：%1\n%2")
                        .arg(input, QString::fromLocal8Bit(process.readAll()).trimmed().left(300)));
    return made;
}

std::optional<QString> markedPages(const QString& input, const QString& outputFolder, bool* notTaken,
                                        QString* error, int timeoutMs, Watch* watch)
{
    *notTaken = false;
    const auto fail = [error](const QString& why) -> std::optional<QString> { return failed(error, why); };
    const auto start = jobStart(input, outputFolder, watch, error);
    if (!start)
        return std::nullopt;
    const auto& [converter, source] = *start;
    const QString made = QDir(outputFolder).filePath(source.completeBaseName() + QStringLiteral("-contents.txt"));
    QElapsedTimer clock;
    clock.start();
    const QByteArray request = "contents\t" + QUrl::fromLocalFile(source.absoluteFilePath()).toEncoded() + '\t'
                               + QUrl::fromLocalFile(QFileInfo(made).absoluteFilePath()).toEncoded() + '\n';
    QString why;
    switch (runOnKept(request, made, input, converter, clock, timeoutMs, watch, &why)) {
    case KeptJob::Made:
        break;
    case KeptJob::Failed:
        return fail(why);
    case KeptJob::NotTaken:
        *notTaken = true;
        return fail(QStringLiteral("文档转换程序不能保持运行：%1").arg(input));
    }
    QFile file(made);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取转换结果：%1").arg(input));
    return QString::fromUtf8(file.readAll());
}

void stopConverters()
{
    const qint64 suite = ownSuite;
    if (suite > 0)
        ::kill(-pid_t(suite), SIGKILL);
    kept().stop();
}

void startKeptConverter()
{
    const QString converter = program();
    KeptConverter& office = kept();
    bool idle = false;
    if (converter.isEmpty() || office.unavailable || !keptBusy.compare_exchange_strong(idle, true))
        return;
    if (office.running() && office.program() != converter)
        office.stop();
    if (!office.running())
        office.start(converter);
    keptBusy = false;
}

qint64 keptConverterProcess()
{
    KeptConverter& office = kept();
    return office.running() && office.ready() ? office.processId() : 0;
}

qint64 keptConverterMemory()
{
    KeptConverter& office = kept();
    return office.running() ? office.memory() : 0;
}

std::optional<QString> pdfPreview(const QString& input, QString* error)
{
    const QFileInfo source(input);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(source.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(source.size()));
    hash.addData(QByteArray::number(source.lastModified().toMSecsSinceEpoch()));
    const QString key = QString::fromLatin1(hash.result().toHex());
    const QString cached = cacheFolder() + QStringLiteral("/preview/") + key + QStringLiteral(".pdf");
    if (QFileInfo(cached).isFile())
        return cached;

    // Converted under a neutral name in a folder of its own, then put in place whole.
    QTemporaryDir work(runfiles::temporaryFolderTemplate(QStringLiteral("preview")));
    if (!work.isValid()) {
        if (error)
            *error = QStringLiteral("无法建立临时文件夹。");
        return std::nullopt;
    }
    const QString copy = work.filePath(QStringLiteral("document.") + source.suffix());
    if (!QFile::copy(input, copy)) {
        if (error)
            *error = QStringLiteral("无法读取文件：%1").arg(input);
        return std::nullopt;
    }
    const auto made = convert(copy, QStringLiteral("pdf"), work.filePath(QStringLiteral("out")), error);
    if (!made)
        return std::nullopt;
    QDir().mkpath(QFileInfo(cached).path());
    QFile::remove(cached);
    if (!QFile::rename(*made, cached) && !QFile::copy(*made, cached)) {
        if (error)
            *error = QStringLiteral("无法保存预览：%1").arg(cached);
        return std::nullopt;
    }
    return cached;
}

std::optional<QString> plainText(const QString& input, QString* error)
{
    QTemporaryDir work(runfiles::temporaryFolderTemplate(QStringLiteral("text")));
    if (!work.isValid()) {
        if (error)
            *error = QStringLiteral("无法建立临时文件夹。");
        return std::nullopt;
    }
    const QString copy = work.filePath(QStringLiteral("document.") + QFileInfo(input).suffix());
    if (!QFile::copy(input, copy)) {
        if (error)
            *error = QStringLiteral("无法读取文件：%1").arg(input);
        return std::nullopt;
    }
    const auto made = convert(copy, QStringLiteral("txt:Text (encoded):UTF8"), work.filePath(QStringLiteral("out")),
                              error);
    if (!made)
        return std::nullopt;
    QFile file(*made);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取转换结果：%1").arg(input);
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

} // namespace officeconverter
