#pragma once
// A generated site at the scale and density of a real investigation, for the report benchmarks and tests: eight to ten
// layers per borehole (a sub-layer in every other borehole, a soft layer missing in one in five), each described as a
// real log describes it, in some four hundred characters of its own (the layer's words, then what was seen in that
// borehole at its depths: interbeds, inclusions, the core, the drilling), three or four undisturbed samples, six to ten
// standard penetration tests and one or two 重Ⅱ tests per borehole, one section per ten boreholes, and the lab results
// of every undisturbed sample for the lab results workbook. Written as a save writes it, like generatedProject().
// `observations`: how many clauses a log adds to a layer's words in each borehole: kLoggedAtLength (some four hundred
// characters) by default, kLoggedBriefly for a site whose report's narrative is about a fifth as long.
// `unsampledEvery`: every borehole has its undisturbed samples (0), or one in so many has none (3: two thirds are
// sampled, as on a site where the lab took the samples of some boreholes only).

#include "record/boreholeblock.h"
#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "project/saving.h"
#include "testsupport/generatedproject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cmath>

constexpr int kLoggedAtLength = 18;
constexpr int kLoggedBriefly = 2;

struct RealisticSite {
    QString text;              // the project text
    QStringList labSamples;    // the identification of every undisturbed sample ("ZK12-3"), in project order
    QList<QString> labSoils;   // the soil of each, for plausible indices
};

