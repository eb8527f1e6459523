#pragma once

#include "foundation/values/Variant.h"

#include <QHash>
#include <QList>

namespace krax::foundation {

// A dictionary that keeps its keys in the order they were first added. Keys
// are variants of any kind: the integer 1 and the text "1" are two keys.
// Texts are compared without regard to letter case and numbers by value, so
// "Key" and "KEY", or 1 and 1.0, name one entry.
class Dictionary
{
public:
    static DictionaryPtr make() { return std::make_shared<Dictionary>(); }

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The key and value at an index, in key order.
    const Variant& key(int index) const { return m_entries.at(index).key; }
    const Variant& valueAt(int index) const { return m_entries.at(index).value; }
    QList<Variant> keys() const;

    bool hasKey(const Variant& key) const { return m_index.contains(signature(key)); }
    // The value of the key; nothing when the key is absent.
    Variant value(const Variant& key) const;
    // The value of the key, or `fallback` when the key is absent.
    Variant lookup(const Variant& key, const Variant& fallback) const;

    // Replaces the value of an existing key in place, or adds the key at the end.
    void setValue(const Variant& key, const Variant& value);
    bool remove(const Variant& key);
    void clear();

private:
    struct Entry
    {
        Variant key;
        Variant value;
    };

    static QString signature(const Variant& key);
    void reindexFrom(int first);

    QList<Entry> m_entries;
    QHash<QString, int> m_index;
};

} // namespace krax::foundation
