#pragma once
// What one run of the program keeps in the temporary folder, and how the run ends at a signal. Each such folder
// names the process it belongs to ("mirt-<kind>-<process id>-XXXXXX"), so that a later run can tell the folders
// of a run that ended without cleaning up (killed, crashed) from those of a run still working.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace runfiles {

// The template of a QTemporaryDir of this process in the temporary folder, for folders of the kind `kind`
// ("office-profile", "contents", …: lower-case words joined by hyphens).
QString temporaryFolderTemplate(const QString& kind);

// The Unix sockets of this machine that are bound to a path, by inode: a socket goes with the last process that holds
// it, whereas its file stays. Nothing when the system does not tell.
std::optional<QHash<qint64, QByteArray>> boundSockets();

// The file of such a folder that names, one path a line, the sockets a process of the run made outside the folder:
// the office suite makes its pipes in a fixed folder of the system, whatever temporary folder it is given, and a
// suite that is killed leaves them there.
QString socketListPath(const QString& folder);

// Removes the sockets the list of `folder` names that no process holds any more, and of those only the sockets
// (nothing else) of this user: a pipe a suite still listens on stays. The list itself stays. False when a socket
// of this user it names is still held, or the system does not tell which are.
bool removeListedSockets(const QString& folder);

// Whether process `pid` still runs (a process that ended but is not yet reaped has ended). Where there is no /proc
// to tell, every process counts as running, so that nothing of a working run is removed.
bool processRunning(qint64 pid);

// What tells process `pid` apart from any other that ever had or will have its number: the boot it runs in and
// the moment it started in that boot. A reboot or a number taken again gives another; empty when the process does
// not run or the system does not tell.
QString processIdentity(qint64 pid);

// Removes every folder temporaryFolderTemplate made for this process, with the sockets it lists.
void removeOwnTemporaryFolders();

// Removes the folders of runs whose process has ended, with the sockets they list; those of running processes stay.
// Returns how many went.
int removeLeftoversOfEndedRuns();

// From now on SIGTERM, SIGHUP and SIGINT end the program at once, without waiting on any question: in the main
// thread's event loop (whichever loop runs, a modal one too) the steps given to atSignalEnd run, the converters are
// stopped with every process they started and this run's temporary folders removed; then the signal ends the
// program as it would have. Needs a QCoreApplication; a signal ignored when the program started stays ignored.
void endOnSignals();

// A step the program takes when a signal ends it, before anything else is stopped: what its close would keep, kept
// without a question, since no one may be there to answer. Steps run once, in the order given, on the main thread
// only (they work on what its windows show).
void atSignalEnd(std::function<void()> step);

// The pipe by which endOnSignals hears a signal, -1 before it was called. A wait that runs no event loop of the
// main thread watches it too, and calls endOnPendingSignal() when it becomes readable, so that a program blocked on
// a long job ends as promptly as one waiting on its windows.
int signalPipe();

// Ends the program as endOnSignals says when a signal was heard and not yet acted on; returns at once otherwise.
void endOnPendingSignal();

} // namespace runfiles
