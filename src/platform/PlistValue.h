#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <plist/plist.h>

namespace krax::platform {

// One property-list value (a libplist node and everything below it), owned.
// Copies are deep; a default-made value holds no node ("none"). Nodes that
// belong to a dictionary or an array are never adopted: reading an entry or
// an item answers a copy, so no node is freed twice or leaked.
class PlistValue
{
public:
    PlistValue() = default;
    PlistValue(const PlistValue& other);
    PlistValue(PlistValue&& other) noexcept;
    PlistValue& operator=(const PlistValue& other);
    PlistValue& operator=(PlistValue&& other) noexcept;
    ~PlistValue();

    // Takes ownership of a root node (one without a parent).
    static PlistValue adopt(plist_t node);
    // A deep copy of any node, also of one inside a container; null gives none.
    static PlistValue copyOf(plist_t node);

    static PlistValue string(const QString& text);
    static PlistValue boolean(bool value);
    static PlistValue integer(qint64 value);
    static PlistValue real(double value);
    static PlistValue data(const QByteArray& bytes);
    // A date as seconds from 1 January 2001, 00:00 GMT (whole microseconds kept).
    static PlistValue date(double secondsSince2001);
    static PlistValue dictionary();
    static PlistValue array();

    // Parses a property list in XML form only; none when the bytes are not one,
    // or one nested or sized beyond PlistBounds.
    static PlistValue fromXml(const QByteArray& bytes);
    // Parses a property list in XML or binary form; none when the bytes are
    // neither, or beyond PlistBounds.
    static PlistValue fromBytes(const QByteArray& bytes);

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    // PLIST_NONE for none.
    plist_type type() const;
    // The kind's name as the XML form writes it ("string", "integer", "real",
    // "boolean", "dict", "array", "date", "data"; also "key", "uid", "none").
    QString typeDescription() const { return describeType(type()); }
    static QString describeType(plist_type kind);
    // The kind's number: libplist's node type.
    int typeId() const { return int(type()); }
    // The node, still owned by this value.
    plist_t get() const { return m_node; }
    // Hands the node to the caller, who must free it or give it to a container.
    plist_t release();

    // Scalar readers; each answers the neutral value for another kind.
    QString toString() const;     // string (or key) as UTF-8
    bool toBool() const;          // boolean
    qint64 toInteger() const;     // integer; one above the signed 64-bit range saturates
    qint32 toInt32() const;       // integer, saturated to the 32-bit range rather than wrapped
    double toReal() const;        // real
    QByteArray toData() const;    // data
    double toDateSeconds() const; // date, seconds from 2001 (the fraction kept)

    // Dictionary access. Entries keep the order in which they were first set;
    // setting an existing key replaces its value in place.
    int count() const; // entries of a dictionary, items of an array, else 0
    QStringList keys() const;
    bool hasEntry(const QString& key) const;
    PlistValue entry(const QString& key) const;
    void setEntry(const QString& key, PlistValue value);
    void removeEntry(const QString& key);

    // Array access.
    PlistValue item(int index) const;
    void append(PlistValue value);

    // The value as an XML property list (any kind may be the root); empty for none.
    QByteArray toXml() const;

private:
    explicit PlistValue(plist_t node)
        : m_node(node)
    {}

    plist_t m_node = nullptr;
};

// A node inside a container seen as a PlistValue, for reading without a copy.
// The node stays its container's: the view must not outlive the container,
// and nothing may change the node through it.
class BorrowedPlistValue
{
public:
    explicit BorrowedPlistValue(plist_t node)
        : m_value(PlistValue::adopt(node))
    {}
    ~BorrowedPlistValue() { m_value.release(); }
    BorrowedPlistValue(const BorrowedPlistValue&) = delete;
    BorrowedPlistValue& operator=(const BorrowedPlistValue&) = delete;

    const PlistValue& value() const { return m_value; }

private:
    PlistValue m_value;
};

// Seconds from 1 January 2001 of a libplist date node (0 for another kind).
// libplist keeps a date as whole seconds and microseconds; dates it made
// itself carry the sign on both parts, while its binary reader answers the
// microseconds of a date before 2001 without their sign.
double plistDateSeconds(plist_t node);

} // namespace krax::platform
