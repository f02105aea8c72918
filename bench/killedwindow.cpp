// Not a benchmark: what a program killed around its report leaves behind. The example project's A4 report is made
// through the main window (best on an X server, tests/onxserver.sh) in a child process that ends the way the
// program's main() sets it up to end (runfiles::endOnSignals); the child is sent a signal at a stage of the report,
// and the office processes and temporary folders of the child left five seconds later are counted, then again after
// the cleanup the next start runs. A last run kills the suite (soffice.bin) each time it lays the report out and
// prints what the window says; another kills it only the first time. Then the time a report takes whose suite was
// stopped (SIGSTOP) while idle after the first one, and the time from SIGTERM to the end of a program blocked on a
// preview of a large document, as Pellimor makes them.
//   bench_killedwindow
#include "platform/office/wordtemplates.h"
#include "platform/officeconverter.h"
#include "platform/runfiles.h"
#include "testsupport/processtable.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <signal.h>
#include <unistd.h>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The child: the main window with the example project open; makes its A4 report and waits to be ended.
// The suite (soffice.bin) of this process's kept converter, 0 when none runs.
qint64 ownSuite()
{
    const QByteArray profile = QStringLiteral("mirt-office-profile-%1-").arg(::getpid()).toUtf8();
    for (const ProcessEntry& p : livingProcesses())
        if (p.name == "soffice.bin" && p.commandLine.contains(profile))
            return p.pid;
    return 0;
}

// A word-processor document the suite takes some seconds to convert, made by the suite from a long text.
QString largeDocument(const QString& folder)
{
    QFile text(folder + QStringLiteral("/large.txt"));
    if (text.open(QIODevice::WriteOnly))
        for (int line = 0; line < 30000; ++line)
            text.write(QStringLiteral("第%1行 粉质黏土 灰黄色 可塑 含少量铁锰质结核\n").arg(line).toUtf8());
    text.close();
    return officeconverter::convert(text.fileName(), QStringLiteral("docx:MS Word 2007 XML"), folder, nullptr,
                                    600000)
        .value_or(QString());
}

