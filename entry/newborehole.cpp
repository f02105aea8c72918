#include "entry/newborehole.h"

#include "core/fieldlabels.h"
#include "core/keyedtexts.h"
#include "core/partnames.h"
#include "core/editingservices.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "entry/layerstructure.h"
#include "record/boreholeblock.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"

#include <algorithm>
#include <exception>

namespace entry {

namespace {
// The template holder begins with layer entries of this many characters: a separator line of 79 characters with
// its line break, then an empty line. The depth is written from column 36 of the separator.
constexpr int layerEntryLength = 83;
constexpr int depthColumn = 36;

} // namespace

QByteArray layerseparators(RichTextBox& holder, const QStringList& depths)
{
    RichTextBox entry;
    holder.select(0, layerEntryLength);
    entry.setSelRtf(holder.selRtf());
    // Whatever an earlier writer left in the depth field, it is blanks again.
    const int separatorEnd = entry.find(crlf);
    if (separatorEnd > depthColumn) {
        entry.select(depthColumn, separatorEnd - depthColumn);
        entry.setSelText(QString(separatorEnd - depthColumn, u' '));
    }
    entry.select(0, entry.textLength());
    const QByteArray fresh = entry.selRtf();

    RichTextBox run;
    for (const QString& depth : depths) {
        const int base = run.textLength();
        run.setSelStart(base);
        run.setSelRtf(fresh);
        const int end = run.find(crlf, base);
        const int field = std::max(0, end - base - depthColumn);
        run.select(base + depthColumn, std::min(int(depth.size()), field));
        run.setSelText(depth);
    }
    run.select(0, std::max(0, run.textLength() - 2));
    return run.selRtf();
}

std::optional<QString> selectnumberline(RichTextBox& editor)
{
    const record::DocumentLines document(editor);
    const int label = document.findLabel(record::BoreholeDocument::numberLabel());
    if (label < 0 || !document.isLine(label + 1))
        return std::nullopt;
    editor.select(document.start(label + 1), document.length(label + 1));
    return record::trimBlanks(document.text(label + 1));
}

QString textbesidenumber(const RichTextBox& editor)
{
    const record::DocumentLines document(editor);
    const int label = document.findLabel(record::BoreholeDocument::numberLabel());
    QString text = editor.text();
    if (label >= 0 && document.isLine(label + 1))
        text.remove(document.start(label + 1), document.length(label + 1));
    return text;
}

NumberCheck checknumber(const Workspace& ws, const QString& number)
{
    if (number.isEmpty())
        return NumberCheck::Missing;
    // A fixed part's name would share that part's cache page, a block name would end the project file for its
    // readers, a path character would leave the cache folder, and a marker line would lose the readers' step.
    if (record::BoreholeBlock::isReservedNumber(number) || record::BoreholeBlock::breaksLineFormat(number))
        return NumberCheck::Reserved;
    // Numbers are told apart as they read: "ＺＫ３" typed with a Chinese input method is ZK3.
    const QString read = KeyedTexts::foldAsRead(number);
    constexpr int newBoreholeItem = 2;
    for (int i = ws.services->partcount() - 1; i >= newBoreholeItem; --i)
        if (KeyedTexts::foldAsRead(ws.services->partname(i)) == read)
            return i > newBoreholeItem ? NumberCheck::Used : NumberCheck::Free;
    return NumberCheck::Free;
}

std::optional<DepthList> finddepthlist(const record::DocumentLines& document, bool closingLineMayBeEmpty)
{
    const int label = document.findLabel(record::BoreholeDocument::depthLabel());
    if (label < 0)
        return std::nullopt;
    const int lithology = document.findLabel(record::BoreholeDocument::layerAreas().first().label, label + 1);
    if (lithology < 0)
        return std::nullopt;
    DepthList list;
    list.firstLine = label + 1;
    list.lithologyLine = lithology;
    list.closingEmptyLine =
        closingLineMayBeEmpty && lithology - 1 > label && document.length(lithology - 1) == 0;
    return list;
}

QStringList depthtexts(const record::DocumentLines& document, const DepthList& list)
{
    QStringList depths;
    for (int i = list.firstLine; i < list.firstLine + list.count(); ++i)
        depths << record::trimBlanks(document.text(i));
    return depths;
}

int registerborehole(Workspace& ws, const QString& number)
{
    AppState& state = *ws.state;
    const int index = ws.services->appendborehole(number);
    showselectedpart(ws, index);
    // The editor holds a borehole of its own now: whatever the user discarded before, its next part switch must
    // commit it.
    state.pending.dropDiscarded();
    return index;
}

void layoutlayerblocks(Workspace& ws, const DepthList& list, bool recolourFirstDepth)
{
    RichTextBox& editor = ws.surface->editor();
    if (list.closingEmptyLine) {
        const record::DocumentLines before(editor);
        editor.select(before.start(list.lithologyLine - 1), 2);
        editor.setSelText(QString());
    }
    DepthList depths = list;
    depths.closingEmptyLine = false;
    depths.lithologyLine -= list.closingEmptyLine ? 1 : 0;

    const record::DocumentLines document(editor);
    if (recolourFirstDepth) {
        editor.select(document.start(depths.firstLine), document.length(depths.firstLine));
        editor.setSelColor(QColor(0, 0, 0));
    }
    const QStringList texts = depthtexts(document, depths);
    if (texts.isEmpty())
        return;

    const QByteArray separators = layerseparators(ws.surface->boreholeTemplate(), texts);
    // The line after each block label, each label searched after the one before it; filled from the last block
    // up, so the positions found stay valid.
    QList<int> targets;
    int from = depths.lithologyLine;
    for (const record::BoreholeDocument::LayerArea& area : record::BoreholeDocument::layerAreas()) {
        const int label = document.findLabel(area.label, from);
        if (label < 0)
            break;
        targets << document.start(label + 1);
        from = label + 1;
    }
    for (auto it = targets.crbegin(); it != targets.crend(); ++it) {
        editor.setSelStart(*it);
        editor.setSelRtf(separators);
    }
}

void reselectopenpart(Workspace& ws)
{
    showselectedpart(ws, ws.state->combo1listindex);
}

namespace {

const QString newBoreholePart = partnames::newBorehole();
const QString newNumberMissing =
    QStringLiteral("钻孔编号未输入，请重新输入新的编号！按确定，重新输入，按取消，取消该孔！");
const QString newNumberUsed =
    QStringLiteral("输入新孔编号与已有钻孔编号重复，请重新输入新的编号！按确定，重新输入，按取消，取消该孔！");
const QString newLayersMissing = QStringLiteral("岩土层未划分！");

// Enter in the depth field of a registered borehole: on to the next depth line, past the last one to the first
// lithology description.
void nextdepthline(Workspace& ws)
{
    RichTextBox& editor = ws.surface->editor();
    // A depth typed in front of another one: the line is split there, as while the depths were first typed.
    if (splitdepthline(ws) == LayerEditResult::Done) {
        ws.state->pending.dropNumber();
        return;
    }
    const int next = nextlinestart(editor, editor.selStart());
    if (next < 0)
        return;
    editor.setSelStart(next);
    if (redatcaret(editor)) {
        // The lithology label line, then the first separator: the first description is the line after them.
        for (int k = 0; k < 2; ++k) {
            const int further = nextlinestart(editor, editor.selStart());
            if (further < 0)
                break;
            editor.setSelStart(further);
        }
        showfield(ws, fieldlabels::category(fieldlabels::Lithology));
    }
    ws.state->pending.dropNumber();
}

// The user's answer to a refused number: correct it (the borehole stays pending) or discard the entry, which
// gives an empty new-borehole document again.
RegistrationResult answernumberrefusal(Workspace& ws, dialogs::Answer answer)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    if (answer == dialogs::Answer::Ok) {
        showfield(ws, fieldlabels::category(fieldlabels::Number));
        ws.surface->schedule(FollowUp::FocusBack);
        state.pending.refuseNumber();
        return RegistrationResult::Correcting;
    }
    const ChangeFlagKeeper keptChangeFlag(state);
    state.pending.dropNumber();
    showfield(ws, fieldlabels::category(fieldlabels::Number));
    const bool dpt = ws.services->isdptproject();
    namespace t = partnames::templates;
    editor.loadFile(installroot::path(t::location((dpt ? t::dptVariant() : QString()) + t::newBoreholeDocument())));
    const record::DocumentLines document(editor);
    editor.setSelStart(document.start(2));
    editor.setFocus();
    state.pending.setTyped(false);
    return RegistrationResult::Discarded;
}

RegistrationResult completenewborehole(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();

    const std::optional<QString> number = selectnumberline(editor);
    if (!number)
        return RegistrationResult::Unchanged;
    switch (checknumber(ws, *number)) {
    case NumberCheck::Missing:
        editor.setVisible(true);
        return answernumberrefusal(ws, dialogs::message(newNumberMissing, dialogs::Buttons::OkCancel));
    case NumberCheck::Used:
    case NumberCheck::Reserved: {
        editor.setVisible(true);
        const dialogs::Answer answer = dialogs::message(newNumberUsed, dialogs::Buttons::OkCancel);
        editor.setFocus();
        return answernumberrefusal(ws, answer);
    }
    case NumberCheck::Free:
        break;
    }

    const HiddenEditor hidden(editor);
    const record::DocumentLines document(editor);
    const std::optional<DepthList> list = finddepthlist(document);
    if (!list)
        return RegistrationResult::Unchanged;
    editor.setSelStart(document.start(list->lithologyLine - 1));
    if (list->count() < 2) {
        editor.setVisible(true);
        dialogs::message(newLayersMissing, dialogs::Buttons::Ok);
        editor.setFocus();
        showfield(ws, fieldlabels::category(fieldlabels::Depth));
        state.pending.divideLayers();
        return RegistrationResult::LayersUndivided;
    }

    registerborehole(ws, *number);
    layoutlayerblocks(ws, *list, true);

    // The first layer's description: the second line under the lithology label.
    const record::DocumentLines laidOut(editor);
    const int lithology = laidOut.findLabel(record::BoreholeDocument::layerAreas().first().label, list->firstLine);
    editor.setSelStart(laidOut.start(lithology + 2));
    editor.setVisible(true);
    editor.setFocus();
    state.pending.clear();
    return RegistrationResult::Registered;
}

} // namespace

