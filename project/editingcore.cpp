#include "project/editingcore.h"
#include "project/recovery.h"
#include "project/recoveredpart.h"

#include "core/editorsurface.h"
#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "entry/dptseries.h"
#include "entry/layerstructure.h"
#include "entry/phrasepanel.h"
#include "entry/newborehole.h"
#include "entry/registration.h"
#include "entry/sectionstructure.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "project/committing.h"
#include "project/loading.h"
#include "project/opening.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace project {

namespace {

const QString overviewName = partnames::overview();
const QString sectionsName = partnames::sections();
const QString newOverviewCaption = partnames::newOverviewCaption();
const QString newSectionsCaption = partnames::newSectionsCaption();
const QString newBoreholeName = partnames::newBorehole();
// The caption of a project never saved: with ASCII parentheses for a new project from the File menu, with
// full-width ones at start-up, for a new continuous penetration project and from the main toolbar.
const QString unnamedCaption = QStringLiteral("MIRT Ramblet—新工程(未命名)");
const QString fullWidthUnnamedCaption = QStringLiteral("MIRT Ramblet—新工程（未命名）");

// A sections page shorter than this holds no section.
constexpr int shortestSectionsPage = 30;

// Where the editor document of part k comes from.
struct IncomingPart {
    enum class From {
        File,           // a template or a cache page
        BoreholeRecord, // built from a borehole record
        SectionsBlock,  // built from the sections block
    };
    From from = From::File;
    QString file;
    QStringList lines; // the record or sections block
};

// What the window is told of a pending entry: its kind on each side, the copy's source and the depth line of a
// layer edit.
QString pendingKey(const PendingEntry& pending)
{
    const PendingEntry::Copy* copy = pending.copy();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(int(pending.entry().index()))
        .arg(pending.numberPending())
        .arg(pending.layersUndivided())
        .arg(copy ? copy->sourceNumber : QString())
        .arg(pending.layerInsert())
        .arg(pending.layerDelete())
        .arg(int(pending.layerEdit().index()));
}

} // namespace

EditingCore::Announcement::Announcement(EditingCore& core) : m_core(core)
{
    if (m_core.m_running++ == 0) {
        m_open = m_core.openPart();
        m_name = m_core.m_ws.parts->openPartName();
        m_modified = m_core.modified();
        m_pending = pendingKey(m_core.pending());
        m_caption = m_core.caption();
    }
}

EditingCore::Announcement::~Announcement()
{
    if (--m_core.m_running != 0)
        return;
    if (m_core.openPart() != m_open || m_core.m_ws.parts->openPartName() != m_name)
        emit m_core.openPartChanged(m_core.openPart(), m_core.openPartKind());
    if (m_core.modified() != m_modified)
        emit m_core.modifiedChanged(m_core.modified());
    if (pendingKey(m_core.pending()) != m_pending)
        emit m_core.pendingChanged();
    if (m_core.caption() != m_caption)
        emit m_core.captionChanged(m_core.caption());
    // Opened, saved or switched without a change: what the editor shows now is the file's.
    if (!m_core.modified() && m_core.m_ws.surface)
        recovery::noteunchanged(m_core.m_ws);
}

EditingServices& EditingCore::services()
{
    return m_ws.services ? *m_ws.services : *this;
}

EditingCore::EditingCore() : m_project(std::make_unique<EditedProject>())
{
    m_ws.state = &m_project->state;
    m_ws.parts = &m_project->parts;
    m_ws.dpt = &m_project->dpt;
    m_ws.projectPath = &m_project->path;
    m_ws.services = this;
}

int EditingCore::openPart() const
{
    return m_ws.parts->openIndex();
}

PartKind EditingCore::openPartKind() const
{
    return PartModel::kindOf(openPart());
}

bool EditingCore::modified() const
{
    return m_ws.state->richtextbox1change;
}

const PendingEntry& EditingCore::pending() const
{
    return m_ws.state->pending;
}

const QString& EditingCore::caption() const
{
    return m_ws.state->caption;
}

const QString& EditingCore::currentField() const
{
    return m_ws.state->currentfield;
}

void EditingCore::showfield(const QString& field)
{
    const Announcement announced(*this);
    entry::showfield(m_ws, field);
}

void EditingCore::choosefield(const QString& field)
{
    m_ws.state->currentfield = field;
}

