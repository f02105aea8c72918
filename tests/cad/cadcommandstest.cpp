// The commands that hand work to the CAD program, against a stand-in CAD program (a script that records how it was
// started and what the command script held) and, for the automation start mode's decisions, a scripted bridge.

#include "cad/cadbridge.h"
#include "cad/cadcommands.h"
#include "settings/settingsrecord.h"
#include "core/editorsurface.h"
#include "platform/installroot.h"
#include "platform/launcher.h"
#include "testsupport/recordinglauncher.h"
#include "platform/richtextbox.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scripteddialogs.h"
#include "tests/cad/standincad.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace cadcommandstest {

using namespace cad;
using namespace settings;

namespace {

// The platform's bridge, with every completion the follow-ups ask for recorded.
class RecordingProgramBridge : public ProgramCadBridge {
public:
    // One recorded call to completeCommand: the task id it was given, the command script text and
    // the requests count, kept in call order in completions.
    struct Completion {
        qint64 task;
        QString command;
        int requests;
    };
    std::vector<Completion> completions;
    // Records the call and then passes it on to ProgramCadBridge, so the platform's own completion
    // still runs while the test reads only the recorded fields.
    void completeCommand(qint64 task, const QString& command, int requests) override
    {
        completions.push_back({task, command, requests});
        ProgramCadBridge::completeCommand(task, command, requests);
    }
};

// The automation side as a test scripts it: what attach and create give, the running instance's folder, and every
// call in order.
class ScriptedAutomationBridge : public CadBridge {
public:
    // Scripted results of attach() and create(); a case sets both false to reach the branch where
    // no instance is obtained and the message is shown.
    bool attaches = true;
    bool creates = true;
    // What instancePath() reports as the running instance's folder; startautocad weighs it against
    // the configured program's release to choose between reusing the instance and restarting it.
    QString folder;
    QStringList calls;
    // Task ids handed out by startProgram: the first start gets 100 and each later one the next
    // number, so a second start gets 101; ReturnValue and the "complete" entries are checked
    // against these values.
    qint64 nextTask = 100;

    // Records "start <program> [<command>]" and reports success with a fresh id; the error
    // out-parameter is not touched because this bridge does not fail.
    std::optional<qint64> startProgram(const QString& program, const QString& command, QString*) override
    {
        calls << QStringLiteral("start ") + program + QStringLiteral(" [") + command + QLatin1Char(']');
        return nextTask++;
    }
    // Records "complete <task> [<command>] <requests>", e.g. "complete 100 [G ] 49", and forwards
    // nothing.
    void completeCommand(qint64 task, const QString& command, int requests) override
    {
        calls << QStringLiteral("complete %1 [%2] %3").arg(task).arg(command).arg(requests);
    }
    bool attach() override { calls << QStringLiteral("attach"); return attaches; }
    bool create() override { calls << QStringLiteral("create"); return creates; }
    QString instancePath() override { return folder; }
    void quit() override { calls << QStringLiteral("quit"); }
    void prepareDrawing() override { calls << QStringLiteral("new drawing"); }
    void sendKeys(const QString& keys) override { calls << QStringLiteral("keys [") + keys + QLatin1Char(']'); }
};

// Shared fixture: a temporary data root, scripted dialogs, settings, a recording surface, and the
// CadContext the commands run on. Declaration order matters because cad is built from settings,
// surface and ReturnValue, so those must be constructed first. ReturnValue receives the id of the
// task last started.
struct Commands {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    SettingsRecord settings;
    RecordingSurface surface;
    RichTextBox& editor = surface.RichTextBox1;
    QString projectPath;
    qint64 ReturnValue = 0;
    CadContext cad{settings, surface, ReturnValue};
    int saves = 0;
    // What becomes of the save the drawing command asks for.
    SaveResult saveResult = SaveResult::Saved;

    // Fills the temporary data root from the source tree's data folder; a failure is reported, but
    // the test still runs.
    Commands() { EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR))); }

    // Builds the save callback that startautocad receives: each call adds one to saves and returns
    // saveResult, so one test can script both the outcome and the count.
    std::function<SaveResult()> saveproject()
    {
        return [this] {
            ++saves;
            return saveResult;
        };
    }

    // Maps a command to its follow-up by object identity, not by contents; any command that is
    // neither drawingCommand nor hatchPreviewCommand counts as HatchEdit.
    static FollowUp followUpOf(const CadCommand& command)
    {
        return &command == &drawingCommand        ? FollowUp::Drawing
               : &command == &hatchPreviewCommand ? FollowUp::HatchPreview
                                                  : FollowUp::HatchEdit;
    }
    // The window runs a follow-up's handler when it is due.
    void runFollowUp(FollowUp followUp)
    {
        // The drawing follow-up is Timer5, the hatch preview follow-up is Timer9 and the hatch
        // edit follow-up is Timer10; tests call the handler directly instead of waiting for the
        // scheduled delay.
        if (followUp == FollowUp::Drawing)
            Timer5_Timer(cad);
        else if (followUp == FollowUp::HatchPreview)
            Timer9_Timer(cad);
        else
            Timer10_Timer(cad);
    }
};

} // namespace

