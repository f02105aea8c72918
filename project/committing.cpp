#include "project/committing.h"

#include "core/fieldlabels.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "project/boreholeindex.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "record/boreholeblock.h"
#include "entry/boreholecommit.h"
#include "record/boreholedocument.h"
#include "entry/commitprogress.h"
#include "entry/dptseries.h"
#include "entry/layerstructure.h"
#include "entry/newborehole.h"
#include "record/documentlines.h"
#include "entry/phrasepanel.h"
#include "entry/registration.h"
#include "entry/sectionscales.h"
#include "core/editingservices.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <QLoggingCategory>

#include <exception>
#include <optional>
#include <utility>

namespace project {

namespace {

Q_LOGGING_CATEGORY(lcCommit, "mirt.commit")
// Messages.
const QString copyPending = QStringLiteral("钻孔复制未完成，按确定继续复制，按取消则取消复制！");
const QString layersUnfinished = QStringLiteral("岩性分层未完整输入！");
const QString layersMissing = QStringLiteral("岩土层未划分！！\r\n按确定，重新输入\r\n按取消，则取消该孔数据！");
const QString numberMissing = QStringLiteral("钻孔编号未输入！！\r\n请重新输入");
const QString numberUsed = QStringLiteral("输入新孔编号与已有钻孔编号重复，请重新输入新的编号！");
const QString sectionNumberMissing = QStringLiteral(
    "工程地质剖面编号未输，请更正！\r\n按确定，重新输入剖面编号！\r\n按取消，该剖面的数据将被取消！！");
const QString sectionBoreholeMissing = QStringLiteral(
    "钻孔数据未输入，请更正！\r\n如未输入，请按取消，在退出前输入钻孔数据，否则，剖面数据将丢失！！\r\n"
    "如编号输错，请按确定，重新更正！");
const QString commitFailure = QStringLiteral("提交数据时出错，该部分未能保存，请检查后重试！");

QString lineFormatMessage(const QString& field)
{
    return record::BoreholeBlock::lineFormatMessage(field);
}

QString labelName(const QString& labelLine)
{
    QString name = record::trimBlanks(labelLine);
    if (name.endsWith(u'：'))
        name.chop(1);
    return name;
}

void selectLine(RichTextBox& editor, const record::DocumentLines& document, int line, int shift = 0)
{
    editor.select(document.start(line) - shift, document.length(line));
}

// A refusal of the borehole's number: the message, the number's line selected in the visible editor, the
// selectors back on the open part (a selection made by the program, which starts no part switch).
void refuseNumber(Workspace& ws, const QString& message, bool refocusLater)
{
    EditorSurface& surface = *ws.surface;
    surface.editor().setVisible(true);
    dialogs::message(message, dialogs::Buttons::Ok);
    surface.editor().setFocus();
    if (refocusLater)
        surface.schedule(FollowUp::FocusBack);
    showselectedpart(ws, ws.state->combo1listindex);
}

// Step of the dispatcher for a borehole part: its number, its name in the part list and its borehole-index
// entries, all settled before the record is validated. False when the number is refused.
// `document` holds the editor's lines, read again when the step changes the document, for the commit that follows.
bool settleBoreholePart(Workspace& ws, record::CommitProgress& progress, record::DocumentLines& document)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    const int index = state.combo1listindex;

    const int numberLine = document.findLabel(record::BoreholeDocument::numberLabel()) + 1;
    const QString number = numberLine > 0 ? record::trimBlanks(document.text(numberLine)) : QString();
    if (numberLine > 0)
        selectLine(editor, document, numberLine);

    if (number.isEmpty()) {
        refuseNumber(ws, numberMissing, false);
        return false;
    }
    if (const QString reserved = record::BoreholeBlock::numberReservation(number); !reserved.isEmpty()) {
        refuseNumber(ws, reserved, true);
        return false;
    }
    // Another borehole with this number, letter case aside. The search runs from the last item down and stops at
    // the first match, so the part's own item is a match too when only the letter case was changed.
    const int hit = ws.parts->findLastAsRead(number, PartModel::newBoreholeIndex);
    if (hit > PartModel::newBoreholeIndex && number != state.savertfname) {
        refuseNumber(ws, numberUsed, true);
        return false;
    }