void EditingCore::updatefieldcontext()
{
    const Announcement announced(*this);
    entry::updatefieldcontext(m_ws);
}

void EditingCore::repeatentryline(entry::RepeatedLine line)
{
    const Announcement announced(*this);
    entry::repeatentryline(m_ws, line);
}

void EditingCore::finishsoilpick(entry::PhrasePanelState& panel)
{
    const Announcement announced(*this);
    entry::finishsoilpick(m_ws, panel);
}

ProjectSource EditingCore::projectsource()
{
    return {m_project->path, m_project->state.gcmc, m_ws.settings, [this] {
                const Announcement announced(*this);
                return saveProjectWithResult(m_ws);
            }};
}

void EditingCore::attachwindow(EditorSurface& surface, settings::SettingsRecord& settings,
                               tables::RodCorrectionTables& correctionTables, QStringList& recentfiles)
{
    m_ws.surface = &surface;
    m_ws.settings = &settings;
    m_ws.correctionTables = &correctionTables;
    m_ws.recentfiles = &recentfiles;
}

void EditingCore::startempty()
{
    const Announcement announced(*this);
    recovery::forget();
    DptSeriesMemory& dpt = m_project->dpt;
    dpt.dptpenetration = 10.0f;
    dpt.dptstartdepth = 0;
    dpt.dptlastpenetration = 0;
    dpt.dptlaststartdepth = 10.0f;
    m_project->parts.setOpenPart(PartModel::overviewIndex);
    m_project->state.richtextbox1change = false;
    m_project->state.caption = fullWidthUnnamedCaption;
}

void EditingCore::discardchanges()
{
    const Announcement announced(*this);
    m_project->state.richtextbox1change = false;
    recovery::settle();
}

bool EditingCore::keeprecoverycopy(recovery::Occasion occasion, QString* error)
{
    return recovery::keep(m_ws, occasion, error);
}

void EditingCore::keeprecoverycopyinbackground()
{
    // An operation waiting in a question of its own may hold the project half-way: the next beat keeps it.
    if (m_running > 0)
        return;
    recovery::keepinbackground(m_ws);
}

OpenResult EditingCore::openrecovered(const QString& copyPath)
{
    const Announcement announced(*this);
    QString error;
    const std::optional<recovery::Kept> kept = recovery::readcopy(copyPath, &error);
    if (!kept) {
        dialogs::message(QStringLiteral("恢复副本无法读取！\n%1\n%2").arg(copyPath, error));
        return OpenResult::NotOpened;
    }
    if (!project::openrecovered(m_ws, copyPath, *kept))
        return OpenResult::NotOpened;

    // The part that was open is shown as it was typed, its pending entry with it: its commit, with whatever it
    // refuses, comes when the user leaves it or saves.
    const recovery::OpenPart& open = kept->open;
    const recovery::PartPlace place = recovery::placeofopenpart(m_ws, open);
    QString unshown = place.refused;
    if (unshown.isEmpty() && (place.index >= 0 || place.registerAgain) && !showkeptpart(place, open))
        unshown = QStringLiteral("该部分无法打开。");
    m_ws.state->richtextbox1change = true;
    if (unshown.isEmpty()) {
        recovery::adopt(copyPath);
        return OpenResult::Opened;
    }
    // The copy holds what the window does not: it stays, and is offered again, until the user has it all back or
    // gives it up.
    recovery::settle();
    dialogs::message(QStringLiteral("恢复副本中正在输入的部分“%1”没有恢复：%2\n"
                                    "恢复副本保留在“%3”，下次启动或打开该工程时仍可恢复。")
                         .arg(open.name.isEmpty() ? QStringLiteral("（没有编号的钻孔）") : open.name, unshown,
                              QFileInfo(copyPath).absoluteFilePath()),
                     dialogs::Buttons::Ok, QStringLiteral("恢复未保存的工程"), dialogs::Icon::Warning);
    return OpenResult::Opened;
}

