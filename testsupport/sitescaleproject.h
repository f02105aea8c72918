#pragma once
// A generated project shaped like a real site rather than a long list of equal boreholes: ten layers (one of them a
// sub-layer), layers met in half, a third or nine tenths of the boreholes, boreholes stopping in three different
// layers, three or four samples and several standard penetration and 重Ⅱ tests per borehole (over two hundred
// standard penetration tests in one layer at 200 boreholes). Its layer paragraphs carry borehole lists of dozens of
// numbers and its tables blocks longer than a page, which is where the report's layout is put to the test. Written
// as a save writes it, like generatedProject().
//
// With continuous 重Ⅱ tests, ⑤, ⑦ and ⑨ are tested every 0.1 m in every borehole in five, and a dozen times or a few
// times in the others: the 重Ⅱ appendix then holds rows of one to some fifty lines, some longer than a third of a
// page, as a site probed continuously in its gravels and rock does.

#include "record/boreholeblock.h"
#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "project/saving.h"
#include "testsupport/generatedproject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cmath>

inline QString siteScaleProject(int boreholes, bool continuousHeavyTests = false)
{
    const QString name = QStringLiteral("滨河新城综合楼");

    QString text = generatedOverview(name, QStringLiteral("概况第%1项：按实际场地的规模生成。"));

    struct Layer {
        const char* number;
        const char* description;
        const char* genesis;
        const char* state;
        const char* moisture;
        double thickness;
    };
    static const Layer layers[] = {
        {"1", "素填土：杂色，松散，以黏性土为主，含碎石。", "Q4ml", "松散", "稍湿", 0.8},
        {"2", "粉质黏土：褐黄色，可塑，含铁锰质结核。", "Q4al", "可塑", "湿", 2.0},
        {"3", "粉土：灰黄色，稍密，很湿，含云母碎片。", "Q4al", "稍密", "很湿", 1.6},
        {"3.1", "粉砂：灰色，稍密，饱和，矿物成分以石英为主。", "Q4al", "稍密", "饱和", 1.1},
        {"4", "淤泥质粉质黏土：灰色，软塑，含腐殖质。", "Q4al", "软塑", "饱和", 2.4},
        {"5", "中砂：灰黄色，中密，饱和，级配一般。", "Q4al", "中密", "饱和", 3.2},
        {"6", "粉质黏土：褐红色，硬塑，切面有光泽。", "Q3al", "硬塑", "稍湿", 2.8},
        {"7", "圆砾：杂色，中密，饱和，砾石含量约55%。", "Q3al", "中密", "饱和", 3.5},
        {"8", "强风化泥质砂岩：紫红色，岩芯呈碎块状。", "K", "强风化", "", 2.5},
        {"9", "中风化泥质砂岩：紫红色，岩芯呈柱状。", "K", "中风化", "", 4.0},
    };
    auto fmt = [](double value) { return runtime::format(value, u"###0.00"); };

    GeneratedRecords generated;
    for (int i = 1; i <= boreholes; ++i) {
        record::BoreholeBlock b;
        b.number = QStringLiteral("ZK%1").arg(i);
        b.projectName = name;
        b.header[record::BoreholeBlock::CollarX] = fmt(3000.0 + 17.3 * (i % 37) + 0.61 * i);
        b.header[record::BoreholeBlock::CollarY] = fmt(5000.0 + 11.9 * (i % 23));
        b.header[record::BoreholeBlock::CollarElevation] = fmt(30.0 + 0.13 * (i % 50));
        b.header[record::BoreholeBlock::StartYear] = QStringLiteral("2024");
        b.header[record::BoreholeBlock::StartMonth] = QStringLiteral("3");
        b.header[record::BoreholeBlock::StartDay] = QStringLiteral("11");
        b.header[record::BoreholeBlock::EndYear] = QStringLiteral("2024");
        b.header[record::BoreholeBlock::EndMonth] = QStringLiteral("4");
        b.header[record::BoreholeBlock::EndDay] = QStringLiteral("2");
        b.header[record::BoreholeBlock::LogScale] = i % 7 == 0 ? QStringLiteral("200") : QStringLiteral("100");
        b.header[record::BoreholeBlock::GroundwaterDepth] = QStringLiteral("1.50");
        b.header[record::BoreholeBlock::BoreholeType] = QStringLiteral("一般性钻孔");
        b.header[record::BoreholeBlock::ThirteenthValue] = QStringLiteral("XY-100");

        // Which layers this borehole meets: ③ in every other one, ③-1 in every third, ④ missing in one in ten;
        // a quarter stop in ⑦, a quarter in ⑧ and the rest in ⑨.
        const int last = i % 4 == 0 ? 7 : i % 4 == 1 ? 8 : 9;
        double top = 0;
        b.depths << fmt(top);
        for (const Layer& layer : layers) {
            const QString number = QString::fromLatin1(layer.number);
            if ((number == u"3" && i % 2 != 0) || (number == u"3.1" && i % 3 != 0) || (number == u"4" && i % 10 == 3))
                continue;
            if (number.toDouble() > last)
                break;
            const double thickness = layer.thickness * (0.8 + 0.05 * ((i * 7 + int(layer.thickness * 10)) % 9));
            const double bottom = top + thickness;
            b.depths << fmt(bottom);
            b.layers[record::BoreholeBlock::Lithology] << QString::fromUtf8(layer.description);
            b.layers[record::BoreholeBlock::LayerNumber] << number;
            b.layers[record::BoreholeBlock::Genesis] << QString::fromLatin1(layer.genesis);
            b.layers[record::BoreholeBlock::StateDensity] << QString::fromUtf8(layer.state);
            b.layers[record::BoreholeBlock::WaterContent] << QString::fromUtf8(layer.moisture);
            b.layers[record::BoreholeBlock::AllowableBearing] << QString();
            b.layers[record::BoreholeBlock::SideFriction] << QString();
            const auto at = [&](double part) { return top + thickness * part; };
            const int sample = int(b.undisturbedSamples.size()) + 1;
            if (number == u"2" || number == u"4" || number == u"6" || number == u"3")
                b.undisturbedSamples.append({QStringLiteral("%1-%2").arg(b.number).arg(sample), fmt(at(0.4)),
                                             fmt(at(0.4) + 0.2)});
            if (number == u"5")
                b.disturbedSamples.append({QStringLiteral("%1-扰1").arg(b.number), fmt(at(0.5)), fmt(at(0.5) + 0.3)});
            // Standard penetration tests in the silt and the sands, two in every other borehole in ⑤; 重Ⅱ tests in
            // the gravel.
            const int tests = number == u"5" ? 1 + i % 2 : (number == u"3" || number == u"3.1" || number == u"6") ? 1 : 0;
            for (int t = 0; t < tests; ++t) {
                const double depth = at(0.3 + 0.4 * t);
                const int blows = 8 + (i * 3 + t * 5 + int(layer.thickness * 10)) % 17;
                b.sptTests.append({QString::number(blows), fmt(depth), fmt(depth + 0.3), QString(),
                                   runtime::format(blows * 0.9, u"##0.0")});
            }
            if (continuousHeavyTests && (number == u"5" || number == u"7" || number == u"9")) {
                const int tests = i % 5 == 0 ? int(thickness / 0.1) - 1 : i % 3 == 0 ? 12 + i % 9 : 1 + i % 4;
                for (int t = 0; t < tests; ++t) {
                    const double depth = top + 0.1 * t;
                    const int blows = 9 + (i * 5 + t * 3) % 13;
                    b.heavyTests.append({QString::number(blows), fmt(depth), fmt(depth + 0.1), QString(),
                                         runtime::format(blows * 0.85, u"##0.0")});
                }
            } else if (number == u"7") {
                for (int t = 0; t < 1 + i % 2; ++t) {
                    const double depth = at(0.25 + 0.4 * t);
                    const int blows = 9 + (i * 5 + t * 3) % 13;
                    b.heavyTests.append({QString::number(blows), fmt(depth), fmt(depth + 0.1), QString(),
                                         runtime::format(blows * 0.85, u"##0.0")});
                }
            }
            top = bottom;
        }
        b.curveScale = QString();
        generated.add(b);
    }

    return generated.project(text);
}
