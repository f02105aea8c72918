#pragma once
// Where the part that was open when a recovery copy was kept (project/recoverycopy.h) comes back in the project the
// copy holds. A part is known by what it is, not by a name it may not have yet: the new-borehole entry by its
// pending state or its place, the overview and the sections by their place (their captions differ in a project
// never saved), a borehole by its number. A new borehole registered by its Enter after the depths is a borehole of
// the window but of no committed part until it is left: the copy's project does not hold it, and it is registered
// again under the number the window showed.

#include "project/recoverycopy.h"

#include <QString>

struct Workspace;

namespace project::recovery {

struct PartPlace {
    int index = -1;             // the part's item in the recovered project; -1 with `registerAgain` or `refused`
    bool registerAgain = false; // a new borehole registered after its last commit: registered again as `open.name`
    QString refused;            // why the part cannot come back (said to the user, with the part's name)
};

// Where `open` comes back in the project `ws` holds now, recovered from the copy; nothing when no part was open.
PartPlace placeofopenpart(const Workspace& ws, const OpenPart& open);

} // namespace project::recovery
