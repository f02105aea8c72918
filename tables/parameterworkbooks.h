#pragma once
// The workbooks of the parameter folder that the menu "系统数据录入(&R)" opens for the user: the two rod-length
// correction workbooks and the six bearing-capacity parameter workbooks. The user edits and saves them in the
// spreadsheet program of the settings; the program never drives that program. A correction workbook saved there
// is taken up by the rule of tables/rodcorrection.h (read when it is newer than its text copy, before the next
// correction), so opening one converts nothing and touches no session the user is editing in. The six parameter
// workbooks are the user's reference tables: no calculation reads them (the calculations read the csv files,
// tables/bearingparameters.h).
//
// Programs are started through platform/launcher.h: an argument vector, never a shell, and only a configured
// path that is an existing executable file.

#include <QString>
#include <vector>

namespace tables {

// A menu item that opens a workbook, and the workbook's file name in the parameter folder.
struct ParameterWorkbook {
    const char* item;
    const char16_t* file;
};

// The eight, in menu order: mnubgjz bgjzxs.xls, mnuzejz zejzxs.xls, then the six of "承载力计算参数表(&C)".
const std::vector<ParameterWorkbook>& parameterWorkbooks();

// Opens the workbook of the parameter folder in the configured spreadsheet program, or in the desktop's handler
// when none is configured as an executable file. False, with a Chinese `error` naming the file, when the workbook
// is missing or could not be handed to a program.
bool openparameterworkbook(const QString& fileName, const QString& spreadsheetProgram, QString* error = nullptr);

// Starts the configured spreadsheet program without a file. False, with a Chinese `error`, when the setting is
// empty, is no executable file, or the start failed.
bool startspreadsheetprogram(const QString& spreadsheetProgram, QString* error = nullptr);

} // namespace tables