inline RealisticSite realisticSite(int boreholes, int observations = kLoggedAtLength, int unsampledEvery = 0)
{
    const QString name = QStringLiteral("滨江新区综合交通枢纽");
    RealisticSite site;

    QString text = generatedOverview(name, QStringLiteral("概况第%1项：按实际场地的规模与密度生成。"));

    struct Layer {
        const char* number;
        const char* description;
        const char* genesis;
        const char* state;
        const char* moisture;
        const char* bearing;
        double thickness;
        bool sampled; // undisturbed samples
        bool spt;     // standard penetration tests
    };
    static const Layer layers[] = {
        {"1", "素填土：杂色，松散，稍湿，以黏性土为主，含少量碎石、碎砖。", "Q4ml", "松散", "稍湿", "80", 1.2, false, false},
        {"2", "粉质黏土：褐黄色，可塑，湿，含铁锰质结核，切面稍有光泽。", "Q4al", "可塑", "湿", "160", 2.4, true, true},
        {"3", "粉土：灰黄色，稍密，很湿，含云母碎片，摇振反应迅速。", "Q4al", "稍密", "很湿", "120", 1.8, true, true},
        {"3.1", "粉砂：灰色，稍密，饱和，矿物成分以石英、长石为主。", "Q4al", "稍密", "饱和", "130", 1.3, false, true},
        {"4", "淤泥质粉质黏土：灰色，软塑，饱和，含腐殖质，有臭味。", "Q4al", "软塑", "饱和", "70", 2.6, true, false},
        {"5", "中砂：灰黄色，中密，饱和，级配一般，含少量砾石。", "Q4al", "中密", "饱和", "200", 3.4, false, true},
        {"6", "粉质黏土：褐红色，硬塑，稍湿，切面有光泽，含钙质结核。", "Q3al", "硬塑", "稍湿", "260", 3.0, true, true},
        {"7", "圆砾：杂色，中密，饱和，砾石含量约55%，充填中粗砂。", "Q3al", "中密", "饱和", "350", 3.6, false, false},
        {"8", "强风化泥质砂岩：紫红色，岩芯呈碎块状，手捏易碎。", "K", "", "", "300", 2.5, false, true},
        {"9", "中风化泥质砂岩：紫红色，岩芯呈柱状，锤击声哑。", "K", "", "", "800", 5.0, false, false},
    };
    const auto fmt = [](double value) { return runtime::format(value, u"###0.00"); };

    // What a log adds to a layer's words in one borehole: the report's narrative repeats every borehole's
    // description, so on a real site it is the longest text of the report. Clauses picked per borehole and layer, with
    // the borehole's own depths, so that no two descriptions are the same and the text compresses as a real one does.
    static const char* const observed[] = {
        "局部夹薄层粉砂，单层厚约%1cm，层面近水平",
        "含少量植物根系及腐殖质，偶见贝壳碎片",
        "岩芯采取率约%1%，岩芯多呈短柱状，少量呈碎块状",
        "钻进较平稳，进尺速度约%1m/h，孔壁稳定性一般",
        "干强度中等，韧性中等，无摇振反应，切面较光滑",
        "在孔深%1m处颜色渐变为灰褐色，含水量略有增大",
        "夹少量灰白色高岭土团块，粒径一般为0.5cm～2cm",
        "下部砂质含量增高，与下伏层呈渐变接触关系",
        "标准贯入试验锤击数离散性较大，局部偏低",
        "取芯时有轻微缩孔现象，采用泥浆护壁后钻进正常",
        "含铁锰质氧化物斑点及条纹，局部富集成薄层",
        "层中偶见直径约%1cm的卵石，磨圆度较好，成分以石英岩为主",
        "该层顶部约%1cm受扰动，其下结构完整",
        "手捏有砂感，浸水后易软化，失水后易干裂",
        "局部可见水平层理，层理间距约%1mm",
        "岩芯表面可见少量裂隙，裂隙面附铁质薄膜",
    };
    constexpr int observedCount = int(sizeof observed / sizeof observed[0]);
    const auto describe = [&](const char* words, int borehole, int layer, double top, double thickness) {
        QString text = QString::fromUtf8(words);
        text.chop(1); // the closing "。"
        for (int k = 0; k < observations; ++k) {
            const int pick = (borehole * 7 + layer * 5 + k * 3 + (borehole / 16) * k) % observedCount;
            QString clause = QString::fromUtf8(observed[pick]);
            if (clause.contains(u'%'))
                clause = clause.arg(pick == 5 ? fmt(top + thickness * (0.15 + 0.05 * k))
                                              : QString::number(2 + (borehole * 3 + layer * 7 + k) % 60));
            text += QStringLiteral("；") + clause;
        }
        return text + QStringLiteral("。");
    };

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
        b.header[record::BoreholeBlock::StartDay] = QString::number(1 + i % 28);
        b.header[record::BoreholeBlock::EndYear] = QStringLiteral("2024");
        b.header[record::BoreholeBlock::EndMonth] = QStringLiteral("4");
        b.header[record::BoreholeBlock::EndDay] = QString::number(1 + i % 28);
        b.header[record::BoreholeBlock::LogScale] = i % 7 == 0 ? QStringLiteral("200") : QStringLiteral("100");
        b.header[record::BoreholeBlock::GroundwaterDepth] = fmt(1.2 + 0.1 * (i % 9));
        b.header[record::BoreholeBlock::BoreholeType] = i % 3 == 0 ? QStringLiteral("2") : QStringLiteral("1");
        b.header[record::BoreholeBlock::ThirteenthValue] = QStringLiteral("XY-100");

        // The layers met: ③-1 in every other borehole, ④ missing in one in five.
        struct Met {
            const Layer* layer;
            double top;
            double thickness;
        };
        QList<Met> met;
        double top = 0;
        b.depths << fmt(top);
        for (const Layer& layer : layers) {
            const int layerIndex = int(&layer - layers);
            const QString number = QString::fromLatin1(layer.number);
            if ((number == u"3.1" && i % 2 != 0) || (number == u"4" && i % 5 == 2))
                continue;
            const double thickness = layer.thickness * (0.8 + 0.05 * ((i * 7 + int(layer.thickness * 10)) % 9));
            met.append({&layer, top, thickness});
            top += thickness;
            b.depths << fmt(top);
            b.layers[record::BoreholeBlock::Lithology] << describe(layer.description, i, layerIndex, top - thickness,
                                                                   thickness);
            b.layers[record::BoreholeBlock::LayerNumber] << number;
            b.layers[record::BoreholeBlock::Genesis] << QString::fromLatin1(layer.genesis);
            b.layers[record::BoreholeBlock::StateDensity] << QString::fromUtf8(layer.state);
            b.layers[record::BoreholeBlock::WaterContent] << QString::fromUtf8(layer.moisture);
            b.layers[record::BoreholeBlock::AllowableBearing] << QString::fromLatin1(layer.bearing);
            b.layers[record::BoreholeBlock::SideFriction] << QString();
        }

        // Three or four undisturbed samples, one in each sampled layer met (none where the borehole is one left
        // unsampled).
        const bool sampled = unsampledEvery <= 0 || i % unsampledEvery != 0;
        for (const Met& m : met) {
            if (!sampled || !m.layer->sampled)
                continue;
            const QString number = QString::number(b.undisturbedSamples.size() + 1);
            const double depth = m.top + 0.4 * m.thickness;
            b.undisturbedSamples.append({number, fmt(depth), fmt(depth + 0.2)});
            site.labSamples << b.number + u'-' + number;
            site.labSoils << QString::fromUtf8(m.layer->description).section(QStringLiteral("："), 0, 0);
        }
        // Six to ten standard penetration tests, dealt to the tested layers met in turn, top down within a layer.
        QList<const Met*> tested;
        for (const Met& m : met)
            if (m.layer->spt)
                tested << &m;
        const int sptCount = 6 + i % 5;
        QList<int> perLayer(tested.size(), 0);
        for (int t = 0; t < sptCount; ++t)
            ++perLayer[t % tested.size()];
        for (qsizetype k = 0; k < tested.size(); ++k) {
            for (int t = 0; t < perLayer[k]; ++t) {
                const Met& m = *tested[k];
                const double depth = m.top + m.thickness * (t + 0.5) / (perLayer[k] + 0.5);
                const int blows = 6 + (i * 3 + t * 5 + int(m.thickness * 10)) % 21;
                b.sptTests.append({QString::number(blows), fmt(depth), fmt(depth + 0.3), fmt(depth + 1.3),
                                   runtime::format(blows * 0.9, u"##0.0")});
            }
        }
        // One or two 重Ⅱ tests in the gravel.
        for (const Met& m : met) {
            if (QString::fromLatin1(m.layer->number) != u"7")
                continue;
            for (int t = 0; t < 1 + i % 2; ++t) {
                const double depth = m.top + m.thickness * (0.25 + 0.4 * t);
                const int blows = 9 + (i * 5 + t * 3) % 13;
                b.heavyTests.append({QString::number(blows), fmt(depth), fmt(depth + 0.1), fmt(depth + 1.1),
                                     runtime::format(blows * 0.85, u"##0.0")});
            }
        }
        b.curveScale = QString();
        generated.add(b);
    }

    site.text = generated.project(text);
    return site;
}

// A site as heavy as a large real project: each layer logged in its words and one clause more (some 1.8 MB of project
// text at 1,000 boreholes, its report some 980 A4 pages or 620 A3), two thirds of its boreholes sampled.
constexpr int kLoggedHeavily = 1;

inline RealisticSite heavySite(int boreholes)
{
    return realisticSite(boreholes, kLoggedHeavily, 3);
}
