#pragma once
// The bearing-capacity parameter files of the parameter folder (c:\MIRT\Quorvane\计算参数表\): plain text in code
// page 936, CR LF line ends, fields separated by "," without quoting. Every file begins with a line no reader
// interprets, so a line is always found by CR LF followed by its beginning and line 1 is never a data line.
//
//   tgczl.csv    the user's tables of capacity against lab indices: each begins with "**", the table name before
//                the first comma of that line; then a header row (corner cell, column heads) and data rows (row
//                head, one capacity per column head). The report uses tables 1 (e × IL), 2 (e × w), 3 (w).
//   bgczl.csv    the user's rows of capacity against the SPT blow count, and zeczl.csv against the 重Ⅱ (N63.5)
//   zeczl.csv    blow count: from line 2 "name,c1,c2,…," where ck is the capacity for blow count k.
//   zbtgczl.csv  which soils use which lab table: an empty line 1, then one line per table of tgczl.csv in its
//                order: "table,soil,soil,…," (the table's name, each soil followed by a comma).
//   zbbgczl.csv  which capacity row a soil uses: a heading line (of any length), then one line per soil:
//   zbzeczl.csv  "soil," and the row copied from bgczl.csv (zeczl.csv), so the capacity for blow count k stands
//                in field k + 2. A later edit of the table changes nothing for soils assigned before.
//   zbjyczl.csv  empirical values per soil: a heading, then "soil——item,value" lines; the value runs to the
//                end of its line.
//
// The program writes only the four assignment files, each whole and atomically. Soil, item and table names that
// would break the field structure (a comma, "——", a line break, an empty name) never reach a file.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tables {

inline const QString kLabCapacityTablesFile = QStringLiteral("tgczl.csv");
inline const QString kSptCapacityTableFile = QStringLiteral("bgczl.csv");
inline const QString kHeavyCapacityTableFile = QStringLiteral("zeczl.csv");
inline const QString kLabAssignmentFile = QStringLiteral("zbtgczl.csv");
inline const QString kSptAssignmentFile = QStringLiteral("zbbgczl.csv");
inline const QString kHeavyAssignmentFile = QStringLiteral("zbzeczl.csv");
inline const QString kEmpiricalValuesFile = QStringLiteral("zbjyczl.csv");

// The path of a file of the parameter folder below the data root.
QString parameterFilePath(const QString& fileName);

// The whole text of a parameter file, every line break made CR LF (a spreadsheet on this platform saves LF).
// Nothing, with a Chinese `error` naming the file, when it is missing, unreadable or empty: every reader needs
// all seven files.
std::optional<QString> readParameterFile(const QString& fileName, QString* error = nullptr);

// Replaces an assignment file by `text`, ending it with one CR LF; atomic, so a failed write keeps the old file.
bool writeAssignmentFile(const QString& fileName, const QString& text, QString* error = nullptr);

// Why a soil or item name cannot be stored (empty, a comma, "——", a line break), as a message; empty when it can.
// `what` names the kind of name in the message ("岩土名称", "项目名称").
QString nameFault(const QString& name, const QString& what);

// --- Reading ---

// The table names of tgczl.csv in file order: after each "**" the text up to the next comma (or line end),
// trimmed. Text before the first "**" is a note.
QStringList labTableNames(const QString& tgczlText);

// Table k (from 1) of tgczl.csv as the table interpolation takes it: the header row with its corner cell made
// "0", then the data rows, joined by CR LF, cells by ",". Nothing when the file has fewer tables.
std::optional<QString> labTableForLookup(const QString& tgczlText, int k);

// The row names of bgczl.csv or zeczl.csv, trimmed, from line 2 on; the rows end at an empty line, a line
// beginning with a comma or a line without any comma.
QStringList penetrationRowNames(const QString& tableText);

// The row named `name` in bgczl.csv or zeczl.csv: the whole line that begins with name + "," (the first one),
// without its line break.
std::optional<QString> penetrationRow(const QString& tableText, const QString& name);

// The lab table assigned to a soil in zbtgczl.csv: its number (the line's position, line 2 being table 1) and
// its name; number 0 and an empty name when the soil is on no line.
struct LabTableAssignment {
    int table = 0;
    QString name;
};
LabTableAssignment labTableOfSoil(const QString& zbtgczlText, const QString& soil);

// The soils on table k's line of zbtgczl.csv (line k + 1), in order.
QStringList labTableSoils(const QString& zbtgczlText, int k);

// The soil's line of zbbgczl.csv or zbzeczl.csv, without its line break: the first line after the heading (line 1,
// never taken for a soil's line, however short) that begins with the soil and a comma, wherever it stands. The
// dialog and the report's capacity lookup both read by this rule.
std::optional<QString> penetrationAssignmentLine(const QString& assignmentText, const QString& soil);

// The name of the capacity row assigned to a soil in zbbgczl.csv or zbzeczl.csv (the second field of its line);
// empty when it has none.
QString penetrationRowOfSoil(const QString& assignmentText, const QString& soil);

// The empirical items of a soil in zbjyczl.csv, in file order.
struct EmpiricalItem {
    QString item;
    QString value;
    bool operator==(const EmpiricalItem&) const = default;
};
QList<EmpiricalItem> empiricalItems(const QString& zbjyczlText, const QString& soil);

// Whether zbjyczl.csv holds a line for this soil and item.
bool hasEmpiricalItem(const QString& zbjyczlText, const QString& soil, const QString& item);

// --- Updates: each edits the text read from the file and leaves it unchanged (false, with a Chinese `reason`)
// when the change cannot be stored soundly; the caller then writes the text with writeAssignmentFile. ---

// Moves the soil to the front of the table's line in zbtgczl.csv, out of the line it stood in. Refused for a
// name that cannot be stored and when the file has no line for the table.
bool assignLabTable(QString& zbtgczlText, const QString& soil, const QString& table, QString* reason = nullptr);

// Replaces the soil's line of zbbgczl.csv (zbzeczl.csv) by the soil and the named row of bgczl.csv (zeczl.csv),
// at the end of the file; every older line of the soil goes. Refused for a name that cannot be stored and when the
// table holds no row of that name.
bool assignPenetrationRow(QString& assignmentText, const QString& tableText, const QString& soil,
                          const QString& rowName, QString* reason = nullptr);

// Sets the soil's item to `value` in zbjyczl.csv: the line moves to the end with the new value. Item and value are
// trimmed. Refused for a soil or item name that cannot be stored and for a value holding a line break.
bool setEmpiricalItem(QString& zbjyczlText, const QString& soil, const QString& item, const QString& value,
                      QString* reason = nullptr);

} // namespace tables
