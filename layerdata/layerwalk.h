#pragma once
// The record walk every per-layer extractor shares. The statistics tables and the report never read the project
// themselves: after a save they take the project text the save wrote, list its distinct layer numbers
// (`collectlayernumbers`) and then ask for the data of one layer at a time.
//
// A layer occurs in a borehole wherever a line of the layer-number list has the layer's numeric value (3, 3.0 and
// 0003.0 are one layer; 3.1 and 3.10 are one sub-layer). Each occurrence has the depth range of its position, the
// soil name cut from its description, and whether it is the borehole's deepest layer, whose range is open
// downwards. A sample or test lies in an occurrence by its mid depth: top < mid <= bottom (no bottom for the
// deepest layer), computed in single precision as the field logs have always been.
//
// Records are read with the borehole record reader; a record that reader refuses (a marker missing) takes no part
// and is named in `unreadableRecords()`, so a command can say which boreholes it left out. The walk looks at the
// records as views of the project text, which it keeps: a thousand boreholes are not copied line by line into
// strings of their own. What a caller keeps of a record beyond the walk it copies into a string.

#include "record/boreholeblock.h"
#include "project/projectdocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace layerdata {

// Whether a line of a borehole's layer-number list numbers its layer: any text but blanks. A blank line leaves the
// layer out of every per-layer list, table and chapter.
bool numberslayer(QStringView line);

// The soil name of a lithology description: the text before the earliest of "：", ":", "；", ";", "、", ".", "，",
// ",", "。", trimmed; the whole description when it holds none ("2.5米以下为粉砂" gives "2": the stored assignment
// files are keyed by names cut this way).
QString soilname(QStringView description);

// A layer number as the layer list holds it: at least four digits, the point, one to eleven decimals
// (3 -> "0003.0", 3.1 -> "0003.1", 12.25 -> "0012.25"), so that text order is numeric order from 0 to 9999.
QString layeritem(double value);

// Where a sample or test lies by its mid depth, the depths as typed.
float middepth(QStringView top, QStringView bottom);

// One occurrence of a layer in one borehole.
struct LayerOccurrence {
    const record::BoreholeRecordView* record = nullptr;
    QString borehole;  // the borehole number, trimmed
    qsizetype position = 0; // in the layer-number list, counting from 0
    float top = 0;
    float bottom = 0;
    bool deepest = false; // the borehole's last layer: open downwards
    QString soil;

    // Whether a mid depth lies in this occurrence.
    bool holds(float mid) const { return top < mid && (deepest || mid <= bottom); }
};

// An undisturbed sample of a layer: its borehole and its number exactly as the record holds it.
struct LayerSample {
    QString borehole;
    QString sample;
    bool operator==(const LayerSample&) const = default;
};

// What `collectlayersamples` hands over: the samples in project order and the soil names of the occurrences
// that gave at least one sample, each once, in order of first appearance.
struct LayerSamples {
    QList<LayerSample> samples;
    QStringList soilNames;
};

class LayerWalk {
public:
    // Reads the borehole records of a composed project text once; the walk's calls then work on them.
    explicit LayerWalk(const QString& projectText);
    // The same from a project already read, for a caller that holds it anyway.
    explicit LayerWalk(const project::ProjectDocument& document);

    // The borehole records in project order, valid while the walk lives.
    const QList<record::BoreholeRecordView>& records() const { return m_records; }
    // Boreholes whose records could not be read, with why.
    const QStringList& unreadableRecords() const { return m_unreadable; }
    // The lines of every borehole record as the project holds them, the unreadable ones included, in project order
    // (the head "**" + number first): the workload counts go by the lengths of the lists, as hand-edited as they are.
    const QList<QList<QStringView>>& recordLines() const { return m_recordLines; }

    // The distinct layer numbers of the project as layer items, in ascending text order.
    QStringList collectlayernumbers() const;

    // Every occurrence of the layer (only its numeric value counts), boreholes in project order and each
    // borehole's occurrences from the top down. A layer's list is made once; the tables and the report ask for it
    // several times.
    QList<LayerOccurrence> occurrences(const QString& layer) const;

    // The layer's undisturbed samples and soil names.
    LayerSamples collectlayersamples(const QString& layer) const;

private:
    // What every layer's walk reads of a record, read once when the walk is built: the numeric value of each
    // layer-number line, each depth in single precision, the soil name of each description, the number trimmed.
    struct ReadRecord {
        QList<double> layerValues;
        QList<float> depths;
        QStringList soils;
        QString borehole;
    };

    project::ProjectDocument m_project; // holds the text the records look at
    QList<record::BoreholeRecordView> m_records;
    QList<ReadRecord> m_read; // parallel to m_records
    QStringList m_unreadable;
    QList<QList<QStringView>> m_recordLines;
    mutable QHash<double, QList<LayerOccurrence>> m_occurrences; // by the layer's numeric value
};

} // namespace layerdata
