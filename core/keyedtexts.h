#pragma once
// A keyed collection of texts as the borehole index keeps them: keys are borehole numbers compared without regard
// to letter case, items keep the order in which they were added, and a key is held at most once.
//
// Every operation on one key takes constant time (amortised: the order is a list whose removed places are left
// empty and closed up when they outnumber the held keys), whatever the number of boreholes: a commit replaces its
// borehole's entries in a project of a thousand as fast as in one of two.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class KeyedTexts {
public:
    // A key with its folded form, for callers that look one key up in several collections.
    struct Key {
        explicit Key(const QString& key) : spelled(key), folded(fold(key)) {}
        QString spelled;
        QString folded;
    };

    // False (nothing changed) when the key is already held.
    bool add(const QString& key, const QString& value) { return add(Key(key), value); }
    bool add(const Key& key, const QString& value);
    // Adds or replaces.
    void set(const QString& key, const QString& value);
    bool remove(const QString& key) { return remove(Key(key)); }
    bool remove(const Key& key);
    bool contains(const QString& key) const { return m_items.contains(fold(key)); }
    bool contains(const Key& key) const { return m_items.contains(key.folded); }
    std::optional<QString> value(const QString& key) const;
    // The value, or the empty text when the key is not held.
    QString text(const QString& key) const;
    // The keys as first added, in the order they were added.
    QStringList keys() const;
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void clear();
    // Room for this many keys, for a caller about to add them.
    void reserve(qsizetype keys);

    // The key as compared: lower case.
    static QString fold(const QString& key);
    // The key as a reader tells keys apart, what a new number is checked against: full-width letters and digits as
    // the half-width ones they read as (runtime::halfWidth), then folded. The collections keep fold(): a project
    // that holds "ZK3" and "ＺＫ３" already opens and keeps both.
    static QString foldAsRead(const QString& key);

private:
    struct Item {
        QString value;
        qsizetype place = 0; // in m_order
    };
    void closeUpOrder();

    QHash<QString, Item> m_items; // by folded key
    QStringList m_order;          // the keys as first added, in the order they were added; a removed key's place null
    qsizetype m_removedPlaces = 0;
};
