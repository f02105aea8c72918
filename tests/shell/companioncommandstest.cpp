/*
 * Checks the report menu's companion-workbook commands through a CommandProgram, whose scripted
 * dialogs and recording launcher stand in for the user and the desktop. Without a project path,
 * each of the three commands only shows the unnamed-project message. With a path, written directly
 * into the workspace, import copies a chosen .xls next to the project and asks before replacing
 * one. The open-or-create commands copy a template only when no workbook exists, then ask the
 * launcher to open it.
 */
#include "testsupport/commandprogram.h"
#include "platform/launcher.h"
#include "shell/mainwindow.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace companioncommandstest {

namespace {

// Expected message texts, compared literally with what the scripted dialogs recorded.
const QString unnamed = QStringLiteral("工程未取名保存！——请先命名保存工程！");
const QString replaceQuestion = QStringLiteral("该工程土工试验成果已存在，是否替换！");

using Program = CommandProgram;

// The ASSERT returns only from this helper on failure, so the test goes on and fails later at the
// byte comparison.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CompanionCommands, FirstItemsOfTheReportMenuAndRefusedWithoutAProjectName)
{
    Program program;
    // All three items are enabled even with no project, and each refuses with the same message
    // when triggered.
    for (const char* name : {"cgdr", "tgcgsl", "mnusz"}) {
        QAction* item = program.main().menuItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled()) << name;
        item->trigger();
    }
    EXPECT_EQ(program.dialogs.messages(), (QStringList{unnamed, unnamed, unnamed}));
    // Three recorded dialogs are exactly the three messages, so no file dialog was opened.
    EXPECT_EQ(program.dialogs.asked().size(), 3); // no file dialog
    EXPECT_TRUE(program.programs.requests.empty());
}

TEST(CompanionCommands, ImportAsksBeforeReplacingAnExistingWorkbook)
{
    Program program;
    *workspaceOf(program.main()).projectPath = program.file(QStringLiteral("p1.txt"));
    // The workbook name is the project's base name, p1, with a fixed suffix, in the project's
    // folder.
    const QString target = program.file(QStringLiteral("p1—土工试验成果汇总表.xls"));
    QTemporaryDir elsewhere;
    const QString first = elsewhere.filePath(QStringLiteral("a.xls"));
    const QString second = elsewhere.filePath(QStringLiteral("b.xls"));
    writeFile(first, "first");
    writeFile(second, "second");

    // No workbook yet: copied without a question.
    program.dialogs.answerFile(first);
    program.main().runCommand(QStringLiteral("cgdr"));
    EXPECT_EQ(fileBytes(target), "first");
    ASSERT_EQ(program.dialogs.asked().size(), 1);
    // The single dialog is the file dialog, offering only .xls files.
    EXPECT_EQ(program.dialogs.asked()[0].filter, QStringLiteral("EXCEL文件 (*.xls)"));
    EXPECT_TRUE(program.dialogs.messages().isEmpty());

    // Over an existing one: the question first; Cancel keeps the workbook.
    program.dialogs.clear();
    program.dialogs.answerFile(second);
    program.dialogs.answer(dialogs::Answer::Cancel);
    program.main().runCommand(QStringLiteral("cgdr"));
    EXPECT_EQ(program.dialogs.messages(), QStringList{replaceQuestion});
    // The replace question offers OK and Cancel. Cancel leaves the first workbook's bytes in
    // place.
    EXPECT_EQ(program.dialogs.asked().last().buttons, dialogs::Buttons::OkCancel);
    EXPECT_EQ(fileBytes(target), "first");

    // OK replaces it.
    program.dialogs.clear();
    program.dialogs.answerFile(second);
    program.dialogs.answer(dialogs::Answer::Ok);
    program.main().runCommand(QStringLiteral("cgdr"));
    EXPECT_EQ(program.dialogs.messages(), QStringList{replaceQuestion});
    EXPECT_EQ(fileBytes(target), "second");

    // Cancel in the file dialog: nothing happens.
    program.dialogs.clear();
    // nullopt stands for cancelling the file dialog: no copy and no question follow.
    program.dialogs.answerFile(std::nullopt);
    program.main().runCommand(QStringLiteral("cgdr"));
    EXPECT_TRUE(program.dialogs.messages().isEmpty());
    EXPECT_EQ(fileBytes(target), "second");
    // The import never opens the workbook.
    EXPECT_TRUE(program.programs.requests.empty());
}

TEST(CompanionCommands, OpenOrCreateCopiesTheTemplateOnceAndOpensTheWorkbook)
{
    Program program;
    // With no spreadsheet program set, opening goes to the desktop's handler, which is checked as
    // the request kind below.
    inside(program.main()).settings.exceldir = QString(); // no spreadsheet program configured: the desktop's handler
    // A project named without ".txt" keeps its workbooks in its folder.
    *workspaceOf(program.main()).projectPath = program.file(QStringLiteral("工程2"));
    const struct {
        const char* item;
        QString workbook;
        QString templ;
    } cases[] = {
        {"tgcgsl", program.file(QStringLiteral("工程2—土工试验成果汇总表.xls")),
         program.root.file(QStringLiteral("Quorvane/exceltemplate/EXCEL土工试验成果总表.xls"))},
        {"mnusz", program.file(QStringLiteral("工程2—水质分析成果.xls")),
         program.root.file(QStringLiteral("Quorvane/exceltemplate/EXCEL水质分析成果.xls"))},
    };
    for (const auto& c : cases) {
        program.programs.requests.clear();
        program.main().menuItem(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(fileBytes(c.workbook), fileBytes(c.templ)) << c.item;
        // Exactly one launch request, with the workbook path as its only argument.
        ASSERT_EQ(program.programs.requests.size(), 1u);
        EXPECT_EQ(program.programs.requests[0].kind, launcher::Request::Kind::DesktopHandler);
        EXPECT_EQ(program.programs.requests[0].arguments, QStringList{c.workbook});

        // The user's entries are kept: the second time the saved workbook is opened, not the template.
        writeFile(c.workbook, "filled in");
        program.main().menuItem(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(fileBytes(c.workbook), "filled in");
        EXPECT_EQ(program.programs.requests.size(), 2u);
        EXPECT_FALSE(program.dialogs.waitCursorOn());
    }
    EXPECT_TRUE(program.dialogs.messages().isEmpty()) << program.dialogs.messages().join(u'|').toStdString();
    // The projects folder holds only the two workbooks, since the project path was set without any
    // project file being written.
    EXPECT_EQ(QDir(program.projects.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A desktop without a handler: said so, naming the workbook, which stays.
    program.programs.desktopFails = true;
    program.main().runCommand(QStringLiteral("mnusz"));
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages()[0].contains(QStringLiteral("工程2—水质分析成果.xls")));
}

} // namespace companioncommandstest