bool EditingCore::showkeptpart(const recovery::PartPlace& place, const recovery::OpenPart& open)
{
    AppState& s = *m_ws.state;
    int index = place.index;
    if (place.registerAgain) {
        // Registered again as its Enter registered it: from the new-borehole entry, its document the one typed.
        if (switchpart(PartModel::newBoreholeIndex, false) == SwitchResult::Unavailable
            || s.combo1listindex != PartModel::newBoreholeIndex)
            return false;
        index = appendborehole(open.name);
        showselectedpart(m_ws, index);
    } else if (index != PartModel::overviewIndex) {
        switchpart(index, false);
    }
    if (s.combo1listindex != index)
        return false;
    RichTextBox& editor = m_ws.surface->editor();
    // Read once already when the copy was: it is RTF, and the caret lies within it.
    editor.setTextRtf(open.rtf);
    s.pending = open.pending;
    editor.setSelStart(open.caret);
    editor.setVisible(true);
    editor.setFocus();
    entry::updatefieldcontext(m_ws);
    return true;
}

OpenResult EditingCore::openproject(const QString& path, const QStringList& answered)
{
    const Announcement announced(*this);
    // The copies kept of this project are offered first: 取消 opens nothing.
    for (const QString& copy : recovery::copiesof(path)) {
        if (answered.contains(copy))
            continue;
        // A copy that cannot be recovered keeps no one from the project's file.
        const bool readable = recovery::readcopy(copy).has_value();
        switch (recovery::ask(copy)) {
        case recovery::Choice::Later:
            if (!readable)
                break;
            return OpenResult::NotOpened;
        case recovery::Choice::Discard: recovery::remove(copy); break;
        case recovery::Choice::Recover: return openrecovered(copy);
        }
    }
    if (!project::openproject(m_ws, path))
        return OpenResult::NotOpened;
    // The project before was saved or given up: its copy has nothing left to keep.
    recovery::settle();
    return OpenResult::Opened;
}

OpenResult EditingCore::newproject(const QString& kind, UnnamedCaption caption)
{
    const Announcement announced(*this);
    AppState& s = *m_ws.state;
    PartModel& parts = *m_ws.parts;
    EditorSurface& surface = *m_ws.surface;
    RichTextBox& editor = surface.editor();
    const bool dpt = kind == ProjectDocument::dptProjectKind();
    namespace t = partnames::templates;
    const QString overviewTemplate = loading::templatePath((dpt ? t::dptVariant() : QString()) + t::newOverview());
    const QString holderTemplate = loading::templatePath(t::lineTemplates());
    // A template that cannot be read keeps the open project: a new project without its overview could not be
    // entered, and the open one would be gone.
    for (const QString& path : {overviewTemplate, holderTemplate}) {
        RichTextBox probe;
        if (!probe.loadFile(path)) {
            dialogs::message(QStringLiteral("无法读取文件：%1").arg(path));
            editor.setFocus();
            return OpenResult::NotOpened;
        }
    }

    editor.setText(QString());
    m_ws.projectPath->clear();
    recovery::settle();
    s.saveprompt = 0;
    // A borehole entry, copy or layer edit left pending belongs to the project being given up.
    s.pending.reset();

    // The part list of a new project, the overview open; the selector and the borehole lists follow it.
    parts.resetForNewProject(kind);

    editor.loadFile(overviewTemplate);
    surface.boreholeTemplate().loadFile(holderTemplate);

    s.caption = dpt || caption == UnnamedCaption::FullWidth ? fullWidthUnnamedCaption : unnamedCaption;
    parts.setOpenPart(PartModel::overviewIndex);

    editor.setFocus();
    s.richtextbox1change = false;
    // The first value area: behind the two layout blanks of the line under "工程名称：".
    editor.setSelStart(11);

    surface.hideBoreholePicker();
    entry::showfield(m_ws, overviewName);
    // The overview is the open part already, so showing it selected switches nothing.
    showselectedpart(m_ws, PartModel::overviewIndex);
    return OpenResult::Opened;
}

