#pragma once

#include "foundation/values/Date.h"
#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QColor>

#include <memory>
#include <variant>

namespace krax::filerefs {
class SmartFolderItemTVX;
}
namespace krax::graphics {
class Picture;
}

namespace krax::foundation {

class Dictionary;
class VariantArray;
using DictionaryPtr = std::shared_ptr<Dictionary>;
using ArrayPtr = std::shared_ptr<VariantArray>;
using MemoryBlock = QByteArray;
using platform::FolderItem;
// Objects of the higher subsystems that a variant can carry (only named here).
using SmartFolderItemPtr = std::shared_ptr<filerefs::SmartFolderItemTVX>;
using PicturePtr = std::shared_ptr<graphics::Picture>;

// A money amount in ten-thousandths, as desktop frameworks' currency type.
struct Currency
{
    qint64 tenThousandths = 0;
    friend bool operator==(const Currency&, const Currency&) = default;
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
        Object, // memory block, dictionary, file, file reference or picture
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
    Variant(SmartFolderItemPtr value);
    Variant(PicturePtr value);

    Kind kind() const;
    bool isNothing() const { return std::holds_alternative<std::monostate>(m_value); }

    // The held value when it is of type T, else null. T is one of the
    // constructor types above (qint32, Text, DictionaryPtr, ...).
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&m_value);
    }

    bool isDictionary() const { return as<DictionaryPtr>() != nullptr; }
    bool isMemoryBlock() const { return as<MemoryBlock>() != nullptr; }
    bool isFolderItem() const { return as<FolderItem>() != nullptr; }

    // Same kind and same value; dictionaries and arrays by identity.
    friend bool operator==(const Variant& left, const Variant& right) = default;

private:
    std::variant<std::monostate, bool, qint32, qint64, float, double, Currency, Date, Text, QColor,
                 MemoryBlock, DictionaryPtr, FolderItem, ArrayPtr, SmartFolderItemPtr, PicturePtr>
        m_value;
};

} // namespace krax::foundation
