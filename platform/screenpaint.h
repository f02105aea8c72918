#pragma once
// Painting while a long step runs. The table writers, the report and the installers run to their end inside one
// menu event and never return to the event loop. A window shown by such a step is not yet mapped and exposed by
// the window system, and a repaint of a window that is not exposed reaches nothing: the user would see no
// progress at all. These calls take only the window system's pending events (never the user's input, so nothing
// can be clicked or typed into the running step) until the window is on the screen, and paint at once.

class QWidget;

namespace screenpaint {

// Waits until the window system has exposed the top-level window of `widget` and painted it, taking pending
// window-system events meanwhile; gives up after a short while on a window system that exposes nothing.
void waitUntilExposed(QWidget* widget);

// Shows `window`, raises it and waits until it is on the screen.
void showNow(QWidget* window);

// Paints `widget` at once and hands the pixels to the window system. A window not exposed yet (its exposure
// still queued) first takes the pending window-system events; it is never waited for here, so a window that
// cannot be shown costs a step nothing.
void paintNow(QWidget* widget);

} // namespace screenpaint
