/*
 * Holds the open project's part list, each item a caption plus the number of the slot holding its
 * committed text, beside the slot table, the project kind and the basis document. Changes to item
 * texts or order drop the folded-text lookup before emitting the signal the mirroring widgets
 * refill on; changes to slot numbers emit nothing. The part in the editor lives in the shared
 * AppState, where setOpenPart writes index and part name together.
 */
#include "project/partmodel.h"

#include "core/partnames.h"
#include "project/projectdocument.h"
#include "core/appstate.h"
#include "core/keyedtexts.h"

namespace project {

QString PartModel::overviewPartName() { return partnames::overview(); }
QString PartModel::sectionsPartName() { return partnames::sections(); }
QString PartModel::newBoreholePartName() { return partnames::newBorehole(); }
QString PartModel::newOverviewCaption() { return partnames::newOverviewCaption(); }
QString PartModel::newSectionsCaption() { return partnames::newSectionsCaption(); }

PartModel::PartModel(AppState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
    // Runs the new-project reset with an empty kind, so the overview is written into AppState as
    // the open part before anything can be connected to itemsReset.
    resetForNewProject();
}

QString PartModel::itemText(int index) const
{
    return isItem(index) ? m_items[index].text : QString();
}

void PartModel::setItemText(int index, const QString& text)
{
    // An unchanged text returns early: no refill, and the lookup stays valid.
    if (!isItem(index) || m_items[index].text == text)
        return;
    m_items[index].text = text;
    // The lookup is dropped before the signal, so a handler that calls findLastAsRead sees the new
    // text.
    itemsChanged();
    emit itemTextChanged(index);
}

int PartModel::itemData(int index) const
{
    return isItem(index) ? m_items[index].slot : 0;
}

void PartModel::setItemData(int index, int slot)
{
    // Emits nothing, so Combo1's item data keeps the old slot until the next refill.
    if (isItem(index))
        m_items[index].slot = slot;
}

QString PartModel::partName(int index) const
{
    switch (index) {
    case overviewIndex: return overviewPartName();
    case sectionsIndex: return sectionsPartName();
    case newBoreholeIndex: return newBoreholePartName();
    default: return itemText(index);
    }
}

PartKind PartModel::kindOf(int index)
{
    switch (index) {
    case overviewIndex: return PartKind::Overview;
    case sectionsIndex: return PartKind::Sections;
    case newBoreholeIndex: return PartKind::NewBorehole;
    // Negative indices fall here too: -1 gives NewBorehole.
    default: return index > newBoreholeIndex ? PartKind::Borehole : PartKind::NewBorehole;
    }
}

QStringList PartModel::boreholeNumbers() const
{
    QStringList numbers;
    for (int i = firstBoreholeIndex; i < m_items.size(); ++i)
        numbers.append(m_items[i].text);
    return numbers;
}

int PartModel::findBorehole(const QString& number) const
{
    for (int i = firstBoreholeIndex; i < m_items.size(); ++i)
        if (m_items[i].text == number)
            return i;
    return -1;
}

int PartModel::findBoreholeIgnoringCase(const QString& number) const
{
    const QString wanted = number.trimmed();
    for (int i = firstBoreholeIndex; i < m_items.size(); ++i)
        if (m_items[i].text.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int PartModel::findLastAsRead(const QString& number, int from) const
{
    // Built over every item, the three fixed ones included; a later index overwrites an earlier
    // one with the same folded key, so each key holds its last item.
    if (!m_lastAsRead) {
        QHash<QString, int> last;
        for (int i = 0; i < m_items.size(); ++i)
            last.insert(KeyedTexts::foldAsRead(m_items[i].text), i);
        m_lastAsRead = std::move(last);
    }
    const int last = m_lastAsRead->value(KeyedTexts::foldAsRead(number), -1);
    // The stored index is the highest match, so one below `from` means none lies at or after it.
    return last >= from ? last : -1;
}

int PartModel::appendBorehole(const QString& number)
{
    m_items.append({number, 0});
    itemsChanged();
    const int index = int(m_items.size()) - 1;
    emit itemAppended(index);
    return index;
}

void PartModel::removeBorehole(int index)
{
    if (!isBorehole(index))
        return;
    // Items after it move down one place, and their slots move with them.
    m_items.removeAt(index);
    itemsChanged();
    emit itemRemoved(index);
}

void PartModel::swapBoreholes(int first, int second)
{
    if (!isBorehole(first) || !isBorehole(second) || first == second)
        return;
    m_items.swapItemsAt(first, second);
    itemsChanged();
    emit itemsSwapped(first, second);
}

int PartModel::openIndex() const
{
    return m_state.combo1listindex;
}

QString PartModel::openPartName() const
{
    return m_state.savertfname;
}

void PartModel::setOpenPart(int index)
{
    m_state.combo1listindex = index;
    m_state.savertfname = partName(index);
}

QString PartModel::blockText(int slot) const
{
    return slot >= 0 && slot < m_blocktexts.size() ? m_blocktexts[slot] : QString();
}

void PartModel::setBlockText(int slot, const QString& text)
{
    if (slot < 0)
        return;
    // Pads with null strings up to the slot: setting slot 5 when the table holds 2 entries appends
    // 4.
    while (m_blocktexts.size() <= slot)
        m_blocktexts.append(QString());
    m_blocktexts[slot] = text;
}

std::optional<QString> PartModel::committedText(int index) const
{
    const int slot = itemData(index);
    // Slot 0 is the compose buffer, never a part's, so it means nothing was committed.
    if (slot == 0)
        return std::nullopt;
    return blockText(slot);
}

int PartModel::storeCommittedText(int index, const QString& text)
{
    if (!isItem(index))
        return 0;
    int slot = m_items[index].slot;
    if (slot == 0) {
        // Pre-increment: a counter of 0 hands out slot 1 and is left at 1.
        slot = ++m_blockslotcount;
        m_items[index].slot = slot;
    }
    setBlockText(slot, text);
    return slot;
}

int PartModel::storeCommittedText(const QString& text)
{
    return storeCommittedText(openIndex(), text);
}

PartModel::SlotSnapshot PartModel::slotSnapshot() const
{
    SlotSnapshot s;
    s.blockslotcount = m_blockslotcount;
    for (const Item& item : m_items)
        s.itemData.append(item.slot);
    return s;
}

void PartModel::restoreSlots(const SlotSnapshot& snapshot)
{
    // Only the items both lists have are restored; the temporary slots' texts stay in the table
    // for later commits to overwrite.
    for (int i = 0; i < m_items.size() && i < snapshot.itemData.size(); ++i)
        m_items[i].slot = snapshot.itemData[i];
    m_blockslotcount = snapshot.blockslotcount;
}

int PartModel::giveNewSlot(int index)
{
    if (!isItem(index))
        return 0;
    // Takes a fresh slot even when the item already has one, and empties that slot's text so it
    // holds nothing until filled.
    const int slot = ++m_blockslotcount;
    m_items[index].slot = slot;
    setBlockText(slot, QString());
    return slot;
}

bool PartModel::isDptProject() const
{
    return m_projectkind == ProjectDocument::dptProjectKind();
}

QString PartModel::templateFileName(EditorTemplate which) const
{
    namespace t = partnames::templates;
    // Only the new-overview, borehole-loader and new-borehole templates take the variant prefix;
    // the other three are the same for both kinds.
    const QString variant = isDptProject() ? t::dptVariant() : QString();
    switch (which) {
    case EditorTemplate::NewOverview: return variant + t::newOverview();
    case EditorTemplate::Sections: return t::sections();
    case EditorTemplate::EmptySections: return t::emptySections();
    case EditorTemplate::BoreholeLoader: return variant + t::boreholeLoader();
    case EditorTemplate::NewBorehole: return variant + t::newBoreholeDocument();
    case EditorTemplate::LineTemplates: return t::lineTemplates();
    }
    return QString();
}

void PartModel::resetItems(const QStringList& texts)
{
    // Every item restarts with slot 0, and the overview becomes the open part before the signal,
    // so handlers see the new list and selection together.
    m_items.clear();
    for (const QString& t : texts)
        m_items.append({t, 0});
    itemsChanged();
    setOpenPart(overviewIndex);
    emit itemsReset();
}

BoreholeIndex::Report PartModel::resetForOpening(const ProjectDocument& document)
{
    clearBasis();
    m_blockslotcount = 0;
    // The table keeps slot 0 alone, so the first commit after the open takes slot 1.
    m_blocktexts = QStringList{QString()};
    m_projectkind = document.projectkind();
    resetItems(QStringList{overviewPartName(), sectionsPartName(), newBoreholePartName()}
               + document.boreholeNumbers());
    // The items are reset and itemsReset is emitted before the borehole index is cleared and
    // filled.
    BoreholeIndex index(m_state);
    index.clear();
    return index.fill(document);
}

void PartModel::resetForNewProject(const QString& kind)
{
    // The slot counter and slot texts are left as they are, so the next commit takes the next
    // unused slot.
    clearBasis();
    m_projectkind = kind;
    resetItems(QStringList{newOverviewCaption(), newSectionsCaption(), newBoreholePartName()});
}

const ProjectDocument* PartModel::basisDocument() const
{
    // Parses the saved text once, on first request, then drops it; a null text with no document,
    // as after clearBasis, yields nullptr.
    if (!m_basisDocument && !m_basisText.isNull()) {
        m_basisDocument = ProjectDocument::fromComposedText(m_basisText);
        m_basisText = QString();
    }
    return m_basisDocument ? &*m_basisDocument : nullptr;
}

void PartModel::setBasis(const QString& path, const ProjectDocument::FileStamp& stamp, const ProjectDocument& document)
{
    m_basisPath = path;
    m_basisStamp = stamp;
    m_basisText = QString();
    m_basisDocument = document;
}

void PartModel::setSavedBasis(const QString& path, const ProjectDocument::FileStamp& stamp,
                              const QString& composedText)
{
    m_basisPath = path;
    m_basisStamp = stamp;
    // A null composed text becomes an empty non-null one, so basisDocument still parses it rather
    // than reporting no basis.
    m_basisText = composedText.isNull() ? QStringLiteral("") : composedText;
    m_basisDocument.reset();
}

void PartModel::clearBasis()
{
    m_basisPath = QString();
    m_basisStamp = {};
    m_basisText = QString();
    m_basisDocument.reset();
}

} // namespace project
