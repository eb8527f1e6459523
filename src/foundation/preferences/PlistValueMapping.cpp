/*
 * Two recursive walks turn variants into property-list values and back. Outwards, toPlist picks
 * the form by kind and hands containers to arrayToPlist and dictionaryToPlist, which call it again
 * for their members; arrayValue first evens out the differently typed arrays. One list of open
 * containers is passed along this walk by reference, and each public call starts with an empty
 * one. Inwards, toVariant walks the parsed tree without such a list. The two directions are not
 * symmetrical: a date can be read but has no form to be written in.
 */
#include "foundation/preferences/PlistValueMapping.h"

#include "foundation/preferences/VariantConversion.h"
#include "foundation/values/Dictionary.h"
#include "foundation/values/VariantArray.h"
#include "platform/SystemLog.h"

#include <cmath>
#include <cstdlib>

namespace krax::foundation {
namespace {

using platform::PlistValue;

// Seconds from 1 January 1904 to 1 January 2001, both 00:00 GMT.
constexpr double kSecondsFrom1904To2001 = 3061152000.0;

// The containers being converted on the current path: a dictionary or array
// that holds itself would otherwise recurse without end. Such a value has no
// form of its own and is left out where it recurs.
using OpenContainers = QList<const void*>;

// Rebuilds nested arrays only: a dictionary among the elements is passed on as it is, and its
// contents are not looked at here.
ArrayPtr arrayValue(const Variant& value, OpenContainers& open)
{
    ArrayPtr result = VariantArray::make();
    const ArrayPtr* held = value.as<ArrayPtr>();
    // An array already open further up the path gives an empty array at that spot, so a = [1, a]
    // becomes [1, []].
    if (!held || open.contains(held->get()))
        return result;
    const VariantArray& array = **held;
    open.append(&array);

    switch (array.elementKind()) {
    case Variant::Kind::Boolean:
    case Variant::Kind::Color:
    case Variant::Kind::Date:
    case Variant::Kind::Double:
    case Variant::Kind::Int32:
    case Variant::Kind::Int64:
    case Variant::Kind::Single:
    case Variant::Kind::Text:
        result->items = array.items;
        break;
    case Variant::Kind::Object:
        switch (array.elementClass()) {
        case VariantArray::ElementClass::Variant:
            for (const Variant& element : array.items) {
                if (element.as<ArrayPtr>())
                    result->items.append(Variant(arrayValue(element, open)));
                else
                    result->items.append(element);
            }
            break;
        case VariantArray::ElementClass::Dictionary:
            // An empty slot stays in place as nothing, so that indexes keep matching.
            for (const Variant& element : array.items) {
                // Elements that are neither a dictionary nor nothing are skipped without a gap.
                if (element.isDictionary() || element.isNothing())
                    result->items.append(element);
            }
            break;
        case VariantArray::ElementClass::Other:
            // Objects of some other class: the array of variants that the first one holds.
            if (!array.items.isEmpty() && array.items.first().as<ArrayPtr>())
                result = arrayValue(array.items.first(), open);
            break;
        }
        break;
    default:
        break;
    }
    // The list holds the current path, not everything visited, so an array that appears twice side
    // by side is converted both times. Each append must be matched by one removal.
    open.removeLast();
    return result;
}

PlistValue toPlist(const Variant& value, OpenContainers& open);

// The value must hold an array: the pointer is used without a test, and toPlist calls this for the
// array kind only.
PlistValue arrayToPlist(const Variant& value, OpenContainers& open)
{
    const VariantArray* array = value.as<ArrayPtr>()->get();
    if (open.contains(array))
        return {};
    // This has to come before the array is put on the open list; the other way round arrayValue
    // would find it there and answer with an empty array.
    const ArrayPtr elements = arrayValue(value, open);
    open.append(array);
    PlistValue result = PlistValue::array();
    for (const Variant& element : elements->items) {
        if (element.isNothing())
            continue;
        // An element without a form closes up the gap: [1, a date, 2] becomes [1, 2], so later
        // indexes shift.
        if (PlistValue converted = toPlist(element, open))
            result.append(std::move(converted));
    }
    open.removeLast();
    return result;
}

PlistValue dictionaryToPlist(const Dictionary& dictionary, OpenContainers& open)
{
    if (open.contains(&dictionary))
        return {};
    open.append(&dictionary);
    PlistValue result = PlistValue::dictionary();
    for (int index = 0; index < dictionary.count(); ++index) {
        const Variant& entry = dictionary.valueAt(index);
        if (entry.isNothing())
            continue;
        PlistValue converted = toPlist(entry, open);
        // Tested before the key, so an entry without a form does not claim its key text. With the
        // integer key 7 holding a date and the text key "7" holding "x", the result holds "7" =
        // "x".
        if (!converted)
            continue;
        // Keys are stored under their text; a key with no text form has no place.
        const std::optional<QString> key = VariantConversion::textForm(dictionary.key(index));
        if (!key || result.hasEntry(*key))
            continue;
        result.setEntry(*key, std::move(converted));
    }
    open.removeLast();
    return result;
}

PlistValue toPlist(const Variant& value, OpenContainers& open)
{
    switch (value.kind()) {
    case Variant::Kind::Boolean:
        return PlistValue::boolean(*value.as<bool>());
    case Variant::Kind::Double:
        return PlistValue::real(*value.as<double>());
    case Variant::Kind::Int32:
        return PlistValue::integer(*value.as<qint32>());
    // Widening keeps the exact single value, so 0.1 is stored as about 0.10000000149.
    case Variant::Kind::Single:
        return PlistValue::real(double(*value.as<float>()));
    case Variant::Kind::Text:
        return PlistValue::string(value.as<Text>()->toString());
    case Variant::Kind::Array:
        return arrayToPlist(value, open);
    case Variant::Kind::Object:
        if (const auto* block = value.as<MemoryBlock>())
            return PlistValue::data(*block);
        if (const auto* dictionary = value.as<DictionaryPtr>())
            return dictionaryToPlist(**dictionary, open);
        return {};
    default:
        return {};
    }
}

// Accepts a null node, which ToFrameworkDateTVX passes on for none. The seconds are rounded down,
// not towards zero: 10.75 becomes 3061152010 in total, and -0.25, just before 2001, becomes
// 3061151999.
std::optional<Date> dateOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATE)
        return std::nullopt;
    const double seconds = platform::plistDateSeconds(node);
    if (!std::isfinite(seconds))
        return std::nullopt;
    // The fraction of the seconds field is dropped; the moment is kept at offset 0.
    return Date::fromTotalSeconds(std::floor(seconds) + kSecondsFrom1904To2001, 0.0);
}

