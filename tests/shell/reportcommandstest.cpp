#include "testsupport/commandprogram.h"
#include "project/companiondocument.h"
#include "project/companionfiles.h"
#include "project/tabletemplates.h"
#include "report/companionworkbooks.h"
#include "report/reportcommand.h"
#include "labstats/progresswindow.h"
#include "platform/keptconverter.h"
#include "platform/launcher.h"
#include "platform/office/worddocument.h"
#include "platform/officeconverter.h"
#include "platform/richtextedit.h"
#include "platform/textfile.h"
#include "platform/workpulse.h"
#include "report/reportcommand.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/mountedfolder.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/patience.h"
#include "testsupport/processtable.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/shownprogresswindow.h"
#include "testsupport/standinconverter.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <signal.h>

namespace reportcommandstest {

namespace {

const QString unnamed = QStringLiteral("工程未取名保存！请先保存工程！");
const QString a4Name = QStringLiteral("勘察报告A4《岩土工程勘察规范》");

using Program = CommandProgram;

TEST(ReportCommands, MenuItemsAreEnabled)
{
    Program program;
    for (const char* name : {"mnureportpreview", "A4REPORT", "A3REPORT"})
        EXPECT_TRUE(program.main().menuItem(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST(ReportCommands, AnUnnamedProjectIsRefused)
{
    Program program;
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("A4REPORT")).document.isEmpty());
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("A3REPORT")).document.isEmpty());
    EXPECT_EQ(program.dialogs.messages(), (QStringList{unnamed, unnamed}));
    EXPECT_TRUE(program.programs.requests.empty());
}

TEST(ReportCommands, NoDocumentWhenTheSaveBeforeItFailsOrIsRefused)
{
    const struct Case {
        const char* what;
        std::function<void(Program&)> arrange;
        const char* message; // part of the one message shown
    } cases[] = {
        {"the project's folder is gone: the write fails",
         [](Program& p) {
             *workspaceOf(p.main()).projectPath = p.projects.filePath(QStringLiteral("gone/example-project.txt"));
             stateOf(p.main()).richtextbox1change = true;
         },
         "保存"},
        {"the open part refuses a value as the save commits it",
         [](Program& p) {
             stateOf(p.main()).richtextbox1change = true;
             p.services().commit = [] { return CommitResult::Refused; };
         },
         nullptr},
        {"the project file went away and the save is cancelled at the question",
         [](Program& p) { ASSERT_TRUE(QFile::remove(p.projects.filePath(QStringLiteral("example-project.txt")))); },
         "工程文件在打开或上次保存后已被其他程序删除"},
    };
    for (const Case& c : cases) {
        for (const char* item : {"A4REPORT", "A3REPORT"}) {
            SCOPED_TRACE(std::string(c.what) + " / " + item);
            Program program;
            program.openExample();
            const QString project = program.projects.filePath(QStringLiteral("example-project.txt"));
            c.arrange(program);
            const QByteArray before = QFile::exists(project) ? fileBytes(project) : QByteArray();
            program.main().menuItem(QString::fromLatin1(item))->trigger();
            if (c.message) {
                ASSERT_EQ(program.dialogs.messages().size(), 1);
                EXPECT_TRUE(program.dialogs.messages().first().contains(QString::fromUtf8(c.message)))
                    << program.dialogs.messages().first().toStdString();
            } else {
                EXPECT_EQ(program.dialogs.messages(), QStringList());
            }
            EXPECT_TRUE(program.programs.requests.empty());
            EXPECT_EQ(program.documents(), QStringList());
            EXPECT_FALSE(program.dialogs.waitCursorOn());
            // Nothing was written in place of the project either.
            EXPECT_EQ(QFile::exists(project) ? fileBytes(project) : QByteArray(), before);
        }
    }
}

TEST(ReportCommands, ABrokenTemplateIsNamedAndNoDocumentIsLeft)
{
    Program program;
    program.openExample();
    const QString folder = program.root.file(QStringLiteral("Quorvane/wordtemplate/"));
    // A template without the report's bookmarks (a table template under the report's name).
    ASSERT_TRUE(QFile::remove(folder + a4Name + QStringLiteral(".docx")));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("完成工作量一览表.docx"), folder + a4Name + QStringLiteral(".docx")));
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("A4REPORT")).document.isEmpty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    const QString message = program.dialogs.messages().first();
    EXPECT_TRUE(message.contains(a4Name) && message.contains(QStringLiteral("封面工程名称"))) << message.toStdString();
    EXPECT_FALSE(program.dialogs.waitCursorOn());

    // A missing template is named.
    program.dialogs.clear();
    ASSERT_TRUE(QFile::remove(folder + a4Name + QStringLiteral(".docx")));
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("A4REPORT")).document.isEmpty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().contains(a4Name)) << program.dialogs.messages().first().toStdString();
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_EQ(program.documents(), QStringList());
}