    ws.parts->setItemText(index, number);
    state.savertfname = number;

    // Collar X, Y and elevation: the values under "孔口X座标：" and the two header values after it.
    const int xLine = document.findLabel(record::BoreholeDocument::headerLabels().first().label, numberLine) + 1;
    const QString fields[] = {QStringLiteral("孔口X座标"), QStringLiteral("孔口Y座标"), QStringLiteral("孔口高程")};
    for (int k = 0; k < 3; ++k) {
        const int line = xLine + 2 * k;
        // What the index keeps, the sections block and the save write out: it must not break the file.
        if (xLine > 0 && record::BoreholeBlock::breaksLineFormat(document.text(line))) {
            selectLine(editor, document, line);
            refuseNumber(ws, lineFormatMessage(fields[k]), true);
            return false;
        }
        // A value that is no number would be taken for 0 (an elevation even overwritten with "0.00"): refused as
        // the borehole's reader refuses it, the typed text kept for correcting.
        const QString value = record::trimBlanks(document.text(line));
        if (xLine > 0 && !value.isEmpty() && !runtime::isNumeric(value)) {
            selectLine(editor, document, line);
            refuseNumber(ws, record::BoreholeBlock::numberRefusal(fields[k], value), true);
            return false;
        }
    }
    BoreholeIndex::Entry entry;
    entry.number = number;
    if (xLine > 0) {
        entry.x = document.text(xLine);
        entry.y = document.text(xLine + 2);
        entry.elevation = document.text(xLine + 4);
        if (runtime::val(entry.elevation) == 0) {
            // An elevation of 0 is shown as "0.00" and kept as "0", as the record writes it.
            selectLine(editor, document, xLine + 4);
            editor.setSelText(QStringLiteral("0.00"));
            entry.elevation = QStringLiteral("0");
            document = record::DocumentLines(editor);
        }
    }
    progress.advance();

    const int scaleLine = document.findLabel(QStringLiteral("柱状图比例："), numberLine) + 1;
    entry.scale = scaleLine > 0 ? document.text(scaleLine) : QString();
    // A log scale of 0 counts as 100, as the committed record writes it.
    if (runtime::val(entry.scale) == 0)
        entry.scale = QStringLiteral("100");
    progress.advance();

    // The hole depth: the last line of the depth list, which ends at the first line of label text.
    const int depthLabel = document.findLabel(record::BoreholeDocument::depthLabel(), numberLine);
    if (depthLabel >= 0) {
        int line = depthLabel + 1;
        entry.depth = document.text(line);
        while (document.isLine(line + 1) && !document.startsRed(line + 1))
            entry.depth = document.text(++line);
    }
    progress.advance();

    BoreholeIndex(state).replace(entry);
    return true;
}

} // namespace

QString projectnameinoverview(const record::DocumentLines& document, int label)
{
    if (label < 0)
        label = document.findLabel(fieldlabels::label(fieldlabels::ProjectName));
    if (label < 0 || !document.isLine(label + 1))
        return {};
    // The name is its value line behind the line's two layout blanks. A line that has lost them (typed over after
    // a click on the label selected the whole line, or deleted) is the name from its first character: only blanks
    // are layout, so no typed character is ever cut off.
    const QString value = document.text(label + 1);
    qsizetype blanks = 0;
    while (blanks < 2 && blanks < value.size() && value.at(blanks) == u' ')
        ++blanks;
    return value.mid(blanks);
}

