#include "core/keyedtexts.h"

bool KeyedTexts::add(const QString& key, const QString& value)
{
    const QString k = fold(key);
    if (m_values.contains(k))
        return false;
    m_values.insert(k, value);
    m_keys.append(key);
    return true;
}

void KeyedTexts::set(const QString& key, const QString& value)
{
    if (!add(key, value))
        m_values[fold(key)] = value;
}

bool KeyedTexts::remove(const QString& key)
{
    const QString k = fold(key);
    if (!m_values.remove(k))
        return false;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (fold(m_keys[i]) == k) {
            m_keys.removeAt(i);
            break;
        }
    }
    return true;
}

bool KeyedTexts::contains(const QString& key) const
{
    return m_values.contains(fold(key));
}

std::optional<QString> KeyedTexts::value(const QString& key) const
{
    const auto it = m_values.constFind(fold(key));
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QString KeyedTexts::text(const QString& key) const
{
    return m_values.value(fold(key));
}

void KeyedTexts::clear()
{
    m_keys.clear();
    m_values.clear();
}
