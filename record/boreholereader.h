#pragma once
// The reader behind commitborehole (boreholecommit.h), shared by its two halves: the fixed part, the depths and
// the per-layer areas (boreholecommit.cpp), and the sample and test lists, the penetration series and the curve
// scale (samplelists.cpp).

#include "record/boreholeblock.h"
#include "record/documentlines.h"
#include "settings/drawingoptionset.h"

#include <QString>
#include <QStringView>

namespace tables {
class RodCorrectionTables;
}

namespace record {

class CommitProgress;

// A value the commit refuses: the message and the document line left selected behind it.
struct BoreholeRefusal {
    QString message;
    int line = -1; // -1: the selection stays where it is
};

class BoreholeReader {
public:
    // `projectName` goes into the record's project-name line; the drawing options say how the tests are corrected.
    BoreholeReader(const QString& projectName, const settings::DrawingOptionSet& options,
                   const DocumentLines& document, const tables::RodCorrectionTables& corrections,
                   CommitProgress& progress);

    // The whole record; throws BoreholeRefusal.
    BoreholeBlock read();
    // The line of the curve-scale value once read; -1 when the document has none.
    int curveScaleLine() const { return m_curveScaleLine; }

private:
    // boreholecommit.cpp
    void readNumber();
    void readHeader();
    void readDepths();
    void readLayers();
    // samplelists.cpp
    void readEntryLists();
    void readSeries();
    void readCurveScale();

    // Refuses layers left without a description or a number, given the two areas' label lines.
    void checkLayersNumberedAndDescribed(int lithologyLabel, int numberLabel) const;
    [[noreturn]] void refuse(const QString& message, int line) const;
    [[noreturn]] void missingLabel(const QString& label) const;
    // Refuses a line the project file cannot hold, naming the field it belongs to.
    void checkLineFormat(int line, QStringView field) const;

    QString m_projectName;
    settings::DrawingOptionSet m_options;
    const DocumentLines& m_document;
    const tables::RodCorrectionTables& m_corrections;
    CommitProgress& m_progress;
    BoreholeBlock m_block;

    int m_numberLine = -1;
    float m_groundwaterDepth = 1000.0f; // W: the depth from which the groundwater rule applies
    int m_layersEnd = -1;               // the first line after the last per-layer area
    int m_curveScaleLine = -1;
};

} // namespace record
