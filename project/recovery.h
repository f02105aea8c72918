#pragma once
// What the program keeps of a changed project when it ends without its user: at a signal (a logout, a shutdown, a
// closed terminal), at the end of a desktop session that lets it ask nothing, and, against a crash or a kill, in
// the background while the project has changes not saved. The project goes into a recovery copy, every part as the
// window shows it: the parts committed as the save would take them, and the part open in the editor as it was
// typed, also when its commit would refuse it, for the user to go on where he stopped. The copy is written whole
// or not at all beside the project ("<工程>—恢复副本.txt") or, for a project never saved or one whose folder cannot
// take it, in the data root; the project file itself is never written. A copy belongs to the project it lies
// beside: a folder moved or copied with its copy recovers onto the file there. A copy's name already taken by another copy (another project never
// saved, another program on the same project) is left to it, and the copy gets a numbered name of its own; a name
// held by anything but a plain file is never written through.
//
// The copy records when and why it was kept, which run of the program kept it (a copy a run still going keeps is
// left to it), and what the project file looked like as the project knew it. The next
// start, and the next open of that project, offer every copy there is, saying what happened, when, and which parts
// differ from the file: 是 opens the project as the copy holds it, changed and not yet saved (a save asks first when
// the file changed since), 否 removes the copy, 取消 leaves it for later. The copy this run keeps or was recovered
// from goes once the project is saved or its changes are given up; a project that equals its file keeps none.

#include "project/recoverycopy.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Workspace;

namespace project {

namespace recovery {

// The first name of the recovery copy of the project at `projectPath`; of a project never saved (`projectPath`
// empty), the one in the data root.
QString copypath(const QString& projectPath);
// The copies of the project at `projectPath` (empty: of projects never saved) that are there now, beside it or kept
// for it in the data root, in the order of their numbers, leaving out those another program still running keeps.
// A copy's name held by anything but a plain file is said once, and what killed writes of copies left goes.
QStringList copiesof(const QString& projectPath);

// The list in the data root of the copies the next start offers, one path a line.
QString listpath();

// Reads a copy back; nothing, with `error`, when it is cut short, damaged or not a copy.
std::optional<Kept> readcopy(const QString& copyPath, QString* error = nullptr);

// A copy ready to be written: its place, its text (the project's, then what the copy says of itself, with and
// without the typing for a person to read), and the turn it was made in.
struct Prepared {
    QString path;
    QString project;
    QString trailer;
    QString bareTrailer;
    bool replace = false;
    quint64 turn = 0;
};
// Made on the program's thread, cheaply, without committing or asking anything: nothing when the project has no
// changes, or none that differ from its file (a copy of it kept before goes then), or the copy would hold what the
// one written last holds.
std::optional<Prepared> prepare(Workspace& ws, Occasion occasion);
// Writes a prepared copy, on any thread; one prepared before a later write or removal writes nothing. A copy that
// could not be written is said once in the window at the next background keep, until one is written again.
bool write(const Prepared& prepared, QString* error = nullptr);

// Keeps the copy now (prepare and write). False, with `error`, when a changed project could not be kept.
bool keep(Workspace& ws, Occasion occasion, QString* error = nullptr);
// Keeps the copy with its write on a worker thread, so the window does not wait for the disk.
void keepinbackground(Workspace& ws);
// Until the background write in progress, if any, is done.
void waitforbackground();

// The copies listed for the next start that are still there, in the order they were kept. A listed name held by
// anything but a plain file is said once and taken off the list; what killed writes of listed copies left goes.
QStringList offered();

// The question that offers the copy at `copyPath` back: 是 recovers, 否 gives the copy up, 取消 decides later. A
// copy that cannot be read is named as such: 否 removes it, 是 keeps it for later.
enum class Choice { Recover, Discard, Later };
Choice ask(const QString& copyPath);

// The copy is no longer offered: removed with its line of the list.
void remove(const QString& copyPath);

// What the editor shows of the open project now equals what its file holds: a copy of only that is not kept.
void noteunchanged(Workspace& ws);
// The open project was recovered from the copy at `copyPath`: its later copies go there, and it goes once the
// project is saved or its changes are given up.
void adopt(const QString& copyPath);
// Of the project this run recovered from a copy older than its file: what made the file newer, for the question
// before a save writes over it; empty otherwise.
QString newerfile();
// A save of the open project begins, and may change its file before the program's end lets it remove the copy;
// or it failed, and the file is as it was.
void savebegins();
void savefailed();
// The copy this run keeps for the open project, if it has one.
std::optional<QString> sessioncopy();
// The open project was saved or its changes given up, or another one replaced it: its copy goes.
void settle();
// A new run of the window starts with no copy of its own (what another run kept is offered, never taken).
void forget();

} // namespace recovery

} // namespace project