// Builds new variants from a borrowed node: the tree stays with its owner, and only the iterator
// and the key strings that libplist hands out are freed here.
Variant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return Variant(Text::fromString(PlistValue::copyOf(node).toString()));
    case PLIST_UINT:
        return Variant(PlistValue::copyOf(node).toInt32());
    case PLIST_REAL:
        return Variant(PlistValue::copyOf(node).toReal());
    case PLIST_BOOLEAN:
        return Variant(PlistValue::copyOf(node).toBool());
    case PLIST_DICT: {
        DictionaryPtr dictionary = Dictionary::make();
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t entry = nullptr;
            plist_dict_next_item(node, iterator, &key, &entry);
            // A null entry is how libplist reports the end of the dictionary; key is then normally
            // null too, which free accepts.
            if (!entry) {
                std::free(key);
                break;
            }
            // The key bytes are copied into a QString before they are freed. An entry without a
            // variant form is still stored, as nothing, so its key is not lost.
            dictionary->setValue(Variant(Text::fromString(QString::fromUtf8(key))), toVariant(entry));
            std::free(key);
        }
        std::free(iterator);
        return Variant(dictionary);
    }
    case PLIST_ARRAY: {
        ArrayPtr array = VariantArray::make();
        const uint32_t count = plist_array_get_size(node);
        // One element is appended for each index, nothing included, so positions match those of
        // the property list.
        for (uint32_t index = 0; index < count; ++index)
            array->items.append(toVariant(plist_array_get_item(node, index)));
        return Variant(array);
    }
    case PLIST_DATE:
        if (const std::optional<Date> date = dateOf(node))
            return Variant(*date);
        return {};
    case PLIST_DATA:
        return Variant(MemoryBlock(PlistValue::copyOf(node).toData()));
    // Reached by node types without a case above, such as a UID. A date that cannot be converted
    // gives nothing without a log line.
    default:
        platform::SystemLog::write(QStringLiteral("Unhandled FrameworkDictFromCFDict() of type: ") +
                                   PlistValue::describeType(plist_get_node_type(node)));
        return {};
    }
}

} // namespace

namespace CorePreferences {

PlistValue ValueAsCFTVX(const Variant& value)
{
    OpenContainers open;
    return toPlist(value, open);
}

Variant ValueAsFrameworkTVX(const PlistValue& value)
{
    // Answered here so that none does not run into the log line at the end of toVariant.
    if (value.isNull())
        return {};
    return toVariant(value.get());
}

} // namespace CorePreferences

namespace UniversalExtension {

ArrayPtr ArrayValueTVX(const Variant& value)
{
    OpenContainers open;
    return arrayValue(value, open);
}

PlistValue ToCFArrayTVX(const Text& xml)
{
    PlistValue parsed = PlistValue::fromXml(xml.bytes());
    // Only the root is checked; the elements may be of any type.
    if (parsed.type() != PLIST_ARRAY)
        return {};
    return parsed;
}

} // namespace UniversalExtension

namespace CoreFoundationExtension {

std::optional<Date> ToFrameworkDateTVX(const PlistValue& value)
{
    return dateOf(value.get());
}

} // namespace CoreFoundationExtension

} // namespace krax::foundation
