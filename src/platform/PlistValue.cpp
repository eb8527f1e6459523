/*
 * Holds a libplist node tree by a single owning pointer and turns it into Qt types and back.
 * Parsed bytes pass a length check and PlistBounds before libplist sees them, and the factories
 * wrap fresh root nodes. Scalar readers test the node's kind first and answer a neutral value on a
 * mismatch. Entries and items are read as deep copies, while setEntry and append give their node
 * away to the container, which frees it from then on. A null node stands for "none" throughout, so
 * failed parses and missing entries look alike to the caller.
 */
#include "platform/PlistValue.h"

#include "platform/PlistBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace krax::platform {
namespace {

// libplist measures its buffers in 32-bit lengths.
bool fitsPlistLength(qsizetype size)
{
    // 4,294,967,295 bytes pass and one more is refused: cast to uint32_t, that larger length would
    // wrap to 0.
    return size >= 0 && quint64(size) <= std::numeric_limits<uint32_t>::max();
}

} // namespace

PlistValue::PlistValue(const PlistValue& other)
    : m_node(other.m_node ? plist_copy(other.m_node) : nullptr)
{}

PlistValue::PlistValue(PlistValue&& other) noexcept
    : m_node(std::exchange(other.m_node, nullptr))
{}

PlistValue& PlistValue::operator=(const PlistValue& other)
{
    if (this != &other)
        *this = PlistValue(other);
    return *this;
}

PlistValue& PlistValue::operator=(PlistValue&& other) noexcept
{
    // Moving a value onto itself would otherwise free the node and then keep the dangling pointer.
    if (this != &other) {
        if (m_node)
            plist_free(m_node);
        m_node = std::exchange(other.m_node, nullptr);
    }
    return *this;
}

PlistValue::~PlistValue()
{
    if (m_node)
        plist_free(m_node);
}

PlistValue PlistValue::adopt(plist_t node)
{
    // No copy is made here, and BorrowedPlistValue relies on that: it wraps a container's node
    // this way and releases it again before the destructor could free it.
    return PlistValue(node);
}

PlistValue PlistValue::copyOf(plist_t node)
{
    return PlistValue(node ? plist_copy(node) : nullptr);
}

PlistValue PlistValue::string(const QString& text)
{
    // The temporary UTF-8 bytes live until the end of the statement, long enough for libplist to
    // copy them. It takes a C string, so the text ends at its first NUL.
    return PlistValue(plist_new_string(text.toUtf8().constData()));
}

PlistValue PlistValue::boolean(bool value)
{
    return PlistValue(plist_new_bool(value ? 1 : 0));
}

// A negative number goes in as its two's complement bits, -1 as 64 ones; toInteger has to tell
// those from a large unsigned number.
PlistValue PlistValue::integer(qint64 value)
{
    // libplist keeps integers in 64 bits and writes them as signed.
    return PlistValue(plist_new_uint(static_cast<uint64_t>(value)));
}

PlistValue PlistValue::real(double value)
{
    return PlistValue(plist_new_real(value));
}

PlistValue PlistValue::data(const QByteArray& bytes)
{
    if (!fitsPlistLength(bytes.size()))
        return {};
    return PlistValue(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
}

PlistValue PlistValue::date(double secondsSince2001)
{
    // NaN would slip past the range check below, since both comparisons are false for it, and then
    // reach an undefined cast to int32_t.
    if (!std::isfinite(secondsSince2001))
        return {};
    // Truncating toward zero gives both parts the same sign: -1.25 becomes -1 second and -250,000
    // microseconds, where rounding down would give -2 and +750,000.
    const double whole = std::trunc(secondsSince2001);
    if (whole < double(std::numeric_limits<int32_t>::min()) ||
        whole > double(std::numeric_limits<int32_t>::max()))
        return {};
    const auto micro = int32_t(std::llround((secondsSince2001 - whole) * 1e6));
    return PlistValue(plist_new_date(int32_t(whole), micro));
}

PlistValue PlistValue::dictionary()
{
    return PlistValue(plist_new_dict());
}

PlistValue PlistValue::array()
{
    return PlistValue(plist_new_array());
}

PlistValue PlistValue::fromXml(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !fitsPlistLength(bytes.size()) || !PlistBounds::withinBounds(bytes))
        return {};
    // The node stays null when libplist rejects the bytes, which makes the result "none".
    plist_t node = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &node);
    return PlistValue(node);
}

