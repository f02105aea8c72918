#include "shell/mainwindow.h"

#include "platform/dialogs.h"
#include "platform/launcher.h"

#include <QAction>

// The scheme and report items that only hand the user over to the word processor: it is started as a program of
// its own, with no document and no arguments, and nothing is waited for or read back.
void MainWindow::wireWordProgramItems()
{
    for (const char* name : {"kcfaedit", "kcfapreview", "kcfaprint", "mnureportedit", "mnureportprint"}) {
        QAction* item = menuItem(QString::fromLatin1(name));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { startWordProgram(); });
    }
}

bool MainWindow::startWordProgram()
{
    // Only an executable file named by its full path is started, directly and never through a shell.
    const QString program = settings.worddir;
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