// The start modes "" and "Shell", and the lower-case "vba", are all expected to start the program
// directly; only "VBA" reaches the automation path in the tests below.
TEST(CadCommands, ProgramStartModeStartsTheProgramWithItsCommandScriptAndTheTimerCompletesIt)
{
    const struct {
        const char* name;
        const CadCommand* command;
        const char* startMode;
        const char* script;
        int interval;
        int requests;
    } cases[] = {
        {"drawing", &drawingCommand, "", "G ", 1000, 49},
        {"hatch preview", &hatchPreviewCommand, "vba", "VS ", 100, 36},
        {"hatch edit", &hatchEditCommand, "Shell", "E ", 100, 42},
    };
    // Each case gets a fresh fixture, StandInCad and bridge, so no recording, script file or
    // schedule from one case carries over into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands t;
        StandInCad cad;
        RecordingProgramBridge bridge;
        ScopedCadBridge installed(&bridge);
        t.settings.acaddir = cad.program;
        t.settings.acadstartmode = QString::fromLatin1(c.startMode);
        t.projectPath = t.root.file(QStringLiteral("p.txt"));
        // Reset to 0 so that the expected value 1 can only come from this case's start.
        t.ReturnValue = 0;

        // The drawing command goes through startautocad, with the project path and the save
        // callback; the two hatch commands are menu handlers that take only the context.
        if (c.command == &drawingCommand)
            EXPECT_EQ(startautocad(t.cad, t.projectPath, t.saveproject()), DrawingStart::Handed);
        else if (c.command == &hatchPreviewCommand)
            mnudatahwyl_Click(t.cad);
        else
            mnudatayxms_Click(t.cad);

        // The command's own follow-up, with the command's delay, and no other.
        const FollowUp followUp = Commands::followUpOf(*c.command);
        // Exactly one follow-up is scheduled: the command's own.
        EXPECT_EQ(t.surface.followUps, QList<FollowUp>{followUp});
        EXPECT_EQ(t.surface.delays.value(followUp), c.interval);
        // Starting the program only schedules the follow-up; no completion happens until the
        // follow-up is run.
        EXPECT_TRUE(bridge.completions.empty());
        // The command is on disk, named on the command line, and the program runs in the data root.
        EXPECT_EQ(cad.waitForRecord(), QStringList({QStringLiteral("cwd=") + t.root.path(),
                                                    QStringLiteral("arg=") + cadCommandScriptPath(),
                                                    QStringLiteral("script=[") + QString::fromLatin1(c.script) + QLatin1Char(']')}));
        // The command script is cadcommand.scr at the top of the data root, which is also the
        // program's working folder.
        EXPECT_EQ(cadCommandScriptPath(), t.root.file(QStringLiteral("cadcommand.scr")));
        // 1 is the first task id that the platform bridge gives out in this fresh case.
        EXPECT_EQ(t.ReturnValue, 1);
        // Only the drawing command saves the project, and it does so exactly once.
        EXPECT_EQ(t.saves, c.command == &drawingCommand ? 1 : 0);
        EXPECT_TRUE(t.dialogs.messages().isEmpty());

        // When due, the follow-up calls itself off and completes the command in the task last started.
        t.runFollowUp(followUp);
        // Running the follow-up unschedules it, so it cannot complete the command a second time.
        EXPECT_FALSE(t.surface.isScheduled(followUp));
        ASSERT_EQ(bridge.completions.size(), 1u);
        // The completion targets task 1, the same id that was stored in ReturnValue.
        EXPECT_EQ(bridge.completions[0].task, 1);
        EXPECT_EQ(bridge.completions[0].command, QString::fromLatin1(c.script));
        EXPECT_EQ(bridge.completions[0].requests, c.requests);
    }
}

