#pragma once
// How MIRT reaches the CAD program. MIRT never draws: it leaves the project, the settings file and the hatch
// library on disk and hands the CAD program one short command ("G ", "VS " or "E "), which the start-up LISP
// installed in the program's support folder carries out. The decisions of the two start modes live in
// cad/cadcommands; this interface is what they need of the CAD program and the window system.
//
// On Linux the command is never typed into a window: the program start mode writes it to a script file in the
// data root and names that file on the program's command line, and there is no automation server to attach to.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace cad {

class CadBridge {
public:
    virtual ~CadBridge() = default;

    // Program start mode: starts `program` so that it runs `command` (the letters and the blank). The task id of
    // the started program, or nothing with `error` saying why it could not be started.
    virtual std::optional<qint64> startProgram(const QString& program, const QString& command, QString* error) = 0;
    // Runs when the started program has had its time to come up: brings the task's window forward
    // (`activationRequests` requests) and completes `command` there. It never delivers anything to another window.
    virtual void completeCommand(qint64 taskId, const QString& command, int activationRequests) = 0;

    // Automation start mode: attaches to a running instance, else creates one; false when neither can be had.
    virtual bool attach() = 0;
    virtual bool create() = 0;
    // The program folder of the attached instance.
    virtual QString instancePath() = 0;
    // Tells the attached instance to end.
    virtual void quit() = 0;
    // Gives the attached instance a new drawing, maximised, visible and in front.
    virtual void prepareDrawing() = 0;
    // Hands `keys` to the attached instance and waits until they are taken.
    virtual void sendKeys(const QString& keys) = 0;
};

// The bridge in use: the program bridge unless another was installed.
CadBridge& bridge();
// Installs `b` (not owned); nullptr goes back to the program bridge.
void installBridge(CadBridge* b);

// The script file the program start mode hands the command through: "cadcommand.scr" in the data root.
QString cadCommandScriptPath();

// The bridge of this platform. Program start mode: the command is written to the script file (replacing it
// whole) before the program is started through the launcher with the script's path as its one argument, in the
// data root's folder; a program path that is not an existing executable file is refused and nothing is written.
// The task id is the number of the start. Completing a command delivers nothing, as the program took it from its
// command line. Automation start mode: no automation server exists, so attaching and creating fail.
class ProgramCadBridge : public CadBridge {
public:
    std::optional<qint64> startProgram(const QString& program, const QString& command, QString* error) override;
    void completeCommand(qint64, const QString&, int) override {}
    bool attach() override { return false; }
    bool create() override { return false; }
    QString instancePath() override { return {}; }
    void quit() override {}
    void prepareDrawing() override {}
    void sendKeys(const QString&) override {}

private:
    qint64 m_starts = 0;
};

// Installs a bridge for the lifetime of the guard.
class ScopedCadBridge {
public:
    explicit ScopedCadBridge(CadBridge* b) { installBridge(b); }
    ~ScopedCadBridge() { installBridge(nullptr); }
    ScopedCadBridge(const ScopedCadBridge&) = delete;
    ScopedCadBridge& operator=(const ScopedCadBridge&) = delete;
};

} // namespace cad