TEST(ReportCommands, BothReportsAreWrittenBesideTheProjectAndOpened)
{
    Program program;
    // The example as shipped, with its workbooks: its report says nothing.
    program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
    program.openExample();
    const QString a4 = program.main().runCommand(QStringLiteral("A4REPORT")).document;
    EXPECT_EQ(program.dialogs.messages(), QStringList());
    EXPECT_EQ(QFileInfo(a4).fileName(), QStringLiteral("example-project—") + a4Name + QStringLiteral(".docx"));
    ASSERT_EQ(program.programs.requests.size(), 1u);
    EXPECT_EQ(program.programs.requests[0].arguments.last(), a4);

    program.main().menuItem(QStringLiteral("A3REPORT"))->trigger();
    program.main().menuItem(QStringLiteral("A4REPORT"))->trigger();
    EXPECT_EQ(program.programs.requests.size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(program.projects.filePath(QStringLiteral("example-project—勘察报告A3《岩土工程勘察规范》.docx"))));
    EXPECT_TRUE(QFileInfo::exists(program.projects.filePath(QStringLiteral("example-project—") + a4Name + "(2).docx")));

    const office::WordDocument written(a4);
    EXPECT_EQ(written.bookmarkText(QStringLiteral("封面工程名称")), QStringLiteral("江城市滨江新区第二实验小学教学楼及风雨操场"));
}

// The save dialog proposes a project name that leaves room for every document written under it: each report's and
// table's own part, with a numbering of one digit, and each workbook's suffix fit in what it leaves.
TEST(ReportCommands, EveryDocumentBesideTheProjectFitsTheRoomTheProposedNameLeaves)
{
    using report::CompanionWorkbook;
    using project::TableTemplate;
    QStringList endings;
    for (const report::ReportPaper paper : {report::ReportPaper::A4, report::ReportPaper::A3})
        endings << report::reporttemplatename(paper);
    for (const TableTemplate table : {TableTemplate::SptStatistics, TableTemplate::HeavyDptStatistics,
                                      TableTemplate::LabIndexLandscape, TableTemplate::LabIndexPortrait,
                                      TableTemplate::LayerFeature, TableTemplate::Workload})
        endings << project::tableTemplateName(table);
    for (QString& ending : endings)
        ending = u'—' + ending + QStringLiteral("(2).docx");
    endings << report::companionSuffix(CompanionWorkbook::LabResults)
            << report::companionSuffix(CompanionWorkbook::WaterAnalysis);
    for (const QString& ending : endings)
        EXPECT_LE(QFile::encodeName(ending).size(), project::companiondocumentending) << ending.toStdString();
}

