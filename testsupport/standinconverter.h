#pragma once
// A program in the office converter's place: a shell script of the test's making, found as "soffice" by a recording
// launcher. Like the real converter's launcher it may start a child; the script and every child it names write
// their process ids to a file, so a test can tell whether they were stopped.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace launcher {
class RecordingLauncher;
}

class StandInConverter {
public:
    // `body`: shell commands run after the script wrote its own id; "$PIDS" is the file a child's id goes to.
    explicit StandInConverter(const QString& body);
    // Makes `programs` find this script as the converter.
    void installIn(launcher::RecordingLauncher& programs) const;
    // Makes the kept converter's helper, started for this script, run on the stand-in for the suite's Python bridge
    // (tests/officehelper/standinbridge, which says what each of `environment`'s "NAME=value" makes it do): a Python
    // beside the script, which the program takes for the suite's own. The script is then the suite the helper
    // starts and waits on, and the stand-in's documents and calls are the suite's.
    void bridgeStandIn(const QStringList& environment = {}) const;
    QString path() const;
    // The ids written so far.
    QList<qint64> processIds() const;

    // A converter that works `seconds` in a child of its own and then gives up without a file.
    static QString slowChild(int seconds);

private:
    QTemporaryDir m_folder;
};

// Whether the process has ended (gone, or dead and waiting to be reaped).
bool processEnded(qint64 pid);
