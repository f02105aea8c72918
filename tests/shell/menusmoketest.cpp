// Every enabled item of the scheme, report and system-data menus, chosen one after the other on the example project
// as a user might, with every question answered by its harmless answer and no program really started: nothing may
// crash, leave the wait cursor on, change the project file, or write a document that cannot be opened.

#include "consult/pellideskwindow.h"
#include "platform/launcher.h"
#include "platform/office/docxpackage.h"
#include "platform/office/worddocument.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/startedprogram.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

namespace menusmoketest {

namespace {

// The items whose command writes a Word document beside the project. The lab tables find a lab workbook also
// beside a project that had none: 土工试验成果输入, earlier in the menu, makes it from its template.
const QSet<QString> documentItems = {
    QStringLiteral("mnubgcgtj"),   QStringLiteral("mnucgtj"),  QStringLiteral("wllxh"),
    QStringLiteral("wllxv"),       QStringLiteral("mnujyztj"), QStringLiteral("ytctjb"),
    QStringLiteral("mnureportjs"), QStringLiteral("A4REPORT"), QStringLiteral("A3REPORT"),
};

// The statistics tables among them: the lab tables and the SPT and 重Ⅱ tables.
const QSet<QString> tableItems = {QStringLiteral("mnubgcgtj"), QStringLiteral("mnucgtj"), QStringLiteral("wllxh"),
                                  QStringLiteral("wllxv"), QStringLiteral("mnujyztj")};

// The items whose command opens a modal window of its own.
const QSet<QString> windowItems = {QStringLiteral("yttcspz")};

// The items whose command saves the project before it goes on.
bool savesProject(const QString& item)
{
    return documentItems.contains(item) || windowItems.contains(item);
}

const struct Example {
    const char* project;
    bool withWorkbooks; // the lab and water workbooks lie beside it
} examples[] = {
    {"example-project.txt", true},
    {"example-dpt-project.txt", false},
};

// The file's identity on its disk: a save writes a new file in the old one's place.
ino_t fileIdentity(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The items a user can reach in `menu`, in menu order: submenus of an enabled head included, separators not.
void collectItems(const QMenu* menu, QList<QAction*>& items)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu()) {
            if (action->isEnabled())
                collectItems(action->menu(), items);
            continue;
        }
        items.append(action);
    }
}

QStringList documentsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
}

// Runs every item on the example's project, checking after each.
void runEveryItem(const Example& example)
{
    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped{&programs};
    StartedProgram program;
    MainWindow& main = program.main();

    // Configured programs that exist, so that each command goes as far as starting them.
    QTemporaryDir bin;
    const QString standIn = bin.filePath(QStringLiteral("program"));
    {
        QFile file(standIn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    inside(main).settings.worddir = standIn;
    inside(main).settings.exceldir = standIn;
    inside(main).settings.acaddir = standIn;

    // The example project, with its lab and water workbooks when it has them, opened through the menu.
    QTemporaryDir projects;
    const QString folder = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/");
    QStringList files{QString::fromUtf8(example.project)};
    if (example.withWorkbooks)
        files << QStringLiteral("example-project—土工试验成果汇总表.xls")
              << QStringLiteral("example-project—水质分析成果.xls");
    for (const QString& name : files) {
        ASSERT_TRUE(QFile::copy(folder + name, projects.filePath(name))) << name.toStdString();
        QFile::setPermissions(projects.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString project = projects.filePath(files.first());
    const QByteArray original = contents(project);
    ASSERT_FALSE(original.isEmpty());
    program.dialogs.answerFile(project);
    program.item("mnufileopen")->trigger();
    program.settle();
    ASSERT_EQ(inside(main).projectPath, project);
    program.dialogs.clear();

    // Any modal window an item opens is closed as a user would close it, unchanged.
    QString modalShownBy;
    QString current;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modalShownBy = current;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    closer.start(20);

    QList<QAction*> items;
    for (const char* menu : {"kcfa", "mnureport", "mnudata"}) {
        const QMenu* found = main.findChild<QMenu*>(QString::fromLatin1(menu));
        ASSERT_NE(found, nullptr) << menu;
        collectItems(found, items);
    }

    QSet<QString> ran;
    for (QAction* item : items) {
        if (!item->isEnabled())
            continue;
        current = item->objectName();
        SCOPED_TRACE(current.toStdString() + " " + item->text().toStdString());
        ran.insert(current);
        modalShownBy.clear();
        program.dialogs.clear();
        const QStringList before = documentsIn(projects.path());
        programs.requests.clear();
        const ino_t identity = fileIdentity(project);

        item->trigger();
        program.settle();
        // The CAD commands finish on their own timers.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(main).Timer9.isActive() && !inside(main).Timer10.isActive(); }, 5000));

        EXPECT_FALSE(program.dialogs.waitCursorOn());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(modalShownBy.isEmpty(), !windowItems.contains(current));
        // Saving the unchanged project writes it again byte for byte; nothing else touches it.
        EXPECT_TRUE(contents(project) == original) << "the project file is as it was";
        EXPECT_EQ(fileIdentity(project) != identity, savesProject(current)) << "saved";

        QStringList written = documentsIn(projects.path());
        for (const QString& name : before)
            written.removeOne(name);
        if (!documentItems.contains(current)) {
            EXPECT_EQ(written, QStringList{});
            continue;
        }
        // A statistics table of a project without the samples or tests it counts is not written: the user is
        // told so instead of being given a table of zeros.
        if (!example.withWorkbooks && written.isEmpty() && tableItems.contains(current)) {
            ASSERT_EQ(program.dialogs.messages().size(), 1);
            EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("没有")))
                << program.dialogs.messages().first().toStdString();
            continue;
        }
        ASSERT_EQ(written.size(), 1) << program.dialogs.messages().join(u'\n').toStdString();
        const QString document = projects.filePath(written.first());
        std::vector<office::PackagePart> parts;
        QString error;
        EXPECT_TRUE(office::readPackage(document, &parts, &error)) << error.toStdString();
        EXPECT_NO_THROW(office::WordDocument{document});
        ASSERT_FALSE(programs.requests.empty());
        EXPECT_EQ(programs.requests.back().arguments.last(), document) << "the document is opened";
    }
    closer.stop();
    consult::Form3::closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(consult::Form3::instance(), nullptr);

    for (const QString& name : documentItems)
        EXPECT_TRUE(ran.contains(name)) << name.toStdString() << " was not offered";
    for (const QString& name : windowItems)
        EXPECT_TRUE(ran.contains(name)) << name.toStdString() << " was not offered";
    EXPECT_FALSE(ran.contains(QStringLiteral("kcfaxy"))) << "the agreement item has no command";
}

TEST(MenuSmoke, EveryEnabledSchemeReportAndSystemDataItemRunsWithoutHarm)
{
    for (const Example& example : examples) {
        SCOPED_TRACE(example.project);
        runEveryItem(example);
    }
}

} // namespace

} // namespace menusmoketest
