#pragma once
// What a menu's commands work with, instead of the whole window: the editing core (the project, its operations, the
// kind of part open and the procedures of the lower subsystems run on it), the editor surface (the editor and what
// the window shows around it), the settings, the recent-project list, the menu items by name, the borehole list
// beside the editor, and the window as the owner of the windows a command opens. Questions go to the dialog service
// (platform/dialogs.h), which every command reaches alike. A menu that works with more of the window names those
// controls in a context of its own.

#include <QStringList>

#include <functional>

namespace project {
class EditingCore;
}
class EditorSurface;
class QAction;
class QWidget;

namespace settings {
struct SettingsRecord;
}

struct CommandContext {
    project::EditingCore& core;
    EditorSurface& surface;
    settings::SettingsRecord& settings;
    QStringList& recentfiles;
    // The borehole list: whether it is shown, and the part index of the borehole it shows selected (-1 for none).
    std::function<bool()> boreholeListShown;
    std::function<int()> listedBorehole;
    // The menu item of that name (nullptr for an unknown name).
    std::function<QAction*(const QString& name)> menuItem;
    QWidget& window;
};
