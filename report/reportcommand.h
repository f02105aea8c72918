#pragma once
// The report commands: Report > 勘察报告重新生成 > A4格式 and A3格式. They differ only in the template.
//
// The project must have a name and is saved first, so the report shows what was saved; a save that fails or is
// refused ends the command with no document (the save has said why). The whole report is typed into a new
// document made from the template and, once finished, written beside the project under a new name and opened in
// the word processor. A template that is missing or lacks a bookmark, and a chapter that cannot be finished, are
// told to the user by name, and no half-typed document is left as if it were the report.

#include "report/reportdriver.h"

#include <QString>

namespace project {
struct ProjectSource;
}

namespace report {

enum class ReportPaper { A4, A3 };

// "勘察报告A4《岩土工程勘察规范》" or "勘察报告A3《岩土工程勘察规范》".
QString reporttemplatename(ReportPaper paper);

// Runs the command with the standard chapter writers; the path of the document written, or empty when none was.
QString makereport(const project::ProjectSource& source, ReportPaper paper);
// The same with the given writers, keeping what the run computed in `state`.
QString makereport(const project::ProjectSource& source, ReportPaper paper, const ReportChapters& chapters,
                   ReportState& state);

// The last step on the written report: its contents take their page numbers as the word processor of this machine
// lays it out. Without a converter nothing is done. While the converter works, the windows keep painting and a
// progress window, the only one that takes the user's input meanwhile, shows the step running and offers 取消;
// cancelled, failed or out of time, the report stays without numbers and the user is told.
void numbercontentspages(const QString& written);

} // namespace report
