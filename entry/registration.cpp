#include "entry/registration.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "core/editingservices.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "record/boreholeblock.h"
#include "record/documentlines.h"
#include "entry/newborehole.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"

#include <algorithm>
#include <exception>
#include <functional>

namespace entry {

namespace {

const QString numberMissing = QStringLiteral("钻孔编号未输入！！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！");
const QString sameNumber = QStringLiteral("请输入新孔号！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！");
const QString numberUsed = QStringLiteral("输入新孔编号与已有钻孔编号重复！！\r\n按确定，重新输入\r\n");
const QString retype = QStringLiteral("\r\n按确定，重新输入\r\n");
const QString cancelCopy = QStringLiteral("按取消，则取消复制！");
const QString cancelBorehole = QStringLiteral("按取消，则取消该孔数据！");
const QString layersMissing = QStringLiteral("岩土层未划分！");
const QString copyNumberMissing = QStringLiteral("未输入复制后的新孔号！");
const QString copyNumberUnchanged = QStringLiteral("请输入复制后的新孔号！");
const QString copyNumberUsed = QStringLiteral("输入复制后的新孔编号与已有钻孔编号重复，请重新输入新的编号！");
const QString copyTyped = QStringLiteral(
    "取消复制将放弃为复制输入的全部内容，原孔数据保持不变！\r\n按确定，取消复制\r\n按取消，继续复制");

// After a registration: the caret on the line after the one it stood on, the editor shown and focused, nothing
// pending any more.
void finishregistration(Workspace& ws, int keptCaret)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    editor.setSelStart(keptCaret);
    const int next = nextlinestart(editor, keptCaret);
    if (next >= 0)
        editor.setSelStart(next);
    editor.setVisible(true);
    editor.setFocus();
    // A layer insertion typed before the number stays for the Enter that goes on to complete it.
    state.pending.dropEntry();
}

} // namespace

RegistrationResult commitnewborehole(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    try {
        const int kept = editor.selStart();
        const HiddenEditor hidden(editor);
        const std::optional<QString> read = selectnumberline(editor);
        if (!read)
            return RegistrationResult::Unchanged;
        const QString number = *read;

        // The user corrects the number (the borehole stays pending) or gives the borehole up: a new borehole's
        // number line is emptied and the next part switch leaves the discarded document uncommitted; a copy goes
        // with what was typed for it, its source back in the editor as committed, unless the user goes on with it.
        auto ask = [&](const QString& message) {
            editor.setVisible(true);
            return dialogs::message(message, dialogs::Buttons::OkCancel) == dialogs::Answer::Ok;
        };
        auto copyGivenUp = [&] {
            return giveupcopy(ws) ? RegistrationResult::CopyReverted : RegistrationResult::Correcting;
        };
        auto refused = [&](bool correct, const std::function<RegistrationResult()>& onCancel) {
            RegistrationResult result = RegistrationResult::Correcting;
            if (!correct)
                result = onCancel();
            editor.setFocus();
            reselectopenpart(ws);
            // Given up, the entry has nothing left to settle: a discarded one is not committed, and a borehole
            // given back its own number is the open borehole again.
            if (result == RegistrationResult::Correcting)
                state.pending.refuseNumber();
            return result;
        };
        auto discarded = [&] {
            if (state.pending.isCopy())
                return copyGivenUp();
            editor.setSelText(QString());
            state.pending.discard();
            return RegistrationResult::Discarded;
        };

        const NumberCheck checked = checknumber(ws, number);
        // A copy's number that no borehole may carry is refused for what it is, not as a number used.
        if (checked == NumberCheck::Reserved && state.pending.isCopy())
            return refused(ask(record::BoreholeBlock::numberReservation(number) + retype + cancelCopy),
                           discarded);
        switch (checked) {
        case NumberCheck::Missing:
            return refused(ask(numberMissing), discarded);
        case NumberCheck::Used:
        case NumberCheck::Reserved: {
            const QString shown = ws.services->partname(ws.state->selectedpart);
            if (number == shown) {
                // The document carries the number of the borehole the selector shows: a copy still carrying its
                // source's number. Given up, the copy ends and the borehole is its source again; without a copy
                // the number is that borehole's own and is left as it is.
                return refused(ask(sameNumber), [&] {
                    if (state.pending.isCopy())
                        return copyGivenUp();
                    state.pending.dropEntry();
                    return RegistrationResult::CopyReverted;
                });
            }
            return refused(ask(numberUsed + (state.pending.isCopy() ? cancelCopy : cancelBorehole)), discarded);
        }
        case NumberCheck::Free:
            break;
        }

        if (state.pending.isCopy()) {
            registerborehole(ws, number);
        } else {
            const record::DocumentLines document(editor);
            const std::optional<DepthList> list = finddepthlist(document);
            if (!list)
                return RegistrationResult::Unchanged;
            // The end of the depth list: the start of its closing empty line, else the end of the last depth.
            editor.setSelStart(list->closingEmptyLine ? document.start(list->lithologyLine - 1)
                                                      : std::max(0, document.start(list->lithologyLine) - 2));
            if (list->count() < 2) {
                editor.setVisible(true);
                dialogs::message(layersMissing, dialogs::Buttons::Ok);
                editor.setFocus();
                showfield(ws, fieldlabels::category(fieldlabels::Depth));
                state.pending.divideLayers();
                return RegistrationResult::LayersUndivided;
            }
            registerborehole(ws, number);
            layoutlayerblocks(ws, *list, false);
        }
        finishregistration(ws, kept);
        return RegistrationResult::Registered;
    } catch (const std::exception& e) {
        commandlog::failed("Registering the new borehole", e);
        editor.setVisible(true);
    }
    return RegistrationResult::Unchanged;
}

