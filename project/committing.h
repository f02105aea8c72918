#pragma once
// Committing the part in the editor: the single gate through which edited text reaches the project. Part
// switching, saving and the borehole commands call `commitcurrentblock`; it settles what must be settled before a
// part may be left, has the part's committer turn the document into its block text, and stores that text in the
// part's slot.
//
// The caller abandons its command when the result is `CommitResult::Refused`. The refusing code has then shown
// its message, made the editor visible and placed the caret on what is to be corrected. On success the editor is
// left hidden for the caller to show.

#include "core/editresults.h"

#include <QString>

#include <optional>

namespace record {
class DocumentLines;
}
struct Workspace;

namespace project {

// The project name in an overview document: the value line under "工程名称：" (`label`, or found when -1) behind
// its layout blanks (at most two). Empty when the document has no such label or line.
QString projectnameinoverview(const record::DocumentLines& document, int label = -1);

// The overview ("**gcgk" block): the 27 value lines, the first behind the two layout characters of its line, in
// a continuous dynamic penetration project preceded by "+++动探工程+++"; `gcmc` is the project name without
// blanks around it. A value that begins with "**" would be read back as the head of a block: it is refused with
// a message naming the field, and no text is given back.
std::optional<QString> commitoverview(Workspace& ws);

// The sections ("**pmt" block). Fits the default scales first (fitsectionscales). A section is removed from the
// document only when it is too short to hold boreholes and its number and every line of its borehole groups are
// blank (an untouched template copy); a missing section number is asked for (OK: stay and type it; Cancel: the
// section is removed). Each section takes its typed scales when their leading number exceeds 10 and otherwise
// the defaults fitted for its own place in the document. A borehole is written in the part list's spelling with
// the collar elevation the borehole index holds; one the project does not have is asked for (OK: stay and
// correct it; Cancel: it is written without an elevation, for the save to drop unless it is entered by then, and
// the commit goes on). Whatever the answers, the block given back is complete, closed by "---pmt"; the result is
// `Refused` when the user stays to correct something, and the block is stored all the same.
struct CommittedSections {
    CommitResult result;
    QString block;
};
CommittedSections commitsections(Workspace& ws);

// The commit of the workspace's editing services (`ws.services->commitcurrentblock`), run and its verdict passed
// on: the editing core's, or what a test put in front of it. A workspace without services is a wiring fault that
// would let a save or a switch go on without the editor's text: it stops a debug build, and a release build logs
// it and commits nothing, as before.
CommitResult commitEditorPart(Workspace& ws);

// The dispatcher: pending copy (asked whether to go on with it; given up, it goes with what was typed for it and
// the source, back in the editor as committed, needs no commit), unfinished layer division, a pending layer insertion (completed first), the
// new-borehole part, a borehole's number (missing, reserved or used by another borehole), its renaming in the part
// list and its borehole-index entries, then the part's committer and the slot store.
CommitResult commitcurrentblock(Workspace& ws);

} // namespace project
