#pragma once
// What the editing procedures of every subsystem work on: the shared state, the editor surface (the window around
// the editor) and the editing services (the project's operations a lower subsystem calls). The editing core fills
// one for the project it owns and the main window adds its settings and its surface; tests fill one with a
// recording surface and scripted services.

#include "core/appstate.h"

#include <QStringList>

class EditingServices;
class EditorSurface;
namespace project {
class PartModel;
}

namespace settings {
struct SettingsRecord;
}
namespace tables {
class RodCorrectionTables;
}

struct Workspace {
    AppState* state = nullptr;
    DptSeriesMemory* dpt = nullptr;
    project::PartModel* parts = nullptr; // the part list, the committed texts and the borehole lists
    settings::SettingsRecord* settings = nullptr;
    tables::RodCorrectionTables* correctionTables = nullptr;

    // The window around the editor, and the project's services to borehole entry.
    EditorSurface* surface = nullptr;
    EditingServices* services = nullptr;

    // The current project path: empty for a project never saved.
    QString* projectPath = nullptr;

    // The recent-project list: the captions of the File menu's recent items, newest first ("1、" + path).
    QStringList* recentfiles = nullptr;
};