CopyResult copyborehole(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    try {
        const int kept = editor.selStart();
        const HiddenEditor hidden(editor);
        const std::optional<QString> read = selectnumberline(editor);
        if (!read)
            return CopyResult::Unchanged;
        const QString number = *read;
        // The borehole copied: the one committed just before the copy started.
        const QString source = state.pending.isCopy() ? state.pending.copy()->sourceNumber : state.savertfname;

        // The copy stays pending with what the user typed; the focus comes back once the message is gone.
        auto refuse = [&](const QString& message) {
            editor.setVisible(true);
            dialogs::message(message, dialogs::Buttons::Ok);
            editor.setFocus();
            ws.surface->schedule(FollowUp::FocusBack);
            state.pending.startCopy(source, textbesidenumber(editor));
        };
        switch (checknumber(ws, number)) {
        case NumberCheck::Missing:
            refuse(copyNumberMissing);
            return CopyResult::Pending;
        case NumberCheck::Used:
            refuse(number == source ? copyNumberUnchanged : copyNumberUsed);
            return CopyResult::Pending;
        case NumberCheck::Reserved:
            refuse(record::BoreholeBlock::numberReservation(number));
            return CopyResult::Pending;
        case NumberCheck::Free:
            break;
        }

        // The selectors show the copy, which is the open part from now on.
        registerborehole(ws, number);
        finishregistration(ws, kept);
        // Off the label lines: at most two of them follow one another here.
        for (int k = 0; k < 2 && redatcaret(editor); ++k) {
            const int next = nextlinestart(editor, editor.selStart());
            if (next < 0)
                break;
            editor.setSelStart(next);
        }
        return CopyResult::Registered;
    } catch (const std::exception& e) {
        commandlog::failed("Registering the borehole copy", e);
        editor.setVisible(true);
    }
    return CopyResult::Unchanged;
}

bool giveupcopy(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    const PendingEntry::Copy* copy = state.pending.copy();
    if (!copy)
        return true;
    if (textbesidenumber(editor) != copy->sourceText) {
        editor.setVisible(true);
        const dialogs::Answer answer = dialogs::message(copyTyped, dialogs::Buttons::OkCancel);
        editor.setFocus();
        if (answer != dialogs::Answer::Ok)
            return false;
    }
    // The open part is the copy's source: it is brought back as committed, which no edit of the copy reached. A
    // source that cannot be brought back (reported) keeps the copy pending: committed under the source's number, the
    // copy's document would overwrite it.
    const ChangeFlagKeeper keptChangeFlag(state);
    const int caret = editor.selStart();
    if (!ws.services->loadpart(state.combo1listindex)) {
        editor.setVisible(true);
        editor.setFocus();
        return false;
    }
    state.pending.dropEntry();
    state.pending.dropLayerEdit();
    editor.setSelStart(std::min(caret, editor.textLength()));
    editor.setVisible(true);
    editor.setFocus();
    return true;
}

SwitchResult newprojectpart(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    // Reloading the entry is no edit; what a refused commit leaves in the editor is.
    ChangeFlagKeeper keptChangeFlag(state);
    state.pending.dropNumber();

    const int selected = ws.state->selectedpart;
    showfield(ws, selected == 0   ? partnames::overview()
                         : selected == 1 ? partnames::sections()
                                         : fieldlabels::category(fieldlabels::Number));
    // A fresh template holder: nothing of an earlier entry is left in it.
    if (ws.services->partname(selected) == partnames::newBorehole()) {
        namespace t = partnames::templates;
        ws.surface->boreholeTemplate().loadFile(installroot::path(t::location(t::lineTemplates())));
    }

    editor.setVisible(false);
    CommitResult committed = CommitResult::Committed;
    {
        const dialogs::WaitCursor busy;
        committed = ws.services->commitcurrentblock();
    }
    if (committed == CommitResult::Refused) {
        // The committer has told the user why; the part stays open with the selectors on it.
        keptChangeFlag.dismiss();
        ws.surface->schedule(FollowUp::FocusBack);
        editor.setVisible(true);
        reselectopenpart(ws);
        return SwitchResult::RefusedByCommit;
    }

    if (!ws.services->savecachepage()) {
        keptChangeFlag.dismiss();
        editor.setVisible(true);
        editor.setFocus();
        return SwitchResult::Unavailable;
    }
    // The part the selector shows now: the new-borehole entry again, or the borehole the commit registered.
    ws.services->loadpart(ws.state->selectedpart);

    editor.setVisible(true);
    // The start of the line after the first line break at or after offset 6: the new-borehole document's number
    // line.
    editor.setSelStart(6);
    editor.upTo(crlf);
    editor.setSelStart(editor.selStart() + 2);
    editor.setFocus();
    state.pending.setTyped(false);
    return SwitchResult::Switched;
}

} // namespace entry