std::optional<QString> commitoverview(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    record::CommitProgress progress(ws.surface, 160);

    const record::DocumentLines document(editor);
    auto refuse = [&](const QString& message, int line) -> std::optional<QString> {
        if (line < 0)
            entry::refusecommit(editor, progress, message);
        else
            entry::refusecommit(editor, progress, message, document.start(line), document.length(line));
        return std::nullopt;
    };

    const int label = document.findLabel(fieldlabels::label(fieldlabels::ProjectName));
    if (label < 0)
        return refuse(QStringLiteral("工程概况缺少“工程名称：”栏，无法提交，请检查！"), -1);

    int line = label + 1;
    const QString name = projectnameinoverview(document, label);
    if (!document.isLine(line))
        line = label;
    if (name.startsWith(QStringLiteral("**")))
        return refuse(lineFormatMessage(entry::overviewfieldnames().first()), line);

    state.gcmc = record::trimBlanks(name);
    const bool dpt = ws.parts && ws.parts->projectkind() == ProjectDocument::dptProjectKind();
    QString block = QStringLiteral("**gcgk") + crlf;
    if (dpt)
        block += ProjectDocument::projectKindMarker();
    block += name + crlf;
    progress.advance();

    // Every further value is the whole line after the next label line, for as long as the document holds one.
    int field = 1;
    while (document.isLine(line + 2)) {
        line += 2;
        const QString value = document.text(line);
        const QStringList& names = entry::overviewfieldnames();
        const QString fieldName = field < names.size() ? names[field] : labelName(document.text(line - 1));
        if (value.startsWith(QStringLiteral("**")))
            return refuse(lineFormatMessage(fieldName), line);
        // The base point's coordinates follow a borehole's coordinate rule.
        if (field + 1 == int(fieldlabels::Overview::BaseX) || field + 1 == int(fieldlabels::Overview::BaseY)) {
            const QString refusal = record::BoreholeBlock::numberRefusal(fieldName, value);
            if (!refusal.isEmpty())
                return refuse(refusal, line);
        }
        block += value + crlf;
        ++field;
        if (field <= 16)
            progress.advance();
    }
    selectLine(editor, document, line);
    progress.reset();
    return block;
}

