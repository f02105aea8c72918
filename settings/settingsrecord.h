#pragma once
// The settings file gcwz.txt in the data root: 38 lines whose meaning is their position, read once at start-up
// over the defaults and written whole by every command that saves settings. The CAD program's start-up LISP reads
// the same file from its own process, so the positions and value forms are fixed: a flag or style is the decimal
// form of a 16-bit integer, a text is written as it stands.

#include "settings/drawingoptionset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace settings {

// The user's other programs. A path may be empty: that program is not installed, and the commands that need it
// say so. The default of each is the first of its usual programs found on this machine: documents open in
// LibreOffice's word processor, workbooks in its spreadsheet, drawings in LibreCAD or QCAD.
enum class ProgramKind { Cad, Word, Spreadsheet };

// The program names looked for, in order of preference.
QStringList defaultProgramNames(ProgramKind kind);

// The absolute path of the first of defaultProgramNames() found in the search path; empty when none is.
QString defaultProgram(ProgramKind kind);

// The settings file's place in the data root.
QString settingsRecordPath();

// The folder of the last saved project before any project was saved: the user's home folder, ending in "/".
QString defaultProjectFolder();

struct SettingsRecord {
    QString lastprojectpath; // line 1 as read; every write takes line 1 from the current project file name
    DrawingOptionSet options;
    QString acaddir;         // program paths, handed to the main window's state after loading
    QString worddir;
    QString exceldir;
    QString hatchlibraryname;
    QString settingsline27;  // carried through unread
    QString lastprojectfolder = defaultProjectFolder();
    QString capacityautosave; // "1" while the bearing-capacity window saves automatically
    QString acadstartmode;    // "VBA": attach through automation; anything else: start as a program
    // Lines (by number) holding bytes that are no text of the code page, as read: written back byte for byte while
    // their value is unchanged, so that one bad byte does not stop every later save. A flag or style line of that
    // kind leaves its default in place, and keeps its bytes while the value is still that default.
    struct KeptLine {
        QByteArray bytes; // the line as read, without its line end
        QString value;    // the line as the record wrote it right after reading
        bool operator==(const KeptLine&) const = default;
    };
    std::map<int, KeptLine> keptLines;

    bool operator==(const SettingsRecord&) const = default;
};

enum class SettingsKind { Text, Flag, Style };

// One line of the file: its number (1..38), the value's name, its kind and where the value lives.
struct SettingsLine {
    int line;
    const char* name;
    SettingsKind kind;
    DrawingFlag number;             // flags and styles
    QString SettingsRecord::*text;  // texts
};

// The 38 lines in file order.
const std::vector<SettingsLine>& settingsLines();

inline constexpr int settingsLineCount = 38;

// Reads the file over the defaults. A missing or unreadable file, a short file and a flag or style line that is not
// a 16-bit integer (after rounding half to even) leave the defaults in place; lines after 38 are ignored. Then
// single-hole output is forced on under a single-hole log style, and program paths still empty receive the default
// programs found on this machine (a path of blanks is not empty). Start-up goes on with what could be read; lines
// holding bytes that are no text are kept (keptLines) and named by keptLinesMessage.
SettingsRecord loadsettingsrecord(const QString& path = settingsRecordPath());

// The message naming the settings lines kept as read; empty when there are none.
QString keptLinesMessage(const SettingsRecord& record, const QString& path = settingsRecordPath());

// Program paths that are empty get the default programs found on this machine (and stay empty without one).
void fillEmptyProgramPaths(SettingsRecord& record);

// The 38 lines as written: line 1 the current project file name, then the record's values in file order.
QStringList settingsRecordLines(const SettingsRecord& record, const QString& projectFileName);

// Writes the whole file atomically (code page 936, every line ended by CR LF). False, with `error` saying why and
// the old file left whole, when the file cannot be written, when a value holds a character code page 936 cannot
// hold, or when a value holds a line break (it would shift every later line for the file's readers). A kept line
// whose value is unchanged is written as it was read.
bool writesettingsrecord(const SettingsRecord& record, const QString& projectFileName, QString* error = nullptr,
                         const QString& path = settingsRecordPath());

// Whether a configured program can be started: an absolute path of an existing executable file, taken literally
// (no wildcards, no search of PATH).
bool isExecutableProgram(const QString& path);

// Whether a program path may be saved in the settings: empty (the program is not installed) or one that can be
// started.
bool isAcceptableProgramPath(const QString& path);

} // namespace settings
