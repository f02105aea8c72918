#include "cad/cadbridge.h"

#include "platform/installroot.h"
#include "platform/launcher.h"
#include "platform/textfile.h"

namespace cad {
namespace {

ProgramCadBridge programBridge;
CadBridge* installed = nullptr;

} // namespace

CadBridge& bridge()
{
    return installed ? *installed : programBridge;
}

void installBridge(CadBridge* b)
{
    installed = b;
}

QString cadCommandScriptPath()
{
    return installroot::path(u"c:\\MIRT\\cadcommand.scr");
}

std::optional<qint64> ProgramCadBridge::startProgram(const QString& program, const QString& command, QString* error)
{
    if (!launcher::isExecutableProgram(program)) {
        if (error)
            *error = QStringLiteral("CAD程序不存在或不可执行：%1").arg(program);
        return std::nullopt;
    }
    // The command is on disk, whole, before the program can look for it.
    const QString script = cadCommandScriptPath();
    QString why;
    if (!textfile::writeBytes(script, command.toLatin1(), &why)) {
        if (error)
            *error = QStringLiteral("不能写入命令文件：%1\n%2").arg(script, why);
        return std::nullopt;
    }
    if (!launcher::service().startProgram(program, {script}, installroot::root(), error))
        return std::nullopt;
    return ++m_starts;
}

} // namespace cad
