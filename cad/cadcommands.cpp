#include "cad/cadcommands.h"

#include "cad/acadrelease.h"
#include "cad/cadbridge.h"
#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"

namespace cad {
namespace {

QString commandSequence(const CadCommand& command)
{
    return QString::fromLatin1(command.keys) + QLatin1Char(' ');
}

// Starts the configured program with the command; the follow-up completes it. False, reported, when it cannot start.
bool startProgramWith(Workspace& ws, const CadCommand& command, FollowUp followUp)
{
    QString error;
    const std::optional<qint64> task = bridge().startProgram(ws.settings->acaddir, commandSequence(command), &error);
    if (!task) {
        dialogs::message(QString::fromUtf16(cannotRunCadMessage) + QLatin1Char('\n') + error);
        return false;
    }
    ws.state->ReturnValue = *task;
    ws.surface->schedule(followUp, command.timerInterval);
    return true;
}

void followUpDue(Workspace& ws, const CadCommand& command, FollowUp followUp)
{
    ws.surface->cancel(followUp);
    bridge().completeCommand(ws.state->ReturnValue, commandSequence(command), command.activationRequests);
}

} // namespace

DrawingStart startautocad(Workspace& ws, const std::function<SaveResult()>& saveproject)
{
    const QString name = ws.projectPath ? ws.projectPath->trimmed() : QString();
    if (name.isEmpty()) {
        ws.surface->editor().setVisible(true);
        dialogs::message(QString::fromUtf16(unnamedProjectMessage));
        ws.surface->editor().setFocus();
        return DrawingStart::Unnamed;
    }
    const dialogs::WaitCursor busy;
    // A drawing of a project that was not written would show the file as it was, not what the user sees.
    if (!saveproject || saveproject() != SaveResult::Saved)
        return DrawingStart::NotSaved;
    runacadcommand(ws, drawingCommand, FollowUp::Drawing);
    return DrawingStart::Handed;
}

void mnudatahwyl_Click(Workspace& ws)
{
    runacadcommand(ws, hatchPreviewCommand, FollowUp::HatchPreview);
}

void mnudatayxms_Click(Workspace& ws)
{
    runacadcommand(ws, hatchEditCommand, FollowUp::HatchEdit);
}

void runacadcommand(Workspace& ws, const CadCommand& command, FollowUp followUp)
{
    const settings::SettingsRecord& settings = *ws.settings;
    // Without a CAD program there is nothing to start or attach to: the user is told where to set one.
    if (settings.acaddir.trimmed().isEmpty()) {
        dialogs::message(QString::fromUtf16(noCadProgramMessage));
        return;
    }
    if (settings.acadstartmode != QLatin1String("VBA")) {
        startProgramWith(ws, command, followUp);
        return;
    }

    CadBridge& cad = bridge();
    if (!cad.attach() && !cad.create()) {
        dialogs::message(QString::fromUtf16(cannotRunCadMessage));
        return;
    }
    if (iswrongrelease(settings.acaddir, cad.instancePath())) {
        cad.quit();
        startProgramWith(ws, command, followUp);
        return;
    }
    cad.prepareDrawing();
    cad.sendKeys(QString::fromLatin1(command.keys));
    cad.sendKeys(QStringLiteral(" "));
}

void Timer5_Timer(Workspace& ws)
{
    followUpDue(ws, drawingCommand, FollowUp::Drawing);
}

void Timer9_Timer(Workspace& ws)
{
    followUpDue(ws, hatchPreviewCommand, FollowUp::HatchPreview);
}

void Timer10_Timer(Workspace& ws)
{
    followUpDue(ws, hatchEditCommand, FollowUp::HatchEdit);
}

} // namespace cad