CommittedSections commitsections(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    entry::fitsectionscales(ws);

    const record::DocumentLines document(editor);
    const entry::SectionsLayout layout(document);
    QString block = QStringLiteral("**pmt") + crlf;
    // Whatever ends the commit, the block is closed, so no reader ever runs past it into the records.
    auto finish = [&](CommitResult result) {
        return CommittedSections{result, block + QStringLiteral("---pmt") + crlf};
    };

    int removed = 0; // characters removed from the document before the section being read
    int ordinal = 0; // the section's place in the document, by which its default scales were fitted
    for (const entry::SectionsLayout::Section& section : layout.sections()) {
        ++ordinal;
        auto removeSection = [&] {
            const int from = document.start(section.labelLine) - removed;
            const int to = document.start(section.endLine) - removed;
            editor.select(from, to - from);
            editor.setSelText(QString());
            removed += to - from;
        };
        auto ask = [&](const QString& message, int line) {
            selectLine(editor, document, line, removed);
            editor.setVisible(true);
            return dialogs::message(message, dialogs::Buttons::OkCancel);
        };
        auto refuse = [&](const QString& message, int line) {
            selectLine(editor, document, line, removed);
            editor.setVisible(true);
            dialogs::message(message, dialogs::Buttons::Ok);
            return finish(CommitResult::Refused);
        };

        const QString number = record::trimBlanks(layout.text(section, section.numberLine()));

        // Too short to hold boreholes (at most one group) and nothing typed: an untouched copy of the template.
        // A section loaded with one borehole has the same size, and stays.
        const int lineBreaks = section.endLine < document.count() ? section.endLine - section.labelLine
                                                                   : document.count() - 1 - section.labelLine;
        bool untouched = number.isEmpty() && lineBreaks + 1 < 13;
        for (int k = 0; untouched && k < section.groupCount(); ++k)
            untouched = record::isBlankLine(layout.text(section, section.boreholeLine(k)))
                        && record::isBlankLine(layout.text(section, section.spacingLine(k)));
        if (untouched) {
            removeSection();
            continue;
        }

        if (number.isEmpty()) {
            if (ask(sectionNumberMissing, section.numberLine()) == dialogs::Answer::Ok)
                return finish(CommitResult::Refused);
            removeSection();
            continue;
        }
        if (record::BoreholeBlock::breaksLineFormat(number)) {
            return refuse(lineFormatMessage(QStringLiteral("工程地质剖面编号")), section.numberLine());
        }

        block += QStringLiteral("---pmt") + crlf + number + crlf;
        const QString horizontal = layout.text(section, section.horizontalLine());
        const QString vertical = layout.text(section, section.verticalLine());
        block += (runtime::val(horizontal) > 10 ? record::trimBlanks(horizontal)
                                                : entry::sectionhscales().value(ordinal))
                 + crlf;
        block += (runtime::val(vertical) > 10 ? record::trimBlanks(vertical) : entry::sectionvscales().value(ordinal))
                 + crlf;

        for (int k = 0; k < section.groupCount(); ++k) {
            const int numberLine = section.boreholeLine(k);
            QString borehole = record::trimBlanks(layout.text(section, numberLine));
            // An empty number ends the section's boreholes.
            if (borehole.isEmpty())
                break;
            const QString spacing = record::trimBlanks(layout.text(section, section.spacingLine(k)));
            if (record::BoreholeBlock::breaksLineFormat(borehole)) {
                return refuse(lineFormatMessage(QStringLiteral("钻孔编号")), numberLine);
            }
            if (record::BoreholeBlock::breaksLineFormat(spacing)) {
                return refuse(lineFormatMessage(QStringLiteral("钻孔间距")), section.spacingLine(k));
            }
            // Text typed onto a spacing (after the section's last value, say) would be dropped by the save, which
            // works the spacing out anew or keeps a number: said here, the typed text kept for correcting.
            if (const QString refused = record::BoreholeBlock::numberRefusal(QStringLiteral("钻孔间距"), spacing);
                !refused.isEmpty()) {
                return refuse(refused, section.spacingLine(k));
            }

            // The save keeps a section's borehole only under its part-list spelling: write it so, and count a
            // number the part list does not have as missing, as the save would drop it.
            const int item = ws.parts ? ws.parts->findBoreholeIgnoringCase(borehole) : -1;
            if (item >= 0)
                borehole = ws.parts->itemText(item);
            const bool known = state.gcollection.contains(borehole) && (!ws.parts || item >= 0);
            if (!known) {
                if (ask(sectionBoreholeMissing, numberLine) == dialogs::Answer::Ok)
                    return finish(CommitResult::Refused);
                // Kept without an elevation: entered before the next save it is written whole, otherwise the
                // save drops it. The rest of the sections are committed as they stand.
                block += borehole + crlf + spacing + crlf + crlf;
                continue;
            }
            block += borehole + crlf + spacing + crlf + state.gcollection.text(borehole) + crlf;
        }
    }
    return finish(CommitResult::Committed);
}

CommitResult commitEditorPart(Workspace& ws)
{
    if (!ws.services) {
        qCCritical(lcCommit, "The part in the editor cannot be committed: the workspace has no editing services");
        Q_ASSERT_X(false, "commitEditorPart", "the workspace has no editing services");
        return CommitResult::Committed;
    }
    return ws.services->commitcurrentblock();
}

