#pragma once
// Converts office documents with the office suite in headless mode (never through a shell, with its own profile,
// so no macro runs and no window of the user's office program is touched). Used to preview documents that only
// their own program can show, and to take the text of a word-processor document.

#include <QObject>
#include <QString>
#include <optional>

namespace officeconverter {

// The converter program, or an empty text when none is installed.
QString program();

class Watch;

// Conversions go to one converter kept for the whole run (started by the first of them, or earlier by
// startKeptConverter): the suite's start-up is paid once, not per document. It runs with a private profile, ends
// when this program ends (however it ends), is started again when it ended, and is stopped when a job is cancelled
// or runs out of time. A job during which the suite ended, or stopped answering at all, is run once more on a fresh
// one; the one that stopped answering is stopped: a suite stopped or hanging, starting, working or idle, once it has
// neither used the processor nor answered for 20 s, and a start that has used a minute of processor time without
// ending (KeptConverter::Limits). A suite that a job left holding far more memory than it started with is replaced by a
// fresh one, started in the background. A fresh converter with no job waiting lays a small document of its own out
// first, so that the next job is read and laid out at the pace of a later one, not a first one. A converter stopped
// ends in the background, never holding up the caller.
// Where it cannot be kept (no Python bridge of the suite) each job starts the suite itself.
//
// Converts `input` into `outputFolder` to `filter` ("pdf", "txt:Text (encoded):UTF8", …) and returns the path of
// the file made. Nothing, with `error` saying why, when there is no converter, the conversion fails or it runs
// longer than `timeoutMs`. Without `watch` the caller waits blocked (a signal runfiles::endOnSignals hears still
// ends the program at once); with it, see Watch.
std::optional<QString> convert(const QString& input, const QString& filter, const QString& outputFolder,
                               QString* error = nullptr, int timeoutMs = 120000, Watch* watch = nullptr);

// The pages of the marks set in the text document `input` (its bookmarks whose names begin with `markPrefix`) as the
// suite lays the document out when it exports or prints it, without exporting a page: each mark's name, a tab and
// the number of its page counted from the document's first, one line per mark. The document is not changed (an
// index the suite updated would make it lay out again what follows). Only the kept converter can do this: where
// none can be kept (or it is busy with another job), nothing, with `notTaken` set; the caller may read the pages
// from an export instead. Otherwise as convert(), the text file it reads made in `outputFolder`.
std::optional<QString> markedPages(const QString& input, const QString& markPrefix, const QString& outputFolder,
                                   bool* notTaken, QString* error = nullptr, int timeoutMs = 120000,
                                   Watch* watch = nullptr);
// The kept converter's own account of the last markedPages job, for measuring it: the milliseconds it waited for the
// suite's main thread, loaded, laid out, read the marks' pages and wrote them, and took to close the document of the
// job before ("queued 12 load 9000 layout 7000 marks 80 written 1 closed 300"); empty when it gave none.
QString lastJobPhases();

// A conversion the caller's windows live through. While the converter runs, convert() runs an event loop of its
// own: windows keep painting and timers run. Inside a command (screenpaint::CommandRun) the user's input reaches
// only the command's own windows meanwhile, and a close asked of another window waits for the command's end; the
// caller may stop the conversion with cancel().
class Watch : public QObject {
    Q_OBJECT
public:
    // ConverterEnded: the suite ended (or stopped answering) during the job, and then ended again when the job was
    // run once more. ConverterSilent: the same, but the second time it stopped answering.
    enum class Ending { Running, Finished, Cancelled, TimedOut, ConverterEnded, ConverterSilent };

    // Stops the converter (with every process it started) and makes convert() return without a file.
    void cancel();
    Ending ending() const { return m_ending; }

signals:
    // About ten times a second while the converter runs: the time since it started.
    void running(qint64 elapsedMilliseconds);
    void cancelling();

private:
    friend class WatchEnding;
    Ending m_ending = Ending::Running;
};

// Starts the kept converter in the background, when none runs, so that a conversion soon to come finds it started
// (and, given the time, warmed up).
void startKeptConverter();

// Stops every converter this process started, with all their processes, at once: for a program about to end.
void stopConverters();

// The process of the kept converter once it has answered, else 0: a run that keeps it shows the same process for
// every job.
qint64 keptConverterProcess();

// The memory the kept converter's processes hold (their proportional set sizes, in bytes), 0 when none runs.
qint64 keptConverterMemory();

// A PDF preview of `input`, kept in the user's cache and made again when the file changed.
std::optional<QString> pdfPreview(const QString& input, QString* error = nullptr);

// The plain text of a document.
std::optional<QString> plainText(const QString& input, QString* error = nullptr);

} // namespace officeconverter
