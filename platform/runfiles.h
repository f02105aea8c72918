#pragma once
// What one run of the program keeps in the temporary folder, and how the run ends at a signal. Each such folder
// names the process it belongs to ("mirt-<kind>-<process id>-XXXXXX"), so that a later run can tell the folders
// of a run that ended without cleaning up (killed, crashed) from those of a run still working.

#include <QString>

namespace runfiles {

// The template of a QTemporaryDir of this process in the temporary folder, for folders of the kind `kind`
// ("office-profile", "contents", …: lower-case words joined by hyphens).
QString temporaryFolderTemplate(const QString& kind);

// Removes every folder temporaryFolderTemplate made for this process.
void removeOwnTemporaryFolders();

// Removes the folders of runs whose process has ended; those of running processes stay. Returns how many went.
int removeLeftoversOfEndedRuns();

// From now on SIGTERM, SIGHUP and SIGINT end the program at once, without waiting on any question: in the main
// thread's event loop (whichever loop runs, a modal one too) the converters are stopped with every process they
// started and this run's temporary folders removed; then the signal ends the program as it would have. Needs a
// QCoreApplication; a signal ignored when the program started stays ignored.
void endOnSignals();

} // namespace runfiles
