/*
 * Keeps the part selector and the two borehole lists in step with the part model. mirrorPartList
 * rebuilds whichever of the three widgets exist, with their signals blocked, and reselects the
 * open part. keepPartListMirrored wires each item-changing signal of the model to that full
 * rebuild.
 */
#include "project/partlistmirror.h"

#include "core/workspace.h"
#include "project/partmodel.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

void mirrorPartList(Workspace& ws)
{
    const PartModel& parts = *ws.parts;
    // The open index comes from ws.state when there is one, else from the model; it sets the
    // selection in both the selector and List4.
    const int open = ws.state ? ws.state->combo1listindex : parts.openIndex();
    if (ws.Combo1) {
        const QSignalBlocker blocker(ws.Combo1);
        ws.Combo1->clear();
        // Added in one go, which a list of a thousand boreholes needs; an item without data reads as slot 0.
        QStringList texts;
        texts.reserve(parts.count());
        for (const PartModel::Item& item : parts.items())
            texts.append(item.text);
        ws.Combo1->addItems(texts);
        for (int i = 0; i < parts.count(); ++i)
            if (const int slot = parts.items()[i].slot; slot != 0)
                ws.Combo1->setItemData(i, slot);
        // An open index past the last item leaves the selector with no current item.
        ws.Combo1->setCurrentIndex(open < ws.Combo1->count() ? open : -1);
    }
    const QStringList boreholes = parts.boreholeNumbers();
    for (QListWidget* list : {ws.List4, ws.list5}) {
        if (!list)
            continue;
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(boreholes);
    }
    if (ws.List4) {
        const QSignalBlocker blocker(ws.List4);
        // Borehole rows start at item 3: open 5 gives row 2, while the overview (0) gives -3 and
        // no row is selected.
        const int row = open - PartModel::firstBoreholeIndex;
        ws.List4->setCurrentRow(row >= 0 && row < ws.List4->count() ? row : -1);
    }
}

void keepPartListMirrored(Workspace& ws)
{
    PartModel* parts = ws.parts;
    // The lambda drops the signals' arguments, so every change, however small, rebuilds all three
    // widgets.
    auto refill = [&ws] { mirrorPartList(ws); };
    QObject::connect(parts, &PartModel::itemsReset, parts, refill);
    QObject::connect(parts, &PartModel::itemAppended, parts, refill);
    QObject::connect(parts, &PartModel::itemRemoved, parts, refill);
    QObject::connect(parts, &PartModel::itemTextChanged, parts, refill);
    QObject::connect(parts, &PartModel::itemsSwapped, parts, refill);
}
