#pragma once
// Small composed project texts for the layer extractors: boreholes given as layers (bottom depth, number,
// description) and undisturbed samples (number, top, bottom).

#include "record/boreholeblock.h"
#include "platform/crlf.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

struct TestLayer {
    QString bottom;
    QString number;
    QString description;
};

struct TestSample {
    QString number;
    QString top;
    QString bottom;
};

inline record::BoreholeBlock testBorehole(const QString& number, std::initializer_list<TestLayer> layers,
                                  std::initializer_list<TestSample> samples = {}, const QString& top = "0.00")
{
    record::BoreholeBlock b;
    b.number = number;
    b.projectName = QStringLiteral("测试工程");
    b.header[record::BoreholeBlock::LogScale] = QStringLiteral("100");
    b.depths << top;
    for (const TestLayer& l : layers) {
        b.depths << l.bottom;
        b.layers[record::BoreholeBlock::Lithology] << l.description;
        b.layers[record::BoreholeBlock::LayerNumber] << l.number;
    }
    for (const TestSample& s : samples)
        b.undisturbedSamples.append({s.number, s.top, s.bottom});
    return b;
}

// A composed project text holding the records in order.
inline QString testProjectText(std::initializer_list<record::BoreholeBlock> records)
{
    QString text = QStringLiteral("**gcgk") + crlf + QStringLiteral("测试工程") + crlf + QStringLiteral("**zzt") + crlf +
                   QStringLiteral("---zzt") + crlf + QStringLiteral("**pmt") + crlf + QStringLiteral("---pmt") + crlf;
    for (const record::BoreholeBlock& b : records)
        text += b.text();
    return text + QStringLiteral("**end") + crlf;
}
