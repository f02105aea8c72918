#pragma once
// The progress window a command shows, as a test looks for it while the command runs: on the screen, with no
// modality to find it by (the command's own window takes the input meanwhile, screenpaint::CommandRun).

#include "labstats/progresswindow.h"

#include <QApplication>

// The progress window shown now; none when no command shows one.
inline labstats::ProgressWindow* shownProgressWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<labstats::ProgressWindow*>(top); window && window->isVisible())
            return window;
    return nullptr;
}
