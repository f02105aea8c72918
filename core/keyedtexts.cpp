#include "core/keyedtexts.h"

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

bool KeyedTexts::add(const Key& key, const QString& value)
{
    if (m_items.contains(key.folded))
        return false;
    const quint64 order = ++m_added;
    m_items.insert(key.folded, Item{key.spelled, value, order});
    m_order.emplace(order, key.spelled);
    return true;
}

void KeyedTexts::set(const QString& key, const QString& value)
{
    const QString k = fold(key);
    const auto it = m_items.find(k);
    if (it == m_items.end()) {
        const quint64 order = ++m_added;
        m_items.insert(k, Item{key, value, order});
        m_order.emplace(order, key);
        return;
    }
    it->value = value;
}

bool KeyedTexts::remove(const Key& key)
{
    const auto it = m_items.find(key.folded);
    if (it == m_items.end())
        return false;
    m_order.erase(it->order);
    m_items.erase(it);
    return true;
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
    QStringList keys;
    keys.reserve(qsizetype(m_order.size()));
    for (const auto& [order, key] : m_order)
        keys.append(key);
    return keys;
}

void KeyedTexts::clear()
{
    m_items.clear();
    m_order.clear();
}
