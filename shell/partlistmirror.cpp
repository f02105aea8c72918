#include "shell/partlistmirror.h"

#include "project/partmodel.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

void mirrorPartList(const project::PartModel& parts, const PartListWidgets& widgets)
{
    const int open = parts.openIndex();
    if (QComboBox* selector = widgets.selector) {
        const QSignalBlocker blocker(selector);
        selector->clear();
        // Added in one go, which a list of a thousand boreholes needs; an item without data reads as slot 0.
        QStringList texts;
        texts.reserve(parts.count());
        for (const project::PartModel::Item& item : parts.items())
            texts.append(item.text);
        selector->addItems(texts);
        for (int i = 0; i < parts.count(); ++i)
            if (const int slot = parts.items()[i].slot; slot != 0)
                selector->setItemData(i, slot);
        selector->setCurrentIndex(open < selector->count() ? open : -1);
    }
    const QStringList boreholes = parts.boreholeNumbers();
    for (QListWidget* list : {widgets.boreholes, widgets.picker}) {
        if (!list)
            continue;
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(boreholes);
    }
    if (QListWidget* list = widgets.boreholes) {
        const QSignalBlocker blocker(list);
        const int row = open - project::PartModel::firstBoreholeIndex;
        list->setCurrentRow(row >= 0 && row < list->count() ? row : -1);
    }
}

void keepPartListMirrored(const project::PartModel& parts, const PartListWidgets& widgets)
{
    auto refill = [&parts, widgets] { mirrorPartList(parts, widgets); };
    QObject::connect(&parts, &project::PartModel::itemsReset, &parts, refill);
    QObject::connect(&parts, &project::PartModel::itemAppended, &parts, refill);
    QObject::connect(&parts, &project::PartModel::itemRemoved, &parts, refill);
    QObject::connect(&parts, &project::PartModel::itemTextChanged, &parts, refill);
    QObject::connect(&parts, &project::PartModel::itemsSwapped, &parts, refill);
}
