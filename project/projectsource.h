#pragma once
// What the commands that make something of the saved project (the report, the tables, the bearing assignment) are
// handed instead of the project: its file and name as the editing core holds them, the settings the window keeps,
// and the save they run first so that they show what was saved. They read the text the save gives back and cannot
// change the project otherwise; the save is the editing core's, which announces what it changed like any of its
// operations.

#include "project/saving.h"

#include <QString>

#include <functional>

namespace settings {
struct SettingsRecord;
}

namespace project {

struct ProjectSource {
    // The project's file, empty for a project never saved, and its name (the overview's "工程名称："), each as it
    // stands now: a save may have given the project another file, and its commit a new name.
    const QString& projectFile;
    const QString& projectName;
    // The window's settings (the layer label style, the corrections, the word processor); none without a window.
    const settings::SettingsRecord* settings = nullptr;
    // File > 保存工程 of the open project.
    std::function<SaveOutcome()> save;

    // The commands start only for a project that has a file name; for one without, this says
    // "工程未取名保存！请先保存工程！" and is false.
    bool hasname() const;
    // The style of the layer labels the settings ask for; the first style without a window.
    int layerlabelstyle() const;
};

} // namespace project
