/*
 * Checks where a project's lab results and water analysis workbooks live, how a user's workbook is
 * imported and how a missing one is made from its installed template. companionWorkbookPath names
 * each workbook after the project, without ".txt", in the project's folder. importlabresults
 * replaces an existing workbook only when told it may. ensurecompanionworkbook copies the template
 * only when no workbook exists yet. Tests that need the templates build a TemporaryRoot and fill
 * it with installroot::ensure first.
 */
#include "report/companionworkbooks.h"

#include "platform/installroot.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace companionworkbookstest {

using namespace report;

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk before the test reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Files of a folder other than the given ones (a staged copy must not be left behind).
QStringList filesOf(const QString& folder)
{
    // Hidden files are listed too, so a hidden staged copy would show; sorting by name keeps the
    // comparison stable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(CompanionWorkbooks, LieBesideTheProjectUnderItsName)
{
    // Expected path: the project path less its ".txt", then "—" and the workbook's name; an empty
    // project path gives an empty path.
    const struct {
        QString project;
        CompanionWorkbook workbook;
        QString path;
    } cases[] = {
        {"/jobs/p1.txt", CompanionWorkbook::LabResults, "/jobs/p1—土工试验成果汇总表.xls"},
        {"/jobs/p1.txt", CompanionWorkbook::WaterAnalysis, "/jobs/p1—水质分析成果.xls"},
        // Named without ".txt": nothing is cut, the workbook stays in the project's folder.
        {"/p/ab", CompanionWorkbook::WaterAnalysis, "/p/ab—水质分析成果.xls"},
        {"/p/a", CompanionWorkbook::LabResults, "/p/a—土工试验成果汇总表.xls"},
        {"", CompanionWorkbook::LabResults, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companionWorkbookPath(c.project, c.workbook), c.path) << c.project.toStdString();
    // With a temporary root in place, the template path lies under it.
    TemporaryRoot root;
    EXPECT_EQ(companionTemplatePath(CompanionWorkbook::WaterAnalysis),
              root.file(QStringLiteral("Quorvane/exceltemplate/EXCEL水质分析成果.xls")));
}

TEST(CompanionWorkbooks, ImportReplacesAnExistingWorkbookOnlyWhenAllowed)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p1.txt"));
    const QString target = dir.filePath(QStringLiteral("p1—土工试验成果汇总表.xls"));
    QTemporaryDir elsewhere;
    const QString first = elsewhere.filePath(QStringLiteral("lab1.xls"));
    const QString second = elsewhere.filePath(QStringLiteral("lab2.xls"));
    writeFile(first, "first workbook");
    writeFile(second, "second workbook");

    QString error;
    // No workbook exists yet, so the first import copies even though replacing is not allowed.
    EXPECT_EQ(importlabresults(project, first, false, &error), ImportResult::Copied) << error.toStdString();
    EXPECT_EQ(fileBytes(target), "first workbook");
    // An existing workbook: nothing changes until the user has said yes.
    EXPECT_EQ(importlabresults(project, second, false, &error), ImportResult::TargetExists);
    EXPECT_EQ(fileBytes(target), "first workbook");
    EXPECT_EQ(importlabresults(project, second, true, &error), ImportResult::Copied) << error.toStdString();
    EXPECT_EQ(fileBytes(target), "second workbook");
    EXPECT_EQ(fileBytes(second), "second workbook"); // the source is only read
    // The workbook itself chosen again: it stays whole.
    EXPECT_EQ(importlabresults(project, target, true, &error), ImportResult::Copied) << error.toStdString();
    EXPECT_EQ(fileBytes(target), "second workbook");
    // The project file itself was never written, so the folder should hold just the one workbook.
    EXPECT_EQ(filesOf(dir.path()), QStringList{QStringLiteral("p1—土工试验成果汇总表.xls")});

    // A source that does not exist fails, and the error names it.
    EXPECT_EQ(importlabresults(project, elsewhere.filePath(QStringLiteral("none.xls")), true, &error),
              ImportResult::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("none.xls")));
    // Without a project path there is no target: the import fails with the message to save the
    // project first, and the existing workbook is untouched.
    EXPECT_EQ(importlabresults(QString(), first, true, &error), ImportResult::Failed);
    EXPECT_EQ(error, QStringLiteral("工程未取名保存！——请先命名保存工程！"));
    EXPECT_EQ(fileBytes(target), "second workbook");
}

TEST(CompanionWorkbooks, TheTemplateIsCopiedOnceAndTheUsersWorkbookKept)
{
    TemporaryRoot root;
    // The templates come from the source tree's data folder, copied into the temporary root.
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    QTemporaryDir dir;
    for (const CompanionWorkbook kind : {CompanionWorkbook::LabResults, CompanionWorkbook::WaterAnalysis}) {
        // A project named without ".txt" keeps its workbooks in its folder.
        const QString project = dir.filePath(QStringLiteral("p2"));
        bool created = false;
        QString error;
        // The first call finds no workbook, so it copies the template and reports it as created.
        const QString path = ensurecompanionworkbook(project, kind, &created, &error);
        ASSERT_FALSE(path.isEmpty()) << error.toStdString();
        EXPECT_TRUE(created);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("p2") + companionSuffix(kind));
        EXPECT_EQ(fileBytes(path), fileBytes(companionTemplatePath(kind)));

        writeFile(path, "the user's values");
        // The second call finds the user's workbook and returns its path without copying over it.
        EXPECT_EQ(ensurecompanionworkbook(project, kind, &created, &error), path);
        EXPECT_FALSE(created);
        EXPECT_EQ(fileBytes(path), "the user's values");
    }

    // Without a template nothing comes into being, and the reason is given.
    ASSERT_TRUE(QFile::remove(companionTemplatePath(CompanionWorkbook::WaterAnalysis)));
    // created starts true, so the check below shows that the failed call sets it false.
    bool created = true;
    QString error;
    EXPECT_TRUE(ensurecompanionworkbook(dir.filePath(QStringLiteral("p3.txt")), CompanionWorkbook::WaterAnalysis,
                                        &created, &error)
                    .isEmpty());
    EXPECT_FALSE(created);
    EXPECT_TRUE(error.contains(QStringLiteral("EXCEL水质分析成果.xls"))) << error.toStdString();
    // No partial workbook is left when the template is missing.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("p3—水质分析成果.xls"))));
    EXPECT_TRUE(ensurecompanionworkbook(QString(), CompanionWorkbook::LabResults, &created, &error).isEmpty());
}

} // namespace companionworkbookstest