SwitchResult EditingCore::switchpart(int k, bool commitOpenPart)
{
    const Announcement announced(*this);
    AppState& s = *m_ws.state;
    PartModel& parts = *m_ws.parts;
    EditorSurface& surface = *m_ws.surface;
    RichTextBox& editor = surface.editor();
    const QString projectPath = m_ws.projectPath ? *m_ws.projectPath : QString();
    // The field the user works in; the field selector shows it.
    auto setField = [this](const QString& field) { entry::showfield(m_ws, field); };
    // The part asked for is the part the selectors show while the switch is being decided.
    s.selectedpart = k;
    if (k == s.combo1listindex)
        return SwitchResult::AlreadyOpen;

    // A pending borehole copy is settled first. When that succeeds the copy is a part of its own, open now, and
    // the switch to k commits it, also when the part the switch started from was not to be committed (it is about
    // to go): the copy is not that part. When the user gives it up, its source is back in the editor as committed,
    // and the switch goes on as from the source.
    if (s.pending.isCopy()) {
        const RegistrationResult settled = services().commitnewborehole();
        if (settled == RegistrationResult::Correcting) {
            showselectedpart(m_ws, s.combo1listindex);
            return SwitchResult::CopyPending;
        }
        showselectedpart(m_ws, k);
        return switchpart(k, commitOpenPart || settled == RegistrationResult::Registered);
    }

    if (k < 0 || k >= parts.count()) {
        showselectedpart(m_ws, PartModel::newBoreholeIndex);
        return switchpart(PartModel::newBoreholeIndex, commitOpenPart);
    }

    // The part's source is checked before anything changes: a part that cannot be shown is reported and the open
    // part stays open, the selectors on it.
    const int slot = parts.itemData(k);
    QString t = parts.itemText(k);
    if (k == PartModel::sectionsIndex && projectPath.isEmpty() && slot == 0)
        t = newSectionsCaption;
    IncomingPart incoming;
    {
        QString problem;
        if (t == newBoreholeName)
            incoming.file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::NewBorehole));
        else if (t == newSectionsCaption)
            // The empty sections document, also for sections whose committed text was found empty: the section
            // template of the same name is the loader's, with a few hundred empty borehole pairs.
            incoming.file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::EmptySections));
        else if (t == newOverviewCaption)
            incoming.file = loading::templatePath(t + QStringLiteral(".rtf"));
        else
            incoming.file = SectionCache::filePath(t);

        if (slot != 0) {
            if (k != PartModel::overviewIndex && k != PartModel::newBoreholeIndex && t != newSectionsCaption
                && !QFileInfo(incoming.file).isFile()) {
                incoming.from = k == PartModel::sectionsIndex ? IncomingPart::From::SectionsBlock
                                                              : IncomingPart::From::BoreholeRecord;
                // The page is gone: the part's committed text rebuilds its document.
                incoming.lines = textfile::splitLines(parts.blockText(slot));
            }
        } else if (k > PartModel::newBoreholeIndex
                   || (k == PartModel::sectionsIndex && t == sectionsName && !projectPath.isEmpty())) {
            const std::optional<ProjectDocument> document = loading::projectasopened(m_ws, &problem);
            if (!document) {
                // `problem` names the file.
            } else if (k == PartModel::sectionsIndex) {
                if (const ProjectDocument::Block* block = document->sections()) {
                    incoming.from = IncomingPart::From::SectionsBlock;
                    incoming.lines = block->lines();
                } else {
                    problem = QStringLiteral("工程文件中没有工程地质剖面数据，无法打开！");
                }
            } else if (const ProjectDocument::Block* record = document->findRecord(t)) {
                incoming.from = IncomingPart::From::BoreholeRecord;
                incoming.lines = record->lines();
            } else {
                problem = QStringLiteral("工程文件中没有钻孔“%1”的数据，无法打开！").arg(t);
            }
        }
        if (!problem.isEmpty()) {
            showselectedpart(m_ws, s.combo1listindex);
            dialogs::message(problem);
            editor.setFocus();
            return SwitchResult::Unavailable;
        }
    }

    // Loading the chosen part is no edit; what a refused commit leaves in the editor is.
    ChangeFlagKeeper keptChangeFlag(s);
    const QString id = parts.itemText(k);
    const QString fieldBefore = s.currentfield;

    if (k == PartModel::overviewIndex) {
        setField(overviewName);
    } else if (k == PartModel::sectionsIndex) {
        if (projectPath.isEmpty() && slot == 0)
            parts.setItemText(PartModel::sectionsIndex, newSectionsCaption);
        setField(sectionsName);
    } else {
        setField(fieldlabels::category(fieldlabels::Number));
    }

    if (t == newBoreholeName) {
        const QString holder = parts.templateFileName(PartModel::EditorTemplate::LineTemplates);
        surface.boreholeTemplate().loadFile(loading::templatePath(holder));
    }

    editor.setVisible(false);
    std::optional<dialogs::WaitCursor> busy(std::in_place);

    // An entry the user gave up is not committed.
    const bool commit = commitOpenPart && !s.pending.discarded();
    s.pending.dropDiscarded();
    const CommitResult committed = commit ? commitEditorPart(m_ws) : CommitResult::Committed;

    if (committed == CommitResult::Refused) {
        keptChangeFlag.dismiss();
        // The committer has shown its message and placed the caret; the focus comes back a moment later. The field
        // selector goes back to the open part's field: left on the target's, the next Enter would run the target
        // field's procedure in this part.
        setField(fieldBefore);
        surface.schedule(FollowUp::FocusBack);
        editor.setVisible(true);
        busy.reset();
        showselectedpart(m_ws, s.combo1listindex);
        return SwitchResult::RefusedByCommit;
    }

    // From here a failure leaves the part that was open in the editor, committed and cached.
    const QString outgoingName = s.savertfname;
    const int outgoingIndex = s.combo1listindex;
    auto stayOnOpenPart = [&](const QString& message) {
        parts.setOpenPart(outgoingIndex);
        setField(fieldBefore);
        editor.setVisible(true);
        busy.reset();
        showselectedpart(m_ws, s.combo1listindex);
        dialogs::message(message);
        editor.setFocus();
        return SwitchResult::Unavailable;
    };

    if (s.savertfname == overviewName)
        parts.setItemText(PartModel::overviewIndex, overviewName);
    if (s.savertfname == sectionsName)
        parts.setItemText(PartModel::sectionsIndex, sectionsName);
    {
        QString why;
        const QString page = SectionCache::filePath(s.savertfname);
        if (!SectionCache::ensureFolder(&why) || !editor.saveScratchFile(page, &why)) {
            return stayOnOpenPart(QStringLiteral("无法保存文件：%1").arg(page));
        }
    }

    // The part in the editor under its part name: the fixed names for the overview and the sections whatever their
    // caption.
    parts.setOpenPart(k);

    const QString outgoingText = editor.text();
    QString error;
    bool loaded = true;
    switch (incoming.from) {
    case IncomingPart::From::BoreholeRecord:
        loaded = loading::loadboreholeblock(m_ws, id, incoming.lines, &error);
        break;
    case IncomingPart::From::SectionsBlock:
        loaded = loading::loadsectionsblock(m_ws, incoming.lines, &error);
        break;
    case IncomingPart::From::File:
        loaded = editor.loadFile(incoming.file, &error);
        if (!loaded)
            error = QStringLiteral("无法读取文件：%1").arg(incoming.file);
        break;
    }
    if (loaded && k == PartModel::sectionsIndex && slot != 0 && editor.textLength() < shortestSectionsPage) {
        loaded = editor.loadFile(
            loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::EmptySections)), &error);
        parts.setItemText(PartModel::sectionsIndex, newSectionsCaption);
    }
    if (!loaded) {
        if (editor.text() != outgoingText)
            editor.loadFile(SectionCache::filePath(outgoingName));
        return stayOnOpenPart(error);
    }

    editor.setVisible(true);
    busy.reset();
    editor.setSelStart(6);
    editor.upTo(crlf);
    editor.setSelStart(editor.selStart() + 2);
    editor.setFocus();

    showselectedpart(m_ws, s.combo1listindex);

    // Whatever was left pending belongs to the document just given up.
    s.pending.reset();
    return SwitchResult::Switched;
}

