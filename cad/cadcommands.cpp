#include "cad/cadcommands.h"

#include "cad/acadrelease.h"
#include "cad/cadbridge.h"
#include "settings/settingsrecord.h"
#include "core/editorsurface.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"

namespace cad {
namespace {

QString commandSequence(const CadCommand& command)
{
    return QString::fromLatin1(command.keys) + QLatin1Char(' ');
}

// Starts the configured program with the command; the follow-up completes it. False, reported, when it cannot start.
bool startProgramWith(const CadContext& cad, const CadCommand& command, FollowUp followUp)
{
    QString error;
    const std::optional<qint64> task = bridge().startProgram(cad.settings.acaddir, commandSequence(command), &error);
    if (!task) {
        dialogs::message(QString::fromUtf16(cannotRunCadMessage) + QLatin1Char('\n') + error);
        return false;
    }
    cad.ReturnValue = *task;
    cad.surface.schedule(followUp, command.timerInterval);
    return true;
}

void followUpDue(const CadContext& cad, const CadCommand& command, FollowUp followUp)
{
    cad.surface.cancel(followUp);
    bridge().completeCommand(cad.ReturnValue, commandSequence(command), command.activationRequests);
}

} // namespace

DrawingStart startautocad(const CadContext& cad, const QString& projectFile,
                          const std::function<SaveResult()>& saveproject)
{
    const QString name = projectFile.trimmed();
    if (name.isEmpty()) {
        cad.surface.editor().setVisible(true);
        dialogs::message(QString::fromUtf16(unnamedProjectMessage));
        cad.surface.editor().setFocus();
        return DrawingStart::Unnamed;
    }
    const dialogs::WaitCursor busy;
    // A drawing of a project that was not written would show the file as it was, not what the user sees.
    if (!saveproject || saveproject() != SaveResult::Saved)
        return DrawingStart::NotSaved;
    runacadcommand(cad, drawingCommand, FollowUp::Drawing);
    return DrawingStart::Handed;
}

void mnudatahwyl_Click(const CadContext& cad)
{
    runacadcommand(cad, hatchPreviewCommand, FollowUp::HatchPreview);
}

void mnudatayxms_Click(const CadContext& cad)
{
    runacadcommand(cad, hatchEditCommand, FollowUp::HatchEdit);
}

void runacadcommand(const CadContext& cad, const CadCommand& command, FollowUp followUp)
{
    const settings::SettingsRecord& settings = cad.settings;
    // Without a CAD program there is nothing to start or attach to: the user is told where to set one.
    if (settings.acaddir.trimmed().isEmpty()) {
        dialogs::message(QString::fromUtf16(noCadProgramMessage));
        return;
    }
    if (settings.acadstartmode != QLatin1String("VBA")) {
        startProgramWith(cad, command, followUp);
        return;
    }

    CadBridge& automation = bridge();
    if (!automation.attach() && !automation.create()) {
        dialogs::message(QString::fromUtf16(cannotRunCadMessage));
        return;
    }
    if (iswrongrelease(settings.acaddir, automation.instancePath())) {
        automation.quit();
        startProgramWith(cad, command, followUp);
        return;
    }
    automation.prepareDrawing();
    automation.sendKeys(QString::fromLatin1(command.keys));
    automation.sendKeys(QStringLiteral(" "));
}

void Timer5_Timer(const CadContext& cad)
{
    followUpDue(cad, drawingCommand, FollowUp::Drawing);
}

void Timer9_Timer(const CadContext& cad)
{
    followUpDue(cad, hatchPreviewCommand, FollowUp::HatchPreview);
}

void Timer10_Timer(const CadContext& cad)
{
    followUpDue(cad, hatchEditCommand, FollowUp::HatchEdit);
}

} // namespace cad
