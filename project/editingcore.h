#pragma once
// The editing core: the project being edited and the operations that edit it, without a window. Each works on the
// core's workspace (the state with its pending entry and change flag, the part model, the borehole index kept in
// the state, the series memory and the editor) and says what became of it in a typed result; whatever was to be said to the user
// has been said by then. The main window runs its menus and selectors through these operations and shows their
// outcome in its widgets; a test runs them on a core of its own with a recording surface.
//
// The operations keep the names of the procedures they are, so each can be found by that name.

#include "core/editingservices.h"
#include "core/editresults.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "entry/entryrepetition.h"
#include "project/merging.h"
#include "project/partmodel.h"
#include "project/projectsource.h"
#include "project/recoveredpart.h"
#include "project/recovery.h"
#include "project/saving.h"

#include <QObject>
#include <QString>

#include <memory>

namespace entry {
struct PhrasePanelState;
}

struct EditingCoreTestAccess;

namespace project {

// The project an editing core owns: the state with the change flag, the open part, the borehole index and the
// pending entry; the part model; the series memory; and the project file's path, empty for a project never saved.
struct EditedProject {
    AppState state;
    PartModel parts{state};
    DptSeriesMemory dpt;
    QString path;
};

// The core announces what a window shows of it: the open part (the part selectors, the commands that apply to it),
// whether the project changed since it was opened or saved, the entry still pending, and the window's caption. Each
// is announced once the operation that changed it has ended, an operation run inside another with the outer one.
class EditingCore : public QObject, public EditingServices {
    Q_OBJECT
public:
    // A core owning a new, empty project. Its workspace reaches that project and the core as the editing services;
    // whoever shows the editor adds the surface, the settings and the correction tables.
    EditingCore();
    EditingCore(const EditingCore&) = delete;
    EditingCore& operator=(const EditingCore&) = delete;

    // What a window reads of the project. It changes the project only through the operations below.
    const AppState& state() const { return m_project->state; }
    const PartModel& parts() const { return m_project->parts; }
    const QString& projectFile() const { return m_project->path; }

    // What the report, the tables and the bearing assignment are handed: the project's file and name to read, the
    // window's settings, and File > 保存工程 as this core runs it, announced like its other operations.
    ProjectSource projectsource();

    // The window that shows the editor lends the core its surface, its settings, the correction tables and its
    // recent-project list; then it shows the empty project, the overview open and nothing changed, the series
    // memory at its start (a 10 cm penetration, the last start depth 10 m).
    void attachwindow(EditorSurface& surface, settings::SettingsRecord& settings,
                      tables::RodCorrectionTables& correctionTables, QStringList& recentfiles);
    void startempty();
    // The project as it stands is no change to save: the overview template the window first shows, or a project
    // the user gave up on leaving (a recovery copy it was recovered from goes with its changes).
    void discardchanges();

    // What the program keeps when it ends without its user (project/recovery.h): the changed project in its
    // recovery copy, nothing asked. False, with `error`, when a changed project could not be kept.
    bool keeprecoverycopy(recovery::Occasion occasion, QString* error = nullptr);
    // The same while the program goes on, its write on a worker thread: against a crash or a kill.
    void keeprecoverycopyinbackground();
    // The project a recovery copy holds, opened as the copy holds it, changed: the part that was open shown as it
    // was typed, uncommitted, with its pending entry (a new borehole registered after its last commit registered
    // again). The copy goes with the project's save only when that part came back; otherwise it stays, and the
    // user is told which part did not and why.
    OpenResult openrecovered(const QString& copyPath);

    // The part in the editor and its kind; whether the project changed since it was opened or saved; the entry
    // not settled yet.
    int openPart() const;
    PartKind openPartKind() const;
    bool modified() const;
    const PendingEntry& pending() const;
    // The window's caption: the project file's path behind the program's name once the project was opened or saved
    // ("MIRT Ramblet—" after an open, "MIRT Ramblet——" after a save), "MIRT Ramblet—新工程（未命名）" at the start.
    const QString& caption() const;

    // The field the user works in, which the window's field selector shows: a category of core/fieldlabels.h, or
    // the overview's or the sections' name while that part is open.
    const QString& currentField() const;
    // The field becomes `field` as the program moves the user there (showfield): a new field has its bookkeeping
    // run and the window shows it.
    void showfield(const QString& field);
    // The user picked `field` in the field selector, which shows it already: it is the current field, and the field
    // jump that follows moves the caret into it, so nothing else runs for it here.
    void choosefield(const QString& field);
    // The editor's caret moved by a key or a click (updatefieldcontext): the field becomes the one at the caret.
    void updatefieldcontext();

    // Enter in a list field of the open borehole or sections (entry/entryrepetition.h): the list's closing entry
    // grows, or the caret moves on; a new continuous penetration series makes its head the field.
    void repeatentryline(entry::RepeatedLine line);
    // The phrase panel's follow-up to a soil name picked into the lithology description (finishsoilpick): the caret
    // back after the name, the field the lithology again, and the panel on the soil's own descriptions.
    void finishsoilpick(entry::PhrasePanelState& panel);

    // File > 打开工程 for a chosen file (openproject): the overview open in the editor when `Opened`.
    // The copies in `answered` were offered just now, and are not asked about again.
    OpenResult openproject(const QString& path, const QStringList& answered = {});

    // File > 新建工程 (`kind` empty) and 新建动探工程 (`kind` "动探工程") once the window has settled the open
    // project's changes (newproject): the new project's overview open in the editor, unnamed, nothing pending and
    // nothing changed. `NotOpened` when a template cannot be read: reported, the open project stays as it was. The
    // caption of an unnamed project has ASCII parentheses for a new project and full-width ones for a new
    // continuous penetration project, or whatever the kind for `FullWidth` (the main toolbar's new project).
    enum class UnnamedCaption { OfKind, FullWidth };
    OpenResult newproject(const QString& kind, UnnamedCaption caption = UnnamedCaption::OfKind);

