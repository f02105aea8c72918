#pragma once
// The three commands that hand work to the CAD program: the drawing command (File > 图件预览 and 打印输出), the
// hatch-pattern preview and the hatch-pattern edit. Each saves what the CAD program needs (the drawing command
// saves the project, which writes the settings file too) and starts or attaches the CAD program through the bridge
// with its command. The start mode comes from the settings: exactly "VBA" attaches through automation, anything
// else starts the configured program, and the command's follow-up completes the command once the program had
// time to come up.

#include "core/editorsurface.h"
#include "core/editresults.h"

#include <QString>

#include <functional>

namespace settings {
struct SettingsRecord;
}

namespace cad {

// What the commands work with: the settings naming the CAD program and how it is started, the window's follow-ups
// and its editor, and the process id of the program the commands started last (`ReturnValue`, 0 before any), which
// a follow-up addresses. The window keeps that id between a command and its follow-up; none of it is the project.
struct CadContext {
    const settings::SettingsRecord& settings;
    EditorSurface& surface;
    qint64& ReturnValue;
};

// One command: the keys it hands over, the delay of its follow-up and how often the follow-up asks for the program's
// window.
struct CadCommand {
    const char* keys;
    int timerInterval;
    int activationRequests;
};

inline constexpr CadCommand drawingCommand{"G", 1000, 49};     // FollowUp::Drawing (Timer5)
inline constexpr CadCommand hatchPreviewCommand{"VS", 100, 36}; // FollowUp::HatchPreview (Timer9)
inline constexpr CadCommand hatchEditCommand{"E", 100, 42};     // FollowUp::HatchEdit (Timer10)

inline constexpr char16_t unnamedProjectMessage[] = u"工程未取名保存！";
inline constexpr char16_t cannotRunCadMessage[] = u"不能运行AutoCAD!";
// A drawing command without a CAD program in the settings.
inline constexpr char16_t noCadProgramMessage[] = u"未配置CAD程序！\n请在“系统配置…”中设置CAD程序路径。";

// What became of the drawing command.
enum class DrawingStart {
    Handed,   // the project was saved and the CAD program started or attached (a failure there has been said)
    Unnamed,  // the project was never saved under a name: refused, nothing saved or started
    NotSaved, // the save did not complete (its commit refused a value, it was cancelled, or the write failed)
};

// The drawing command. A project never saved under a name is refused with "工程未取名保存！" (nothing saved or
// started); otherwise the project is saved with `saveproject`, and only a save whose result is `Saved` goes on to
// the CAD program, which gets "G". The busy pointer shows throughout. `projectFile` is the project's file, empty for
// a project never saved.
DrawingStart startautocad(const CadContext& cad, const QString& projectFile,
                          const std::function<SaveResult()>& saveproject);

// The hatch-pattern preview ("VS", Timer9) and edit ("E", Timer10): no project needed, nothing saved.
void mnudatahwyl_Click(const CadContext& cad);
void mnudatayxms_Click(const CadContext& cad);

// The sequence the three commands share. Program start mode: the program is started with the command and its
// follow-up scheduled with the command's delay; a program that cannot be started is reported ("不能运行AutoCAD!"
// and why) and schedules nothing, so no
// earlier program is addressed. Automation start mode: attach, else create, else "不能运行AutoCAD!"; an instance
// of the wrong release (exactly one of it and the configured program is R14) is told to quit and the configured
// program is started as in the program start mode — it is not attached again at once, as that could reach the
// instance that is ending; otherwise the instance gets a new drawing and the keys, then the blank.
void runacadcommand(const CadContext& cad, const CadCommand& command, FollowUp followUp);

// The follow-ups' handlers (the window's Timer5, Timer9 and Timer10): each calls its follow-up off and completes its
// command in the program last started.
void Timer5_Timer(const CadContext& cad);
void Timer9_Timer(const CadContext& cad);
void Timer10_Timer(const CadContext& cad);

} // namespace cad
