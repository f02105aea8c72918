#pragma once
// The keyboard and pointer of the on-screen tests: xdotool on the X server the test runs on (tests/onxserver.sh).

#include "testsupport/patience.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace onscreen {

// Runs xdotool with `arguments` and gives what it printed; a call that hangs is ended.
inline QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(patience::scaled(30000)))
        tool.kill();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Why keys and clicks cannot reach a real window here; empty when they can.
inline QString whyNoKeyboard()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("runs on an X server (tests/onxserver.sh)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is missing (tools/setup.sh installs it)");
    return {};
}

} // namespace onscreen
