#pragma once
// The launcher of the tests: starts nothing and records what it was asked.

#include "platform/launcher.h"

#include <QStringList>
#include <vector>

namespace launcher {

// Starts nothing; records every request, and fails those whose program is listed in `failing`.
class RecordingLauncher : public Launcher {
public:
    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                      QString* error) override;
    bool openWithDesktop(const QString& path, QString* error) override;

    std::vector<Request> requests;
    QStringList failing;
    bool desktopFails = false;
};

} // namespace launcher
