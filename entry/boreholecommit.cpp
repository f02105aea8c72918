#include "entry/boreholecommit.h"

#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/commitprogress.h"
#include "platform/commandlog.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "record/boreholereader.h"
#include "settings/settingsrecord.h"
#include "tables/rodcorrection.h"

#include <exception>

namespace entry {

namespace {

const QString readFailure = QStringLiteral("钻孔数据读取出错，未能提交，请检查后重试！");

} // namespace

std::optional<QString> commitborehole(Workspace& ws)
{
    return commitborehole(ws, record::DocumentLines(ws.surface->editor()));
}

std::optional<QString> commitborehole(Workspace& ws, const record::DocumentLines& document)
{
    RichTextBox& editor = ws.surface->editor();
    record::CommitProgress progress(ws.surface, 150);

    // A workbook saved since the tables were read is put in force before anything is corrected.
    editor.setVisible(true);
    static const tables::RodCorrectionTables noCorrections;
    const tables::RodCorrectionTables* corrections = &noCorrections;
    if (ws.correctionTables) {
        ws.correctionTables->refreshIfWorkbookNewer();
        corrections = ws.correctionTables;
    }
    editor.setVisible(false);

    QString message;
    int selectStart = -1;
    int selectLength = 0;
    try {
        const settings::DrawingOptionSet options = ws.settings ? ws.settings->options : settings::DrawingOptionSet{};
        record::BoreholeReader reader(ws.state->gcmc, options, document, *corrections, progress);
        const record::BoreholeBlock block = reader.read();
        if (reader.curveScaleLine() >= 0)
            editor.select(document.start(reader.curveScaleLine()), document.length(reader.curveScaleLine()));
        progress.reset();
        return block.text();
    } catch (const record::BoreholeRefusal& refusal) {
        message = refusal.message;
        if (refusal.line >= 0) {
            selectStart = document.start(refusal.line);
            selectLength = document.length(refusal.line);
        }
    } catch (const std::exception& e) {
        commandlog::failed("Reading the borehole document", e);
        message = readFailure;
    }

    refusecommit(editor, progress, message, selectStart, selectLength);
    return std::nullopt;
}

} // namespace entry
