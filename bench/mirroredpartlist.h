#pragma once
// The main window's part selector and borehole lists, kept in step with a part model as the window keeps its own,
// so that a benchmark of the editing road without a window pays what the window pays for them.

#include "project/partmodel.h"
#include "shell/partlistmirror.h"

#include <QComboBox>
#include <QListWidget>

struct MirroredPartList {
    QComboBox selector;
    QListWidget boreholes;
    QListWidget picker;

    explicit MirroredPartList(project::PartModel& parts)
    {
        const PartListWidgets widgets{&selector, &boreholes, &picker};
        mirrorPartList(parts, widgets);
        keepPartListMirrored(parts, widgets);
    }
};
