#pragma once
// The two lab statistics tables typed into their templates: for every layer that has undisturbed samples, seven
// rows under the layer's label and soil names, the label, names and last cells merged down the layer's rows.
// Layers without samples get no rows. The template's table ends the document with one empty row of the layout's
// cells; each layer starts in that row, and moving on from the table's last cell appends the next one, as a user
// typing the table would. The merges are made by cell address, so a cell holding several lines cannot shift them.

#include "labstats/labresults.h"
#include "labstats/labtable.h"
#include "labstats/layerlabels.h"
#include "layerdata/layerwalk.h"

#include <QString>
#include <QStringList>

namespace office {
class WordDocument;
}

namespace labstats {

// What the progress window shows while a table is made.
class LabTableProgress : public LabReadingProgress {
public:
    virtual void setAction(const QString& text) = 0;   // reading or writing, and which layer
    virtual void setItem(const QString& text) = 0;     // the current sample or statistics row
    virtual void setFraction(float fraction) = 0;      // the percent bar
    void readingSample(const QString& borehole, const QString& sample) override;
    void indexRead(int index) override;
};

// A table that could not be finished: the layer it stopped at (its label) and why.
struct LabTableFailure {
    QString layer;
    QString message;
};

// Types the table for the layers of `layers` (layer items in order) into `document`, made from the layout's
// template. Returns the number of layers written. Throws LabTableFailure when the template's table does not end
// with an empty row of the layout's cells, or when typing fails; the document then holds what was typed so far.
int writelabindexstats(office::WordDocument& document, LabTableLayout layout, const QStringList& layers,
                       const layerdata::LayerWalk& walk, const LabResultsSheet& sheet, const LayerLabels& labels,
                       LabTableProgress* progress = nullptr);

} // namespace labstats
