#pragma once
// A keyed collection of texts as the borehole index keeps them: keys are borehole numbers compared without regard
// to letter case, items keep the order in which they were added, and a key is held at most once.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class KeyedTexts {
public:
    // False (nothing changed) when the key is already held.
    bool add(const QString& key, const QString& value);
    // Adds or replaces.
    void set(const QString& key, const QString& value);
    bool remove(const QString& key);
    bool contains(const QString& key) const;
    std::optional<QString> value(const QString& key) const;
    // The value, or the empty text when the key is not held.
    QString text(const QString& key) const;
    QStringList keys() const { return m_keys; }
    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    void clear();

private:
    static QString fold(const QString& key) { return key.toLower(); }
    QStringList m_keys;              // as first added
    QHash<QString, QString> m_values; // by folded key
};
