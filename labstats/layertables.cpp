#include "labstats/layertables.h"

#include "platform/office/worddocument.h"

namespace labstats {

void checkLastRow(const office::WordDocument& document, int columns)
{
    if (document.tableCount() < 1)
        throw LabTableFailure{{}, QStringLiteral("模板中没有表格。")};
    const QList<QStringList> rows = document.tableTexts(document.tableCount() - 1);
    if (rows.isEmpty() || rows.last().size() != columns || !rows.last().join(QString()).isEmpty())
        throw LabTableFailure{{}, QStringLiteral("模板的表格不以%1格的空行结束。").arg(columns)};
}

QString layerFeatureTitle(const QString& layer, const QStringList& soilNames, const LayerLabels& labels)
{
    return labels.layerlabel(layer) + soilNames.join(QStringLiteral("、")) + QStringLiteral("—岩土特征一览表");
}

int writelayerfeaturetable(office::WordDocument& document, const QStringList& layers, const layerdata::LayerWalk& walk,
                           const LayerLabels& labels, LabTableProgress* progress)
{
    checkLastRow(document, layerFeatureColumnCount);
    office::TableCopy blank;
    try {
        document.goToEnd();
        document.moveUp(1);
        blank = document.copyTable();
    } catch (const office::DocumentError& e) {
        throw LabTableFailure{{}, e.message()};
    }

    // Each layer's table stays on one page with its title where it fits; a longer one says on its next page that it
    // is continued.
    document.keepTablesWhole();
    int written = 0;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const layerdata::LayerCharacteristics layer = layerdata::collectlayercharacteristics(walk, layers[i]);
        const QString title = layerFeatureTitle(layers[i], layer.soilNames, labels);
        if (progress) {
            // The item first: a new action line is painted at once, with the item beside it.
            progress->setItem(QStringLiteral("●%1个钻孔").arg(layer.rows.size()));
            progress->setAction(QStringLiteral("正在写入——") + title);
        }
        try {
            // The title paragraph stands four lines above the end: above the two header rows and the empty row.
            document.goToEnd();
            document.moveUp(4);
            document.typeText(title);

            document.goToEnd();
            document.moveUp(1);
            // The first cell where the caret stands, the others each after a move to it: from the table's last cell
            // a new row is appended, and rows typed alike are made in one step each.
            QStringList items;
            for (const layerdata::BoreholeLayerRow& row : layer.rows)
                items << row.characteristicsItems();
            if (!items.isEmpty()) {
                document.typeText(items.takeFirst());
                document.typeCells(items);
            }

            // The layer's table is finished before the next one is typed, when the document is finished early:
            // held as nodes, the continuations of a thousand boreholes' rows were most of the work of writing them.
            document.setAsideTableRows();
            document.goToEnd();
            if (i + 1 < layers.size()) {
                // The paragraph after this table becomes the next block's title, above the copied table.
                document.typeParagraph();
                document.pasteTable(blank);
            }
            ++written;
        } catch (const office::DocumentError& e) {
            throw LabTableFailure{labels.layerlabel(layers[i]), e.message()};
        }
        if (progress)
            progress->setFraction(float(i + 1) / float(layers.size()));
    }
    document.goToStart();
    return written;
}

} // namespace labstats
