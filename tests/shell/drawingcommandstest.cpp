// The drawing command from the File menu and the hatch-pattern commands from the system data menu, on the example
// project offscreen, with a stand-in CAD program that records how it was started and the command it was given.

#include "cad/cadbridge.h"
#include "platform/installroot.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "project/opening.h"
#include "testsupport/mainwindowaccess.h"
#include "tests/cad/standincad.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace drawingcommandstest {

using namespace project;

namespace {

struct Program {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    StandInCad cad;
    std::unique_ptr<MainWindow> window;
    QString project;

    Program()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        window = std::make_unique<MainWindow>();
        inside(main()).settings.acaddir = cad.program;
    }
    MainWindow& main() { return *window; }

    void openExample()
    {
        project = root.file(QStringLiteral("example-project.txt"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/example-project.txt"), project));
        QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(inside(main()).editingCore.openproject(project), OpenResult::Opened);
        dialogs.clear();
    }

    void trigger(const char* item) { main().menuItem(QString::fromLatin1(item))->trigger(); }

    QStringList expectedRecord(const char* script) const
    {
        return {QStringLiteral("cwd=") + root.path(), QStringLiteral("arg=") + root.file(QStringLiteral("cadcommand.scr")),
                QStringLiteral("script=[") + QString::fromLatin1(script) + QLatin1Char(']')};
    }
};

} // namespace

TEST(DrawingCommands, PreviewAndPrintSaveTheExampleProjectAndStartTheCadProgramWithG)
{
    for (const char* item : {"munfilepreview", "nmufileprint"}) {
        SCOPED_TRACE(item);
        Program p;
        p.openExample();
        inside(p.main()).settings.options.sectionsheetstyle = 4;
        p.trigger(item);
        // Armed before the event loop runs again: waiting for the stand-in may let the timer fire.
        EXPECT_TRUE(inside(p.main()).Timer5.isActive());
        EXPECT_EQ(inside(p.main()).Timer5.interval(), 1000);

        EXPECT_EQ(p.cad.waitForRecord(), p.expectedRecord("G "));
        EXPECT_TRUE(p.dialogs.messages().isEmpty());
        // What the CAD program reads was saved before it started: the settings with the project as line 1.
        const QStringList settings = textfile::read(p.root.file(QStringLiteral("gcwz.txt"))).value_or(QString())
                                         .split(QStringLiteral("\r\n"));
        ASSERT_GE(settings.size(), 38);
        EXPECT_EQ(settings[0], p.project);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(p.main()).Timer5.isActive(); }, 5000));
    }
}

TEST(DrawingCommands, NothingStartsForAnUnnamedProjectOrASaveThatWroteNothing)
{
    {
        Program p;
        p.trigger("munfilepreview");
        EXPECT_EQ(p.dialogs.messages(), QStringList{QStringLiteral("工程未取名保存！")});
        EXPECT_FALSE(inside(p.main()).Timer5.isActive());
        EXPECT_FALSE(p.cad.ranWithin(300));
    }
    {
        Program p;
        p.openExample();
        const QByteArray before = fileBytes(p.project);
        stateOf(p.main()).richtextbox1change = true;
        // The open part refuses a value as the save commits it.
        ScriptedWindowServices services(p.main());
        services.commit = [] { return CommitResult::Refused; };
        p.trigger("nmufileprint");
        EXPECT_FALSE(inside(p.main()).Timer5.isActive());
        EXPECT_EQ(fileBytes(p.project), before);
        EXPECT_FALSE(QFile::exists(p.root.file(QStringLiteral("cadcommand.scr"))));
        EXPECT_FALSE(p.cad.ranWithin(300));
    }
    {
        // The project's folder is gone: saved anyway when asked, the write fails and says so, and the save's result
        // stops the command.
        Program p;
        p.openExample();
        *workspaceOf(p.main()).projectPath = p.root.file(QStringLiteral("gone/example-project.txt"));
        p.dialogs.answer(dialogs::Answer::Yes);
        p.trigger("munfilepreview");
        ASSERT_EQ(p.dialogs.messages().size(), 2);
        EXPECT_TRUE(p.dialogs.messages().last().startsWith(QStringLiteral("工程保存失败！")))
            << p.dialogs.messages().join(u'\n').toStdString();
        EXPECT_FALSE(inside(p.main()).Timer5.isActive());
        EXPECT_FALSE(QFile::exists(p.root.file(QStringLiteral("cadcommand.scr"))));
        EXPECT_FALSE(p.cad.ranWithin(300));
    }
}

TEST(DrawingCommands, HatchPatternCommandsNeedNoProject)
{
    const struct {
        const char* item;
        const char* script;
        QTimer MainWindowContext::*timer;
    } cases[] = {
        {"mnudatahwyl", "VS ", &MainWindowContext::Timer9},
        {"mnudatayxms", "E ", &MainWindowContext::Timer10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Program p;
        p.trigger(c.item);
        // Armed before the event loop runs again: waiting for the stand-in may let the timer fire.
        EXPECT_TRUE((inside(p.main()).*c.timer).isActive());
        EXPECT_EQ((inside(p.main()).*c.timer).interval(), 100);
        EXPECT_EQ(p.cad.waitForRecord(), p.expectedRecord(c.script));
        EXPECT_TRUE(p.dialogs.messages().isEmpty());
        EXPECT_FALSE(QFile::exists(p.root.file(QStringLiteral("gcwz.txt"))));
    }
}

TEST(DrawingCommands, AutomationStartModeIsReportedAsUnavailable)
{
    Program p;
    inside(p.main()).settings.acadstartmode = QStringLiteral("VBA");
    p.trigger("mnudatayxms");
    EXPECT_EQ(p.dialogs.messages(), QStringList{QStringLiteral("不能运行AutoCAD!")});
    EXPECT_FALSE(inside(p.main()).Timer10.isActive());
    EXPECT_FALSE(p.cad.ranWithin(300));
}

} // namespace drawingcommandstest
