/*
 * Tests the menu items that start the configured word-processing program, on a MainWindow whose
 * program starts go to a recording launcher. Each of five items starts the path in
 * settings.worddir as a program with no arguments, once per choice, and shows or asks nothing. An
 * empty path, a bare name, a file without execute permission, a folder, or a start that the
 * launcher fails each give one message starting with the same text, and the command is not done.
 * The scheme menu's captions, separators and one disabled item are checked last.
 */
#include "platform/installroot.h"
#include "platform/launcher.h"
#include "testsupport/mainwindowaccess.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace wordprogramitemstest {

namespace {

// Object names of the items under test, looked up through menuItem.
const char* const wordItems[] = {"kcfaedit", "kcfapreview", "kcfaprint", "mnureportedit", "mnureportprint"};

// Members are built in the order declared and destroyed in reverse, so the root, dialogs and
// launcher exist before the window is made in the constructor and outlive it.
struct Program {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    launcher::RecordingLauncher programs;
    launcher::ScopedLauncher scoped{&programs};
    QTemporaryDir bin;
    std::unique_ptr<MainWindow> window;

    Program()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        window = std::make_unique<MainWindow>();
    }
    QAction* item(const char* name) { return window->menuItem(QString::fromLatin1(name)); }

    // A file in a folder whose name has a blank and a shell's characters, made executable or not.
    QString program(bool executable)
    {
        // The name holds a blank, a semicolon and "$(", so a start through a shell would split or
        // expand it. The first test expects the path passed whole as the program.
        const QString path = bin.filePath(QStringLiteral("word processor; $(x)"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QFile::setPermissions(path, permissions);
        return path;
    }
};

TEST(WordProgramItems, EachStartsTheConfiguredProgramDirectlyWithoutADocument)
{
    Program program;
    inside(*program.window).settings.worddir = program.program(true);
    for (const char* name : wordItems) {
        SCOPED_TRACE(name);
        program.programs.requests.clear();
        ASSERT_TRUE(program.item(name)->isEnabled());
        program.item(name)->trigger();
        program.item(name)->trigger();
        // Two triggers must give two requests, so an earlier start never suppresses the next one.
        ASSERT_EQ(program.programs.requests.size(), 2u) << "each choice starts the program once more";
        for (const launcher::Request& request : program.programs.requests) {
            EXPECT_EQ(request.kind, launcher::Request::Kind::Program);
            EXPECT_EQ(request.program, inside(*program.window).settings.worddir);
            EXPECT_TRUE(request.arguments.isEmpty());
        }
    }
    EXPECT_EQ(program.dialogs.messages(), QStringList{});
    EXPECT_TRUE(program.dialogs.asked().isEmpty()) << "nothing of the project is read or saved";
}

TEST(WordProgramItems, AProgramThatCannotBeStartedIsReported)
{
    Program program;
    const QString notExecutable = program.program(false);
    const struct {
        QString path;
        bool launcherFails;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("lowriter"), false}, // a bare name is never looked up
        {notExecutable, false},
        {program.bin.path(), false},         // a folder
        {QStringLiteral("/bin/true"), true}, // the start itself fails
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        program.dialogs.clear();
        program.programs.failing = c.launcherFails ? QStringList{c.path} : QStringList{};
        inside(*program.window).settings.worddir = c.path;
        const size_t before = program.programs.requests.size();
        EXPECT_FALSE(program.window->runCommand(QStringLiteral("kcfaedit")).done);
        ASSERT_EQ(program.dialogs.messages().size(), 1);
        EXPECT_TRUE(program.dialogs.messages().first().startsWith(QStringLiteral("无法启动文字处理程序")));
        // The count rises only when the launcher was reached, so the first four paths are refused
        // before any start is tried.
        EXPECT_EQ(program.programs.requests.size(), before + (c.launcherFails ? 1 : 0));
    }
}

TEST(SchemeMenu, ItemsInTheirGroupsAndTheAgreementItemNotOffered)
{
    Program program;
    QStringList captions;
    for (QAction* action : program.item("kcfa")->menu()->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // "-" stands for a separator, so the item groups are checked as well as the order.
    EXPECT_EQ(captions, (QStringList{"Pellidesk", "-", "勘察协议输入", "-", "勘察方案编辑修改", "勘察方案重新生成", "-",
                                     "勘察方案打印输出"}));
    EXPECT_FALSE(program.item("kcfaxy")->isEnabled());
}

} // namespace

} // namespace wordprogramitemstest
