#include "project/documentcommand.h"

#include "platform/dialogs.h"
#include "platform/screenpaint.h"
#include "platform/office/worddocument.h"
#include "platform/workpulse.h"
#include "project/companiondocument.h"
#include "project/projectsource.h"
#include "settings/settingsrecord.h"

#include <optional>

namespace project {

namespace {

// Says a failure that has not been said yet.
void tell(const DocumentFailure& failure)
{
    if (!failure.message.isEmpty())
        dialogs::message(failure.message);
}

} // namespace

QString rundocumentcommand(const ProjectSource& source, const DocumentCommand& command)
{
    if (!source.hasname())
        return {};
    // Until the document is shown nothing but painting acts; what was queued before acts first, so that the save
    // holds what the window shows.
    const screenpaint::CommandRun running;
    screenpaint::takeQueuedCalls();
    if (command.missingTemplate) {
        if (const QString missing = command.missingTemplate(); !missing.isEmpty()) {
            dialogs::message(missing);
            return {};
        }
    }
    // The document must show what was saved: a save that failed or was refused has already said why. A save that
    // could not be written said only that: the user is told what became of the document asked for.
    const SaveOutcome saved = source.save();
    if (!saved.saved()) {
        if (saved.result == SaveResult::WriteFailed)
            dialogs::message(QStringLiteral("%1未生成：工程未能保存。").arg(command.name));
        return {};
    }
    try {
        if (command.prepare)
            command.prepare();
    } catch (const DocumentFailure& failure) {
        tell(failure);
        return {};
    }

    dialogs::WaitCursor wait;
    std::optional<workpulse::Listening> painting;
    if (command.keepPainting)
        painting.emplace(command.keepPainting);
    std::optional<office::WordDocument> document;
    try {
        document.emplace(command.open(saved.projectText));
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return {};
    } catch (const DocumentFailure& failure) {
        tell(failure);
        return {};
    }
    try {
        if (command.type)
            command.type(*document, saved.projectText);
    } catch (const office::DocumentError& e) {
        // A document cut short is not shown: it must not pass for the project's.
        dialogs::message(command.typingFailure + e.message());
        return {};
    } catch (const DocumentFailure& failure) {
        tell(failure);
        return {};
    }

    // The finishing step shows a window of its own: the painting for the typing and writing ends before it.
    std::function<void(const QString&)> finish;
    if (command.finish)
        finish = [&painting, &command](const QString& written) {
            painting.reset();
            command.finish(written);
        };
    return showbesideproject(*document, source.projectFile, command.name,
                             source.settings ? source.settings->worddir : QString(), finish);
}

} // namespace project
