/*
 * Stores entries in a list, in insertion order, and finds them through a hash that maps a key's
 * signature string to its list position. Two keys are the same key exactly when their signatures
 * match, so signature defines equality here, not the comparison operator of Variant. The list and
 * the hash must change together, which is why removal renumbers the entries behind the gap.
 */
#include "foundation/values/Dictionary.h"

namespace krax::foundation {

// The prefix keeps apart kinds that would otherwise print alike: the number 1 gives n:1, the text
// 1 gives t:1 and true gives b:1.
QString Dictionary::signature(const Variant& key)
{
    // Number kinds share one prefix, so a Currency of 15000 ten-thousandths and the double 1.5
    // both give n:1.5. Seventeen significant digits are enough to tell any two different finite
    // doubles apart.
    const auto number = [](double value) { return QStringLiteral("n:") + QString::number(value, 'g', 17); };
    switch (key.kind()) {
    case Variant::Kind::Nothing:
        return QStringLiteral("0");
    case Variant::Kind::Boolean:
        return *key.as<bool>() ? QStringLiteral("b:1") : QStringLiteral("b:0");
    case Variant::Kind::Int32:
        return number(*key.as<qint32>());
    case Variant::Kind::Int64:
        return number(double(*key.as<qint64>()));
    case Variant::Kind::Single:
        return number(*key.as<float>());
    case Variant::Kind::Double:
        return number(*key.as<double>());
    case Variant::Kind::Currency:
        return number(double(key.as<Currency>()->tenThousandths) / 10000.0);
    case Variant::Kind::Date:
        return QStringLiteral("d:") + QString::number(key.as<Date>()->toUtc().toMSecsSinceEpoch());
    case Variant::Kind::Text:
        return QStringLiteral("t:") + key.as<Text>()->toString().toCaseFolded();
    case Variant::Kind::Color:
        return QStringLiteral("c:") + QString::number(key.as<QColor>()->rgba64(), 16);
    case Variant::Kind::Array:
        // Identity, not content: changing the array's elements leaves the key findable.
        return QStringLiteral("a:") + QString::number(quintptr(key.as<ArrayPtr>()->get()), 16);
    case Variant::Kind::Object:
        break;
    }
    if (const auto* block = key.as<MemoryBlock>())
        return QStringLiteral("m:") + QString::fromLatin1(block->toHex());
    if (const auto* file = key.as<FolderItem>())
        return QStringLiteral("f:") + file->path();
    if (const auto* object = key.as<AnyObject>())
        return QStringLiteral("o:") + QString::number(quintptr(object->address()), 16);
    return QStringLiteral("p:") + QString::number(quintptr(key.as<DictionaryPtr>()->get()), 16);
}

QList<Variant> Dictionary::keys() const
{
    QList<Variant> result;
    result.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        result.append(entry.key);
    return result;
}

Variant Dictionary::value(const Variant& key) const
{
    return lookup(key, Variant());
}

Variant Dictionary::lookup(const Variant& key, const Variant& fallback) const
{
    const auto found = m_index.constFind(signature(key));
    return found == m_index.cend() ? fallback : m_entries.at(*found).value;
}

void Dictionary::setValue(const Variant& key, const Variant& value)
{
    const QString name = signature(key);
    if (const auto found = m_index.constFind(name); found != m_index.cend()) {
        // Only the value changes; setting Key and then KEY keeps the key spelled Key.
        m_entries[*found].value = value;
        return;
    }
    // The size before the append is the position the new entry will get.
    m_index.insert(name, int(m_entries.size()));
    m_entries.append({key, value});
}

bool Dictionary::remove(const Variant& key)
{
    const auto found = m_index.constFind(signature(key));
    if (found == m_index.cend())
        return false;
    // Copied out first, because erasing invalidates the iterator.
    const int position = *found;
    m_index.erase(found);
    m_entries.removeAt(position);
    // Removing position 1 of four moves entries 2 and 3 down to 1 and 2, so their stored positions
    // are rewritten from 1 on.
    reindexFrom(position);
    return true;
}

void Dictionary::clear()
{
    m_entries.clear();
    m_index.clear();
}

void Dictionary::reindexFrom(int first)
{
    for (int position = first; position < m_entries.size(); ++position)
        m_index[signature(m_entries.at(position).key)] = position;
}

} // namespace krax::foundation