    // The part switch the part selector asks for (Combo1_Click): the open part is committed (unless
    // `commitOpenPart` is false, for a part about to go, or the user gave its entry up) and cached, and part `k`
    // is brought into the editor from its cache page, a template or the project file. A pending borehole copy is
    // settled first. Whatever the result, the part selector and the borehole list show the part open afterwards.
    SwitchResult switchpart(int k, bool commitOpenPart = true);

    // 修改 > 钻孔列表中删除钻孔 once the user has confirmed it (muneditdel): borehole `index`, the open one, leaves the
    // part list. The editor first switches to the next borehole (the first when it was the last, the new-borehole
    // entry when it was the only one) without committing it; a copy of it waiting for its number is registered and
    // committed on the way. Any result but `Switched` leaves every borehole in place.
    SwitchResult deleteborehole(int index);

    // 输入选项 > 输入新孔 (F11) and its toolbar button: in the new-borehole part, what was typed there is committed (a
    // complete borehole registered) and the part opened afresh (newprojectpart); from any other part, the switch to
    // the new-borehole part. A refused commit keeps the entry open with its message shown.
    SwitchResult newboreholeentry();

    // 修改 > 钻孔列表位置上移 (`by` -1) and 钻孔列表位置下移 (`by` +1) for the open borehole `index`: it changes places
    // with its neighbour in the part list, the open part following it. Nothing else changes; false when there is no
    // neighbour there.
    bool moveborehole(int index, int by);

    // 输入选项 > 整孔复制 (F12) and its toolbar button: a copy waiting for its number is registered first (or told
    // its number is refused and left waiting); then the open borehole is committed and cached and a copy of it
    // starts, waiting for its number. A refused commit shows `sourceRefused` and gives the copy up. Only while a
    // borehole is open; `Unchanged` when nothing was started.
    CopyResult copywholeborehole(const QString& sourceRefused);

    // What the editor's change raises: the project has changed since it was opened or saved, and in the sections
    // or the new-borehole entry (the part the selector shows) something was typed that a commit must look at.
    void editorchanged();

    // The commit of the part in the editor (commitcurrentblock): the dispatcher of the project's committers.
    CommitResult commitcurrentblock() override;

    // File > 保存工程 and 工程另存为 (saveproject, saveprojectas).
    SaveResult saveproject();
    SaveResult saveprojectas();

    // Settling a pending new borehole's or copy's number (commitnewborehole), and Enter after a new borehole's
    // depths (enternewborehole): the borehole registered, or what became of it.
    RegistrationResult commitnewborehole() override;
    RegistrationResult enternewborehole();
    // A click in the editor while a number waits: the number settled as Enter settles it, and nothing of it left
    // pending unless the user goes on correcting a refused number.
    RegistrationResult settlenumberonclick();
    // A vertical caret key while a number waits: the number settled as Enter settles it.
    RegistrationResult settlenumberonmove();

    // Completing a pending layer insertion in the per-layer blocks (insertlayer): what the Enter key runs behind a
    // depth typed into the depth list. The insertion is settled either way: a refused one is not tried again.
    LayerEditResult insertlayer();

    // 修改 > 插入新岩土层, 删除岩土层 (insertsoillayer, deletesoillayer); 插入连续动探数据, 删除连续动探数据, 整列清除连续动探数据
    // (insertdptreading, deletedptreading, cleardptcolumn); 插入工程地质剖面 (insertsection) and the sections'
    // borehole picker (pickboreholeintosection): each acts on the document in the editor where the caret is.
    void insertsoillayer();
    void deletesoillayer();
    void insertdptreading();
    void deletedptreading();
    void cleardptcolumn();
    void insertsection();
    void pickboreholeintosection(const QString& number);
    // 修改 > 全部删除工程地质剖面 once the user has confirmed it (delallpmt): the sections open as the empty sections
    // document under the caption "新建工程地质剖面". False, reported, when its template cannot be read.
    bool clearsections();

    // The merge of two project files (mergeprojects), the open project's file being the workspace's: the merge
    // window runs it, and it refuses to write into the project open here.
    MergeResult mergeprojects(const QString& project1, const QString& project2);

    // The part list and section cache as borehole entry asks for them.
    int partcount() const override;
    QString partname(int index) const override;
    int appendborehole(const QString& number) override;
    bool isdptproject() const override;
    bool savecachepage() override;
    bool loadpart(int index) override;

signals:
    void openPartChanged(int index, PartKind kind);
    void modifiedChanged(bool modified);
    void pendingChanged();
    void captionChanged(const QString& caption);

private:
    // Tests fill the workspace with their own surface and scripted services (testsupport/editingcoreaccess.h).
    friend struct ::EditingCoreTestAccess;

    // The services the workspace's procedures call: these, or what a test put in front of them.
    EditingServices& services();

    // The part a recovery copy kept as open, shown at `place` as it was typed; false when it could not be.
    bool showkeptpart(const recovery::PartPlace& place, const recovery::OpenPart& open);

    // Held by each operation while it runs: the outermost one announces what changed when it ends.
    class Announcement {
    public:
        explicit Announcement(EditingCore& core);
        ~Announcement();
        Announcement(const Announcement&) = delete;
        Announcement& operator=(const Announcement&) = delete;

    private:
        EditingCore& m_core;
        int m_open = 0;
        QString m_name;
        bool m_modified = false;
        QString m_pending;
        QString m_caption;
    };
    int m_running = 0;

    std::unique_ptr<EditedProject> m_project;
    Workspace m_ws;
};

} // namespace project
