#pragma once
// What the program keeps of a changed project when it ends without its user: at a signal (a logout, a shutdown, a
// closed terminal) or at the end of a desktop session that lets it ask nothing. The project as a save would write
// it goes into a recovery copy, written whole or not at all, beside the project ("<工程>—恢复副本.txt") or, for a
// project never saved, in the data root; the project file itself is never written. The next start, and the next
// open of that project, offer the copy back: 是 opens the project as the copy holds it, changed and not yet saved;
// 否 removes the copy; 取消 leaves everything as it is for later. A recovered copy goes once the project is saved,
// or its changes are given up.

#include <QString>
#include <QStringList>

#include <optional>

struct Workspace;

namespace project {

namespace recovery {

// The recovery copy of the project at `projectPath`; of a project never saved (`projectPath` empty), the one in the
// data root.
QString copypath(const QString& projectPath);

// The list in the data root of the projects whose copies the next start offers (one path a line, an empty line for
// the project never saved).
QString listpath();

// Writes the recovery copy of the open project when it changed since it was opened or saved, and lists it for the
// next start; asks nothing, whatever the commit of the part in the editor would ask. False, with `error`, when a
// changed project could not be kept.
bool keep(Workspace& ws, QString* error = nullptr);

// The projects listed whose copies are still there, in the order they were kept.
QStringList offered();

// The question that offers the copy of `projectPath` back: 是 recovers, 否 gives the copy up, 取消 decides later.
enum class Choice { Recover, Discard, Later };
Choice ask(const QString& projectPath);

// The copy of `projectPath` is no longer offered: removed with its line of the list.
void remove(const QString& projectPath);

// The copy the open project was recovered from, until it is saved or given up; empty when it was not recovered.
// `projectPath` names the project as copypath() takes it.
void setrecovered(const QString& projectPath);
// The open project is another one now, or was opened from its own file.
void forgetrecovered();
std::optional<QString> recovered();
// The open project was saved or its changes given up: the copy it was recovered from goes.
void settlerecovered();

} // namespace recovery

} // namespace project
