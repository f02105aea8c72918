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

QThreadPool& writer()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

// Whether the program that kept a copy still runs: a process of that number running this program.
bool stillkeeping(qint64 writer)
{
    if (writer == QCoreApplication::applicationPid() || !runfiles::processRunning(writer))
        return false;
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(writer)).symLinkTarget();
    return program.isEmpty() || program == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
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

// The list's lines as copies; a line written before copies had names of their own names a project.
QStringList listed()
{
    QStringList copies;
    for (const QString& line : textfile::readLines(listpath()).value_or(QStringList())) {
        if (line.isEmpty())
            continue;
        const QString copy = line == unnamedStem ? copypath(QString())
                             : QFileInfo(line).completeBaseName().contains(copySuffix) ? line
                                                                                       : copypath(line);
        if (!copies.contains(copy))
            copies.append(copy);
    }
    return copies;
}

void writelist(const QStringList& copies)
{
    if (copies.isEmpty())
        QFile::remove(listpath());
    else
        textfile::writeLines(listpath(), copies);
}

void list(const QString& copy)
{
    QStringList copies = listed();
    if (copies.contains(copy))
        return;
    copies.append(copy);
    writelist(copies);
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

// A free name for a new copy of the project at `projectPath`: none taken by any entry, plain file or not.
QString freename(const QString& projectPath)
{
    const QString first = copypath(projectPath);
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

QString happened(Occasion occasion)
{
    switch (occasion) {
    case Occasion::Signal:
        return QStringLiteral("MIRT上次被系统结束（注销、关机或关闭终端），结束前保存了未保存的修改。");
    case Occasion::Session:
        return QStringLiteral("桌面会话结束（或要求程序保存数据）时，MIRT不能询问是否保存，保存了未保存的修改。");
    case Occasion::Periodic:
        return QStringLiteral("MIRT上次没有正常退出（程序出错或被强行终止），这是它在运行中自动保存的未保存修改。");
    }
    return {};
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
    const QFileInfo first(copypath(projectPath));
    const QString stem = first.completeBaseName();
    const QRegularExpression name(QStringLiteral("^%1(（[0-9]+）)?\\.txt$").arg(QRegularExpression::escape(stem)));
    QStringList copies;
    QDir folder = first.absoluteDir();
    for (const QString& entry : folder.entryList({stem + QStringLiteral("*.txt")}, QDir::Files | QDir::System,
                                                 QDir::Name)) {
        const QString path = folder.absoluteFilePath(entry);
        if (!name.match(entry).hasMatch() || !plainfile(path) || path == session().copy)
            continue;
        // Another program on this project is still at work on its own copy.
        const std::optional<Kept> kept = readcopy(path);
        if (kept && stillkeeping(kept->writer))
            continue;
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
    return parsecopy(*text, error);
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
    if (now.copy && occasion == Occasion::Periodic && *text == now.lastText && timelessTrailer == now.lastTrailer
        && QFileInfo::exists(*now.copy))
        return std::nullopt;

    // A first write that found its free name taken by another program meanwhile leaves it to that one.
    if (firstwritefailed.exchange(false))
        now.copy.reset();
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
    if (textfile::writeOwnBytes(prepared.path, bytes, prepared.replace, error))
        return true;
    if (!prepared.replace)
        firstwritefailed = true;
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
    for (const QString& copy : listed()) {
        if (!plainfile(copy) || copy == session().copy)
            continue;
        const std::optional<Kept> kept = readcopy(copy);
        if (kept && stillkeeping(kept->writer))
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
    QString text = happened(kept->occasion) + u'\n'
                   + QStringLiteral("工程“%1”的恢复副本“%2”，保存于%3。")
                         .arg(name, QFileInfo(copyPath).absoluteFilePath(),
                              kept->time.toLocalTime().toString(QStringLiteral("yyyy年M月d日 HH:mm:ss")));
    const std::optional<ProjectDocument> copy = ProjectDocument::readAnew(copyPath);
    std::optional<ProjectDocument> file;
    if (!kept->project.isEmpty())
        file = ProjectDocument::read(kept->project);
    if (copy) {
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
    if (!kept->project.isEmpty() && !ProjectDocument::unchangedSince(kept->project, kept->stamp))
        text += QFileInfo::exists(kept->project)
                    ? QStringLiteral("\n\n注意：工程文件在打开或上次保存后已被其他程序修改；恢复后保存工程时将先询问是否覆盖。")
                    : QStringLiteral("\n\n注意：工程文件在打开或上次保存后已被其他程序删除。");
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
    settle();
    session().copy = copyPath;
    // The recovered project differs from its file, whatever the editor showed before: only its save says otherwise.
    session().unchangedPart = -1;
    session().unchangedText.clear();
}

std::optional<QString> sessioncopy()
{
    return session().copy;
}

void settle()
{
    Session& now = session();
    now.lastText.clear();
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