SwitchResult EditingCore::deleteborehole(int index)
{
    const Announcement announced(*this);
    AppState& s = *m_ws.state;
    PartModel& parts = *m_ws.parts;
    if (index < PartModel::firstBoreholeIndex || index >= parts.count())
        return SwitchResult::Unavailable;
    // The next borehole; for the last one the first, for the only one the new-borehole entry.
    const int target = index < parts.count() - 1           ? index + 1
                       : index > PartModel::firstBoreholeIndex ? int(PartModel::firstBoreholeIndex)
                                                               : int(PartModel::newBoreholeIndex);
    const QString name = parts.itemText(index);
    // The borehole goes, so what was typed in it is not committed: committing it could fail, and nothing of it is
    // to be kept. A copy of it waiting for its number is no part of it: the switch registers and commits the copy
    // first. When the switch does not happen the borehole stays.
    showselectedpart(m_ws, target);
    const SwitchResult switched = switchpart(target, false);
    if (switched != SwitchResult::Switched) {
        showselectedpart(m_ws, s.combo1listindex);
        return switched;
    }
    QFile::remove(SectionCache::filePath(name));
    const int open = s.combo1listindex > index ? s.combo1listindex - 1 : s.combo1listindex;
    parts.removeBorehole(index);
    parts.setOpenPart(open);
    showselectedpart(m_ws, open);
    s.richtextbox1change = true;
    return SwitchResult::Switched;
}

