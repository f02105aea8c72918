#pragma once
// The CAD release a configured program belongs to, told from the end of its path alone: the program is never
// asked. The release chooses the start-up LISP the program is given, the file that LISP replaces in the program's
// support folder, and the folder of the data root that keeps the hatch-pattern libraries drawn for it.
//
// Tails are compared exactly, case included, so that a path classifies the same way in every command that uses
// it; a path that matches no tail — a Linux program path always — belongs to the newest class, acad2007.

#include <QString>
#include <QStringView>

namespace cad {

// The release class: "acadr14", "acad2000" (2000 and 2002), "acad2004", "acad2005" or "acad2007" (every other
// path). It names the release piece of the start-up LISP and the support file it replaces.
QString acadlispclass(QStringView acaddir);

// The name of the hatch-pattern library root of the release ("AutoCAD R14", "AutoCAD2000", "AutoCAD2004",
// "AutoCAD2005", "AutoCAD2007"), decided on the last 11 characters of the path independently of the class: a path
// ending in "2014\acad.exe" has the R14 root but the class acad2007.
QString acadlibraryrootname(QStringView acaddir);

// That root's folder in the data root, ending in "/".
QString acadlibraryroot(QStringView acaddir);

// Whether the configured program is release 14: its path ends in "R14\acad.exe".
bool acadisr14(QStringView acaddir);

// Whether a running instance whose program folder is `instancePath` is release 14: the folder ends in "R14".
bool instanceisr14(QStringView instancePath);

// The running instance is the wrong release for the configured program when exactly one of the two is R14;
// releases other than R14 are not told apart.
bool iswrongrelease(QStringView acaddir, QStringView instancePath);

// The CAD folder: the folder holding the configured program, with its separator ("c:\cad\acad.exe" gives "c:\cad\",
// "/opt/cad/bin/cad" gives "/opt/cad/bin/"). Empty for a path without a folder, the empty path included.
QString acadfolder(QStringView acaddir);

// The support file the composed start-up LISP replaces: the CAD folder, "support", the class and ".lsp", joined
// with the separator the path itself uses. Empty when the path has no folder.
QString acadsupportfile(QStringView acaddir);

} // namespace cad
