#pragma once
// Where the main window stood when the program last ended, kept between runs in a file of its own in the data
// root (the settings record's lines are fixed and hold no room for it). The first run, or a run whose remembered
// place fits on none of today's screens, leaves the window at the size of its layout.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace windowplacement {

struct Placement {
    QRect geometry;         // the window's client area when not maximized, in screen coordinates
    bool maximized = false;
    bool operator==(const Placement&) const = default;
};

// The file it is kept in.
QString filePath();

// The remembered placement; nothing when none was kept or the file does not hold a usable one.
std::optional<Placement> read();
// Keeps `placement`; false when the file could not be written.
bool write(const Placement& placement);

// The placement to restore on screens whose available areas are `screens`: the remembered one when a screen holds
// its whole rectangle, nothing otherwise.
std::optional<Placement> fitting(const std::optional<Placement>& remembered, const QList<QRect>& screens);

// Tool windows (the symbol palette, the guide window) stand wholly on the screen that holds the main window.

// The top-left corner for a window of `size` that would stand at `wanted`: moved as little as needed to lie wholly
// inside `screen` (a screen's available area); at the screen's top left when it is larger than the screen.
QPoint keptOnScreen(QPoint wanted, QSize size, const QRect& screen);

// The top-left corner for a tool window of `size` beside the main window's frame `main`: right of it when `screen`
// has room there, else left of it, else `wanted` kept on the screen. Its top is the main window's top, kept on the
// screen too.
QPoint besideMainWindow(const QRect& main, QSize size, const QRect& screen, QPoint wanted);

} // namespace windowplacement