// A project named with 70 characters, and one with a name of 248 bytes with ".txt", each with its lab results
// imported and its water analysis beside it: every report and every table is written beside it and opened, without a message. Where the whole name does not fit, the project's part gives way at one
// place for every document, the one the longest document's own part needs, so that they sort together; the
// document's own part and its numbering stay.
TEST(ReportCommands, ALongProjectNameGetsEveryReportAndTable)
{
    const struct {
        const char* item;
        QString name;
    } documents[] = {
        {"A4REPORT", a4Name},
        {"A3REPORT", QStringLiteral("勘察报告A3《岩土工程勘察规范》")},
        {"mnubgcgtj", QStringLiteral("标贯成果统计表")},
        {"mnucgtj", QStringLiteral("重Ⅱ成果统计表")},
        {"wllxh", QStringLiteral("主要物理力学指标统计成果表")},
        {"wllxv", QStringLiteral("主要物理力学指标统计成果表-纵")},
        {"ytctjb", QStringLiteral("各岩土层特征一览表")},
        {"mnureportjs", QStringLiteral("完成工作量一览表")},
        {"wllxv", QStringLiteral("主要物理力学指标统计成果表-纵(2)")},
        {"A4REPORT", a4Name + QStringLiteral("(2)")},
    };
    for (const QString& stem : {QString(70, u'岩'), QString(81, u'土') + u'a'}) {
        SCOPED_TRACE(QFile::encodeName(stem).size());
        Program program;
        const QString project = program.projects.filePath(stem + QStringLiteral(".txt"));
        ASSERT_TRUE(QFile::copy(program.copyExample(QStringLiteral("example-project.txt")), project));
        program.dialogs.answerFile(project);
        program.main().menuItem(QStringLiteral("mnufileopen"))->trigger();
        ASSERT_EQ(program.main().projectFile(), project);
        program.dialogs.clear();
        program.dialogs.answerFile(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project—土工试验成果汇总表.xls"));
        program.main().runCommand(QStringLiteral("cgdr"));
        ASSERT_EQ(program.dialogs.messages(), QStringList());
        // Its water analysis put beside it by hand, under the name the project gives it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project—水质分析成果.xls"),
                                project::companionpath(project, project::waterAnalysisSuffix())));

        QSet<QString> projectParts;
        for (const auto& document : documents) {
            SCOPED_TRACE(document.item);
            program.dialogs.clear();
            const QString written = program.main().runCommand(QString::fromLatin1(document.item)).document;
            EXPECT_EQ(program.dialogs.messages(), QStringList());
            ASSERT_TRUE(QFileInfo(written).isFile()) << written.toStdString();
            const QString file = QFileInfo(written).fileName();
            const QString ending = u'—' + document.name + QStringLiteral(".docx");
            EXPECT_TRUE(file.endsWith(ending)) << file.toStdString();
            EXPECT_TRUE(stem.startsWith(file.chopped(ending.size()))) << file.toStdString();
            projectParts.insert(file.chopped(ending.size()));
            EXPECT_LE(QFile::encodeName(file).size(), 247);
            EXPECT_EQ(program.programs.requests.back().arguments.last(), written);
        }
        EXPECT_EQ(program.documents().size(), 10);
        EXPECT_EQ(projectParts, QSet<QString>{stem.left(64)});
    }
}

