#include "entry/fieldcontext.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "core/editingservices.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/dptseries.h"
#include "platform/commandlog.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "platform/richtextbox.h"

namespace entry {

namespace {

// Position (from 1) of the first label `label` that starts at or after the 0-based position `from`; 0 when none.
int labelPositionFrom(const record::DocumentLines& document, const QString& label, int from)
{
    for (int i = document.lineAt(from); i < document.count(); ++i)
        if (document.start(i) >= from && document.isLabelLine(i, label))
            return document.start(i) + 1;
    return 0;
}

} // namespace

void showfield(Workspace& ws, const QString& field)
{
    AppState& state = *ws.state;
    if (state.currentfield == field)
        return;
    state.currentfield = field;
    // The depths of a continuous penetration series follow its penetration and start depth once the caret enters
    // its readings; entering the head of a series remembers both.
    if (field == fieldlabels::category(fieldlabels::Blows))
        commandlog::runStep("Renumbering the series' depths", [&ws] { renumberdptdepths(ws); });
    if (field == fieldlabels::category(fieldlabels::Series))
        commandlog::runStep("Remembering the series' start", [&ws] { rememberdptparameters(ws); });
    // A step that moved on to another field has shown that one.
    if (state.currentfield == field)
        ws.surface->showField(field);
}

void updatefieldcontext(Workspace& ws)
{
    AppState& state = *ws.state;
    if (partnames::isOverviewOrSections(ws.services->partname(state.selectedpart)))
        return;

    QStringList labels;
    for (const fieldlabels::FieldLabel& row : fieldlabels::all())
        labels << row.label;

    // A series' depths follow its head once the caret has left the value changed.
    commandlog::runStep("Following the series' heads", [&ws] { followdptheads(ws); });

    const RichTextBox& editor = ws.surface->editor();
    const record::DocumentLines document(editor);
    const int caret = editor.selStart();

    // Before any label has governed, the caret is in the borehole's header.
    QString category = fieldlabels::category(fieldlabels::Number);
    int governingFrom = 0;
    for (const QString& label : labels) {
        const int line = document.findLabel(label);
        if (line < 0)
            continue;
        // A label governs from its second character on: position (from 1) below the caret offset.
        const int position = document.start(line) + 1;
        if (position < caret && position > governingFrom) {
            governingFrom = position;
            state.fcfhprompt = label;
        }
    }

    if (state.fcfhprompt == record::BoreholeDocument::blowsLabel()) {
        // A search from the character before the caret has nothing to start from at the very beginning.
        if (caret == 0)
            return;
        const int nextType = labelPositionFrom(document, record::BoreholeDocument::seriesLabel(), caret - 1);
        const int nextBlows = labelPositionFrom(document, record::BoreholeDocument::blowsLabel(), caret - 1);
        // A blow label still ahead of the caret, and no series type label before it: the caret is in the head of
        // a later series (type, scale, penetration, start depth), where the series type governs.
        if (nextBlows > 0 && (nextType < 10 || nextBlows < nextType))
            state.fcfhprompt = record::BoreholeDocument::seriesLabel();
    }

    for (const fieldlabels::FieldLabel& row : fieldlabels::all())
        if (row.label == state.fcfhprompt) {
            category = row.category;
            break;
        }

    showfield(ws, category);
}

} // namespace entry