PlistValue PlistValue::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !fitsPlistLength(bytes.size()) || !PlistBounds::withinBounds(bytes))
        return {};
    plist_t node = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &node);
    return PlistValue(node);
}

plist_type PlistValue::type() const
{
    // Null answers PLIST_NONE, so the kind checks in the readers also keep a null node away from
    // libplist.
    return m_node ? plist_get_node_type(m_node) : PLIST_NONE;
}

QString PlistValue::describeType(plist_type kind)
{
    switch (kind) {
    case PLIST_BOOLEAN:
        return QStringLiteral("boolean");
    case PLIST_UINT:
        return QStringLiteral("integer");
    case PLIST_REAL:
        return QStringLiteral("real");
    case PLIST_STRING:
        return QStringLiteral("string");
    case PLIST_ARRAY:
        return QStringLiteral("array");
    case PLIST_DICT:
        return QStringLiteral("dict");
    case PLIST_DATE:
        return QStringLiteral("date");
    case PLIST_DATA:
        return QStringLiteral("data");
    case PLIST_KEY:
        return QStringLiteral("key");
    case PLIST_UID:
        return QStringLiteral("uid");
    default:
        return QStringLiteral("none");
    }
}

plist_t PlistValue::release()
{
    // Clearing the pointer keeps the destructor from freeing a node that now belongs to the
    // caller.
    return std::exchange(m_node, nullptr);
}

QString PlistValue::toString() const
{
    const plist_type kind = type();
    if (kind != PLIST_STRING && kind != PLIST_KEY)
        return {};
    if (kind == PLIST_STRING) {
        // A string read from a file may hold a NUL character, which makes
        // libplist's own string reader abort; a copy of such a node keeps the
        // full length but only the text before the NUL. The text ends at the
        // first NUL either way, as it would for any reader of C strings.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(m_node, &length);
        // For the five bytes "ab", NUL, "cd" the answer is "ab". The length bounds the search, and
        // the pointer still belongs to the node, so it is not freed here.
        return text ? QString::fromUtf8(text, qsizetype(::strnlen(text, std::size_t(length)))) : QString();
    }
    // Unlike the string pointer above, the key arrives as an allocated copy, which must be freed
    // once converted.
    char* value = nullptr;
    plist_get_key_val(m_node, &value);
    const QString result = value ? QString::fromUtf8(value) : QString();
    std::free(value);
    return result;
}

bool PlistValue::toBool() const
{
    if (type() != PLIST_BOOLEAN)
        return false;
    uint8_t value = 0;
    plist_get_bool_val(m_node, &value);
    return value != 0;
}