// 工程另存为 takes any name the file system takes, up to 255 bytes with ".txt". A project saved under the longest is
// saved again, and its report and tables, which save it first, are written: the new text is written beside the file
// under a short name of its own, never under the project's name with more behind it. The companion workbooks keep
// the old name: the report, which has undisturbed samples to state results for and a corrosivity table to fill,
// says of each that it found no workbook under the new name, names it, says what it left out and how the workbook
// is put there.
TEST(ReportCommands, TheLongestNameSaveAsTakesIsSavedAgainWithItsDocuments)
{
    Program program;
    const QStringList companions{program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls")),
                                 program.copyExample(QStringLiteral("example-project—水质分析成果.xls"))};
    program.openExample();
    const QString name = QString(83, u'土') + QStringLiteral("aa.txt");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = program.projects.filePath(name);
    program.dialogs.answerFile(path);
    program.main().runCommand(QStringLiteral("mnufilesaveas"));
    ASSERT_EQ(program.dialogs.messages(), QStringList());
    ASSERT_EQ(program.main().projectFile(), path);

    // A change, saved with 保存工程 over the file 另存为 wrote.
    stateOf(program.main()).richtextbox1change = true;
    program.main().runCommand(QStringLiteral("mnufilesave"));
    EXPECT_EQ(program.dialogs.messages(), QStringList());
    EXPECT_FALSE(stateOf(program.main()).richtextbox1change);
    EXPECT_FALSE(fileBytes(path).isEmpty());
    EXPECT_EQ(textfile::read(path).value_or(QString()).count(QStringLiteral("**end")), 1);

    const QString workbook = QDir::toNativeSeparators(project::companionpath(path, project::labResultsSuffix()));
    const QString water = QDir::toNativeSeparators(project::companionpath(path, project::waterAnalysisSuffix()));
    ASSERT_FALSE(QFileInfo::exists(workbook));
    ASSERT_FALSE(QFileInfo::exists(water));
    for (const char* item : {"A4REPORT", "mnubgcgtj", "mnureportjs"}) {
        SCOPED_TRACE(item);
        program.dialogs.clear();
        stateOf(program.main()).richtextbox1change = true;
        const QString written = program.main().runCommand(QString::fromLatin1(item)).document;
        EXPECT_EQ(program.dialogs.messages(),
                  item == std::string("A4REPORT")
                      ? (QStringList{QStringLiteral("土工试验成果汇总表不存在！\n") + workbook
                                        + QStringLiteral("\n本工程取有原状样，报告中未写入土工试验成果统计及据此确定的承载力。"
                                                         "\n请用“勘察报告 > 土工试验成果调入”把土工试验成果汇总表调入到上面的位置"
                                                         "（或用“勘察报告 > 土工试验成果输入”建立并填写），再生成。"),
                                    QStringLiteral("水质分析成果表不存在！\n") + water
                                        + QStringLiteral("\n报告中未写入表6 地下水腐蚀性评价表及地下水腐蚀性评价的文字。"
                                                         "\n请把水质分析成果表放到上面的位置，或用“勘察报告 > 水质分析成果输入”"
                                                         "建立并填写，再生成。")})
                      : QStringList());
        EXPECT_TRUE(QFileInfo(written).isFile()) << written.toStdString();
        EXPECT_FALSE(stateOf(program.main()).richtextbox1change);
    }
    EXPECT_EQ(program.documents().size(), 3);
    // Nothing is left beside the project but the project, the copy it was opened from with its workbooks, and the
    // documents.
    for (const QString& companion : companions)
        EXPECT_TRUE(QFileInfo(companion).isFile()) << companion.toStdString();
    EXPECT_EQ(QDir(program.projects.path()).entryList(QDir::Files | QDir::Hidden).size(), 7)
        << QDir(program.projects.path()).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString();
}

// Beside a project on a file system mounted read-only the save before a document fails: the user is told why, as
// for a folder without write rights, and that the report or table asked for was not made.
TEST(ReportCommands, BesideAReadOnlyProjectTheDocumentIsSaidNotToBeMade)
{
    Program program;
    program.openExample();
    const QString project = program.projects.filePath(QStringLiteral("example-project.txt"));
    MountedFolder readOnly(program.projects.path(), MountedFolder::Kind::ReadOnly);
    if (!readOnly.active())
        GTEST_SKIP() << "no read-only mount can be made here";
    const QString cause = QStringLiteral("无法写入文件：%1（文件夹不可写入：文件系统是只读的）").arg(project);
    for (const auto& [item, name] : {std::pair{"A4REPORT", a4Name}, std::pair{"mnureportjs", QStringLiteral("完成工作量一览表")},
                                     std::pair{"mnubgcgtj", QStringLiteral("标贯成果统计表")}}) {
        SCOPED_TRACE(item);
        program.dialogs.clear();
        stateOf(program.main()).richtextbox1change = true;
        EXPECT_TRUE(program.main().runCommand(QString::fromLatin1(item)).document.isEmpty());
        ASSERT_EQ(program.dialogs.messages().size(), 2) << program.dialogs.messages().join(u'|').toStdString();
        EXPECT_TRUE(program.dialogs.messages()[0].endsWith(cause)) << program.dialogs.messages()[0].toStdString();
        EXPECT_EQ(program.dialogs.messages()[1], name + QStringLiteral("未生成：工程未能保存。"));
    }
    EXPECT_TRUE(program.programs.requests.empty());
    EXPECT_EQ(program.documents(), QStringList());
}

