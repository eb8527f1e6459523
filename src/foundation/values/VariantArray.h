#pragma once

#include "foundation/values/Variant.h"

#include <QList>

namespace krax::foundation {

// A typed array: one element kind for all its elements, as in the frameworks
// whose arrays are declared with a type. Arrays of objects say which class
// they were declared with, since an array of dictionaries is not an array of
// variants.
class VariantArray
{
public:
    enum class ElementClass
    {
        Variant,    // declared as variants or plain objects: any element
        Dictionary, // declared as dictionaries
        Other,      // declared as some other class
    };

    explicit VariantArray(Variant::Kind elementKind = Variant::Kind::Object,
                          ElementClass elementClass = ElementClass::Variant)
        : m_elementKind(elementKind)
        , m_elementClass(elementClass)
    {}

    static ArrayPtr make(Variant::Kind elementKind = Variant::Kind::Object,
                         ElementClass elementClass = ElementClass::Variant)
    {
        return std::make_shared<VariantArray>(elementKind, elementClass);
    }

    // An array of variants holding the given elements.
    static ArrayPtr of(QList<Variant> elements)
    {
        ArrayPtr array = make();
        array->items = std::move(elements);
        return array;
    }

    Variant::Kind elementKind() const { return m_elementKind; }
    ElementClass elementClass() const { return m_elementClass; }

    QList<Variant> items;

private:
    Variant::Kind m_elementKind;
    ElementClass m_elementClass;
};

} // namespace krax::foundation
