#pragma once
// The workbooks that belong to a project lie beside its file and take their names from it: the project path
// without its extension ".txt", followed by the workbook's suffix. D:/jobs/p1.txt has the lab results workbook
// D:/jobs/p1—土工试验成果汇总表.xls and the water analysis workbook D:/jobs/p1—水质分析成果.xls.

#include <QString>

namespace project {

QString labResultsSuffix();    // "—土工试验成果汇总表.xls"
QString waterAnalysisSuffix(); // "—水质分析成果.xls"

// The path of a companion workbook; empty for a project without a path. Only the project extension ".txt" (in any
// letter case) is cut from the file name: a name without it keeps all its characters, so the workbook never lands
// outside the project's folder or under a cut name, and "p1.bak" never shares the workbooks of "p1.txt". A name
// longer than the file system leaves room for beside it (247 bytes) loses whole characters at the end of the
// project's part; the suffix stays whole. A file under the whole name (put there by hand, where the file system
// takes that name) is the project's all the same.
QString companionpath(const QString& projectPath, const QString& suffix);
// The companion workbook's path when that file is there; empty otherwise (no path, or no such file).
QString existingcompanionpath(const QString& projectPath, const QString& suffix);

// What the user is told when the companion workbook of `suffix` is not at `workbookPath`, where the project's name
// puts it (工程另存为 leaves a project's workbooks under its old name): the workbook missing and the path looked at,
// then `consequence` (what the document goes without) when there is one, and last the command of the 勘察报告 menu
// that puts the workbook there.
QString missingcompanionnote(const QString& suffix, const QString& workbookPath, const QString& consequence = {});

} // namespace project
