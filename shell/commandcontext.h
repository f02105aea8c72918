#pragma once
// What a menu's commands work with, instead of the whole window: the editing core (the project, its operations and
// the kind of part open), the editor surface (the editor and what the window shows around it), the recent-project
// list and the borehole list beside the editor. Questions go to the dialog service (platform/dialogs.h), which
// every command reaches alike.

#include <QStringList>

#include <functional>

class EditingCore;
class EditorSurface;

struct CommandContext {
    EditingCore& core;
    EditorSurface& surface;
    QStringList& recentfiles;
    // The borehole list: whether it is shown, and the part index of the borehole it shows selected (-1 for none).
    std::function<bool()> boreholeListShown;
    std::function<int()> listedBorehole;
};
