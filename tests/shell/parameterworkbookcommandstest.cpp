#include "testsupport/commandprogram.h"
#include "platform/launcher.h"
#include "shell/mainwindow.h"
#include "layerdata/bearingassignmentdialog.h"
#include "tables/bearingparameters.h"
#include "tables/rodcorrection.h"
#include "tests/shell/modaldialog.h"
#include "testsupport/recordinglauncher.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace parameterworkbookcommandstest {

namespace {

struct Program : CommandProgram {
    QTemporaryDir bin;
    QString spreadsheet;

    Program()
    {
        spreadsheet = bin.filePath(QStringLiteral("spreadsheet"));
        QFile f(spreadsheet);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        QFile::setPermissions(spreadsheet, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        inside(main()).settings.exceldir = spreadsheet;
    }
    void trigger(const char* name) { main().menuItem(QString::fromLatin1(name))->trigger(); }
};

} // namespace

// Each workbook item hands its workbook to the configured spreadsheet program as one argument; the two program
// items start it without one. Nothing goes through a shell, so the launcher sees the configured path itself.
TEST(ParameterWorkbookCommands, MenuItemsCallTheLauncherWithTheConfiguredProgram)
{
    Program program;
    const struct {
        const char* item;
        const char16_t* workbook; // empty: the program alone
    } items[] = {
        {"mnubgjz", u"bgjzxs.xls"},  {"mnuzejz", u"zejzxs.xls"},   {"czlcstgb", u"tgczl.xls"},
        {"czlbgcsb", u"bgczl.xls"},  {"czlczcsb", u"czczl.xls"},   {"czlz2csb", u"zeczl.xls"},
        {"czlN28csb", u"zxczl.xls"}, {"czlN10csb", u"qxczl.xls"},  {"mnudatazj", u""},
        {"mnudatadj", u""},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.item);
        program.programs.requests.clear();
        QAction* item = program.main().menuItem(QString::fromLatin1(i.item));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        ASSERT_EQ(program.programs.requests.size(), 1u);
        const launcher::Request& request = program.programs.requests[0];
        EXPECT_EQ(request.kind, launcher::Request::Kind::Program);
        EXPECT_EQ(request.program, program.spreadsheet);
        const QString workbook = QString::fromUtf16(i.workbook);
        EXPECT_EQ(request.arguments,
                  workbook.isEmpty() ? QStringList() : QStringList{tables::parameterFilePath(workbook)});
    }
    EXPECT_TRUE(program.dialogs.messages().isEmpty());
    EXPECT_TRUE(program.main().menuItem(QStringLiteral("mnudataczl"))->isEnabled());
}

TEST(ParameterWorkbookCommands, AProgramThatCannotStartIsReported)
{
    Program program;
    // Not an executable file: the spreadsheet items say so and start nothing; a workbook is not handed to another
    // program either, the user is told which program could not be started.
    inside(program.main()).settings.exceldir = QStringLiteral("/bin/sh -c spreadsheet");
    program.trigger("mnudatazj");
    program.trigger("mnudatadj");
    EXPECT_EQ(program.dialogs.messages().size(), 2);
    EXPECT_TRUE(program.dialogs.messages().value(0).startsWith(QStringLiteral("电子表格程序不存在或不可执行：")));
    EXPECT_TRUE(program.programs.requests.empty());
    program.dialogs.clear();
    program.trigger("czlcstgb");
    EXPECT_TRUE(program.programs.requests.empty());
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("/bin/sh -c spreadsheet")))
        << program.dialogs.messages().first().toStdString();
    // No program configured (not installed): the desktop's handler opens it.
    inside(program.main()).settings.exceldir.clear();
    program.trigger("czlcstgb");
    ASSERT_EQ(program.programs.requests.size(), 1u);
    EXPECT_EQ(program.programs.requests[0].kind, launcher::Request::Kind::DesktopHandler);

    program.dialogs.clear();
    program.programs.requests.clear();
    inside(program.main()).settings.exceldir = program.spreadsheet;
    program.programs.failing << program.spreadsheet;
    program.trigger("mnudatadj");
    program.trigger("mnubgjz");
    ASSERT_EQ(program.dialogs.messages().size(), 2);
    EXPECT_TRUE(program.dialogs.messages()[0].startsWith(QStringLiteral("无法启动电子表格程序：")));
    EXPECT_TRUE(program.dialogs.messages()[1].startsWith(QStringLiteral("无法打开工作簿：")));
}

