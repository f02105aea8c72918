#pragma once
// The part selector `Combo1` and the borehole lists `List4` and `list5` show the part model and nothing else: every
// change of the model's items refills them, so no code keeps them in step by hand. Filling them is no user's
// choice, so their handlers do not run, and the selection stays on the open part. The committed-text slots are
// the model's (PartModel::itemData); the selector's item data only shows them as they were at the last refill.

struct Workspace;

// Refills the three widgets of `ws` (those it has) from ws.parts now.
void mirrorPartList(Workspace& ws);

// From now on refills them whenever the part model's items change. `ws` must outlive the part model's signals.
void keepPartListMirrored(Workspace& ws);
