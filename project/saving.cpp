#include "project/saving.h"

#include "settings/settingsrecord.h"
#include "core/appstate.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "record/documentlines.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/runfiles.h"
#include "platform/runtimerules.h"
#include "platform/textfile.h"
#include "project/committing.h"
#include "project/companiondocument.h"
#include "project/loading.h"
#include "project/partmodel.h"
#include "project/recentprojects.h"
#include "project/recovery.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace project {

namespace {
const QString fileFilter = QStringLiteral("文本文件(*.txt)");

// The caption a successful write leaves (two dashes, unlike the caption of an open).
const QString savedCaptionPrefix = QStringLiteral("MIRT Ramblet——");

// A piece of the composed text must end with its line break, or the next head would be glued to its last line.
QString ended(const QString& piece)
{
    return piece.isEmpty() || piece.endsWith(crlf) ? piece : piece + crlf;
}

// The folder of a path with its closing separator; empty when the path names no folder.
QString folderOf(const QString& path)
{
    const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return at < 0 ? QString() : path.left(at + 1);
}

} // namespace

// --- What a save computes -----------------------------------------------------------------------------------

QString spacingText(double distance)
{
    const QString general = runtime::generalText(distance + 0.005);
    const qsizetype point = general.indexOf(u'.');
    // An exponent form (a distance no site has) has no decimals to cut.
    if (point < 0 || general.contains(u'E'))
        return general;
    return general.left(point + 3);
}

double depthRatio(const QString& depth, const QString& scale)
{
    double denominator = runtime::val(scale);
    if (!(denominator > 0))
        denominator = 100;
    return runtime::val(depth) / denominator;
}

QString logsheetgroups(const QList<LogSheetHole>& holes, bool singleHole)
{
    const QString close = ProjectDocument::logSheetMarker() + crlf;
    QString out;
    for (qsizetype i = 0; i < holes.size(); ++i) {
        out += holes[i].number + crlf;
        if (!singleHole && i + 1 < holes.size() && depthRatio(holes[i].depth, holes[i].scale) <= 0.21
            && depthRatio(holes[i + 1].depth, holes[i + 1].scale) <= 0.21) {
            ++i;
            out += holes[i].number + crlf;
        }
        out += close;
    }
    return out;
}

QString refreshedsections(const QList<ProjectDocument::Section>& sections, const QSet<QString>& boreholes,
                          const std::function<BoreholeIndex::Entry(const QString&)>& collar)
{
    const QString marker = ProjectDocument::sectionMarker() + crlf;
    QString out = ProjectDocument::sectionsHead() + crlf;
    for (const ProjectDocument::Section& section : sections) {
        // A "---pmt" repeated where the block ends opens no section.
        if (!section.complete && section.number.isEmpty() && section.horizontalScale.isEmpty()
            && section.verticalScale.isEmpty() && section.holes.isEmpty())
            continue;
        out += marker + section.number + crlf + section.horizontalScale + crlf + section.verticalScale + crlf;
        std::optional<BoreholeIndex::Entry> previous;
        for (const ProjectDocument::SectionHole& hole : section.holes) {
            if (!boreholes.contains(hole.number))
                continue;
            const BoreholeIndex::Entry here = collar(hole.number);
            QString spacing = hole.spacing;
            if (!previous) {
                spacing = QStringLiteral("0");
            } else if (!here.x.isEmpty() && !here.y.isEmpty() && !previous->x.isEmpty() && !previous->y.isEmpty()) {
                const double dx = runtime::val(here.x) - runtime::val(previous->x);
                const double dy = runtime::val(here.y) - runtime::val(previous->y);
                spacing = spacingText(std::sqrt(dx * dx + dy * dy));
            }
            out += hole.number + crlf + spacing + crlf + here.elevation + crlf;
            previous = here;
        }
    }
    return out + marker;
}