RegistrationResult enternewborehole(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    try {
        if (ws.services->partname(ws.state->selectedpart) != newBoreholePart) {
            nextdepthline(ws);
            return RegistrationResult::Unchanged;
        }

        const int caret = editor.selStart();
        // Too close to the beginning for the empty-line test to look back three characters: nothing to do.
        if (caret < 3)
            return RegistrationResult::Unchanged;
        // A whole depth selected is the one Enter moved on to (or the user chose): Enter moves on from it, for a
        // line break in its place would delete a depth nobody meant to delete.
        if (editor.selLength() > 0) {
            const record::DocumentLines document(editor);
            const int line = document.lineAt(caret);
            if (caret == document.start(line) && editor.selLength() == document.length(line)) {
                if (document.isLine(line + 1))
                    editor.select(document.start(line + 1), 0);
                state.pending.dropNumber();
                return RegistrationResult::Unchanged;
            }
        }
        // An empty line: its own line break follows the one before it at once.
        const int before = editor.find(crlf, caret - 3);
        const int own = editor.find(crlf, caret - 1);
        const bool emptyLine = before >= 0 && own == before + 2;
        if (!emptyLine) {
            editor.setSelText(crlf);
            state.pending.dropNumber();
            return RegistrationResult::Unchanged;
        }
        const record::DocumentLines document(editor);
        if (!document.isLabelLine(document.lineAt(caret) + 1, record::BoreholeDocument::layerAreas().first().label)) {
            state.pending.dropNumber();
            return RegistrationResult::Unchanged;
        }
        return completenewborehole(ws);
    } catch (const std::exception& e) {
        // A position the document does not have ends the entry where it stands; the editor is shown again.
        commandlog::failed("The new borehole's depth entry", e);
        editor.setVisible(true);
    }
    return RegistrationResult::Unchanged;
}

} // namespace entry