CommitResult commitcurrentblock(Workspace& ws)
{
    AppState& state = *ws.state;
    RichTextBox& editor = ws.surface->editor();
    auto focusEditor = [&] {
        editor.setVisible(true);
        editor.setFocus();
    };

    if (state.pending.isCopy()) {
        editor.setVisible(true);
        if (dialogs::message(copyPending, dialogs::Buttons::OkCancel) == dialogs::Answer::Ok) {
            editor.setFocus();
            return CommitResult::Refused;
        }
        // The copy given up goes with what was typed for it (the user asked first when anything was): the source
        // is back in the editor as it was committed, and there is nothing to commit. Going on with the copy after
        // all stops the command, as OK does.
        if (!entry::giveupcopy(ws))
            return CommitResult::Refused;
        editor.setVisible(false);
        return CommitResult::Committed;
    }

    if (state.pending.layersUndivided()) {
        const record::DocumentLines document(editor);
        const int lithology = document.findLabel(record::BoreholeDocument::layerAreas().first().label);
        // The end of the line above the lithology label: the last depth typed.
        editor.setSelStart(std::max(0, (lithology >= 0 ? document.start(lithology) : editor.textLength()) - 2));
        ws.surface->schedule(FollowUp::DepthField);
        editor.setVisible(true);
        dialogs::message(layersUnfinished, dialogs::Buttons::Ok);
        editor.setFocus();
        return CommitResult::Refused;
    }
    // A layer insertion still pending in a borehole gets its blocks first, as the Enter after its depth would give
    // them: the depth typed on its line is part of what is committed.
    if (state.pending.layerInsert() > 0 && state.combo1listindex >= PartModel::firstBoreholeIndex) {
        entry::insertlayer(ws);
        state.pending.dropLayerEdit();
    }
    editor.setVisible(false);

    if (state.savertfname == PartModel::newBoreholePartName()) {
        if (!state.pending.typed())
            return CommitResult::Committed; // nothing was typed: nothing to commit
        // Registering the typed borehole is borehole entry's; without it there is nothing to commit the part as.
        if (!ws.services)
            return CommitResult::Committed;
        // The entry given up: nothing is pending and there is nothing to commit.
        auto givenUp = [&] {
            editor.setVisible(true);
            state.pending.dropNumber();
            state.pending.dropLayers();
            return CommitResult::Committed;
        };
        switch (ws.services->commitnewborehole()) {
        case RegistrationResult::LayersUndivided:
            record::CommitProgress(ws.surface, 50).reset();
            editor.setVisible(true);
            if (dialogs::message(layersMissing, dialogs::Buttons::OkCancel) == dialogs::Answer::Ok) {
                editor.setFocus();
                entry::showfield(ws, fieldlabels::category(fieldlabels::Depth));
                return CommitResult::Refused;
            }
            state.pending.dropNumber();
            state.pending.dropLayers();
            return CommitResult::Committed;
        case RegistrationResult::Correcting:
            editor.setVisible(true);
            editor.setFocus();
            entry::showfield(ws, fieldlabels::category(fieldlabels::Number));
            state.pending.dropNumber();
            return CommitResult::Refused;
        case RegistrationResult::Discarded:
        case RegistrationResult::CopyReverted:
            return givenUp();
        case RegistrationResult::Unchanged:
            // An entry refused before and not read now is given up as well.
            if (state.pending.numberPending())
                return givenUp();
            break;
        case RegistrationResult::Registered:
            break;
        }
        // Registered: the new borehole is now the open part and is committed like any other.
    }

    record::CommitProgress progress(ws.surface, 50);
    try {
        std::optional<record::DocumentLines> boreholeLines;
        if (state.combo1listindex >= PartModel::firstBoreholeIndex) {
            entry::rewriteStaleDptDepths(editor);
            boreholeLines.emplace(editor);
            if (!settleBoreholePart(ws, progress, *boreholeLines)) {
                progress.reset();
                return CommitResult::Refused;
            }
        }
        progress.advance();

        CommitResult result = CommitResult::Committed;
        std::optional<QString> text;
        switch (state.combo1listindex) {
        case PartModel::overviewIndex:
            text = commitoverview(ws);
            break;
        case PartModel::sectionsIndex: {
            if (!state.pending.typed()) {
                progress.reset();
                return CommitResult::Committed; // not edited since shown: its earlier text stands
            }
            // Stored whatever the answers were: the block is complete in every case.
            CommittedSections sections = commitsections(ws);
            result = sections.result;
            text = std::move(sections.block);
            break;
        }
        default:
            text = boreholeLines ? entry::commitborehole(ws, *boreholeLines) : entry::commitborehole(ws);
            break;
        }
        if (!text) {
            focusEditor();
            return CommitResult::Refused;
        }

        const int index = state.combo1listindex;
        ws.parts->storeCommittedText(index, *text);
        progress.reset();
        return result;
    } catch (const std::exception& e) {
        // Whatever failed, nothing half-built is stored and the part stays in the editor.
        commandlog::failed("Committing the part in the editor", e);
        progress.reset();
        focusEditor();
        dialogs::message(commitFailure, dialogs::Buttons::Ok);
        return CommitResult::Refused;
    }
}

} // namespace project
