#pragma once
// Where the main window's controls go when its size changes. Everything is in twips (1/1440 inch), the unit the
// window was designed in: the rule is kept as the program's users know it and the window converts the result to
// pixels.

#include <QHash>
#include <QRect>
#include <QString>

namespace layoutrule {

// The designed places (left, top, width, height) of the controls the rule moves.
QHash<QString, QRect> designedPlaces();

// Applies the rule for a window of outer width w and height h (twips) to `places`, in place. Controls the rule
// leaves alone keep their rectangle. Widths and heights that come out below zero are kept at zero, so a very small
// window never fails.
void apply(QHash<QString, QRect>& places, int w, int h);

// Twips for one pixel of a screen of `dpi` dots per inch.
inline double twipsPerPixel(double dpi) { return 1440.0 / dpi; }

} // namespace layoutrule