// While the word processor lays the report out for its page numbers, the program keeps taking events: the
// progress window, the only window that takes input meanwhile (keys typed into the editor reach nothing), shows the
// step running, and its 取消 stops the layout with every process it started. The report is written and opened
// without page numbers, and the user is told.
TEST(ReportCommands, CancelDuringThePageNumberStepWritesTheReportWithoutNumbers)
{
    Program program;
    program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
    program.openExample();
    StandInConverter converter(StandInConverter::slowChild(60));
    converter.installIn(program.programs);

    struct Seen {
        bool shown = false;
        bool cancellable = false;
        QString item;
        bool clicked = false;
    } seen;
    // The test's hand on the mouse and keys while the step runs.
    QTimer watcher;
    workpulse::markStepsOwn(&watcher);
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        labstats::ProgressWindow* window = shownProgressWindow();
        if (!window || window->windowTitle() != QStringLiteral("正在编排目录页码"))
            return;
        if (!seen.shown)
            QTest::keyClicks(inside(program.main()).editorView, QStringLiteral("abc"));
        seen.shown = true;
        // Clicked once the bar has moved and the converter's child is at work.
        if (window->picStatus->runningStep() < 3 || converter.processIds().size() < 2)
            return;
        seen.cancellable = window->cmdExit->isEnabled();
        seen.item = window->lb2->text();
        watcher.stop();
        seen.clicked = true;
        QTest::mouseClick(window->cmdExit, Qt::LeftButton);
    });
    watcher.start();
    const QString report = program.main().runCommand(QStringLiteral("A4REPORT")).document;
    watcher.stop();

    ASSERT_TRUE(seen.clicked) << "the progress window of the page-number step never took events";
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(stateOf(program.main()).richtextbox1change) << "keys typed into the editor during the step took";
    EXPECT_TRUE(seen.cancellable);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^已用时 \\d+ 秒$")).match(seen.item).hasMatch())
        << seen.item.toStdString();
    EXPECT_EQ(program.dialogs.messages(),
              QStringList{QStringLiteral("已取消目录页码的编排，勘察报告的目录未标页码。")});
    ASSERT_TRUE(QFileInfo(report).isFile());
    ASSERT_EQ(program.programs.requests.size(), 1u);
    EXPECT_EQ(program.programs.requests[0].arguments.last(), report);
    // The entries end at their leader's tab: no number after it.
    const QStringList entries = office::WordDocument(report).paragraphTexts().filter(QStringLiteral("\t"));
    EXPECT_FALSE(entries.isEmpty());
    for (const QString& entry : entries)
        EXPECT_TRUE(entry.endsWith(u'\t')) << entry.toStdString();

    const int deadline = patience::scaled(5000);
    for (const qint64 id : converter.processIds())
        EXPECT_TRUE(QTest::qWaitFor([id] { return processEnded(id); }, deadline))
            << patience::ranOut(QStringLiteral("the converter's process %1").arg(id), deadline).toStdString();
}

// The program's own question for one text (a QMessageBox the user answers with the mouse); the script answers the
// rest.
class RealQuestion : public dialogs::DialogService {
public:
    RealQuestion(dialogs::ScriptedDialogs& script, QString text) : m_script(script), m_text(std::move(text))
    {
        dialogs::install(this);
    }
    ~RealQuestion() override { dialogs::install(&m_script); }

    dialogs::Answer message(const QString& text, dialogs::Buttons buttons, const QString& title,
                            dialogs::Icon icon) override
    {
        if (text != m_text)
            return m_script.message(text, buttons, title, icon);
        dialogs::install(nullptr); // the program's own service
        const dialogs::Answer answer = dialogs::service().message(text, buttons, title, icon);
        dialogs::install(this);
        return answer;
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override
    {
        return m_script.input(prompt, title, initial);
    }
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) override
    {
        return m_script.openFile(title, filter, folder);
    }
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& folder,
                                    const QString& initialName) override
    {
        return m_script.saveFile(title, filter, folder, initialName);
    }
    void setWaitCursor(bool on) override { m_script.setWaitCursor(on); }

