#pragma once
// The menu "勘察报告(&T)": the project's companion workbooks (lab results imported or filled in, water analysis),
// the statistics tables, the report itself in A4 or A3, and the word processor for editing and printing it. Each
// command that writes a document returns its path, empty when none was written. The tables and the report are
// procedures run on the editing core; the menu sees no more of the window than its command context.

#include "report/companionworkbooks.h"
#include "shell/commandcontext.h"

#include <QString>

class CommandRegistry;

class ReportMenu {
public:
    ReportMenu(const CommandContext& context, CommandRegistry& commands);

private:
    // 土工试验成果调入, 土工试验成果输入 and 水质分析成果输入: the lab workbook imported, or a companion workbook
    // made from its template and opened in the spreadsheet program.
    void cgdr_Click();
    void tgcgsl_Click();
    void mnusz_Click();
    // The workbook's path when it was opened for the user, empty when not.
    QString opencompanionworkbook(report::CompanionWorkbook workbook);
    // 标贯成果统计表 and 重(Ⅱ)成果统计表.
    QString mnubgcgtj_Click();
    QString mnucgtj_Click();
    // 物理力学指标统计表 > A4横向 and A4纵向; 承载力经验值统计表 makes the portrait table too.
    QString wllxh_Click();
    QString wllxv_Click();
    // 岩土层统计成果表 and 工作量统计表.
    QString ytctjb_Click();
    QString mnureportjs_Click();
    // 勘察报告重新生成 > A4格式 and A3格式.
    QString A4REPORT_Click();
    QString A3REPORT_Click();

    CommandContext c;
    QString m_lastLabImport; // the workbook last chosen for import: the import dialog starts in its folder
};
