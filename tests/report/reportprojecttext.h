/*
 * Builds project texts in memory for the report tests. reportBorehole fills a
 * record::BoreholeBlock from a list of layers. reportProjectText joins a fixed heading block, one
 * "---pmt" block per section and the text of each borehole into a single CR LF text that ends in
 * "**end". Sections list their boreholes in order, each as number, spacing and elevation, so a
 * test can choose which boreholes stand next to each other and what the section says about them.
 */
#pragma once
// Composed project texts for the report's chapters: boreholes with every per-layer value, and the geological
// sections that say which boreholes stand next to each other.

#include "record/boreholeblock.h"

#include <QList>
#include <QString>
#include <QStringList>

// Only bottom, number and description must be given; genesis, state and moisture default to empty,
// so a layer can be written as three strings.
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

// Depths start at 0.00 and gain one bottom per layer, so n layers give n+1 depths. Each per-layer
// list gets exactly n entries, all in the same layer order.
inline record::BoreholeBlock reportBorehole(const QString& number, const QString& collar,
                                            const QList<ReportLayer>& layers)
{
    record::BoreholeBlock b;
    b.number = number;
    b.projectName = QStringLiteral("测试工程");
    b.header[record::BoreholeBlock::CollarElevation] = collar;
    b.header[record::BoreholeBlock::LogScale] = QStringLiteral("100");
    b.depths << QStringLiteral("0.00");
    for (const ReportLayer& l : layers) {
        b.depths << l.bottom;
        b.layers[record::BoreholeBlock::Lithology] << l.description;
        b.layers[record::BoreholeBlock::LayerNumber] << l.number;
        b.layers[record::BoreholeBlock::Genesis] << l.genesis;
        b.layers[record::BoreholeBlock::StateDensity] << l.state;
        b.layers[record::BoreholeBlock::WaterContent] << l.moisture;
    }
    return b;
}

// With no sections, the text still holds the heading lines and one closing "---pmt", so a reader
// sees an empty section list.
inline QString reportProjectText(const QList<record::BoreholeBlock>& records, const QList<ReportSection>& sections = {})
{
    QStringList lines{QStringLiteral("**gcgk"), QStringLiteral("测试工程"), QStringLiteral("**zzt"),
                      QStringLiteral("---zzt"), QStringLiteral("**pmt")};
    for (const ReportSection& s : sections) {
        // Each section block holds its number and two fixed values, then three lines per borehole
        // in the order the section lists them.
        lines << QStringLiteral("---pmt") << s.number << QStringLiteral("200") << QStringLiteral("100");
        for (const ReportSectionHole& h : s.holes)
            lines << h.number << h.spacing << h.elevation;
    }
    lines << QStringLiteral("---pmt");
    // The heading is joined with CR LF and given a trailing CR LF, so the borehole texts appended
    // after it start on a fresh line.
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    for (const record::BoreholeBlock& b : records)
        text += b.text();
    return text + QStringLiteral("**end\r\n");
}