TEST(CadCommands, DrawingCommandStopsBeforeTheProgramWhenTheProjectIsNotSaved)
{
    const struct {
        const char* name;
        const char16_t* projectPath;
        SaveResult saveResult;
        DrawingStart started;
        int saves;
        const char16_t* message;
    } cases[] = {
        // Never saved under a name: refused before any save, no save dialog.
        {"unnamed", u"", SaveResult::Saved, DrawingStart::Unnamed, 0, u"工程未取名保存！"},
        {"blank name", u"   ", SaveResult::Saved, DrawingStart::Unnamed, 0, u"工程未取名保存！"},
        // The save did not write the file: whatever it had to say was said there, and its result stops the command.
        {"commit refused", u"p.txt", SaveResult::RefusedByCommit, DrawingStart::NotSaved, 1, nullptr},
        {"save cancelled", u"p.txt", SaveResult::Cancelled, DrawingStart::NotSaved, 1, nullptr},
        {"write failed", u"p.txt", SaveResult::WriteFailed, DrawingStart::NotSaved, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands t;
        StandInCad cad;
        launcher::RecordingLauncher recorder;
        launcher::ScopedLauncher installedLauncher(&recorder);
        t.settings.acaddir = cad.program;
        t.projectPath = QString::fromUtf16(c.projectPath);
        t.saveResult = c.saveResult;
        // The sentinels are ReturnValue 7 and a hidden editor: the checks show that a refused
        // start leaves ReturnValue alone, and that the unnamed refusal shows the editor again.
        t.ReturnValue = 7;
        t.editor.setVisible(false);

        EXPECT_EQ(startautocad(t.cad, t.projectPath, t.saveproject()), c.started);

        EXPECT_EQ(t.saves, c.saves);
        // The recording launcher is installed for this scope, so any attempt to start a program
        // would appear in requests.
        EXPECT_TRUE(recorder.requests.empty());
        // A refused start writes no command script at all.
        EXPECT_FALSE(QFile::exists(cadCommandScriptPath()));
        EXPECT_FALSE(t.surface.isScheduled(FollowUp::Drawing));
        EXPECT_EQ(t.ReturnValue, 7);
        EXPECT_FALSE(t.dialogs.waitCursorOn());
        // Only the unnamed cases carry a message; in the save-failure cases the save step owns
        // whatever was said.
        if (c.message) {
            EXPECT_EQ(t.dialogs.messages(), QStringList{QString::fromUtf16(c.message)});
            EXPECT_TRUE(t.editor.isVisible());
        } else {
            EXPECT_TRUE(t.dialogs.messages().isEmpty());
        }
    }
}

TEST(CadCommands, AProgramThatCannotStartIsReportedAndArmsNoTimer)
{
    Commands t;
    StandInCad cad;
    // An empty ordinary file: it exists but cannot be run as a program.
    const QString notExecutable = cad.dir.filePath(QStringLiteral("plain.txt"));
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        const char* name;
        QString program;
    } cases[] = {
        {"missing", cad.dir.filePath(QStringLiteral("gone"))},
        {"not executable", notExecutable},
        {"a folder", cad.dir.path()},
        {"relative", QStringLiteral("standin-cad")},
        {"wildcard", cad.dir.path() + QStringLiteral("/standin-*")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared across these cases, so the recorded messages are cleared before
        // each one.
        t.dialogs.clear();
        t.settings.acaddir = c.program;
        t.ReturnValue = 7;
        mnudatayxms_Click(t.cad);
        const QStringList messages = t.dialogs.messages();
        ASSERT_EQ(messages.size(), 1);
        // Only the fixed first line is checked; the text after the newline depends on why the
        // start failed.
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("不能运行AutoCAD!\n")));
        EXPECT_FALSE(t.surface.isScheduled(FollowUp::HatchEdit));
        EXPECT_EQ(t.ReturnValue, 7);
        EXPECT_FALSE(QFile::exists(cadCommandScriptPath()));
    }
    // No program configured: the user is told where to set one.
    t.dialogs.clear();
    // An empty acaddir takes a separate branch that shows noCadProgramMessage instead of the
    // start-failure message.
    t.settings.acaddir.clear();
    mnudatayxms_Click(t.cad);
    EXPECT_EQ(t.dialogs.messages(), QStringList{QString::fromUtf16(noCadProgramMessage)});
    EXPECT_FALSE(t.surface.isScheduled(FollowUp::HatchEdit));
    // Across every case above, the program file was never actually run.
    EXPECT_FALSE(cad.ranWithin(300));
}

