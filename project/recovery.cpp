#include "project/recovery.h"

#include "core/appstate.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/runfiles.h"
#include "platform/textfile.h"
#include "project/companionfiles.h"
#include "project/partmodel.h"
#include "project/saving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <utility>

#include <sys/stat.h>

namespace project::recovery {

namespace {

// The copies' names: "<工程>—恢复副本.txt", of a project never saved "新工程（未命名）—恢复副本.txt".
const QString copySuffix = QStringLiteral("—恢复副本");
const QString unnamedStem = QStringLiteral("新工程（未命名）");

// The copy the open project has in this run, and what its editor showed while it equalled its file.
struct Session {
    std::optional<QString> copy;
    QString lastText;    // what the copy written last holds: the project's text
    QString lastTrailer; // and the open part, without when and why
    int unchangedPart = -1;
    QString unchangedText;
    QString newerfile; // of a project recovered from a copy older than its file, for the question at the save
};

Session& session()
{
    static Session kept;
    return kept;
}

// Writes of copies, in the turns they were prepared in: a write or removal of a later turn makes an earlier one
// write nothing, whichever thread gets there first.
std::mutex& writing()
{
    static std::mutex lock;
    return lock;
}
quint64 preparedTurns = 0; // the program's thread only
quint64 settledTurn = 0;   // under writing()
std::atomic<bool> firstwritefailed = false;

// A copy that could not be kept is said once in the window, until one is kept again.
struct Failure {
    std::mutex lock;
    QString unsaid;
    bool said = false;
};
Failure& failure()
{
    static Failure kept;
    return kept;
}

QThreadPool& writer()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

const QString& ownrun()
{
    static const QString run = runfiles::processIdentity(QCoreApplication::applicationPid());
    return run;
}

// Whether the program that kept a copy still runs. Its process number alone says nothing after a reboot, the copy's
// main occasion, nor once a kernel thread or another user's program took it: the copy names the run of its writer,
// and only that run counts. A copy kept before copies named it counts as kept by a running program only when that
// number runs this very program; one that cannot be told is offered, since a copy never offered is a copy lost.
bool stillkeeping(const Kept& kept)
{
    if (!kept.run.isEmpty())
        return kept.run != ownrun() && runfiles::processIdentity(kept.writer) == kept.run;
    if (kept.writer == QCoreApplication::applicationPid() || !runfiles::processRunning(kept.writer))
        return false;
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(kept.writer)).symLinkTarget();
    return !program.isEmpty() && program == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

bool plainfile(const QString& path)
{
    struct stat entry;
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

// The copy's numbered name: the first name, then "…—恢复副本（2）.txt" and on.
QString numbered(const QString& first, int n)
{
    if (n <= 1)
        return first;
    QString name = first;
    name.insert(name.size() - 4, QStringLiteral("（%1）").arg(n));
    return name;
}

// A line of the list names a copy; a save of the copy's project that was under way when the program ended follows
// it after a tab, by when it began, so that a file changed by that save is not taken for another program's work.
const QString savingMark = QStringLiteral("\t保存工程于");

// The list's lines; a line written before copies had names of their own names a project.
QStringList listlines()
{
    QStringList lines;
    QStringList copies;
    for (const QString& line : textfile::readLines(listpath()).value_or(QStringList())) {
        const QString named = line.section(u'\t', 0, 0);
        if (named.isEmpty())
            continue;
        const QString copy = named == unnamedStem ? copypath(QString())
                             : QFileInfo(named).completeBaseName().contains(copySuffix) ? named
                                                                                        : copypath(named);
        if (copies.contains(copy))
            continue;
        copies.append(copy);
        lines.append(copy + line.mid(named.size()));
    }
    return lines;
}

QStringList listed()
{
    QStringList copies = listlines();
    for (QString& line : copies)
        line = line.section(u'\t', 0, 0);
    return copies;
}

// When a save of the project of `copy` began that the program's end cut short, after its file was written perhaps.
std::optional<QDateTime> savebegun(const QString& copy)
{
    for (const QString& line : listlines())
        if (line.startsWith(copy + savingMark)) {
            const QDateTime begun = QDateTime::fromString(line.mid(copy.size() + savingMark.size()), Qt::ISODateWithMs);
            if (begun.isValid())
                return begun;
        }
    return std::nullopt;
}

void writelist(const QStringList& lines)
{
    if (lines.isEmpty())
        QFile::remove(listpath());
    else
        textfile::writeLines(listpath(), lines);
}

// The list with `copy` on it, marked as `mark` says (an empty mark: none).
void list(const QString& copy, const QString& mark = QString())
{
    QStringList lines = listlines();
    const qsizetype at = listed().indexOf(copy);
    if (at >= 0 && lines[at] == copy + mark)
        return;
    if (at >= 0)
        lines[at] = copy + mark;
    else
        lines.append(copy + mark);
    writelist(lines);
}

// The copies' first name in the data root of the project at `projectPath`, for a folder that cannot take them.
QString rootcopypath(const QString& projectPath)
{
    return QFileInfo(copypath(QString())).absolutePath() + u'/' + QFileInfo(copypath(projectPath)).fileName();
}

// The copy's number in its name: 1 for the first name.
int copynumber(const QString& copy)
{
    static const QRegularExpression number(QStringLiteral("（([0-9]+)）\\.txt$"));
    const QRegularExpressionMatch match = number.match(copy);
    return match.hasMatch() ? match.captured(1).toInt() : 1;
}

// A name of a copy held by a link, a FIFO or anything but a plain file is not a copy: it is said once, and neither
// opened nor touched.
void refuseonce(const QString& copy)
{
    static QStringList said;
    if (said.contains(copy))
        return;
    said.append(copy);
    dialogs::message(QStringLiteral("“%1”不是一个普通文件（可能是链接或管道），不能作为恢复副本打开，也不会改动它。")
                         .arg(QFileInfo(copy).absoluteFilePath()),
                     dialogs::Buttons::Ok, QStringLiteral("恢复未保存的工程"), dialogs::Icon::Warning);
}

// The copies named after `first` in its folder, in the order of their numbers ("（2）" before "（10）"); of those
// that are no plain file each is said once. What a write of one of them cut short by a kill left goes.
QStringList copiesnamed(const QString& first)
{
    const QFileInfo info(first);
    const QString stem = info.completeBaseName();
    const QRegularExpression name(QStringLiteral("^%1(（[0-9]+）)?\\.txt$").arg(QRegularExpression::escape(stem)));
    QStringList copies;
    QDir folder = info.absoluteDir();
    int highest = 1;
    for (const QString& entry : folder.entryList({stem + QStringLiteral("*.txt")}, QDir::AllEntries | QDir::System)) {
        if (!name.match(entry).hasMatch())
            continue;
        const QString path = folder.absoluteFilePath(entry);
        highest = std::max(highest, copynumber(path));
        if (plainfile(path))
            copies.append(path);
        else
            refuseonce(path);
    }
    // A killed write of a new copy takes a number after the highest there is, or one given up since.
    QStringList names;
    for (int n = 1; n <= highest + 1; ++n)
        names.append(numbered(first, n));
    textfile::removeleftovers(names, runfiles::processRunning);
    std::stable_sort(copies.begin(), copies.end(),
                     [](const QString& a, const QString& b) { return copynumber(a) < copynumber(b); });
    return copies;
}

// Whether the parts committed so far equal the project's file as it was opened or last saved.
bool committedasbasis(PartModel& parts)
{
    const ProjectDocument* basis = parts.basisDocument();
    if (!basis || parts.basisPath().isEmpty())
        return false;
    QStringList numbers;
    for (int i = PartModel::firstBoreholeIndex; i < parts.count(); ++i)
        numbers.append(parts.itemText(i));
    if (numbers != basis->boreholeNumbers())
        return false;
    for (int i = 0; i < parts.count(); ++i) {
        if (i == PartModel::newBoreholeIndex || parts.itemData(i) == 0)
            continue;
        const ProjectDocument::Block* block = i == PartModel::overviewIndex   ? basis->overview()
                                              : i == PartModel::sectionsIndex ? basis->sections()
                                                                              : basis->findRecord(parts.itemText(i));
        QString committed = parts.committedText(i).value_or(QString());
        if (!committed.isEmpty() && !committed.endsWith(crlf))
            committed += crlf;
        if (!block || block->text() != committed)
            return false;
    }
    return true;
}

// A free name for a new copy of the project at `projectPath`: none taken by any entry, plain file or not. A folder
// the user may read but not write (a colleague's, a read-only share) keeps no copy: the data root does, as for a
// project never saved.
QString freename(const QString& projectPath)
{
    QString first = copypath(projectPath);
    if (!projectPath.isEmpty() && !textfile::foldertakesfiles(QFileInfo(first).absolutePath()))
        first = rootcopypath(projectPath);
    for (int n = 1;; ++n) {
        const QString candidate = numbered(first, n);
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// What the parts of two projects differ in: the overview, the sections, the boreholes added, changed or removed.
QStringList differences(const ProjectDocument& copy, const ProjectDocument* file)
{
    auto textOf = [](const ProjectDocument::Block* block) { return block ? block->text() : QString(); };
    QStringList parts;
    if (!file || textOf(copy.overview()) != textOf(file->overview()))
        parts.append(PartModel::overviewPartName());
    if (!file || textOf(copy.sections()) != textOf(file->sections()))
        parts.append(PartModel::sectionsPartName());
    const QStringList copyNumbers = copy.boreholeNumbers();
    for (const QString& number : copyNumbers) {
        const ProjectDocument::Block* before = file ? file->findRecord(number) : nullptr;
        if (!before)
            parts.append(number + QStringLiteral("（新增）"));
        else if (textOf(copy.findRecord(number)) != before->text())
            parts.append(number);
    }
    if (file)
        for (const QString& number : file->boreholeNumbers())
            if (!copyNumbers.contains(number))
                parts.append(number + QStringLiteral("（删除）"));
    return parts;
}

// What made the copy be kept, as it happened to the run that kept it: not necessarily the last run, which may
// have ended as it should with the copy left for later.
QString happened(Occasion occasion)
{
    switch (occasion) {
    case Occasion::Signal:
        return QStringLiteral("MIRT被系统结束（注销、关机或关闭终端）时，结束前保存了未保存的修改。");
    case Occasion::Session:
        return QStringLiteral("桌面会话结束（或要求程序保存数据）时，MIRT不能询问是否保存，保存了未保存的修改。");
    case Occasion::Periodic:
        return QStringLiteral("MIRT运行中自动保存的未保存修改；此后MIRT没有正常退出（程序出错或被强行终止）。");
    }
    return {};
}

QString shown(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy年M月d日 HH:mm:ss"));
}

// Which is newer, the copy or the file of its project, said first when it is the file: a copy older than its file
// recovered and saved would give up what the file holds. A file changed by a save of this project that the
// program's end cut short is said to be MIRT's own; the time a file system keeps may be two seconds coarse.
struct Newer {
    QString first; // said before anything else
    QString last;  // said after what the copy holds
    QString atsave; // said by the question before a save writes over a file newer than the copy
};
Newer whichisnewer(const QString& copyPath, const Kept& kept)
{
    Newer newer;
    if (kept.project.isEmpty())
        return newer;
    if (ProjectDocument::unchangedSince(kept.project, kept.stamp)) {
        newer.last = QStringLiteral("\n\n恢复副本比工程文件新：工程文件在打开或上次保存后没有改变。");
        return newer;
    }
    const QFileInfo file(kept.project);
    if (!file.exists()) {
        newer.last = QStringLiteral("\n\n注意：工程文件在打开或上次保存后已被删除；恢复后保存工程时将先询问。");
        return newer;
    }
    const QDateTime modified = file.lastModified();
    const std::optional<QDateTime> saved = savebegun(copyPath);
    if (saved && modified >= saved->addSecs(-2)) {
        newer.atsave = QStringLiteral("工程文件比恢复的内容新：MIRT于%1保存过它，覆盖将丢失那次保存的内容：")
                           .arg(shown(modified));
        newer.first = QStringLiteral("注意：工程文件比这个恢复副本新：MIRT于%1保存了该工程，恢复副本是保存前的内容"
                                     "（保存后程序没能删除它）。恢复将回到保存前的内容，恢复后保存工程时将先询问是否覆盖。\n\n")
                          .arg(shown(modified));
    } else if (modified > kept.time) {
        newer.atsave = QStringLiteral("工程文件在打开或上次保存后已被其他程序修改，比恢复的内容新，覆盖将丢失它较新的内容：");
        newer.first = QStringLiteral("注意：工程文件比这个恢复副本新：它在恢复副本保存后（%1）已被其他程序修改。"
                                     "恢复后保存工程时将先询问是否覆盖。\n\n")
                          .arg(shown(modified));
    } else {
        newer.last = QStringLiteral("\n\n注意：工程文件在打开或上次保存后已被其他程序修改，恢复副本比它新；"
                                    "恢复后保存工程时将先询问是否覆盖。");
    }
    return newer;
}

void sayfailure()
{
    QString failed;
    {
        const std::lock_guard<std::mutex> noted(failure().lock);
        if (failure().unsaid.isEmpty())
            return;
        failed = std::exchange(failure().unsaid, QString());
        failure().said = true;
    }
    dialogs::message(QStringLiteral("未保存的修改无法保存到恢复副本：\n%1\n\n"
                                    "程序意外结束时这些修改将丢失，请尽快保存工程（可另存到能写入的文件夹）。")
                         .arg(failed),
                     dialogs::Buttons::Ok, QStringLiteral("恢复副本"), dialogs::Icon::Warning);
}

Choice askaboutdamaged(const QString& copyPath, const QString& error)
{
    const dialogs::Answer answer = dialogs::message(
        QStringLiteral("恢复副本不完整或已损坏，不能恢复：\n%1\n%2\n\n"
                       "是：暂不处理，保留该恢复副本；\n否：删除该恢复副本。")
            .arg(QFileInfo(copyPath).absoluteFilePath(), error),
        dialogs::Buttons::YesNo, QStringLiteral("恢复未保存的工程"), dialogs::Icon::Warning);
    return answer == dialogs::Answer::No ? Choice::Discard : Choice::Later;
}

} // namespace

QString copypath(const QString& projectPath)
{
    if (projectPath.isEmpty())
        return installroot::path(u"c:\\MIRT\\新工程（未命名）—恢复副本.txt");
    return companionpath(projectPath, copySuffix + QStringLiteral(".txt"));
}

QStringList copiesof(const QString& projectPath)
{
    QStringList copies;
    for (const QString& path : copiesnamed(copypath(projectPath))) {
        // Another program on this project is still at work on its own copy.
        const std::optional<Kept> kept = readcopy(path);
        if (path != session().copy && !(kept && stillkeeping(*kept)))
            copies.append(path);
    }
    // Those kept in the data root for a folder that could not take them, of this very project.
    const QString inroot = rootcopypath(projectPath);
    if (!projectPath.isEmpty() && QFileInfo(inroot).absolutePath() != QFileInfo(copypath(projectPath)).absolutePath())
        for (const QString& path : copiesnamed(inroot)) {
            const std::optional<Kept> kept = readcopy(path);
            if (path != session().copy && kept && kept->project == projectPath && !stillkeeping(*kept))
                copies.append(path);
        }
    return copies;
}

QString listpath()
{
    return installroot::path(u"c:\\MIRT\\恢复副本.txt");
}

std::optional<Kept> readcopy(const QString& copyPath, QString* error)
{
    if (!plainfile(copyPath)) {
        if (error)
            *error = QStringLiteral("恢复副本不是一个普通文件。");
        return std::nullopt;
    }
    // A copy is written in the code page whole: a byte that is no text of it (a NUL) is damage, not typing.
    const std::optional<QString> text = textfile::readChecked(copyPath, error);
    if (!text)
        return std::nullopt;
    std::optional<Kept> kept = parsecopy(*text, error);
    // A copy belongs to the project it lies beside: in a folder moved or copied since, that is the file there, not
    // the one it was kept for. Only in the data root, where a copy lies for want of a better place, the project is
    // the one it names.
    if (kept && !kept->project.isEmpty()) {
        const QString folder = QFileInfo(copyPath).absolutePath();
        if (folder != QFileInfo(copypath(QString())).absolutePath())
            kept->project = folder + u'/' + QFileInfo(kept->project).fileName();
    }
    return kept;
}

std::optional<Prepared> prepare(Workspace& ws, Occasion occasion)
{
    AppState& st = *ws.state;
    Session& now = session();
    if (!st.richtextbox1change) {
        noteunchanged(ws);
        return std::nullopt;
    }
    RichTextBox& editor = ws.surface->editor();
    const QString shown = editor.text();
    // Typed and taken back: nothing differs from the file, and a copy kept before has nothing left to keep.
    if (st.combo1listindex == now.unchangedPart && shown == now.unchangedText && committedasbasis(*ws.parts)) {
        settle();
        return std::nullopt;
    }
    const std::optional<QString> text = composeunsaved(ws);
    if (!text)
        return std::nullopt;
    const QString project = ws.projectPath ? *ws.projectPath : QString();

    Kept kept;
    kept.project = project;
    kept.occasion = occasion;
    kept.time = QDateTime::currentDateTime();
    kept.writer = QCoreApplication::applicationPid();
    kept.run = ownrun();
    PartModel& parts = *ws.parts;
    kept.stamp = !project.isEmpty() && parts.basisPath() == project ? parts.basisStamp()
                                                                    : ProjectDocument::stampNow(project);
    kept.open.index = st.combo1listindex;
    kept.open.name = parts.itemText(st.combo1listindex);
    kept.open.caret = editor.selStart();
    kept.open.pending = st.pending;
    kept.open.rtf = editor.textRtf();

    // What the copy holds, without when and why: a copy that would hold what the last one does is not written
    // again, and keeps saying what made it be kept.
    Kept timeless = kept;
    timeless.time = QDateTime();
    timeless.occasion = Occasion::Periodic;
    QString timelessTrailer = copytrailer(timeless, QString());
    // A first write that failed (its free name taken by another program meanwhile, a place that would not take it)
    // starts over at the best place there is now, and this run's changes go there now, not at their next change.
    if (firstwritefailed.exchange(false))
        now.copy.reset();
    if (now.copy && occasion == Occasion::Periodic && *text == now.lastText && timelessTrailer == now.lastTrailer
        && QFileInfo::exists(*now.copy))
        return std::nullopt;
    Prepared prepared;
    prepared.replace = now.copy.has_value();
    if (!now.copy)
        now.copy = freename(project);
    prepared.path = *now.copy;
    prepared.project = *text;
    prepared.trailer = copytrailer(kept, shown);
    prepared.bareTrailer = copytrailer(kept, QString());
    prepared.turn = ++preparedTurns;
    now.lastText = *text;
    now.lastTrailer = std::move(timelessTrailer);
    list(prepared.path);
    return prepared;
}

bool write(const Prepared& prepared, QString* error)
{
    // Encoded here, off the window's thread: megabytes of a large project.
    std::optional<QByteArray> project = textfile::encode(prepared.project, error);
    if (!project)
        return false;
    std::optional<QByteArray> trailing = textfile::encode(prepared.trailer);
    // A character the code page lacks in the typing stays in the part kept as typed; the lines for a person go.
    if (!trailing)
        trailing = textfile::encode(prepared.bareTrailer, error);
    if (!trailing)
        return false;
    const QByteArray bytes = textfile::protectedStart(*project + *trailing);

    const std::lock_guard<std::mutex> held(writing());
    if (prepared.turn <= settledTurn)
        return true;
    settledTurn = prepared.turn;
    QString failed;
    if (textfile::writeOwnBytes(prepared.path, bytes, prepared.replace, &failed)) {
        const std::lock_guard<std::mutex> noted(failure().lock);
        failure().unsaid.clear();
        failure().said = false;
        return true;
    }
    if (error)
        *error = failed;
    if (!prepared.replace)
        firstwritefailed = true;
    // A name another program took meanwhile is no failure: the next copy gets one of its own.
    if (prepared.replace || !QFileInfo::exists(prepared.path)) {
        const std::lock_guard<std::mutex> noted(failure().lock);
        if (!failure().said)
            failure().unsaid = failed;
    }
    return false;
}

bool keep(Workspace& ws, Occasion occasion, QString* error)
{
    const std::optional<Prepared> prepared = prepare(ws, occasion);
    if (!prepared)
        return true;
    if (write(*prepared, error))
        return true;
    // Another program took the free name meanwhile: the next one is this run's.
    if (!prepared->replace) {
        session().lastText.clear();
        session().lastTrailer.clear();
        if (const std::optional<Prepared> again = prepare(ws, occasion))
            return write(*again, error);
    }
    return false;
}

void keepinbackground(Workspace& ws)
{
    sayfailure();
    std::optional<Prepared> prepared = prepare(ws, Occasion::Periodic);
    if (!prepared)
        return;
    writer().start([prepared = std::move(*prepared)] {
        QString error;
        if (!write(prepared, &error))
            qWarning().noquote() << "the recovery copy could not be kept:" << error;
    });
}

void waitforbackground()
{
    writer().waitForDone();
}

QStringList offered()
{
    QStringList copies;
    const QStringList listedNow = listed();
    // What a write of a listed copy cut short by a kill left beside it goes.
    textfile::removeleftovers(listedNow, runfiles::processRunning);
    for (const QString& copy : listedNow) {
        if (copy == session().copy)
            continue;
        if (!plainfile(copy)) {
            // Said once, and off the list: a name that is no copy is not offered again.
            if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink()) {
                refuseonce(copy);
                remove(copy);
            }
            continue;
        }
        const std::optional<Kept> kept = readcopy(copy);
        if (kept && stillkeeping(*kept))
            continue;
        copies.append(copy);
    }
    return copies;
}

Choice ask(const QString& copyPath)
{
    QString error;
    const std::optional<Kept> kept = readcopy(copyPath, &error);
    if (!kept)
        return askaboutdamaged(copyPath, error);
    const QString name = kept->project.isEmpty() ? unnamedStem : kept->project;
    const Newer newer = whichisnewer(copyPath, *kept);
    QString text = newer.first + happened(kept->occasion) + u'\n'
                   + QStringLiteral("工程“%1”的恢复副本“%2”，保存于%3。")
                         .arg(name, QFileInfo(copyPath).absoluteFilePath(), shown(kept->time));
    const std::optional<ProjectDocument> copy = ProjectDocument::readAnew(copyPath);
    std::optional<ProjectDocument> file;
    if (!kept->project.isEmpty())
        file = ProjectDocument::read(kept->project);
    // A project without a file has nothing to differ from.
    if (copy && file) {
        QStringList differing = differences(*copy, file ? &*file : nullptr);
        const qsizetype all = differing.size();
        if (all > 12) {
            differing = differing.mid(0, 12);
            differing.append(QStringLiteral("等共%1个部分").arg(all));
        }
        if (!differing.isEmpty())
            text += QStringLiteral("\n与工程文件不同的部分：") + differing.join(QStringLiteral("、"));
    }
    if (kept->open.index >= 0)
        text += QStringLiteral("\n正在输入的部分（恢复后按输入的样子显示，离开或保存时再检查）：") + kept->open.name;
    text += newer.last;
    text += QStringLiteral("\n\n是否恢复这些修改？\n"
                           "是：打开恢复的工程（保存后才写入工程文件）；\n"
                           "否：放弃这些修改，删除恢复副本；\n"
                           "取消：暂不处理，恢复副本保留。");
    const dialogs::Answer answer = dialogs::message(text, dialogs::Buttons::YesNoCancel,
                                                    QStringLiteral("恢复未保存的工程"), dialogs::Icon::Question);
    switch (answer) {
    case dialogs::Answer::Yes: return Choice::Recover;
    case dialogs::Answer::No: return Choice::Discard;
    default: return Choice::Later;
    }
}

void remove(const QString& copyPath)
{
    // Only a copy goes: a name held by a link or a folder is left alone, whatever it leads to.
    if (plainfile(copyPath))
        QFile::remove(copyPath);
    QStringList copies = listed();
    if (copies.removeAll(copyPath) > 0)
        writelist(copies);
}

void noteunchanged(Workspace& ws)
{
    if (!ws.surface || !ws.state)
        return;
    session().unchangedPart = ws.state->combo1listindex;
    session().unchangedText = ws.surface->editor().text();
}

void adopt(const QString& copyPath)
{
    const std::optional<Kept> kept = readcopy(copyPath);
    QString newerfile = kept ? whichisnewer(copyPath, *kept).atsave : QString();
    settle();
    session().copy = copyPath;
    session().newerfile = std::move(newerfile);
    // The recovered project differs from its file, whatever the editor showed before: only its save says otherwise.
    session().unchangedPart = -1;
    session().unchangedText.clear();
}

std::optional<QString> sessioncopy()
{
    return session().copy;
}

QString newerfile()
{
    return session().newerfile;
}

void savebegins()
{
    if (const std::optional<QString>& copy = session().copy; copy && plainfile(*copy))
        list(*copy, savingMark + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
}

void savefailed()
{
    if (const std::optional<QString>& copy = session().copy; copy && plainfile(*copy))
        list(*copy);
}

void settle()
{
    Session& now = session();
    now.lastText.clear();
    now.newerfile.clear();
    now.lastTrailer.clear();
    const std::optional<QString> copy = std::exchange(now.copy, std::nullopt);
    const std::lock_guard<std::mutex> held(writing());
    // A write prepared before this must not bring the copy back.
    settledTurn = ++preparedTurns;
    if (copy)
        remove(*copy);
}

void forget()
{
    waitforbackground();
    session() = Session();
}

} // namespace project::recovery
