#pragma once
// A generated project for the lab tables at scale: `boreholes` boreholes of eight layers (three clays, the sub-layer
// 3.1 among them), `samplesPerBorehole` undisturbed samples each spread over the clays, and a lab sheet with one
// row per sample: the first sample of a borehole written in full ("ZK12-1"), the others in the short form "-k".

#include "record/boreholeblock.h"
#include "platform/crlf.h"
#include "labstats/labresults.h"

#include <QString>
#include <QStringList>

inline QString generatedLabProject(int boreholes, int samplesPerBorehole, labstats::MemoryCells* sheet)
{
    QString text = QStringLiteral("**gcgk\r\n生成工程\r\n**zzt\r\n---zzt\r\n**pmt\r\n---pmt\r\n");
    const QStringList numbers = {"1", "2", "3", "3.1", "4", "5", "6", "7"};
    const QStringList soils = {"素填土：杂色", "粉质黏土：可塑", "淤泥质粉质黏土：软塑", "粉土：稍密",
                               "中砂：中密", "粉质黏土：硬塑", "强风化泥质砂岩", "中风化泥质砂岩"};
    int row = labstats::labFirstDataRow;
    for (int h = 1; h <= boreholes; ++h) {
        record::BoreholeBlock b;
        b.number = QStringLiteral("ZK%1").arg(h);
        b.projectName = QStringLiteral("生成工程");
        b.header[record::BoreholeBlock::LogScale] = QStringLiteral("100");
        b.depths << QStringLiteral("0.00");
        for (int k = 0; k < numbers.size(); ++k) {
            b.depths << QString::number(3.0 * (k + 1) + (h % 7) * 0.1, 'f', 2);
            b.layers[record::BoreholeBlock::LayerNumber] << numbers[k];
            b.layers[record::BoreholeBlock::Lithology] << soils[k];
        }
        for (int s = 1; s <= samplesPerBorehole; ++s) {
            // Samples in layers 2, 3 and 5 (tops 3, 6 and 15 m), in turn.
            const double layerTop = QList<double>{3.0, 6.0, 15.0}[s % 3] + (h % 7) * 0.1;
            const double top = layerTop + 0.5 + (s / 3) * 0.25;
            b.undisturbedSamples.append(
                {QString::number(s), QString::number(top, 'f', 2), QString::number(top + 0.2, 'f', 2)});
            if (sheet) {
                sheet->set(row, labstats::labIdentificationColumn,
                           s == 1 ? QStringLiteral("ZK%1-1").arg(h) : QStringLiteral("-%1").arg(s));
                for (int index = 1; index <= labstats::labIndexCount; ++index)
                    sheet->set(row, labstats::labIndexColumn(index),
                               QString::number(10 + index + ((h * 31 + s * 17 + index * 7) % 50) / 10.0));
            }
            ++row;
        }
        text += b.text();
    }
    return text + QStringLiteral("**end") + crlf;
}