QString composeproject(PartModel& parts, AppState& state, const ProjectDocument* oldFile, SaveKind kind,
                       bool singleHole)
{
    // The boreholes of the part list, each found by its exact text from item 3 on, so that a borehole numbered like
    // a fixed part is still found.
    QHash<QString, int> itemOf;
    QSet<QString> boreholes;
    for (int i = PartModel::firstBoreholeIndex; i < parts.count(); ++i) {
        const QString number = parts.itemText(i);
        if (!itemOf.contains(number))
            itemOf.insert(number, i);
        boreholes.insert(number);
    }

    // Collar, log scale and depth of a borehole from the index; a borehole the index lacks is read from its own
    // text, so no lookup falls back to empty values while the record is at hand.
    auto collar = [&](const QString& number) -> BoreholeIndex::Entry {
        if (state.xcollection.contains(number)) {
            return {number, state.xcollection.text(number), state.ycollection.text(number),
                    state.gcollection.text(number), state.bcollection.text(number), state.scollection.text(number)};
        }
        const int item = itemOf.value(number, -1);
        if (const std::optional<QString> text = parts.committedText(item); text && !text->isEmpty())
            return BoreholeIndex::entryFromRecord(textfile::splitLines(*text));
        if (const ProjectDocument::Block* record = oldFile ? oldFile->findRecord(number) : nullptr)
            return BoreholeIndex::entryFromRecord(record->lines());
        return {number, {}, {}, {}, {}, {}};
    };

    if (oldFile) {
        if (parts.itemData(PartModel::overviewIndex) == 0 && oldFile->overview()) {
            const int slot = parts.giveNewSlot(PartModel::overviewIndex);
            parts.setBlockText(slot, oldFile->overview()->text());
        }
        const int sectionsSlot = parts.itemData(PartModel::sectionsIndex);
        if (sectionsSlot == 0 && oldFile->sections()) {
            const int slot = parts.giveNewSlot(PartModel::sectionsIndex);
            parts.setBlockText(slot, kind == SaveKind::Save
                                         ? refreshedsections(oldFile->sectionList(), boreholes, collar)
                                         : oldFile->sections()->text());
        } else if (sectionsSlot != 0 && kind == SaveKind::Save) {
            // The committed sections are rebuilt for good: later saves start from the refreshed text.
            const ProjectDocument committed = ProjectDocument::fromText(parts.blockText(sectionsSlot));
            if (committed.sections())
                parts.setBlockText(sectionsSlot, refreshedsections(committed.sectionList(), boreholes, collar));
        }
        for (const ProjectDocument::Block* record : oldFile->records()) {
            // A deleted or renumbered borehole has no item; an edited one has its committed text; of two records
            // with one number the first is taken.
            const int item = itemOf.value(record->number, -1);
            if (item < 0 || parts.itemData(item) != 0)
                continue;
            // The record as the file holds it, its project-name line (line 3) renamed by a save.
            QString text;
            if (kind == SaveKind::Save) {
                const QList<QStringView>& lines = record->lineViews();
                qsizetype size = state.gcmc.size();
                for (const QStringView line : lines)
                    size += line.size() + crlf.size();
                text.reserve(size);
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    text += i == 2 ? QStringView(state.gcmc) : lines[i];
                    text += crlf;
                }
            } else {
                text = record->text();
            }
            const int slot = parts.giveNewSlot(item);
            parts.setBlockText(slot, text);
        }
    }

    QString records;
    QList<LogSheetHole> holes;
    qsizetype recordsSize = 0;
    for (int i = PartModel::firstBoreholeIndex; i < parts.count(); ++i)
        recordsSize += parts.committedText(i).value_or(QString()).size() + crlf.size();
    records.reserve(recordsSize);
    for (int i = PartModel::firstBoreholeIndex; i < parts.count(); ++i) {
        const QString text = parts.committedText(i).value_or(QString());
        if (text.isEmpty())
            continue;
        records += ended(text);
        const QString number = parts.itemText(i);
        const BoreholeIndex::Entry values = collar(number);
        holes.append({number, values.depth, values.scale});
    }

    QString all;
    all.reserve(records.size() + 64 * parts.count());
    const QString overview = parts.committedText(PartModel::overviewIndex).value_or(QString());
    // Without any overview text the head still stands, so the file keeps every block an open looks for.
    all += overview.isEmpty() ? ProjectDocument::overviewHead() + crlf : ended(overview);
    all += ProjectDocument::logSheetsHead() + crlf + ProjectDocument::logSheetMarker() + crlf;
    all += logsheetgroups(holes, kind == SaveKind::Save && singleHole);
    const QString sections = parts.committedText(PartModel::sectionsIndex).value_or(QString());
    all += sections.isEmpty() ? ProjectDocument::sectionsHead() + crlf + ProjectDocument::sectionMarker() + crlf
                              : ended(sections);
    all += records;
    all += ProjectDocument::endHead() + crlf;
    return all;
}

// --- The commands -------------------------------------------------------------------------------------------