SwitchResult EditingCore::newboreholeentry()
{
    const Announcement announced(*this);
    if (partname(m_ws.state->selectedpart) == newBoreholeName) {
        // A refused entry stays open, its message shown: choosing the part again would only repeat the refusal.
        const SwitchResult reopened = entry::newprojectpart(m_ws);
        if (reopened != SwitchResult::Switched)
            return reopened;
    }
    // Nothing happens when the part is open already.
    showselectedpart(m_ws, PartModel::newBoreholeIndex);
    return switchpart(PartModel::newBoreholeIndex);
}

bool EditingCore::moveborehole(int index, int by)
{
    const Announcement announced(*this);
    AppState& s = *m_ws.state;
    PartModel& parts = *m_ws.parts;
    const int other = index + by;
    auto borehole = [&parts](int i) { return i >= PartModel::firstBoreholeIndex && i < parts.count(); };
    if (!borehole(index) || !borehole(other))
        return false;
    // The open part moves with its item, and the selectors stay on it.
    const bool openMoves = s.combo1listindex == index;
    parts.swapBoreholes(index, other);
    if (openMoves) {
        parts.setOpenPart(other);
        showselectedpart(m_ws, other);
    }
    // The order is saved with the project: closing must ask.
    s.richtextbox1change = true;
    return true;
}

CopyResult EditingCore::copywholeborehole(const QString& sourceRefused)
{
    const Announcement announced(*this);
    AppState& s = *m_ws.state;
    RichTextBox& editor = m_ws.surface->editor();
    if (s.pending.isCopy())
        entry::copyborehole(m_ws);
    if (s.combo1listindex < PartModel::firstBoreholeIndex)
        return CopyResult::Unchanged;

    if (commitEditorPart(m_ws) == CommitResult::Refused) {
        editor.setVisible(true);
        dialogs::message(sourceRefused);
        editor.setFocus();
        s.pending.dropCopy();
        s.pending.dropNumber();
        return CopyResult::Unchanged;
    }
    // The source as committed is on its cache page; the editor keeps its text as the copy's.
    if (!services().savecachepage()) {
        editor.setVisible(true);
        editor.setFocus();
        return CopyResult::Unchanged;
    }
    return entry::copyborehole(m_ws);
}

void EditingCore::editorchanged()
{
    const Announcement announced(*this);
    m_ws.state->richtextbox1change = true;
    const QString part = m_ws.parts->itemText(m_ws.state->selectedpart);
    if (partnames::isSections(part) || part == newBoreholeName)
        m_ws.state->pending.setTyped(true);
}

CommitResult EditingCore::commitcurrentblock()
{
    const Announcement announced(*this);
    return project::commitcurrentblock(m_ws);
}

SaveResult EditingCore::saveproject()
{
    const Announcement announced(*this);
    return saveProjectWithResult(m_ws).result;
}

SaveResult EditingCore::saveprojectas()
{
    const Announcement announced(*this);
    return saveProjectAsWithResult(m_ws).result;
}

RegistrationResult EditingCore::commitnewborehole()
{
    const Announcement announced(*this);
    return entry::commitnewborehole(m_ws);
}

RegistrationResult EditingCore::settlenumberonmove()
{
    const Announcement announced(*this);
    return services().commitnewborehole();
}

RegistrationResult EditingCore::settlenumberonclick()
{
    const Announcement announced(*this);
    const RegistrationResult registration = services().commitnewborehole();
    if (registration != RegistrationResult::Correcting)
        m_ws.state->pending.dropNumber();
    return registration;
}

RegistrationResult EditingCore::enternewborehole()
{
    const Announcement announced(*this);
    return entry::enternewborehole(m_ws);
}

LayerEditResult EditingCore::insertlayer()
{
    const Announcement announced(*this);
    const LayerEditResult result = entry::insertlayer(m_ws);
    m_ws.state->pending.dropLayerEdit();
    return result;
}

