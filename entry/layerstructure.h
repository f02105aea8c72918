#pragma once
// Splitting and merging soil layers in an open borehole. The user opens a new depth line in the depth list
// ("插入新岩土层", Ctrl+I) or removes one ("删除岩土层", Ctrl+D); the seven per-layer blocks below the list then
// receive, or lose, the matching separator and value line so that every block keeps one value per layer.
//
// An inserted depth line stays pending (a layer insertion of the pending entry, with the number of the depth line
// it was opened below) until the
// next Enter, the next insertion or a deletion completes it: only then is its depth known for the new separators.
// A pending insertion belongs to the document it was opened in; loading a part or changing the project drops it.
//
// Both procedures check the document's shape before they change anything: the depth list and every block must
// agree (a block holds one separator per depth line), otherwise nothing is changed and `OutOfShape` is returned.
// Every walk over lines is bounded by the document.

#include "core/editresults.h"

struct Workspace;

namespace entry {

// Completes the pending insertion below depth line k (>= 1): every block gets, at its k-th separator, a new
// separator showing the new depth and an empty value line. When that separator is red (as labels are), the new
// empty line goes above the new separator and the former value stays with the layer below it; otherwise the new
// empty line follows the former value. Every separator then shows its depth line's depth, also one retyped since.
// When the first line was retyped below the first one instead (k = 1, the first separator's depth now on the
// second line), it is the top of the hole put in, as splitdepthline puts it. The caret stays where it was. Leaves
// the insertion pending.
LayerEditResult insertlayer(Workspace& ws);

// Completes the pending deletion of depth line j (>= 2), gone from the depth list already: removes from every block
// the value line of layer j - 1 and separator j, so the two layers become one carrying the lower one's value.
// Leaves the deletion pending.
LayerEditResult deletelayer(Workspace& ws);

// Enter in the depth list of a laid-out borehole with typed text on both sides of the caret (no selection), the two
// parts depths that rise between the lines around them (0.00 typed in front of 1.20, not a digit mended in 12.50):
// the line is split there, the text before the caret becoming a depth of its own above the one the line held. On the
// first line that is the top of the hole the layers were typed without: every value keeps its layer, the line typed
// under each block's last separator becomes the bottom layer's value, and the blocks gain a separator at their end.
// On another line it is an insertion below the line before. `NotPending` when the caret is not so placed,
// `OutOfShape` when the blocks do not match the depths (nothing is changed then).
LayerEditResult splitdepthline(Workspace& ws);

// The commands "删除岩土层(&D)" and "插入新岩土层(&I)" on the open borehole's depth list, with their questions and
// refusals. Neither acts in the new-borehole entry, the overview or the sections.
void deletesoillayer(Workspace& ws);
void insertsoillayer(Workspace& ws);

} // namespace entry
