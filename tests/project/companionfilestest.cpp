#include "project/companionfiles.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace companionfilestest {

using namespace project;

namespace {

TEST(CompanionPath, BesideTheProjectUnderItsName)
{
    const struct {
        QString project;
        QString workbook;
    } cases[] = {
        {"/jobs/p1.txt", "/jobs/p1—土工试验成果汇总表.xls"},
        {"/jobs/江滨小学.TXT", "/jobs/江滨小学—土工试验成果汇总表.xls"},
        {"/jobs/v1.2/p1.txt", "/jobs/v1.2/p1—土工试验成果汇总表.xls"},
        // Without an extension nothing is cut: the workbook stays in the project's folder.
        {"/p/ab", "/p/ab—土工试验成果汇总表.xls"},
        {"/jobs/v1.2/project", "/jobs/v1.2/project—土工试验成果汇总表.xls"},
        {"/jobs/.txt", "/jobs/.txt—土工试验成果汇总表.xls"},
        // Another extension is part of the name: a copy "p1.bak" keeps workbooks of its own.
        {"/jobs/p1.bak", "/jobs/p1.bak—土工试验成果汇总表.xls"},
        {"/jobs/p1.txt.txt", "/jobs/p1.txt—土工试验成果汇总表.xls"},
        {"C:\\jobs\\p1.txt", "C:\\jobs\\p1—土工试验成果汇总表.xls"},
        {"", ""},
        {"  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companionpath(c.project, labResultsSuffix()), c.workbook) << c.project.toStdString();
    EXPECT_EQ(companionpath("/jobs/p1.txt", waterAnalysisSuffix()), "/jobs/p1—水质分析成果.xls");
}

} // namespace

} // namespace companionfilestest
