#pragma once
// The standard soil names of a hatch-pattern library ("标准岩土名称.txt"): an empty line, one name per line as
// listed (blanks kept), and "**" with the number of names; code page 936, CR LF. A soil name's pattern drawing is
// the name followed by ".dwg" in the library's drawings folder.

#include <QString>
#include <QStringList>
#include <optional>

namespace cad {

// The names of a list text: every line that is not blank and does not begin with "**".
QStringList soilNamesOf(const QString& text);
// Nothing when the file cannot be read.
std::optional<QStringList> readSoilNameList(const QString& path, QString* error = nullptr);
// The list text of `names`, the count taken from the names themselves.
QString soilNameListText(const QStringList& names);
// Writes the list whole and atomically.
bool writeSoilNameList(const QString& path, const QStringList& names, QString* error = nullptr);

// Whether a soil name can form its drawing's file name without leaving the drawings folder or widening it to a
// pattern: not blank, not "." or "..", without separators, wildcards, quotes or control characters. Blanks around
// the name belong to it.
bool isDrawableSoilName(const QString& name);
// Deletes the drawing of `name` in `folder` when it exists, the name taken literally. A name that fails
// isDrawableSoilName deletes nothing.
void deletePatternDrawing(const QString& folder, const QString& name);

} // namespace cad
