#pragma once
// A generated project of any number of boreholes, written as a save writes it: the overview with its 27 values,
// the log-sheet groups by the depth / log scale rule, one section per ten boreholes with the spacings and
// elevations a save computes, and one record per borehole (four layers, a sample and an SPT test). Opening and
// saving it unedited gives the same text back. Used by the scale test and by the open and save benchmark.

#include "core/fieldlabels.h"
#include "record/boreholeblock.h"
#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "project/saving.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

// What every generated project ends with, whatever its boreholes: the log-sheet groups by the depth / log scale
// rule, one section per ten boreholes with the spacings and elevations a save computes, the records, and the end.
class GeneratedRecords {
public:
    void add(const record::BoreholeBlock& b)
    {
        m_records += b.text();
        m_holes.append({b.number, b.depths.last(), b.header[record::BoreholeBlock::LogScale]});
        m_collars.append({b.number, b.header[record::BoreholeBlock::CollarX], b.header[record::BoreholeBlock::CollarY],
                          b.header[record::BoreholeBlock::CollarElevation]});
    }

    // The whole project: `overview` (the **gcgk block) followed by the blocks the boreholes make.
    QString project(const QString& overview) const
    {
        QString text = overview;
        text +=
            QStringLiteral("**zzt") + crlf + QStringLiteral("---zzt") + crlf + project::logsheetgroups(m_holes, false);
        text += QStringLiteral("**pmt") + crlf;
        for (qsizetype first = 0; first < m_collars.size(); first += 10) {
            const qsizetype section = first / 10 + 1;
            text += QStringLiteral("---pmt") + crlf + QStringLiteral("%1-%1'").arg(section) + crlf
                    + QStringLiteral("200") + crlf + QStringLiteral("100") + crlf;
            for (qsizetype k = first; k < std::min(first + 10, m_collars.size()); ++k) {
                QString spacing = QStringLiteral("0");
                if (k > first) {
                    const double dx = runtime::val(m_collars[k].x) - runtime::val(m_collars[k - 1].x);
                    const double dy = runtime::val(m_collars[k].y) - runtime::val(m_collars[k - 1].y);
                    spacing = project::spacingText(std::sqrt(dx * dx + dy * dy));
                }
                text += m_collars[k].number + crlf + spacing + crlf + m_collars[k].elevation + crlf;
            }
        }
        text += QStringLiteral("---pmt") + crlf;
        return text + m_records + QStringLiteral("**end") + crlf + crlf;
    }

private:
    struct Collar {
        QString number;
        QString x;
        QString y;
        QString elevation;
    };
    QList<Collar> m_collars;
    QList<project::LogSheetHole> m_holes;
    QString m_records;
};

// The **gcgk block of a generated project: the name, then value k as `valueText` with k in it, except the base
// point's coordinates, which are numbers as the overview's commit requires (near the generated boreholes' collars).
inline QString generatedOverview(const QString& name, const QString& valueText)
{
    QString text = QStringLiteral("**gcgk") + crlf + name + crlf;
    for (int k = 2; k <= 27; ++k) {
        if (k == int(fieldlabels::Overview::BaseX))
            text += QStringLiteral("3000.00") + crlf;
        else if (k == int(fieldlabels::Overview::BaseY))
            text += QStringLiteral("5000.00") + crlf;
        else
            text += valueText.arg(k) + crlf;
    }
    return text;
}

// Generated borehole ZK`i` of project `name`: four layers, a sample and an SPT test, its collar and depth varying
// with `i`.
inline record::BoreholeBlock generatedBorehole(int i, const QString& name)
{
    record::BoreholeBlock b;
    b.number = QStringLiteral("ZK%1").arg(i);
    b.projectName = name;
    b.header[record::BoreholeBlock::CollarX] = runtime::format(3000.0 + 17.3 * (i % 37) + 0.61 * i, u"###0.00");
    b.header[record::BoreholeBlock::CollarY] = runtime::format(5000.0 + 11.9 * (i % 23), u"###0.00");
    b.header[record::BoreholeBlock::CollarElevation] = runtime::format(30.0 + 0.13 * (i % 50), u"###0.00");
    b.header[record::BoreholeBlock::StartYear] = QStringLiteral("2024");
    b.header[record::BoreholeBlock::StartMonth] = QStringLiteral("3");
    b.header[record::BoreholeBlock::StartDay] = QStringLiteral("11");
    b.header[record::BoreholeBlock::EndYear] = QStringLiteral("2024");
    b.header[record::BoreholeBlock::EndMonth] = QStringLiteral("3");
    b.header[record::BoreholeBlock::EndDay] = QStringLiteral("12");
    b.header[record::BoreholeBlock::LogScale] = i % 7 == 0 ? QStringLiteral("200") : QStringLiteral("100");
    b.header[record::BoreholeBlock::GroundwaterDepth] = QStringLiteral("1.50");
    b.header[record::BoreholeBlock::BoreholeType] = QStringLiteral("一般性钻孔");
    b.header[record::BoreholeBlock::ThirteenthValue] = QStringLiteral("XY-100");
    const double bottom = 15.0 + 1.5 * (i % 13);
    b.depths = {QStringLiteral("0.00"), QStringLiteral("1.20"), QStringLiteral("4.50"), QStringLiteral("9.80"),
                runtime::format(bottom, u"###0.00")};
    b.layers[record::BoreholeBlock::Lithology] = {QStringLiteral("素填土：杂色，松散。"), QStringLiteral("粉质黏土：褐黄色，可塑。"),
                                          QStringLiteral("粉土：灰色，稍密。"), QStringLiteral("中砂：灰黄色，中密。")};
    b.layers[record::BoreholeBlock::LayerNumber] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4")};
    b.layers[record::BoreholeBlock::Genesis] = {QStringLiteral("Q4ml"), QStringLiteral("Q4al"),
                                                QStringLiteral("Q4al"), QStringLiteral("Q3al")};
    b.undisturbedSamples = {{QStringLiteral("1-1"), QStringLiteral("2.00"), QStringLiteral("2.20")}};
    b.sptTests = {{QStringLiteral("12"), QStringLiteral("6.00"), QStringLiteral("6.30"), QString(),
                   QStringLiteral("11.2")}};
    b.curveScale = QString();
    return b;
}

inline QString generatedProject(int boreholes)
{
    const QString name = QStringLiteral("生成的试验工程");

    const QString text = generatedOverview(name, QStringLiteral("概况第%1项：用于检验大工程的打开与保存。"));

    GeneratedRecords generated;
    for (int i = 1; i <= boreholes; ++i)
        generated.add(generatedBorehole(i, name));

    return generated.project(text);
}
