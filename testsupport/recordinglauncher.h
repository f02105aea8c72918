#pragma once
// The launcher of the tests: starts nothing and records what it was asked.

#include "platform/launcher.h"

#include <QMap>
#include <QStringList>
#include <vector>

namespace launcher {

// Starts nothing; records every request, and fails those whose program is listed in `failing`.
class RecordingLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                      QString* error) override;
    bool openWithDesktop(const QString& path, QString* error) override;
    // Only the programs listed in `installed` are found (on the real PATH), and those of `standIns` at the path
    // given there; every other one counts as missing, so a command under test never starts the office converter
    // unless the test asks for it.
    QString findProgram(const QString& name) override;

    std::vector<Request> requests;
    QStringList failing;
    bool desktopFails = false;
    QStringList installed;
    QMap<QString, QString> standIns; // program name → a program of the test's making
};

} // namespace launcher