TEST(ParameterWorkbookCommands, TheAssignmentDialogNeedsANamedAndSavedProject)
{
    Program program;
    EXPECT_TRUE(program.main().menuItem(QStringLiteral("yttcspz"))->isEnabled());
    EXPECT_FALSE(program.main().runCommand(QStringLiteral("yttcspz")).done);
    EXPECT_EQ(program.dialogs.messages(), QStringList{QStringLiteral("工程未取名保存！请先保存工程！")});

    // A save that fails ends the command before any dialog: the save has said why.
    program.openExample();
    *workspaceOf(program.main()).projectPath =
        program.projects.filePath(QStringLiteral("gone/example-project.txt"));
    stateOf(program.main()).richtextbox1change = true;
    EXPECT_FALSE(program.main().runCommand(QStringLiteral("yttcspz")).done);
    ASSERT_EQ(program.dialogs.messages().size(), 1);
    EXPECT_TRUE(program.dialogs.messages().first().contains(QStringLiteral("保存")))
        << program.dialogs.messages().first().toStdString();
}

TEST(ParameterWorkbookCommands, TheAssignmentDialogListsTheSavedProjectsSoils)
{
    Program program;
    program.openExample();
    QStringList listed;
    QString title;
    whenModalShown([&](QWidget* modal) {
        title = modal->windowTitle();
        if (auto* list = modal->findChild<QListWidget*>(QStringLiteral("List1"))) {
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
        }
        if (auto* exit = modal->findChild<QPushButton*>(QStringLiteral("Command2cancel")))
            exit->click();
        else
            modal->close();
    });
    EXPECT_TRUE(program.main().runCommand(QStringLiteral("yttcspz")).done);
    EXPECT_EQ(title, QStringLiteral("岩土体承载力计算参数"));
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& entry : listed)
        EXPECT_TRUE(entry.contains(QStringLiteral("、"))) << entry.toStdString();
    EXPECT_TRUE(program.dialogs.messages().isEmpty()) << program.dialogs.messages().join(u'\n').toStdString();
}

// Opening a correction workbook converts nothing and leaves the table in force; once the user has saved the
// workbook (it is newer than its text copy) the next use of the corrections takes it up.
TEST(ParameterWorkbookCommands, AnOpenedCorrectionWorkbookCountsOnceItIsSaved)
{
    Program program;
    tables::RodCorrectionTables& tables = inside(program.main()).correctionTables;
    tables.loadTextCopies();
    tables.refreshIfWorkbookNewer();
    const QString workbook = tables::RodCorrectionTables::workbookPath(tables::RodTableKind::Spt);
    const QString textCopy = tables::RodCorrectionTables::textCopyPath(tables::RodTableKind::Spt);
    const QByteArray copyBefore = fileBytes(textCopy);
    const float lengthBefore = tables.sptcorrection()[2][2];

    program.trigger("mnubgjz");
    ASSERT_EQ(program.programs.requests.size(), 1u);
    EXPECT_FALSE(tables.refreshIfWorkbookNewer()); // opened, not yet saved: nothing read
    EXPECT_EQ(fileBytes(textCopy), copyBefore);

    // The user saves an edited table (lengths 3, 6, 9, 12 m) over the workbook.
    ASSERT_TRUE(QFile::remove(workbook));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tests/tables/fixtures/spt-edited.xls"), workbook));
    QFile saved(workbook);
    ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
    ASSERT_TRUE(saved.setFileTime(QFileInfo(textCopy).lastModified().addSecs(60), QFileDevice::FileModificationTime));
    saved.close();
    EXPECT_TRUE(tables.refreshIfWorkbookNewer());
    EXPECT_EQ(tables.sptcorrection()[2][2], 3.0f);
    EXPECT_EQ(tables.sptcorrection()[2][5], 12.0f);
    EXPECT_EQ(tables.sptcorrection()[2][6], 0.0f);
    EXPECT_EQ(lengthBefore, 3.0f);
    EXPECT_NE(fileBytes(textCopy), copyBefore);
    EXPECT_TRUE(program.dialogs.messages().isEmpty()) << program.dialogs.messages().join(u'\n').toStdString();
}

} // namespace parameterworkbookcommandstest
