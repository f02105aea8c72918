#include "platform/officeconverter.h"

#include "platform/launcher.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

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

std::optional<QString> convert(const QString& input, const QString& filter, const QString& outputFolder,
                               QString* error, int timeoutMs, Watch* watch)
{
    const auto fail = [&](const QString& why) -> std::optional<QString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString converter = program();
    if (converter.isEmpty())
        return fail(QStringLiteral("未安装文档转换程序（LibreOffice）。"));
    const QFileInfo source(input);
    if (!source.isFile())
        return fail(QStringLiteral("文件不存在：%1").arg(input));
    QDir().mkpath(outputFolder);
    // A profile of this process's own: conversions never wait for, or change, the user's running office program,
    // nor another copy of this program converting at the same time.
    static QTemporaryDir profileDir(QDir::tempPath() + QStringLiteral("/mirt-office-profile-XXXXXX"));
    if (!profileDir.isValid())
        return fail(QStringLiteral("无法建立临时文件夹。"));
    const QString profile = profileDir.path();

    QProcess process;
    process.setProgram(converter);
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outputFolder,
                          source.absoluteFilePath()});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (watch && watch->ending() == Watch::Ending::Cancelled)
        return fail(QStringLiteral("文档转换已取消：%1").arg(input));
    process.start();
    if (!process.waitForStarted(10000)) {
        if (watch)
            watch->m_ending = Watch::Ending::Finished;
        return fail(QStringLiteral("无法启动文档转换程序：%1").arg(converter));
    }
    Watch::Ending ending = Watch::Ending::Finished;
    if (watch)
        ending = waitWatched(process, *watch, timeoutMs);
    else if (!process.waitForFinished(timeoutMs))
        ending = Watch::Ending::TimedOut;
    if (watch)
        watch->m_ending = ending;
    if (ending == Watch::Ending::Cancelled) {
        stopConverter(process);
        return fail(QStringLiteral("文档转换已取消：%1").arg(input));
    }
    if (ending == Watch::Ending::TimedOut) {
        stopConverter(process);
        return fail(QStringLiteral("文档转换超时：%1").arg(input));
    }
    const QString extension = filter.section(u':', 0, 0);
    const QString made = QDir(outputFolder).filePath(source.completeBaseName() + u'.' + extension);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(made).isFile())
        return fail(QStringLiteral("文档转换失败：%1\n%2")
                        .arg(input, QString::fromLocal8Bit(process.readAll()).trimmed().left(300)));
    return made;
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
    QTemporaryDir work(cacheFolder() + QStringLiteral("/work-XXXXXX"));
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
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/mirt-text-XXXXXX"));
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
