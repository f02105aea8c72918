#pragma once
// The floor of the contents' numbering: LibreOffice's own load and layout of a document (bench/floorprobe.py, a
// Python-UNO probe with a suite of its own, on the allocator the program's kept converter runs on and with the
// settings the converter gives it: a suite on the allocator's own settings lays a report out slower on a busy
// machine), nothing of the program's. The probe is started, and its
// suite's first load made on the shipped template, before anything is timed; each measure() loads one document hidden
// and read-only on the suite's main thread and lays every page out (getRendererCount); closed() waits for its close,
// untimed. The probe and its suite end with the object.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

// What the processes of process group `group` have used: processor time and the system's share of it, in
// milliseconds, and minor page faults (each a page the allocator takes fresh from the system: a suite's first large
// document takes its memory so, a later one mostly reuses what the one before it freed).
struct GroupUsage {
    double processorMs = 0;
    double systemMs = 0;
    double minorFaults = 0;
};

// The processes of process group `group` (none when `group` is no group).
inline std::vector<pid_t> groupProcesses(qint64 group)
{
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        if (number && group > 0 && ::getpgid(pid) == group)
            found.push_back(pid);
    }
    return found;
}

inline GroupUsage groupUsage(qint64 group)
{
    long long user = 0;
    long long system = 0;
    long long faults = 0;
    for (const pid_t pid : groupProcesses(group)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        faults += fields.value(7).toLongLong();
        user += fields.value(11).toLongLong();
        system += fields.value(12).toLongLong();
    }
    const double tick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
    return {double(user + system) * tick, double(system) * tick, double(faults)};
}

// The processor time the processes of process group `group` have used, in milliseconds.
inline double groupProcessorMs(qint64 group)
{
    return groupUsage(group).processorMs;
}

// Waits (up to a minute) until the processes of the process groups `groups` have used no processor time for a second:
// a converter started in the background has started and warmed up, a suite has closed its last document, and none
// takes processor time from the work timed next.
inline void waitUntilGroupsRest(std::initializer_list<qint64> groups)
{
    const auto used = [&groups] {
        double sum = 0;
        for (const qint64 group : groups)
            sum += group > 0 ? groupProcessorMs(group) : 0;
        return sum;
    };
    double before = used();
    for (int waited = 0; waited < 60; ++waited) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double now = used();
        if (now == before)
            return;
        before = now;
    }
}

class LayoutFloor {
public:
    struct Times {
        double elapsedMs = 0; // request to answer, as the caller waited
        double loadMs = 0;    // on the suite's main thread
        double layoutMs = 0;
        int pages = 0;
        double processorMs = 0; // the suite's processes' over load and layout
        double systemMs = 0;    // of it, in the system
        double minorFaults = 0;
    };

    // `soffice`: the suite; empty `error()` once it is ready.
    explicit LayoutFloor(const QString& soffice)
    {
        const QString python = QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        QString allocator;
        for (const char* candidate :
             {"/usr/lib/x86_64-linux-gnu/libjemalloc.so.2", "/lib/x86_64-linux-gnu/libjemalloc.so.2",
              "/usr/lib/aarch64-linux-gnu/libjemalloc.so.2"})
            if (QFileInfo(QString::fromLatin1(candidate)).isFile()) {
                allocator = QString::fromLatin1(candidate);
                break;
            }
        // A pipe name of each probe's own: a second suite started on a name another one listens on would hand its
        // start to that one.
        static int serial = 0;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(python, {QStringLiteral(MIRT_BENCH_SOURCE_DIR "/floorprobe.py"), soffice,
                                 QUrl::fromLocalFile(m_profile.filePath(QStringLiteral("profile"))).toString(),
                                 QStringLiteral("mirt-floor-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial),
                                 allocator, QStringLiteral(MIRT_BENCH_SOURCE_DIR "/../platform/officehelper.py")});
        const QList<QByteArray> ready = line().split(' ');
        if (ready.size() != 2 || ready[0] != "ready") {
            m_error = QStringLiteral("the floor's probe did not start");
            return;
        }
        m_suiteGroup = ready[1].toLongLong();
        const QString shippedTemplate =
            QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");
        const bool laid = measure(shippedTemplate).has_value();
        if (!closed() || !laid)
            m_error = QStringLiteral("the floor's probe cannot lay out the template");
    }

    ~LayoutFloor()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    const QString& error() const { return m_error; }
    // The process group of the probe's suite.
    qint64 suiteGroup() const { return m_suiteGroup; }

    // The document at `path` loaded and laid out; nothing when the probe could not. closed() must follow.
    std::optional<Times> measure(const QString& path)
    {
        Times times;
        const auto start = std::chrono::steady_clock::now();
        m_process.write(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + '\n');
        const QByteArray answer = line();
        times.elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const QList<QByteArray> fields = answer.split(' ');
        m_closePending = answer != "closed" && !answer.isEmpty();
        if (fields.size() != 7 || fields[0] != "done")
            return std::nullopt;
        times.pages = fields[3].toInt();
        times.processorMs = fields[4].toDouble();
        times.systemMs = fields[5].toDouble();
        times.minorFaults = fields[6].toDouble();
        times.loadMs = fields[1].toDouble();
        times.layoutMs = fields[2].toDouble();
        return times;
    }

    // Waits until the document measured last is closed; false when the probe ended.
    bool closed()
    {
        while (m_closePending) {
            const QByteArray answer = line();
            if (answer.isEmpty())
                return false;
            m_closePending = answer != "closed";
        }
        return true;
    }

private:
    // The probe's next line; empty when it ended.
    QByteArray line()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(-1))
                return {};
        return m_process.readLine().trimmed();
    }

    QTemporaryDir m_profile;
    QProcess m_process;
    QString m_error;
    bool m_closePending = false;
    qint64 m_suiteGroup = 0;
};
