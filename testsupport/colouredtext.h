#pragma once
// Editor documents built the way the program builds them: for each run, its colour set at the caret, then its
// text typed there. Header-only.

#include "platform/richtextbox.h"

#include <QColor>
#include <QString>

#include <vector>

namespace testdoc {

struct ColouredRun {
    QString text;
    QColor color;
};

// Replaces the box's text by the runs, the caret left at the start.
inline void writeRuns(RichTextBox& box, const std::vector<ColouredRun>& runs)
{
    box.setText(QString());
    for (const ColouredRun& run : runs) {
        box.setSelColor(run.color);
        box.setSelText(run.text);
    }
    box.setSelStart(0);
}

} // namespace testdoc
