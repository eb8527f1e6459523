#pragma once

#include "foundation/values/Date.h"
#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QColor>

#include <memory>
#include <typeinfo>
#include <variant>

namespace krax::foundation {

class Dictionary;
class VariantArray;
using DictionaryPtr = std::shared_ptr<Dictionary>;
using ArrayPtr = std::shared_ptr<VariantArray>;
using MemoryBlock = QByteArray;
using platform::FolderItem;

// A money amount in ten-thousandths, as desktop frameworks' currency type.
struct Currency
{
    qint64 tenThousandths = 0;
    friend bool operator==(const Currency&, const Currency&) = default;
};

// An object of any other class held by a variant, shared by reference and
// compared by identity, as a framework's variant holds any object. It is read
// back only as the very class it was made with.
class AnyObject
{
public:
    template <typename T>
    explicit AnyObject(std::shared_ptr<T> object)
        : m_object(std::move(object))
        , m_type(&typeid(T))
    {}

    bool isNull() const { return !m_object; }
    const void* address() const { return m_object.get(); }
    template <typename T>
    T* get() const
    {
        return *m_type == typeid(T) ? static_cast<T*>(m_object.get()) : nullptr;
    }

    friend bool operator==(const AnyObject& left, const AnyObject& right)
    {
        return left.m_object == right.m_object;
    }

private:
    std::shared_ptr<void> m_object;
    const std::type_info* m_type;
};

// The program's dynamically typed value. Dictionaries and arrays are shared
// objects (copying the variant copies the reference, as with objects in the
// frameworks this mirrors); every other kind is a value.
class Variant
{
public:
    enum class Kind
    {
        Nothing,
        Boolean,
        Int32,
        Int64,
        Single,
        Double,
        Currency,
        Date,
        Text,
        Color,
        Object, // memory block, dictionary, file reference or any other object
        Array,
    };

    Variant() = default;
    Variant(bool value)
        : m_value(value)
    {}
    Variant(qint32 value)
        : m_value(value)
    {}
    Variant(qint64 value)
        : m_value(value)
    {}
    Variant(float value)
        : m_value(value)
    {}
    Variant(double value)
        : m_value(value)
    {}
    Variant(Currency value)
        : m_value(value)
    {}
    Variant(Date value)
        : m_value(std::move(value))
    {}
    Variant(Text value)
        : m_value(std::move(value))
    {}
    Variant(const QString& value)
        : m_value(Text::fromString(value))
    {}
    Variant(const char* value)
        : m_value(Text::fromString(QString::fromUtf8(value)))
    {}
    Variant(QColor value)
        : m_value(value)
    {}
    Variant(MemoryBlock value)
        : m_value(std::move(value))
    {}
    Variant(DictionaryPtr value);
    Variant(FolderItem value)
        : m_value(std::move(value))
    {}
    Variant(ArrayPtr value);
    // A null object stands for nothing.
    Variant(AnyObject value);

    Kind kind() const;
    bool isNothing() const { return std::holds_alternative<std::monostate>(m_value); }

    // The held value when it is of type T, else null. T is one of the
    // constructor types above (qint32, Text, DictionaryPtr, ...).
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&m_value);
    }

    // The held object when it is of class T, else null.
    template <typename T>
    T* object() const
    {
        const auto* held = as<AnyObject>();
        return held ? held->get<T>() : nullptr;
    }

    bool isDictionary() const { return as<DictionaryPtr>() != nullptr; }
    bool isMemoryBlock() const { return as<MemoryBlock>() != nullptr; }
    bool isFolderItem() const { return as<FolderItem>() != nullptr; }

    // Same kind and same value; dictionaries and arrays by identity.
    friend bool operator==(const Variant& left, const Variant& right) = default;

private:
    std::variant<std::monostate, bool, qint32, qint64, float, double, Currency, Date, Text, QColor,
                 MemoryBlock, DictionaryPtr, FolderItem, ArrayPtr, AnyObject>
        m_value;
};

} // namespace krax::foundation