private:
    dialogs::ScriptedDialogs& m_script;
    QString m_text;
};

// The progress window of the page-number step closed while the word processor lays the report out, as its title
// bar's close button closes it: the question it asks is a window of its own, the only one that blocks the others,
// and a click on 是 answers it, whichever window it stands over (the active one: the progress window, or the main
// window the user was in), though the step's wait lets the user's input reach no other window. The step stops and
// the report is written without page numbers.
TEST(ReportCommands, TheStopQuestionAskedWhileThePageNumbersAreLaidOutTakesItsAnswer)
{
    const QString stop = QStringLiteral("是否停止编排目录页码？勘察报告的目录将不标页码。");
    for (const bool overMain : {false, true}) {
        SCOPED_TRACE(overMain ? "over the main window" : "over the progress window");
        Program program;
        program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
        program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
        program.openExample();
        StandInConverter converter(StandInConverter::slowChild(60));
        converter.installIn(program.programs);
        const RealQuestion question(program.dialogs, stop);

        struct Seen {
            QString asked;         // the question's text, as the box showed it
            bool overActive = false; // it stood over the window that was active
            int clicks = 0;
            bool answered = false; // a click on 是 closed it
        } seen;
        // The test's hand on the mouse: a click on the question's 是 while the step waits; when a few clicks take
        // nothing, the question is put away (as it would be answered 否) and 取消 ends the step.
        QTimer hand;
        workpulse::markStepsOwn(&hand);
        hand.setInterval(20);
        QPointer<labstats::ProgressWindow> progress;
        QPointer<QWidget> active;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (seen.clicks == 0) {
                seen.asked = box->text();
                seen.overActive = active && box->parentWidget() == active;
            }
            if (seen.clicks < 3) {
                ++seen.clicks;
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                seen.answered = !box->isVisible();
                return;
            }
            // Hidden, not closed: a close of a window the command does not own would be held.
            hand.stop();
            box->hide();
            if (progress)
                progress->cmdExit->click();
        });
        // The test's eyes: once the converter's child is at work, the window the user is in, then the close.
        QTimer watcher;
        workpulse::markStepsOwn(&watcher);
        watcher.setInterval(20);
        const int deadline = patience::scaled(10000);
        QElapsedTimer activating;
        bool activated = true;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            labstats::ProgressWindow* window = shownProgressWindow();
            if (!window || window->windowTitle() != QStringLiteral("正在编排目录页码") || converter.processIds().size() < 2)
                return;
            QWidget* user = overMain ? static_cast<QWidget*>(&program.main()) : window;
            if (QApplication::activeWindow() != user) {
                if (!activating.isValid())
                    activating.start();
                if (activating.elapsed() < deadline) {
                    user->activateWindow();
                    return; // activated as the window system's events are taken
                }
                activated = false;
                watcher.stop();
                window->cmdExit->click();
                return;
            }
            watcher.stop();
            progress = window;
            active = user;
            hand.start();
            window->close();
        });
        program.main().show();
        watcher.start();
        const QString report = program.main().runCommand(QStringLiteral("A4REPORT")).document;
        watcher.stop();
        hand.stop();

        ASSERT_TRUE(activated) << patience::ranOut(QStringLiteral("the activation of the user's window"), deadline).toStdString();
        ASSERT_FALSE(seen.asked.isEmpty()) << "no question was asked";
        EXPECT_EQ(seen.asked, stop);
        EXPECT_TRUE(seen.overActive) << "the question stood over another window than the active one";
        EXPECT_TRUE(seen.answered) << "the question took none of " << seen.clicks << " clicks on 是";
        EXPECT_EQ(seen.clicks, 1);
        EXPECT_EQ(program.dialogs.messages(), QStringList{QStringLiteral("已取消目录页码的编排，勘察报告的目录未标页码。")});
        ASSERT_TRUE(QFileInfo(report).isFile());
        const int ending = patience::scaled(5000);
        for (const qint64 id : converter.processIds())
            EXPECT_TRUE(QTest::qWaitFor([id] { return processEnded(id); }, ending))
                << patience::ranOut(QStringLiteral("the converter's process %1").arg(id), ending).toStdString();
    }
}

