#pragma once
// Opening a project: another project file replaces the one in the main window. The file is read and checked
// before anything of the open project is touched; a file that cannot be read, or that lacks one of its blocks,
// lists a borehole twice (letter case ignored) or lists one without its record, is reported and the open project
// stays as it was. A good file empties the part model, fills the part list and the two borehole lists from its
// log-sheet block, indexes every borehole record and shows the overview in the editor through the section cache.
// What the file holds that is not as the program writes it (a record listed nowhere, a record repeated, a record
// without the record layout) is reported after the open.

#include "project/boreholeindex.h"
#include "project/projectdocument.h"
#include "project/recovery.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Workspace;
class RichTextBox;

namespace project {

// The text of a problem of a project file, for the user.
QString problemText(const ProjectDocument::Problem& problem);
// Whether a problem keeps the file from being opened: a missing block, a borehole listed twice or listed without
// its record. The others are reported after the open.
bool preventsOpening(ProjectDocument::Problem::Kind kind);

// Fills the overview template in `box` with the overview values: the first behind the two layout characters of
// the first value line (character 11), each further one on the line after the next label line, as long as the
// template has black value areas. Values beyond the template's areas are dropped. False when the box holds no
// value area at character 11.
bool filloverviewdocument(RichTextBox& box, const QStringList& values);

// The overview of `document` in the editor and the part list of `document` in the part model: the overview
// template of the project's kind filled in the surface's work box, saved as the overview's page of the section
// cache and loaded from there into the editor; the parts "工程概况", "工程地质剖面", "输入新孔" and the boreholes
// of the log-sheet block, every slot 0 (the window's part selector and borehole lists follow the model). The part model's reset also does what `loadboreholeindex` did: the borehole index is emptied and
// every record indexed, the first of a number holding; the report tells what the index met. False, with nothing
// of the open project changed, when the template cannot be loaded (`error` says why).
bool openprojectoverview(Workspace& ws, const ProjectDocument& document, BoreholeIndex::Report* report = nullptr,
                         QString* error = nullptr);

// The load sequence and the final steps of File > 打开工程 and of a recent project, for a chosen file: checks the
// file, shows the overview with the caret at the start of its third line, the caption "MIRT Ramblet—" + path,
// `saveprompt` 100, `blockslotcount` 0, the change flag cleared. False when the project was not opened; the
// reason has been shown.
bool openproject(Workspace& ws, const QString& path);

// Opens the project a recovery copy was kept of as the copy holds it, changed and not yet saved, without a
// question: its parts as they were committed, the overview in the editor; its save asks first when the project
// file changed since the copy's stamp.
bool openrecovered(Workspace& ws, const QString& copyPath, const recovery::Kept& kept);

} // namespace project
