#pragma once
// The project's two companion workbooks as the user supplies them: the lab results ("—土工试验成果汇总表.xls")
// and the water analysis ("—水质分析成果.xls"), lying beside the project file under its name. A workbook is made
// from the shipped template the first time the user asks for it, or a lab results workbook made elsewhere is
// imported. Both are only copied here, byte for byte: nothing in them is run or opened by the program; the
// statistics and the report read them later through the workbook reader.

#include <QString>

namespace report {

enum class CompanionWorkbook { LabResults, WaterAnalysis };

QString companionSuffix(CompanionWorkbook workbook);
// The shipped template of a workbook in the data root: exceltemplate/EXCEL土工试验成果总表.xls or
// exceltemplate/EXCEL水质分析成果.xls.
QString companionTemplatePath(CompanionWorkbook workbook);

// The workbook's path for the project at `projectPath`; empty for a project without a name, or when the path
// would not lie in the project's own folder.
QString companionWorkbookPath(const QString& projectPath, CompanionWorkbook workbook);

enum class ImportResult { Copied, TargetExists, Failed };

// Copies the lab results workbook `source` over the project's lab results workbook. An existing one is replaced
// only with `replaceExisting` (the user answered the question); without it the result is TargetExists and
// nothing changes. The copy is atomic: the target is either the old file or the whole new one. `error` says why
// on Failed.
ImportResult importlabresults(const QString& projectPath, const QString& source, bool replaceExisting,
                              QString* error = nullptr);

// The path of the project's workbook, made from its template first when it does not exist yet (`created` tells
// which). Empty, with `error` saying why, when the project has no name or the workbook cannot be made.
QString ensurecompanionworkbook(const QString& projectPath, CompanionWorkbook workbook, bool* created = nullptr,
                                QString* error = nullptr);

} // namespace report
