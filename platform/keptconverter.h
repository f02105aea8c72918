#pragma once
// The converter kept for a whole run: the helper process (platform/officehelper.py, run by the suite's Python)
// that keeps one office suite listening on a private pipe, and the line protocol spoken with it. Which job goes to
// it, when it is replaced and what a job does when it cannot be kept are officeconverter.cpp's.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace officeconverter {

class Watch;

// A private profile of this process for one suite: another suite (found instead, as a test may ask) gets a new one.
class Profile {
public:
    // The profile's folder, made and seeded for `soffice` when needed; empty when no folder can be made.
    QString folderFor(const QString& soffice);
    // The suite the folder was made for; empty when none was.
    const QString& program() const { return m_program; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_program;
};

// A converter kept for a run, and its private profile. The converter is stopped before its profile is removed.
class KeptConverter {
public:
    // Died: it ended before it was ready. Lost: it, or the suite it keeps, ended during a job or between jobs; it
    // is stopped and never used again. Hung: it was not ready within the start-up limit, or it or its suite did
    // not answer at all for a while (stopped, or hanging), starting, working or idle before the job; it is stopped.
    enum class Answer { Done, Failed, Died, Lost, Cancelled, TimedOut, Hung };

    // How long it is waited for. The suite starts in seconds, on a busy machine in a minute or more: a start is
    // measured by the processor time the converter's processes use (which counts as an answer), and one that has
    // used `startProcessorMs` without ending will not end, however busy the machine. While a job waits on it, it is
    // asked every `pingMs` whether it answers, and it may stay silent for `silentMs`. It answers at once when its
    // suite used the processor since it was last asked, starting or working, and otherwise when the suite answers a
    // call (however late a busy machine lets it): only a suite that uses no processor and answers nothing (stopped,
    // or hanging idle) stays silent.
    //
    // Whether a large job left it holding far more memory than a small job does (outgrown(), and then it is replaced)
    // is looked at once no job has come for `outgrownIdleMs`: a report made again at once finds it warm, one made
    // later a fresh one started.
    struct Limits {
        qint64 startProcessorMs = 60000;
        qint64 pingMs = 3000;
        qint64 silentMs = 20000;
        int outgrownIdleMs = 90000;
    };

    // What the waits of its jobs heard of the helper, since the caller last cleared it: for measuring the rule by
    // which a suite that works on a busy machine is told from one that stopped (bench_converterliveness). For each
    // ping answered, the time to the first sign of life after it; the pings still unanswered when a wait ended (the
    // job's answer came first, or it was taken for one that hangs); the longest silence; the waits that ended so;
    // and, for a converter that became ready meanwhile, the time its start took and the processor time it used.
    struct Heard {
        std::vector<qint64> answerMs;
        int unanswered = 0;
        qint64 longestSilenceMs = 0;
        int hung = 0;
        qint64 startMs = -1;
        qint64 startProcessorMs = -1;
    };

    KeptConverter() = default;
    KeptConverter(const KeptConverter&) = delete;
    KeptConverter& operator=(const KeptConverter&) = delete;
    ~KeptConverter();

    Profile profile;
    Limits limits;
    // Set for good when this machine cannot keep a converter (no Python bridge): each job then starts the suite.
    bool unavailable = false;
    Heard heard;

    // Whether it runs; one that ended on its own is reaped and stopped.
    bool running();
    // Starts the helper (which starts the suite) without waiting for it. False when it cannot be started.
    bool start(const QString& soffice);
    // Stops it without waiting for its processes to end: they are ended in the background (the helper given a
    // moment to remove its suite's pipes, its group then killed, its pipes removed), and a converter started on the
    // same profile meanwhile waits for that before its suite starts.
    void stop();
    // Waits until every converter stopped has ended, with all its processes: for a program about to end.
    void finishStopping();
    // Runs one job: waits for the helper to be ready when it has only just started, sends the request and waits
    // for its answer (with `watch`, in an event loop). `said` takes the helper's words on failure.
    Answer run(const QByteArray& request, int timeoutMs, Watch* watch, QString* said);

    // The memory its processes hold (proportional set sizes, in bytes), the suite's above all: the helper, its
    // watchdog, the suite's launcher and the suite. 0 when nothing runs.
    qint64 memory() const;
    // After a job: whether it now holds so much more memory than a small job leaves it holding that a fresh one
    // should take its place (a large document leaves the suite holding hundreds of megabytes for the rest of the
    // run). What a small job leaves is what its first job left, unless that job was itself a large one.
    bool outgrown();
    // After each job: the first one sets what a small job leaves it holding (as outgrown() does when it is asked
    // first), so that outgrown() may be asked later, after other jobs.
    void jobDone();

    qint64 processId() const { return m_pid; }
    // The suite it was started with.
    const QString& program() const { return m_program; }
    bool ready() const { return m_ready; }

private:
    // Whether child `pid` ended (it is not reaped).
    static bool ended(pid_t pid);
    void closeSocket();
    // Takes one line from the helper, asking it every few seconds meanwhile whether it and its suite still answer.
    // Died when it ended (it is then stopped); Cancelled, TimedOut and Hung stop it too, as the suite may be laying
    // out a document it would go on with.
    Answer readLine(QByteArray* line, const QElapsedTimer& clock, int timeoutMs, Watch* watch);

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
    QElapsedTimer m_started;
    QByteArray m_received;
    // The converters stopped, ending in the background; `done` once one has ended.
    struct Stopping {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Stopping> m_stopping;
};

// The converter this process keeps for its jobs (officeconverter's).
KeptConverter& keptConverter();

} // namespace officeconverter
