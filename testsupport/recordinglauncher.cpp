#include "testsupport/recordinglauncher.h"

namespace launcher {

bool RecordingLauncher::startProgram(const QString& program, const QStringList& arguments,
                                     const QString& workingDirectory, QString* error)
{
    requests.push_back({Request::Kind::Program, program, arguments, workingDirectory});
    if (failing.contains(program)) {
        if (error)
            *error = QStringLiteral("无法启动程序：%1").arg(program);
        return false;
    }
    return true;
}

bool RecordingLauncher::openWithDesktop(const QString& path, QString* error)
{
    requests.push_back({Request::Kind::DesktopHandler, {}, {path}, {}});
    if (desktopFails) {
        if (error)
            *error = QStringLiteral("没有可打开此文件的程序：%1").arg(path);
        return false;
    }
    return true;
}

QString RecordingLauncher::findProgram(const QString& name)
{
    if (standIns.contains(name))
        return standIns.value(name);
    return installed.contains(name) ? Launcher::findProgram(name) : QString();
}

} // namespace launcher
