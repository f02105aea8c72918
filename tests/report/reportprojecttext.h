#pragma once
// Composed project texts for the report's chapters: boreholes with every per-layer value, and the geological
// sections that say which boreholes stand next to each other.

#include "record/boreholeblock.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ReportLayer {
    QString bottom;
    QString number;
    QString description;
    QString genesis = {};
    QString state = {};
    QString moisture = {};
};

struct ReportSectionHole {
    QString number;
    QString spacing;
    QString elevation;
};

struct ReportSection {
    QString number;
    QList<ReportSectionHole> holes;
};

inline BoreholeBlock reportBorehole(const QString& number, const QString& collar, const QList<ReportLayer>& layers)
{
    BoreholeBlock b;
    b.number = number;
    b.projectName = QStringLiteral("测试工程");
    b.header[BoreholeBlock::CollarElevation] = collar;
    b.header[BoreholeBlock::LogScale] = QStringLiteral("100");
    b.depths << QStringLiteral("0.00");
    for (const ReportLayer& l : layers) {
        b.depths << l.bottom;
        b.layers[BoreholeBlock::Lithology] << l.description;
        b.layers[BoreholeBlock::LayerNumber] << l.number;
        b.layers[BoreholeBlock::Genesis] << l.genesis;
        b.layers[BoreholeBlock::StateDensity] << l.state;
        b.layers[BoreholeBlock::WaterContent] << l.moisture;
    }
    return b;
}

inline QString reportProjectText(const QList<BoreholeBlock>& records, const QList<ReportSection>& sections = {})
{
    QStringList lines{QStringLiteral("**gcgk"), QStringLiteral("测试工程"), QStringLiteral("**zzt"),
                      QStringLiteral("---zzt"), QStringLiteral("**pmt")};
    for (const ReportSection& s : sections) {
        lines << QStringLiteral("---pmt") << s.number << QStringLiteral("200") << QStringLiteral("100");
        for (const ReportSectionHole& h : s.holes)
            lines << h.number << h.spacing << h.elevation;
    }
    lines << QStringLiteral("---pmt");
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    for (const BoreholeBlock& b : records)
        text += b.text();
    return text + QStringLiteral("**end\r\n");
}
