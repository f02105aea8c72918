#include "platform/officeconverter.h"

#include "platform/keptconverter.h"
#include "platform/launcher.h"
#include "platform/officewait.h"
#include "platform/runfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace officeconverter {
namespace {

// The converter's launcher starts the converter proper as a child of its own: stopping only the launcher would leave
// the child converting (and holding the profile). Both run in a session, and so a process group, of their own (the
// scheduler's share of a busy machine is given by session, as for the kept converter's), stopped together.
void stopConverter(QProcess& process)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(5000);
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

KeptConverter& kept()
{
    return keptConverter();
}

// The process group of a suite started for one job, while it runs.
std::atomic<qint64> ownSuite{0};

// One job at a time goes to the kept converter; a job that finds it busy (another thread, or a conversion asked
// for while another one's progress window runs its event loop) starts the suite of its own.
std::atomic<bool> keptBusy{false};

// The jobs the kept converter has done, counted so that a replacement planned after one is dropped when another
// came meanwhile.
std::atomic<quint64> keptJobs{0};

// A suite that a large document left holding far more memory than it started with is replaced by a fresh one, but
// not at once: a fresh suite reads and lays out its first large document slower than one that has just done so (its
// memory is to be got from the system page by page, its caches are empty), and a report made again at once (a
// changed chapter, the other paper) would wait for its start too. So its memory is looked at once no job has come for
// a while: the user reads the result, and the memory is given back before it is wanted again. By then the suite has
// also closed the document of a job it answered before closing it. Timed on the program's main thread; a job on
// another thread, or in a program without an application object, has the memory looked at at once (a document still
// being closed counted in).
void replaceWhenOutgrownAndIdle(const QString& converter)
{
    KeptConverter& office = kept();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        if (office.outgrown())
            office.start(converter);
        return;
    }
    const quint64 job = keptJobs;
    const qint64 pid = office.processId();
    QTimer::singleShot(office.limits.outgrownIdleMs, application, [job, pid, converter] {
        KeptConverter& office = kept();
        bool idle = false;
        // A job since, or one running now, looks again when it ends.
        if (keptJobs != job || office.processId() != pid || !keptBusy.compare_exchange_strong(idle, true))
            return;
        if (office.running() && office.outgrown())
            office.start(converter);
        keptBusy = false;
    });
}

} // namespace

KeptConverter& keptConverter()
{
    static KeptConverter converter;
    return converter;
}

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
        if (answer != KeptConverter::Answer::Died && answer != KeptConverter::Answer::Lost
            && answer != KeptConverter::Answer::Hung)
            WatchEnding::set(watch, answer == KeptConverter::Answer::Cancelled  ? Watch::Ending::Cancelled
                                    : answer == KeptConverter::Answer::TimedOut ? Watch::Ending::TimedOut
                                                                                : Watch::Ending::Finished);
        switch (answer) {
        case KeptConverter::Answer::Done:
            ++keptJobs;
            office.jobDone();
            replaceWhenOutgrownAndIdle(converter);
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
        case KeptConverter::Answer::Hung:
            // A suite that does not answer at all (stopped, or hanging) would keep the job to its limit: it was
            // stopped, and the job is run once more on a fresh one, as when it ended.
            if (attempt == 1) {
                WatchEnding::set(watch, Watch::Ending::ConverterSilent);
                return fail(QStringLiteral("文档转换程序没有响应，重新启动后仍没有响应：%1").arg(input));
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
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    struct Known {
        explicit Known(qint64 pid) { ownSuite = pid; }
        ~Known() { ownSuite = 0; }
    } known(process.processId());
    if (!process.waitForStarted(10000)) {
        WatchEnding::set(watch, Watch::Ending::Finished);
        return fail(QStringLiteral("无法启动文档转换程序：%1").arg(converter));
    }
    // Woken when the suite ends; asked at least every second meanwhile, which also takes in what it says.
    const int ends = int(::syscall(SYS_pidfd_open, pid_t(process.processId()), 0));
    const auto finished = [&] {
        process.waitForFinished(0);
        return process.state() == QProcess::NotRunning;
    };
    Watch::Ending ending = Watch::Ending::Finished;
    switch (waitUntilReady(ends, finished, clock, timeoutMs, watch)) {
    case Waited::Ready:
        break;
    case Waited::TimedOut:
        ending = Watch::Ending::TimedOut;
        break;
    case Waited::Cancelled:
        ending = Watch::Ending::Cancelled;
        break;
    }
    if (ends >= 0)
        ::close(ends);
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

namespace {
// What the helper said of the last contents job's phases (lastJobPhases).
QString jobPhases;
} // namespace

std::optional<QString> markedPages(const QString& input, const QString& markPrefix, const QString& outputFolder,
                                   bool* notTaken, QString* error, int timeoutMs, Watch* watch)
{
    *notTaken = false;
    const auto fail = [error](const QString& why) -> std::optional<QString> { return failed(error, why); };
    const auto start = jobStart(input, outputFolder, watch, error);
    if (!start)
        return std::nullopt;
    jobPhases.clear();
    const auto& [converter, source] = *start;
    const QString made = QDir(outputFolder).filePath(source.completeBaseName() + QStringLiteral("-contents.txt"));
    QElapsedTimer clock;
    clock.start();
    const QByteArray request = "contents\t" + QUrl::fromLocalFile(source.absoluteFilePath()).toEncoded() + '\t'
                               + QUrl::fromLocalFile(QFileInfo(made).absoluteFilePath()).toEncoded() + '\t'
                               + QUrl::toPercentEncoding(markPrefix) + '\n';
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
    QFile phases(made + QStringLiteral(".times"));
    jobPhases = phases.open(QIODevice::ReadOnly) ? QString::fromUtf8(phases.readAll()).trimmed() : QString();
    QFile file(made);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取转换结果：%1").arg(input));
    return QString::fromUtf8(file.readAll());
}

QString lastJobPhases()
{
    return jobPhases;
}

void stopConverters()
{
    const qint64 suite = ownSuite;
    if (suite > 0)
        ::kill(-pid_t(suite), SIGKILL);
    kept().stop();
    kept().finishStopping();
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
