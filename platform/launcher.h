#pragma once
// One way to start the user's other programs (word processor, spreadsheet, CAD program) and to open a file in the
// desktop's handler. A program is always started with an argument vector — never through a shell — so nothing a
// user typed into a path or a name can change what runs. The program installs the process implementation; tests
// install a recording one, which starts nothing and records what it was asked.

#include <QString>
#include <QStringList>
#include <vector>

namespace launcher {

struct Request {
    enum class Kind { Program, DesktopHandler };
    Kind kind = Kind::Program;
    QString program;          // Program: the executable; DesktopHandler: empty
    QStringList arguments;    // Program: the argument vector; DesktopHandler: the one file to open
    QString workingDirectory; // empty: the caller's
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts `program` detached. False, with `error` saying why, when it cannot be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                              QString* error) = 0;
    // Opens `path` with the desktop's handler for its type. False, with `error`, when none could be asked.
    virtual bool openWithDesktop(const QString& path, QString* error) = 0;
    // The installed program `name` found on PATH, or an empty text when there is none. The program's own helpers
    // (the office converter) are looked up here, so that a test can take one away.
    virtual QString findProgram(const QString& name);
};

// The launcher in use; the process one unless another was installed.
Launcher& service();
// Installs `l` (not owned); nullptr goes back to the process one.
void install(Launcher* l);

// Whether a configured program can be started: an absolute path of an existing executable file, taken literally
// (no wildcards, no search of PATH).
bool isExecutableProgram(const QString& path);

// Opens `path` in the configured program; in the desktop's handler only when no program is configured (an empty
// path: not installed). A configured program is the one the user chose, so one that is missing or does not start
// is reported (false, `error` naming the program), never replaced by whatever the desktop would pick.
bool openInProgramOrDesktop(const QString& configuredProgram, const QString& path, QString* error);

// Installs a launcher for the lifetime of the guard.
class ScopedLauncher {
public:
    explicit ScopedLauncher(Launcher* l) { install(l); }
    ~ScopedLauncher() { install(nullptr); }
    ScopedLauncher(const ScopedLauncher&) = delete;
    ScopedLauncher& operator=(const ScopedLauncher&) = delete;
};

} // namespace launcher
