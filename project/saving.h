#pragma once
// Saving the project: the part in the editor is committed, every part not edited since the project was opened is
// taken from the project as it was opened from or last saved to its file (the part model's basis, never the file
// as it is now), the sections get fresh spacings and elevations, the borehole-log sheets are grouped anew, and the
// whole composed text replaces the project file. The settings file and the recent-project list follow. When another
// program changed or removed the file since, 保存工程 asks first: 是 writes the open project whole in its place, 否
// keeps the file and offers another one (工程另存为), 取消 saves nothing.
//
// A save either completes or changes nothing on disk. The project file is replaced atomically; a write that fails
// is reported and leaves the old file, the settings file and the recent list as they were and the change flag set,
// and the result says so, so that no command goes on with a text that was never written. A path chosen in the save
// dialog becomes the project's file name only once the project has been written to it; until then the previous
// file stays the project's file and the source of its unedited parts.
//
// The commands say what became of the save as a `SaveResult` and give back the text they wrote, which the report,
// the tables and the bearing list read; the bool forms are true exactly when it is `Saved`.

#include "core/editresults.h"
#include "project/boreholeindex.h"
#include "project/projectdocument.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

struct AppState;
struct Workspace;

namespace project {

class PartModel;

// --- What a save computes, without windows ------------------------------------------------------------------

// The spacing line of a section borehole `distance` metres from the one before it: the distance plus 0.005 in
// its general form (15 significant digits), cut after the second decimal; a text without a decimal point stays
// whole (12.3451 -> "12.35", 7.5 -> "7.50", 99.995 -> "100").
QString spacingText(double distance);

// One borehole of the log-sheet grouping: its number with its hole depth and log scale as the index holds them.
struct LogSheetHole {
    QString number;
    QString depth;
    QString scale;
};

// Hole depth over log scale, each the leading number of its text. A log scale of 0 or below, or empty, counts as
// 100: the committed record writes a scale of 0 as 100, and a file edited by hand must not divide by zero.
double depthRatio(const QString& depth, const QString& scale);

// The log-sheet groups, each closed by "---zzt" (the lines after "**zzt" and the first "---zzt"). With
// `singleHole` every borehole has a sheet of its own; otherwise a borehole shares its sheet with the next one
// when both ratios are at most 0.21, and pairs never overlap.
QString logsheetgroups(const QList<LogSheetHole>& holes, bool singleHole);

// The sections block with fresh borehole lines: a borehole that is not in `boreholes` (exactly) is dropped with
// its spacing and elevation; the first kept borehole of a section has the spacing "0", a later one the distance
// from the kept borehole before it when the collar X and Y of both are known (otherwise its spacing line is
// kept); every elevation is the collar elevation `collar` gives. Every section is closed, also one that the text
// left open or cut short.
QString refreshedsections(const QList<ProjectDocument::Section>& sections, const QSet<QString>& boreholes,
                          const std::function<BoreholeIndex::Entry(const QString&)>& collar);

enum class SaveKind {
    Save,   // unedited records get the project name, sections are refreshed, the log-sheet option is followed
    SaveAs, // unedited parts are copied as they are, and boreholes are paired wherever the depths allow
};

// The project text: the old file's unedited parts are put into temporary slots of `parts` (the caller takes and
// restores the slot snapshot), the committed sections text is refreshed in place when saving a project that has a
// file, and the pieces are joined: overview, log sheets, sections, the records in part-list order, "**end".
// `oldFile` is null for a project never saved. A borehole that has no text (neither committed nor in the old file)
// is left out of the log sheets as it is left out of the records, so the file stays consistent.
QString composeproject(PartModel& parts, AppState& state, const ProjectDocument* oldFile, SaveKind kind,
                       bool singleHole);

// --- The commands ------------------------------------------------------------------------------------------

// Writes the composed project text and one more CR LF to `path` when `saveprompt` is 100. On success the path is
// the project's file, the caption shows it and the change flag is cleared. False (with `error`) when nothing was
// written.
bool writeprojecttext(Workspace& ws, const QString& path, const QString& projectText, QString* error = nullptr);

// What became of a save and, when it was written, the project text the file holds now (without the CR LF that
// closes the file): what the documents of the saved project are made from.
struct SaveOutcome {
    SaveResult result = SaveResult::Cancelled;
    QString projectText;
    bool saved() const { return result == SaveResult::Saved; }
};

// The project text of the parts committed so far, composed without a question, without committing the part in the
// editor and without writing anything; the parts not edited as the project was opened or last saved. Nothing when
// they cannot be read. What the recovery copy keeps beside the open part as typed (project/recovery.h).
std::optional<QString> composeunsaved(Workspace& ws);

// File > 保存工程: asks for a file only when the project has none.
SaveOutcome saveProjectWithResult(Workspace& ws);
bool saveproject(Workspace& ws);

// File > 工程另存为: always asks for the file, proposing the current one.
SaveOutcome saveProjectAsWithResult(Workspace& ws);
bool saveprojectas(Workspace& ws);

} // namespace project