// No bridge is installed here, and in "VBA" mode each command shows the same message once; the
// drawing command still saved the project before failing.
TEST(CadCommands, AutomationStartModeHasNoServerHereAndSaysSo)
{
    Commands t;
    StandInCad cad;
    t.settings.acaddir = cad.program;
    t.settings.acadstartmode = QStringLiteral("VBA");
    t.projectPath = t.root.file(QStringLiteral("p.txt"));
    startautocad(t.cad, t.projectPath, t.saveproject());
    mnudatahwyl_Click(t.cad);
    EXPECT_EQ(t.dialogs.messages(), QStringList({QStringLiteral("不能运行AutoCAD!"), QStringLiteral("不能运行AutoCAD!")}));
    EXPECT_EQ(t.saves, 1);
    EXPECT_FALSE(t.surface.isScheduled(FollowUp::Drawing));
    EXPECT_FALSE(t.surface.isScheduled(FollowUp::HatchPreview));
    EXPECT_FALSE(cad.ranWithin(300));
}

TEST(CadCommands, AutomationStartModeDecisions)
{
    // The two configured paths fall on opposite sides of the R14 test, so pairing one of them with
    // an instance of the other triggers the quit-and-restart branch.
    const QString r14 = QStringLiteral("c:\\program files\\Autocad R14\\acad.exe");
    const QString a2000 = QStringLiteral("c:\\ACAD2000\\acad.exe");
    const struct {
        const char* name;
        QString configured;
        bool attaches;
        bool creates;
        const char16_t* instance;
        QStringList calls;
        bool timerArmed;
        const char16_t* message;
    } cases[] = {
        {"same release: new drawing and the keys at once", a2000, true, true, u"c:\\ACAD2000",
         {"attach", "new drawing", "keys [G]", "keys [ ]"}, false, nullptr},
        {"none running: one is created", a2000, false, true, u"c:\\ACAD2000",
         {"attach", "create", "new drawing", "keys [G]", "keys [ ]"}, false, nullptr},
        {"configured R14, running 2000: restarted, the timer completes", r14, true, true, u"c:\\ACAD2000",
         {"attach", "quit", "start " + r14 + " [G ]"}, true, nullptr},
        {"configured 2000, running R14", a2000, true, true, u"c:\\program files\\Autocad R14",
         {"attach", "quit", "start " + a2000 + " [G ]"}, true, nullptr},
        {"neither attached nor created", a2000, false, false, u"", {"attach", "create"}, false, u"不能运行AutoCAD!"},
    };
    // Reading the cases: when the releases match, the new drawing gets "G" and then " " as two
    // separate keystroke calls; a release mismatch instead quits, starts the configured program
    // with the script "G " and schedules the drawing follow-up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Commands t;
        ScriptedAutomationBridge bridge;
        ScopedCadBridge installed(&bridge);
        bridge.attaches = c.attaches;
        bridge.creates = c.creates;
        bridge.folder = QString::fromUtf16(c.instance);
        t.settings.acaddir = c.configured;
        t.settings.acadstartmode = QStringLiteral("VBA");
        t.projectPath = QStringLiteral("p.txt");
        startautocad(t.cad, t.projectPath, t.saveproject());
        EXPECT_EQ(bridge.calls, c.calls);
        EXPECT_EQ(t.surface.isScheduled(FollowUp::Drawing), c.timerArmed);
        EXPECT_EQ(t.dialogs.messages(), c.message ? QStringList{QString::fromUtf16(c.message)} : QStringList());
        // After a restart ReturnValue holds 100, the bridge's first task id, and the drawing
        // follow-up completes task 100 with the script "G " and 49 requests.
        if (c.timerArmed) {
            EXPECT_EQ(t.ReturnValue, 100);
            Timer5_Timer(t.cad);
            EXPECT_EQ(bridge.calls.last(), QStringLiteral("complete 100 [G ] 49"));
            EXPECT_FALSE(t.surface.isScheduled(FollowUp::Drawing));
        }
    }
}

// acadstartmode is left empty, so both hatch commands start the program through the scripted
// bridge. They receive tasks 100 and 101, and then both follow-ups complete task 101, the one last
// stored in ReturnValue.
TEST(CadCommands, TwoStartsBeforeTheTimerFiresAddressTheLatestProgram)
{
    Commands t;
    ScriptedAutomationBridge bridge;
    ScopedCadBridge installed(&bridge);
    t.settings.acaddir = QStringLiteral("/usr/bin/librecad");
    mnudatahwyl_Click(t.cad);
    mnudatayxms_Click(t.cad);
    EXPECT_TRUE(t.surface.isScheduled(FollowUp::HatchPreview));
    EXPECT_TRUE(t.surface.isScheduled(FollowUp::HatchEdit));
    Timer9_Timer(t.cad);
    Timer10_Timer(t.cad);
    EXPECT_EQ(bridge.calls,
              QStringList({"start /usr/bin/librecad [VS ]", "start /usr/bin/librecad [E ]", "complete 101 [VS ] 36",
                           "complete 101 [E ] 42"}));
}

} // namespace cadcommandstest