namespace {

enum class Choice { Chosen, DialogCancelled, QuestionCancelled };

struct ChosenFile {
    Choice choice;
    QString path;
};

// The save dialog and the program's own overwrite question, which is asked only for a file that has content.
// The name a project without a file is offered under: its name as the overview gives it (the overview in the
// editor when it is open there, else the committed one), as a file name with the projects' suffix. Empty when the
// project has no name yet or the name holds nothing a file name may hold.
QString proposedfilename(const Workspace& ws)
{
    QString name = ws.state->gcmc;
    if (ws.state->savertfname == PartModel::overviewPartName())
        name = projectnameinoverview(record::DocumentLines(ws.surface->editor()));
    name = record::trimBlanks(name);
    for (const QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.remove(c);
    name = name.trimmed();
    // Room is left for the longest document written beside the project, so that every one carries the whole name.
    return name.isEmpty() ? QString() : companiondocumentstem(name) + QStringLiteral(".txt");
}

ChosenFile chooseprojectfile(Workspace& ws, const QString& title, const QString& proposed)
{
    const QFileInfo proposedInfo(proposed);
    const QString folder = !proposed.isEmpty() ? proposedInfo.absolutePath()
                           : ws.settings        ? ws.settings->lastprojectfolder
                                                : QString();
    const QString name = proposed.isEmpty() ? proposedfilename(ws) : proposedInfo.fileName();
    for (;;) {
        ws.state->saveprompt = 100;
        const std::optional<QString> answer = dialogs::service().saveFile(title, fileFilter, folder, name);
        if (!answer || answer->isEmpty())
            return {Choice::DialogCancelled, {}};
        // A name typed without a suffix gets the projects' one, so that the open dialog lists the file.
        QString path = *answer;
        if (QFileInfo(path).suffix().isEmpty())
            path += path.endsWith(u'.') ? QStringLiteral("txt") : QStringLiteral(".txt");
        const QFileInfo chosen(path);
        if (!chosen.exists() || chosen.size() == 0)
            return {Choice::Chosen, path};
        switch (dialogs::message(QStringLiteral("该文件已存在,是否覆盖该文件?"), dialogs::Buttons::YesNoCancel,
                                 QStringLiteral("文件保存提示"))) {
        case dialogs::Answer::Yes: return {Choice::Chosen, path};
        case dialogs::Answer::No: continue;
        default: return {Choice::QuestionCancelled, {}};
        }
    }
}

void showEditor(Workspace& ws, bool visible)
{
    ws.surface->editor().setVisible(visible);
}

// Commits the part in the editor. A refusal has shown its message and placed the caret; the editor comes back
// and gets the focus once the current event is over.
bool commitopenpart(Workspace& ws, int* caret)
{
    *caret = ws.surface->editor().selStart();
    showEditor(ws, false);
    CommitResult committed;
    {
        const dialogs::WaitCursor busy;
        committed = commitEditorPart(ws);
    }
    if (committed == CommitResult::Committed)
        return true;
    ws.surface->schedule(FollowUp::FocusBack);
    showEditor(ws, true);
    return false;
}

// Whether a part is still to be taken from the old file.
bool needsOldFile(const PartModel& parts)
{
    for (int i = 0; i < parts.count(); ++i)
        if (i != PartModel::newBoreholeIndex && parts.itemData(i) == 0)
            return true;
    return false;
}

// Nothing was written: the command that asked for the save must not go on, and has no text to go on with.
SaveOutcome notSaved(SaveResult why)
{
    return {why, QString()};
}

void placeEditor(Workspace& ws, int caret)
{
    RichTextBox& editor = ws.surface->editor();
    editor.setSelStart(std::min(caret, editor.textLength()));
    editor.setVisible(true);
}

// Asked before a save replaces the project's file when another program changed or removed it since the project
// was opened or last saved: 是 writes the open project whole in its place, 否 keeps the file and offers another
// one, 取消 saves nothing.
dialogs::Answer askaboutchangedfile(const QString& path)
{
    // A project recovered from a copy older than its file says what made the file newer.
    const QString newer = recovery::newerfile();
    const QString text =
        QFileInfo::exists(path)
            ? (newer.isEmpty() ? QStringLiteral("工程文件在打开或上次保存后已被其他程序修改：") : newer)
                  + QStringLiteral("\n%1\n\n"
                             "是：用当前打开的工程覆盖该文件\n否：保留该文件，将当前工程另存为其他文件\n取消：不保存")
                  .arg(path)
            : QStringLiteral("工程文件在打开或上次保存后已被其他程序删除：\n%1\n\n"
                             "是：按原文件名保存当前打开的工程\n否：将当前工程另存为其他文件\n取消：不保存")
                  .arg(path);
    return dialogs::message(text, dialogs::Buttons::YesNoCancel, QStringLiteral("文件保存提示"));
}

// The sections open in the editor are shown again as the save wrote them: the save works out every spacing from the
// collars and the commit fits a scale left below 10, and the window must not keep the values typed there. The caret
// stays on its line. A project saved without any section keeps the editor as it is.
void showsavedsections(Workspace& ws, const QString& savedText)
{
    if (ws.state->combo1listindex != PartModel::sectionsIndex)
        return;
    const ProjectDocument saved = ProjectDocument::fromText(savedText);
    if (!saved.sections() || saved.sectionList().isEmpty())
        return;
    RichTextBox& editor = ws.surface->editor();
    const record::DocumentLines before(editor);
    const int caretLine = before.lineAt(editor.selStart());
    const int column = editor.selStart() - before.start(caretLine);
    {
        // Showing what was saved is no edit.
        const ChangeFlagKeeper keptChangeFlag(*ws.state);
        QString error;
        if (!loading::loadsectionsblock(ws, saved.sections()->lines(), &error)) {
            qCWarning(lcCommand) << "The saved sections could not be shown again:" << error;
            return;
        }
    }
    ws.state->pending.setTyped(false);
    const record::DocumentLines after(editor);
    const int line = std::min(caretLine, after.count() - 1);
    editor.setSelStart(after.start(line) + std::min(column, after.length(line)));
    editor.setVisible(true);
}

SaveOutcome runsave(Workspace& ws, SaveKind kind, QString target, const QString& oldPath)
{
    AppState& st = *ws.state;
    PartModel& parts = *ws.parts;

    int caret = 0;
    if (!commitopenpart(ws, &caret))
        return notSaved(SaveResult::RefusedByCommit);

    // The parts not edited come from the project as it was opened or last saved, never from whatever its file
    // holds now: another program may have emptied or replaced it, or a save may have failed half-way.
    // A project recovered from the copy of one never saved has a basis without a file.
    const ProjectDocument* basis = parts.basisPath() == oldPath ? parts.basisDocument() : nullptr;
    if (basis && kind == SaveKind::Save && target == oldPath
        && !ProjectDocument::unchangedSince(target, parts.basisStamp())) {
        placeEditor(ws, caret);
        switch (askaboutchangedfile(target)) {
        case dialogs::Answer::Yes: break;
        case dialogs::Answer::No: {
            const ChosenFile chosen = chooseprojectfile(ws, QStringLiteral("工程另存为"), oldPath);
            if (chosen.choice != Choice::Chosen)
                return notSaved(SaveResult::Cancelled);
            target = chosen.path;
            break;
        }
        default: return notSaved(SaveResult::Cancelled);
        }
    }

    // A workspace that was never opened from its file has no basis: the file is all there is.
    std::optional<ProjectDocument> oldFile;
    if (!basis && !oldPath.isEmpty()) {
        QString error;
        oldFile = ProjectDocument::read(oldPath, &error);
        if (!oldFile && needsOldFile(parts)) {
            placeEditor(ws, caret);
            // Saving anyway would leave out every part not edited since the project was opened.
            if (dialogs::message(QStringLiteral("原工程文件无法读取，未修改过的部分将不能保存！\n%1\n是否仍然保存？")
                                     .arg(error),
                                 dialogs::Buttons::YesNo, QStringLiteral("文件保存提示"))
                != dialogs::Answer::Yes)
                return notSaved(SaveResult::Cancelled);
        }
    }

    QString error;
    QString text;
    bool written = false;
    {
        const dialogs::WaitCursor busy;
        const PartModel::SlotSnapshot snapshot = parts.slotSnapshot();
        const bool singleHole = ws.settings && ws.settings->options.optlogsinglehole == 1;
        text = composeproject(parts, st, basis ? basis : oldFile ? &*oldFile : nullptr, kind, singleHole);
        parts.restoreSlots(snapshot);

        placeEditor(ws, caret);
        // What a save of this project that was cut short left beside it goes now.
        textfile::removeleftovers(target, runfiles::processRunning);
        recovery::savebegins();
        written = writeprojecttext(ws, target, text, &error);
    }
    ws.surface->editor().setFocus();
    if (written)
        recovery::settle();
    else
        recovery::savefailed();
    if (!written) {
        dialogs::message(QStringLiteral("工程保存失败！原文件未改变。\n%1").arg(error), dialogs::Buttons::Ok,
                         QStringLiteral("文件保存提示"));
        return notSaved(SaveResult::WriteFailed);
    }

    if (ws.settings) {
        ws.settings->lastprojectpath = target;
        if (kind == SaveKind::Save)
            ws.settings->lastprojectfolder = folderOf(target);
        QString settingsError;
        if (!settings::writesettingsrecord(*ws.settings, target, &settingsError))
            dialogs::message(QStringLiteral("工程已保存，但设置文件无法写入！\n%1").arg(settingsError));
    }

    // Projects on the floppy drives are not remembered (the first two characters compared exactly).
    if (!target.startsWith(QStringLiteral("A:")) && !target.startsWith(QStringLiteral("B:"))) {
        QStringList recent = ws.recentfiles ? *ws.recentfiles : recentprojects::loadrecentfiles();
        recent = recentprojects::updaterecentfiles(recent, target);
        // The list is a convenience: a list file that cannot be written leaves the menu updated for this run.
        recentprojects::saverecentfiles(recent);
        if (ws.recentfiles)
            *ws.recentfiles = recent;
    }

    showsavedsections(ws, text);
    ws.surface->projectSaved();
    return {SaveResult::Saved, std::move(text)};
}

} // namespace

bool writeprojecttext(Workspace& ws, const QString& path, const QString& projectText, QString* error)
{
    AppState& st = *ws.state;
    if (path.isEmpty() || st.saveprompt != 100) {
        if (error)
            *error = QStringLiteral("工程未取名。");
        return false;
    }
    ProjectDocument::FileStamp stamp;
    if (!ProjectDocument::write(path, projectText, error, &stamp))
        return false;
    if (ws.parts)
        ws.parts->setSavedBasis(path, stamp, projectText);
    if (ws.projectPath)
        *ws.projectPath = path;
    st.caption = savedCaptionPrefix + path;
    st.richtextbox1change = false;
    return true;
}

std::optional<QString> composeunsaved(Workspace& ws)
{
    AppState& st = *ws.state;
    PartModel& parts = *ws.parts;
    const QString path = ws.projectPath ? *ws.projectPath : QString();
    const ProjectDocument* basis = parts.basisPath() == path ? parts.basisDocument() : nullptr;
    std::optional<ProjectDocument> oldFile;
    if (!basis && !path.isEmpty()) {
        oldFile = ProjectDocument::read(path);
        if (!oldFile && needsOldFile(parts))
            return std::nullopt;
    }
    const PartModel::SlotSnapshot snapshot = parts.slotSnapshot();
    // Every part as it stands, none refreshed or renamed: what the user recovers is what he left.
    QString text = composeproject(parts, st, basis ? basis : oldFile ? &*oldFile : nullptr, SaveKind::SaveAs, false);
    parts.restoreSlots(snapshot);
    return text;
}

SaveOutcome saveProjectWithResult(Workspace& ws)
{
    AppState& st = *ws.state;
    const QString oldPath = ws.projectPath ? *ws.projectPath : QString();
    QString target = oldPath;
    if (target.isEmpty()) {
        const ChosenFile chosen = chooseprojectfile(ws, QStringLiteral("保存工程"), QString());
        if (chosen.choice == Choice::QuestionCancelled)
            st.saveprompt = 0;
        if (chosen.choice != Choice::Chosen)
            return notSaved(SaveResult::Cancelled);
        target = chosen.path;
    }
    if (ws.settings)
        settings::applySingleHoleRule(ws.settings->options);
    return runsave(ws, SaveKind::Save, target, oldPath);
}

SaveOutcome saveProjectAsWithResult(Workspace& ws)
{
    AppState& st = *ws.state;
    const QString oldPath = ws.projectPath ? *ws.projectPath : QString();
    const ChosenFile chosen = chooseprojectfile(ws, QStringLiteral("工程另存为"), oldPath);
    if (chosen.choice != Choice::Chosen) {
        // The project keeps its file: an unnamed project would lose every unedited part at its next save.
        if (chosen.choice == Choice::QuestionCancelled && oldPath.isEmpty())
            st.saveprompt = 0;
        return notSaved(SaveResult::Cancelled);
    }
    return runsave(ws, SaveKind::SaveAs, chosen.path, oldPath);
}

bool saveproject(Workspace& ws)
{
    return saveProjectWithResult(ws).saved();
}

bool saveprojectas(Workspace& ws)
{
    return saveProjectAsWithResult(ws).saved();
}

} // namespace project
