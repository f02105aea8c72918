/*
 * Starts the user's programs and opens files for them. The process launcher runs a program
 * detached only after isExecutableProgram accepts it, or hands a local file to the desktop's
 * handler. service() returns any launcher that install() set, else the process one, and
 * openInProgramOrDesktop goes through it, so a test launcher sees every request.
 */
#include "platform/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace launcher {
namespace {

class ProcessLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                      QString* error) override
    {
        // Checked before starting, so a missing program gets the "not found or not executable"
        // message instead of the generic start failure.
        if (!isExecutableProgram(program)) {
            if (error)
                *error = QStringLiteral("程序不存在或不可执行：%1").arg(program);
            return false;
        }
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (!workingDirectory.isEmpty())
            process.setWorkingDirectory(workingDirectory);
        qint64 pid = 0;
        if (!process.startDetached(&pid)) {
            if (error)
                *error = QStringLiteral("无法启动程序：%1").arg(program);
            return false;
        }
        return true;
    }

    bool openWithDesktop(const QString& path, QString* error) override
    {
        // fromLocalFile keeps characters such as '#' or '?' in the path instead of reading them as
        // URL parts.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return true;
        if (error)
            *error = QStringLiteral("没有可打开此文件的程序：%1").arg(path);
        return false;
    }
};

ProcessLauncher processLauncher;
Launcher* installed = nullptr;

} // namespace

QString Launcher::findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

Launcher& service()
{
    return installed ? *installed : processLauncher;
}

void install(Launcher* l)
{
    installed = l;
}

bool isExecutableProgram(const QString& path)
{
    const QFileInfo info(path);
    // A relative name such as "soffice" fails here, so PATH is never searched.
    return !path.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

bool openInProgramOrDesktop(const QString& configuredProgram, const QString& path, QString* error)
{
    // An empty configured program means none is installed, so only then does the desktop's handler
    // open the file.
    if (configuredProgram.isEmpty())
        return service().openWithDesktop(path, error);
    if (!isExecutableProgram(configuredProgram)) {
        if (error)
            *error = QStringLiteral("程序不存在或不可执行：%1\n请在“系统配置…”中更改。").arg(configuredProgram);
        return false;
    }
    // The file is the single argument, and the empty working directory keeps the caller's.
    return service().startProgram(configuredProgram, {path}, {}, error);
}

} // namespace launcher
