#pragma once
// Settling a borehole's number. A borehole becomes a part of the project, an item of the part selector with a
// cache page of its own, when its number is registered: a new borehole by Enter after its depths
// (enternewborehole), or here, when a pending new borehole or a pending whole-borehole copy must be settled.
//
// A pending new borehole is one whose number was refused and that the user chose to correct; a pending copy is
// the document of a borehole still carrying its source's number, waiting for the new one (`AppState::pending`). The
// editor's Enter and arrow keys, a click in it, a part switch and the commit of the new-borehole part settle them
// through commitnewborehole, the copy command through copyborehole. Each says what became of the borehole in its
// result and leaves the pending entry it settled, or still pending, or given up: a new borehole given up is not
// committed by the next part switch, a copy given up takes what was typed for it along and leaves its source in the
// editor as committed (giveupcopy). Registration leaves nothing pending.

#include "core/editresults.h"

struct Workspace;

namespace entry {

// Reads the number under "钻孔编号：". A missing or used number is refused (OK: correct it; Cancel: a new
// borehole's number line is emptied and the borehole discarded, a copy is given up by giveupcopy). The number of the
// borehole the selector shows is refused as well; Cancel there gives a copy up the same way, and without a copy
// leaves the number alone: the borehole is the open one and nothing is pending. A copy the user goes on with after
// all (取消 at giveupcopy's question) is `Correcting`. A free number registers the copy,
// or the new borehole with its per-layer blocks laid out; a layer insertion pending beside a copy stays pending.
// The caret then goes to the start of the line after the one it stood on. Never starts a part switch.
RegistrationResult commitnewborehole(Workspace& ws);

// The registration step of the whole-borehole copy command: the copy, whose document still shows the source's
// number until the user types another, is registered under the typed number, or the user is told to type a new
// one and the copy stays pending.
CopyResult copyborehole(Workspace& ws);

// Gives up the pending copy and whatever was typed for it, a layer edit of its document included. When the
// document, its number line aside, is no longer the source as the copy started, the user is asked first; 取消
// there keeps the copy pending (false). Otherwise the open borehole, the copy's source, comes back into the editor
// as it was committed, nothing is left pending, and the result is true. The project's change flag is kept.
bool giveupcopy(Workspace& ws);

// The "输入新孔" command while the new-borehole part is open: commits what was typed (registering a complete new
// borehole), saves the editor as the open part's cache page and opens the part the selector then shows again,
// which for the untouched entry is a fresh new-borehole document. The caller then selects the new-borehole part.
// `RefusedByCommit` when the commit refused what was typed, `Unavailable` when the cache page could not be written
// (reported); the entry stays open in both.
SwitchResult newprojectpart(Workspace& ws);

} // namespace entry