void EditingCore::insertsoillayer()
{
    const Announcement announced(*this);
    entry::insertsoillayer(m_ws);
}

void EditingCore::deletesoillayer()
{
    const Announcement announced(*this);
    entry::deletesoillayer(m_ws);
}

void EditingCore::insertdptreading()
{
    const Announcement announced(*this);
    entry::insertdptreading(m_ws);
}

void EditingCore::deletedptreading()
{
    const Announcement announced(*this);
    entry::deletedptreading(m_ws);
}

void EditingCore::cleardptcolumn()
{
    const Announcement announced(*this);
    entry::cleardptcolumn(m_ws);
}

void EditingCore::insertsection()
{
    const Announcement announced(*this);
    entry::insertsection(m_ws);
}

void EditingCore::pickboreholeintosection(const QString& number)
{
    const Announcement announced(*this);
    entry::pickboreholeintosection(m_ws, number);
}

bool EditingCore::clearsections()
{
    const Announcement announced(*this);
    RichTextBox& editor = m_ws.surface->editor();
    const QString file =
        loading::templatePath(m_ws.parts->templateFileName(PartModel::EditorTemplate::EmptySections));
    QString why;
    if (!editor.loadFile(file, &why)) {
        dialogs::message(QStringLiteral("无法读取文件：%1").arg(file));
        editor.setFocus();
        return false;
    }
    editor.setSelStart(editor.find(crlf, editor.find(crlf) + 2) + 2);
    m_ws.parts->setItemText(PartModel::sectionsIndex, PartModel::newSectionsCaption());
    editor.setFocus();
    return true;
}

MergeResult EditingCore::mergeprojects(const QString& project1, const QString& project2)
{
    return project::mergeprojects(project1, project2, m_ws.projectPath ? *m_ws.projectPath : QString());
}

int EditingCore::partcount() const
{
    return m_ws.parts->count();
}

QString EditingCore::partname(int index) const
{
    return m_ws.parts->itemText(index);
}

int EditingCore::appendborehole(const QString& number)
{
    const Announcement announced(*this);
    // The part selector and the borehole lists follow the part model by themselves.
    const int index = m_ws.parts->appendBorehole(number);
    m_ws.parts->setOpenPart(index);
    return index;
}

bool EditingCore::isdptproject() const
{
    return m_ws.parts->isDptProject();
}

bool EditingCore::savecachepage()
{
    QString why;
    const QString page = SectionCache::filePath(m_ws.state->savertfname);
    if (SectionCache::ensureFolder(&why) && m_ws.surface->editor().saveScratchFile(page, &why))
        return true;
    dialogs::message(QStringLiteral("无法保存文件：%1").arg(page));
    return false;
}

bool EditingCore::loadpart(int index)
{
    const Announcement announced(*this);
    PartModel& parts = *m_ws.parts;
    RichTextBox& editor = m_ws.surface->editor();
    const QString name = parts.itemText(index);
    QString error;
    bool loaded = false;
    if (index == PartModel::newBoreholeIndex) {
        const QString file = loading::templatePath(parts.templateFileName(PartModel::EditorTemplate::NewBorehole));
        loaded = editor.loadFile(file, &error);
        if (!loaded)
            error = QStringLiteral("无法读取文件：%1").arg(file);
    } else if (index >= PartModel::firstBoreholeIndex && index < parts.count()) {
        const int slot = parts.itemData(index);
        const QString page = SectionCache::filePath(name);
        if (slot == 0)
            loaded = loading::loadboreholeblock(m_ws, name, &error);
        else if (QFileInfo(page).isFile())
            loaded = editor.loadFile(page, &error);
        else // the page is gone: the committed text rebuilds the document
            loaded = loading::loadboreholeblock(m_ws, name, textfile::splitLines(parts.blockText(slot)), &error);
    } else {
        error = QStringLiteral("无法打开“%1”！").arg(name);
    }
    if (!loaded) {
        dialogs::message(error);
        return false;
    }
    parts.setOpenPart(index);
    // What was pending belonged to the document replaced: a layer edit of it, or an entry the user gave up.
    m_ws.state->pending.dropLayerEdit();
    m_ws.state->pending.dropDiscarded();
    return true;
}

} // namespace project
