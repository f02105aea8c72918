#include "shell/wordprogram.h"

#include "platform/dialogs.h"
#include "platform/launcher.h"

bool startwordprogram(const QString& program)
{
    // Only an executable file named by its full path is started, directly and never through a shell.
    QString error;
    if (program.isEmpty())
        error = QStringLiteral("没有设置文字处理程序。");
    else if (!launcher::isExecutableProgram(program))
        error = QStringLiteral("程序不存在或不可执行：%1").arg(program);
    else if (launcher::service().startProgram(program, {}, {}, &error))
        return true;
    dialogs::message(QStringLiteral("无法启动文字处理程序，请在“系统配置…”中设置。\n") + error);
    return false;
}