qint64 PlistValue::toInteger() const
{
    if (type() != PLIST_UINT)
        return 0;
    uint64_t value = 0;
    plist_get_uint_val(m_node, &value);
    if (value <= uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(value);
    // libplist keeps a negative number and an unsigned one above the signed
    // range in the same 64 bits and tells them apart only by the width it
    // stores: a node of its own making for these bits is the negative one.
    const PlistValue negative(plist_new_uint(value));
    // With all 64 bits set, a node that compares equal reads as -1; one that differs saturates to
    // the largest qint64.
    if (plist_compare_node_value(m_node, negative.m_node))
        return static_cast<qint64>(value);
    return std::numeric_limits<qint64>::max();
}

qint32 PlistValue::toInt32() const
{
    // Clamping happens in 64 bits before the narrowing, so 3,000,000,000 gives 2,147,483,647 and
    // not a negative number.
    return qint32(std::clamp<qint64>(toInteger(), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

double PlistValue::toReal() const
{
    if (type() != PLIST_REAL)
        return 0;
    double value = 0;
    plist_get_real_val(m_node, &value);
    return value;
}

QByteArray PlistValue::toData() const
{
    if (type() != PLIST_DATA)
        return {};
    char* bytes = nullptr;
    uint64_t length = 0;
    plist_get_data_val(m_node, &bytes, &length);
    // QByteArray takes its own copy of the bytes, so libplist's buffer can be freed right after.
    QByteArray result = bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray();
    std::free(bytes);
    return result;
}

double PlistValue::toDateSeconds() const
{
    return plistDateSeconds(m_node);
}

int PlistValue::count() const
{
    switch (type()) {
    case PLIST_DICT:
        return int(plist_dict_get_size(m_node));
    case PLIST_ARRAY:
        return int(plist_array_get_size(m_node));
    default:
        return 0;
    }
}

QStringList PlistValue::keys() const
{
    QStringList result;
    if (type() != PLIST_DICT)
        return result;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(m_node, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(m_node, iterator, &key, &value);
        // A null value marks the end of the dictionary. The key is freed on this path too, which
        // is harmless when it is null.
        if (!value) {
            std::free(key);
            break;
        }
        result.append(QString::fromUtf8(key));
        std::free(key);
    }
    // The iterator is a separate allocation that the dictionary does not own.
    std::free(iterator);
    return result;
}

bool PlistValue::hasEntry(const QString& key) const
{
    return type() == PLIST_DICT && plist_dict_get_item(m_node, key.toUtf8().constData()) != nullptr;
}

PlistValue PlistValue::entry(const QString& key) const
{
    if (type() != PLIST_DICT)
        return {};
    // A missing key yields a null node, which copyOf turns into "none".
    return copyOf(plist_dict_get_item(m_node, key.toUtf8().constData()));
}

void PlistValue::setEntry(const QString& key, PlistValue value)
{
    // When nothing is stored, the by-value parameter still owns its node and frees it on return.
    if (type() != PLIST_DICT || value.isNull())
        return;
    // Releasing passes ownership to the dictionary; keeping the pointer in `value` as well would
    // free the node twice.
    plist_dict_set_item(m_node, key.toUtf8().constData(), value.release());
}

void PlistValue::removeEntry(const QString& key)
{
    if (hasEntry(key))
        plist_dict_remove_item(m_node, key.toUtf8().constData());
}

PlistValue PlistValue::item(int index) const
{
    // The sign is tested before the cast below, which would turn -1 into 4,294,967,295. An empty
    // array refuses index 0 as well.
    if (type() != PLIST_ARRAY || index < 0 || index >= count())
        return {};
    return copyOf(plist_array_get_item(m_node, uint32_t(index)));
}

void PlistValue::append(PlistValue value)
{
    if (type() != PLIST_ARRAY || value.isNull())
        return;
    plist_array_append_item(m_node, value.release());
}

QByteArray PlistValue::toXml() const
{
    // A key node only exists inside a dictionary; it has no property-list form of its own.
    if (isNull() || type() == PLIST_KEY)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(m_node, &xml, &length);
    QByteArray result = xml ? QByteArray(xml, qsizetype(length)) : QByteArray();
    if (xml)
        plist_to_xml_free(xml);
    return result;
}

double plistDateSeconds(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATE)
        return 0;
    int32_t seconds = 0;
    int32_t micro = 0;
    plist_get_date_val(node, &seconds, &micro);
    // Seconds -1 with microseconds 250,000 must read as -1.25, not -0.75; a part that is already
    // negative is left alone.
    if (micro >= 0 && seconds < 0)
        micro = -micro;
    return double(seconds) + double(micro) / 1e6;
}

} // namespace krax::platform
