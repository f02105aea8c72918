#include "core/keyedtexts.h"

#include "platform/runtimerules.h"

QString KeyedTexts::foldAsRead(const QString& key)
{
    return fold(runtime::halfWidth(key));
}

QString KeyedTexts::fold(const QString& key)
{
    // Borehole numbers are nearly always ASCII: lowered here without the general case tables, to the same result.
    bool upper = false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return key.toLower();
        upper = upper || (u >= u'A' && u <= u'Z');
    }
    if (!upper)
        return key;
    QString lowered = key;
    for (QChar& c : lowered)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lowered;
}

namespace {

// A held key's place in the order is never null: a null place is a removed key's.
QString placeHeld(const QString& key)
{
    return key.isNull() ? QStringLiteral("") : key;
}

} // namespace

bool KeyedTexts::add(const Key& key, const QString& value)
{
    // One lookup: the item made by the lookup is new exactly when the collection grew.
    const qsizetype before = m_items.size();
    Item& item = m_items[key.folded];
    if (m_items.size() == before)
        return false;
    item = Item{value, m_order.size()};
    m_order.append(placeHeld(key.spelled));
    return true;
}

void KeyedTexts::set(const QString& key, const QString& value)
{
    const qsizetype before = m_items.size();
    Item& item = m_items[fold(key)];
    if (m_items.size() == before) {
        item.value = value;
        return;
    }
    item = Item{value, m_order.size()};
    m_order.append(placeHeld(key));
}

bool KeyedTexts::remove(const Key& key)
{
    const auto it = m_items.find(key.folded);
    if (it == m_items.end())
        return false;
    m_order[it->place] = QString();
    m_items.erase(it);
    if (++m_removedPlaces > m_items.size())
        closeUpOrder();
    return true;
}

void KeyedTexts::closeUpOrder()
{
    QStringList order;
    order.reserve(m_items.size());
    for (const QString& key : std::as_const(m_order)) {
        if (key.isNull())
            continue;
        m_items[fold(key)].place = order.size();
        order.append(key);
    }
    m_order = std::move(order);
    m_removedPlaces = 0;
}

std::optional<QString> KeyedTexts::value(const QString& key) const
{
    const auto it = m_items.constFind(fold(key));
    if (it == m_items.constEnd())
        return std::nullopt;
    return it->value;
}

QString KeyedTexts::text(const QString& key) const
{
    const auto it = m_items.constFind(fold(key));
    return it == m_items.constEnd() ? QString() : it->value;
}

QStringList KeyedTexts::keys() const
{
    if (m_removedPlaces == 0)
        return m_order;
    QStringList keys;
    keys.reserve(m_items.size());
    for (const QString& key : m_order)
        if (!key.isNull())
            keys.append(key);
    return keys;
}

void KeyedTexts::clear()
{
    m_items.clear();
    m_order.clear();
    m_removedPlaces = 0;
}

void KeyedTexts::reserve(qsizetype keys)
{
    m_items.reserve(keys);
    m_order.reserve(keys);
}