int child(const QString& stage)
{
    runfiles::endOnSignals();
    if (stage == QLatin1String("preview")) {
        QTemporaryDir folder;
        const QString large = largeDocument(folder.path());
        say(QStringLiteral("previewing"));
        officeconverter::pdfPreview(large);
        say(QStringLiteral("previewed"));
        return 0;
    }
    launcher::RecordingLauncher programs;
    programs.installed << QStringLiteral("soffice") << QStringLiteral("libreoffice");
    launcher::ScopedLauncher scoped{&programs};
    StartedProgram program;
    program.main().show();
    if (stage == QLatin1String("failed")) {
        // A template in the data root that is no document: the report fails after the converter was started.
        QFile broken(office::wordTemplatePath(QStringLiteral("勘察报告A4《岩土工程勘察规范》.dot")));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not a document");
    }
    QTemporaryDir projects;
    if (!program.openExample(projects.path()))
        return 1;

    const QString copies = QStringLiteral("/mirt-contents-%1-").arg(::getpid());
    QSet<qint64> killed;
    QTimer killer;
    killer.setInterval(20);
    QObject::connect(&killer, &QTimer::timeout, [&] {
        killSuitesHolding([&](const QString& file) { return file.contains(copies); }, killed,
                          stage == QLatin1String("suitekilledonce") ? 1 : 2);
    });
    if (stage == QLatin1String("stoppedidle")) {
        program.item("A4REPORT")->trigger();
        program.settle();
        program.dialogs.clear();
        const qint64 suite = ownSuite();
        ::kill(pid_t(suite), SIGSTOP);
        QElapsedTimer clock;
        clock.start();
        program.item("A4REPORT")->trigger();
        program.settle();
        say(QStringLiteral("the report with the suite stopped while idle (%1) took %2 s")
                .arg(suite)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
        for (const QString& message : program.dialogs.messages())
            say(QStringLiteral("message: ") + message);
        ::kill(pid_t(suite), SIGKILL);
        return 0;
    }
    const bool killing = stage.startsWith(QLatin1String("suitekilled"));
    if (killing)
        killer.start();
    say(QStringLiteral("reporting"));
    program.item("A4REPORT")->trigger();
    program.settle();
    killer.stop();
    say(QStringLiteral("reported"));
    for (const QString& message : program.dialogs.messages())
        say(QStringLiteral("message: ") + message);
    if (killing) {
        say(QStringLiteral("suites killed: %1, messages: %2").arg(killed.size()).arg(program.dialogs.messages().size()));
        return 0;
    }
    QEventLoop().exec();
    return 0;
}

struct Left {
    int processes = 0;
    int folders = 0;
};

Left leftBy(qint64 pid)
{
    return {int(processesNaming(QStringLiteral("mirt-office-profile-%1-").arg(pid).toUtf8()).size()),
            int(QDir(QDir::tempPath())
                    .entryList({QStringLiteral("mirt-*-%1-*").arg(pid)}, QDir::Dirs | QDir::Hidden)
                    .size())};
}

// One child, ended by `signalNumber` at `stage`.
void endAt(const QString& stage, int signalNumber)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                  {QStringLiteral("child"), stage == QLatin1String("failed") ? stage : QStringLiteral("example")});
    QByteArray said;
    const auto wait = [&](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 600000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(20);
            said += process.readAllStandardOutput();
        }
        return done();
    };
    const qint64 pid = process.processId();
    const QByteArray profile = QStringLiteral("mirt-office-profile-%1-").arg(pid).toUtf8();
    bool reached = false;
    if (stage == QLatin1String("starting")) {
        // The converter's launcher running, the suite not yet listening.
        reached = wait([&] {
            if (!said.contains("reporting"))
                return false;
            for (const ProcessEntry& p : livingProcesses())
                if (p.name.startsWith("oosplash") && p.commandLine.contains(profile))
                    return true;
            return false;
        });
    } else if (stage == QLatin1String("numbering")) {
        const QString copies = QStringLiteral("/mirt-contents-%1-").arg(pid);
        reached = wait([&] {
            return !suitesHolding([&](const QString& file) { return file.contains(copies); }).isEmpty();
        });
    } else {
        reached = wait([&] { return said.contains("reported"); });
        QTest::qWait(1000);
        said += process.readAllStandardOutput();
    }
    const Left before = leftBy(pid);
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(pid), signalNumber);
    process.waitForFinished(30000);
    const qint64 ended = clock.elapsed();
    QTest::qWait(5000);
    const Left after = leftBy(pid);
    runfiles::removeLeftoversOfEndedRuns();
    const Left next = leftBy(pid);
    say(QStringLiteral("%1 %2%3: before %4 office processes, %5 folders; ended in %6 ms; 5 s later %7 office "
                       "processes, %8 folders; after the next start's cleanup %9 folders")
            .arg(QString::fromLatin1(strsignal(signalNumber)), stage,
                 reached ? QString() : QStringLiteral(" (stage not reached)"))
            .arg(before.processes)
            .arg(before.folders)
            .arg(ended)
            .arg(after.processes)
            .arg(after.folders)
            .arg(next.folders));
    for (const QByteArray& line : said.split('\n'))
        if (line.startsWith("message: "))
            say(QStringLiteral("  the window said: ") + QString::fromUtf8(line.mid(9)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "child")
        return child(QString::fromLocal8Bit(argv[2]));
    if (officeconverter::program().isEmpty()) {
        say(QStringLiteral("no LibreOffice (tools/setup.sh installs it)"));
        return 1;
    }
    for (const char* stage : {"starting", "idle", "numbering", "failed"})
        endAt(QString::fromLatin1(stage), SIGKILL);
    endAt(QStringLiteral("numbering"), SIGTERM);
    endAt(QStringLiteral("idle"), SIGHUP);
    endAt(QStringLiteral("idle"), SIGINT);

    for (const char* stage : {"suitekilledonce", "suitekilled", "stoppedidle"}) {
        QProcess suiteKilled;
        suiteKilled.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        suiteKilled.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                          {QStringLiteral("child"), QString::fromLatin1(stage)});
        suiteKilled.waitForFinished(600000);
        say(QLatin1String(stage) == QLatin1String("suitekilled")       ? QStringLiteral("the suite killed each time it lays the report out:")
            : QLatin1String(stage) == QLatin1String("suitekilledonce") ? QStringLiteral("the suite killed the first time it lays the report out:")
                                                                     : QStringLiteral("the suite stopped while idle:"));
        for (const QByteArray& line : suiteKilled.readAllStandardOutput().split('\n'))
            if (line.startsWith("message: ") || line.startsWith("suites killed") || line.startsWith("the report"))
                say(QStringLiteral("  ") + QString::fromUtf8(line));
    }

    // A preview blocked on the suite, ended by SIGTERM once the suite holds the document.
    QProcess previewing;
    previewing.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    previewing.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                     {QStringLiteral("child"), QStringLiteral("preview")});
    const QString copies = QStringLiteral("/mirt-preview-%1-").arg(previewing.processId());
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600000 && previewing.state() != QProcess::NotRunning
           && (!said.contains("previewing")
               || suitesHolding([&](const QString& file) { return file.contains(copies); }).isEmpty())) {
        previewing.waitForReadyRead(20);
        said += previewing.readAllStandardOutput();
    }
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(previewing.processId()), SIGTERM);
    previewing.waitForFinished(600000);
    say(QStringLiteral("SIGTERM during the preview of a large document: ended in %1 ms%2")
            .arg(ending.elapsed())
            .arg(previewing.readAllStandardOutput().contains("previewed") ? QStringLiteral(" (after the preview)")
                                                                            : QString()));
    return 0;
}