// The suite stops answering while it lays the report out, and so does the fresh one the step is run on once more:
// the message says the converter stopped answering, not that it ended. (A stand-in for the suite's bridge that
// neither finishes loading the report nor answers the pings, the converter's silence limit made short.)
TEST(ReportCommands, AConverterThatStopsAnsweringTwiceIsToldPlainly)
{
    Program program;
    // As the example ships, with both workbooks: no word on them.
    program.copyExample(QStringLiteral("example-project—土工试验成果汇总表.xls"));
    program.copyExample(QStringLiteral("example-project—水质分析成果.xls"));
    program.openExample();
    StandInConverter converter(QStringLiteral("exec sleep 600"));
    converter.bridgeStandIn({QStringLiteral("STANDIN_SILENT=1"), QStringLiteral("STANDIN_HANG=1")});
    converter.installIn(program.programs);
    officeconverter::KeptConverter& kept = officeconverter::keptConverter();
    const officeconverter::KeptConverter::Limits limits = kept.limits;
    kept.limits.pingMs = 100;
    kept.limits.silentMs = patience::scaled(1000);
    const QString report = program.main().runCommand(QStringLiteral("A4REPORT")).document;
    officeconverter::stopConverters();
    kept.limits = limits;
    ASSERT_TRUE(QFileInfo(report).isFile());
    EXPECT_EQ(program.dialogs.messages(),
              QStringList{QStringLiteral("目录页码未能编排，勘察报告“%1”的目录未标页码：排版时文档转换程序（LibreOffice）"
                                         "停止响应，重新启动后再试一次仍没有响应。")
                              .arg(QFileInfo(report).fileName())});
}

// The suite ends while it lays the report out (killed here each time it has the report's copy open): the step is
// run once more on a fresh converter, and when that one ends too the message names the report and says what
// happened, in the program's words: no temporary copy, no name of the suite's internals.
TEST(ReportCommands, AConverterThatEndsDuringThePageNumberStepIsToldPlainly)
{
    if (officeconverter::program().isEmpty())
        GTEST_SKIP() << "no LibreOffice (tools/setup.sh installs it)";
    dialogs::ScriptedDialogs answers;
    QTemporaryDir dir;
    QByteArray text;
    for (int line = 0; line < 3000; ++line)
        text += QStringLiteral("第%1行 粉质黏土 灰黄色 可塑\n").arg(line).toUtf8();
    {
        QFile file(dir.filePath(QStringLiteral("report.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString error;
    const auto docx = officeconverter::convert(dir.filePath(QStringLiteral("report.txt")),
                                               QStringLiteral("docx:MS Word 2007 XML"), dir.path(), &error,
                                               patience::scaled(600000));
    ASSERT_TRUE(docx) << error.toStdString();
    const QString report = dir.filePath(QStringLiteral("甲工程勘察报告.docx"));
    ASSERT_TRUE(QFile::rename(*docx, report));

    const QString copies = QStringLiteral("/mirt-contents-%1-").arg(QCoreApplication::applicationPid());
    QSet<qint64> killed;
    QTimer killer;
    workpulse::markStepsOwn(&killer); // stands in for whatever ends the suite while the step waits
    killer.setInterval(20);
    QObject::connect(&killer, &QTimer::timeout, [&] {
        killSuitesHolding([&](const QString& file) { return file.contains(copies); }, killed);
    });
    killer.start();
    report::numbercontentspages(report);
    killer.stop();

    EXPECT_EQ(killed.size(), 2);
    EXPECT_EQ(answers.messages(),
              QStringList{QStringLiteral("目录页码未能编排，勘察报告“甲工程勘察报告.docx”的目录未标页码：排版时文档转换程序"
                                         "（LibreOffice）意外退出，重新启动后再试一次仍未完成。")});
}

} // namespace

} // namespace reportcommandstest
