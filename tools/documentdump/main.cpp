// Writes every document the program makes from a project — the report on A4 and A3 and each stand-alone table —
// for the two example projects, generated projects of 50 and 200 boreholes and a generated site of 200 boreholes,
// into one folder, through the menu commands of the main window as a user gives them. tools/compare_documents.sh
// runs it on two builds and compares what they wrote, so a change meant to keep the documents as they are can show
// that it does.
//
//     mirt-documentdump <output folder>
//     mirt-documentdump <output folder> site-<n> | site-dpt-<n> | generated-<n> …
//
// The second form writes only the generated projects named, of n boreholes each (site-1000: the largest site the
// documents are looked at for, too slow for every comparison; site-dpt-<n>: the site with continuous 重Ⅱ tests, whose
// appendix rows run from one line to longer than a third of a page).
//
// Each project gets a folder of its own holding the project, its companion workbooks, the documents the commands
// wrote beside it, and messages.txt: the message boxes the commands showed, in order.

#include "platform/installroot.h"
#include "platform/launcher.h"
#include "platform/textfile.h"
#include "shell/mainwindow.h"
#include "testsupport/generatedproject.h"
#include "testsupport/sitescaleproject.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The commands that write a document, by their menu ids: the lab index tables (landscape, portrait), the layer
// feature table, the workload table, the report on A4 and A3, the SPT and heavy DPT statistics tables.
const char* const documentCommands[] = {"wllxh", "wllxv", "ytctjb", "mnureportjs", "A4REPORT", "A3REPORT",
                                        "mnubgcgtj", "mnucgtj"};

bool copyExample(const QString& name, const QString& folder)
{
    const QString target = folder + u'/' + name;
    if (!QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name, target))
        return false;
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

// Opens the project through the File menu and gives every document command; false when the project did not open.
bool writeDocuments(const QString& projectPath)
{
    dialogs::ScriptedDialogs dialogs;
    MainWindow window;
    dialogs.answerFile(projectPath);
    window.menuItem(QStringLiteral("mnufileopen"))->trigger();
    if (window.projectFile() != projectPath) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(projectPath));
        return false;
    }
    dialogs.clear();
    QStringList log;
    for (const char* command : documentCommands) {
        window.menuItem(QString::fromLatin1(command))->trigger();
        log << QStringLiteral("== %1").arg(QString::fromLatin1(command)) << dialogs.messages();
        dialogs.clear();
    }
    // A message may name a file beside the project: the folder is named alike in every dump, so that two dumps
    // of one build compare equal wherever they were written.
    const QString folder = QFileInfo(projectPath).path();
    QString text = log.join(u'\n') + u'\n';
    text.replace(folder + u'/', QStringLiteral("<project folder>/"));
    QFile messages(folder + QStringLiteral("/messages.txt"));
    return messages.open(QIODevice::WriteOnly) && messages.write(text.toUtf8()) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mirt-documentdump <output folder> [site-<n> | generated-<n> …]\n");
        return 2;
    }
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    QTemporaryDir root;
    qputenv("MIRT_ROOT", root.filePath(QStringLiteral("root")).toLocal8Bit());
    if (!installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)))
        return 1;
    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped(&programs);

    struct Project {
        QString folder;
        QString file;
        QStringList companions; // files of examples/ copied beside it
        int generated;          // boreholes of a generated project; 0 for an example
        bool siteScale = false; // generated shaped like a real site (siteScaleProject) rather than generatedProject
        bool continuousHeavyTests = false; // that site with continuous 重Ⅱ tests
    };
    QList<Project> projects{
        {QStringLiteral("example"), QStringLiteral("example-project.txt"),
         {QStringLiteral("example-project—土工试验成果汇总表.xls"), QStringLiteral("example-project—水质分析成果.xls")}, 0},
        {QStringLiteral("example-dpt"), QStringLiteral("example-dpt-project.txt"), {}, 0},
        {QStringLiteral("generated-50"), QStringLiteral("generated-50.txt"), {}, 50},
        {QStringLiteral("generated-200"), QStringLiteral("generated-200.txt"), {}, 200},
        {QStringLiteral("site-200"), QStringLiteral("site-200.txt"), {}, 200, true},
    };
    if (argc > 2) {
        projects.clear();
        for (int a = 2; a < argc; ++a) {
            const QString name = QString::fromLocal8Bit(argv[a]);
            const bool continuous = name.startsWith(QStringLiteral("site-dpt-"));
            const bool site = name.startsWith(QStringLiteral("site-"));
            const bool generated = name.startsWith(QStringLiteral("generated-"));
            bool number = false;
            const int boreholes = site || generated ? name.section(u'-', -1).toInt(&number) : 0;
            if (!number || boreholes <= 0) {
                std::fprintf(stderr, "not a generated project: %s\n", argv[a]);
                return 2;
            }
            projects.append({name, name + QStringLiteral(".txt"), {}, boreholes, site, continuous});
        }
    }
    for (const Project& p : projects) {
        const QString folder = output + u'/' + p.folder;
        if (!QDir().mkpath(folder))
            return 1;
        const QString path = folder + u'/' + p.file;
        const QString generated = p.siteScale ? siteScaleProject(p.generated, p.continuousHeavyTests) : generatedProject(p.generated);
        const bool placed = p.generated ? textfile::write(path, generated) : copyExample(p.file, folder);
        if (!placed) {
            std::fprintf(stderr, "%s could not be placed\n", qPrintable(path));
            return 1;
        }
        for (const QString& companion : p.companions)
            if (!copyExample(companion, folder))
                return 1;
        if (!writeDocuments(path))
            return 1;
        std::printf("%s: %lld documents\n", qPrintable(p.folder),
                    qlonglong(QDir(folder).entryList({QStringLiteral("*.docx")}).size()));
    }
    return 0;
}
