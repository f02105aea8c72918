#pragma once
// The processes of this machine as /proc shows them, for tests and benchmarks that look at what the office converter
// started: which processes are left and what they hold open; and this process's own memory.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <climits>
#include <functional>
#include <vector>

struct ProcessEntry {
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 group = 0;
    QByteArray name;        // the short name the kernel keeps ("soffice.bin")
    QByteArray commandLine; // the arguments, joined by blanks
};

// The id of a process started and ended for it, as the folders of a run killed outright name their process: 0 when
// none could be run.
qint64 endedProcessId();

// Every process that has not ended (one that ended but is not yet reaped counts as ended).
std::vector<ProcessEntry> livingProcesses();

// The living processes of process group `group`.
QList<qint64> groupMembers(qint64 group);

// The living processes whose command line holds `text`.
QList<qint64> processesNaming(const QByteArray& text);

// The files process `pid` holds open.
QStringList openFiles(qint64 pid);

// The office suite's pipes (sockets named OSL_PIPE_… in /tmp or /var/tmp) the living processes of process group
// `group` hold.
QStringList officePipesOf(qint64 group);

// The office suites (soffice.bin) that hold open a file `wanted` accepts: they are reading or laying out that
// document.
QList<qint64> suitesHolding(const std::function<bool(const QString&)>& wanted);

// Kills (SIGKILL) the suites that hold open a file `wanted` accepts and are not in `killed` yet, adding them to it,
// until `killed` holds `most`: called again and again while a job runs, it ends each suite that takes the job up.
void killSuitesHolding(const std::function<bool(const QString&)>& wanted, QSet<qint64>& killed, int most = INT_MAX);

// A field of this process's status ("VmRSS", "VmHWM"), in bytes; -1 when it cannot be read.
qint64 ownStatusBytes(const char* field);

// Sets this process's peak of resident memory (VmHWM) back to what it holds now, so that the peak of one step can be
// read; false where the system does not allow it.
bool resetOwnPeakMemory();
