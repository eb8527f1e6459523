/*
 * Holds the parts of Variant that need more than a header one-liner: the constructors from shared
 * pointers and the mapping from the held type to a Kind. A null pointer leaves m_value in its
 * default state, so kind reports Nothing and a later as for that pointer type gives null.
 */
#include "foundation/values/Variant.h"

#include "foundation/values/Dictionary.h"
#include "foundation/values/VariantArray.h"

namespace krax::foundation {

// A null pointer stands for nothing, so that "none" never hides inside a variant.
Variant::Variant(DictionaryPtr value)
{
    // Without the assignment m_value keeps its first alternative, std::monostate, which isNothing
    // tests for.
    if (value)
        m_value = std::move(value);
}

Variant::Variant(ArrayPtr value)
{
    if (value)
        m_value = std::move(value);
}

Variant::Variant(SmartFolderItemPtr value)
{
    if (value)
        m_value = std::move(value);
}

Variant::Variant(PicturePtr value)
{
    if (value)
        m_value = std::move(value);
}

Variant::Kind Variant::kind() const
{
    return std::visit(
        [](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            // The branch is picked at compile time for each alternative of m_value. Memory blocks,
            // dictionaries, folder items, smart file references and pictures have no branch of
            // their own and fall to the last one, as would a newly added alternative, which then
            // reports Object without a compile error.
            if constexpr (std::is_same_v<T, std::monostate>)
                return Kind::Nothing;
            else if constexpr (std::is_same_v<T, bool>)
                return Kind::Boolean;
            else if constexpr (std::is_same_v<T, qint32>)
                return Kind::Int32;
            else if constexpr (std::is_same_v<T, qint64>)
                return Kind::Int64;
            else if constexpr (std::is_same_v<T, float>)
                return Kind::Single;
            else if constexpr (std::is_same_v<T, double>)
                return Kind::Double;
            else if constexpr (std::is_same_v<T, Currency>)
                return Kind::Currency;
            else if constexpr (std::is_same_v<T, Date>)
                return Kind::Date;
            else if constexpr (std::is_same_v<T, Text>)
                return Kind::Text;
            else if constexpr (std::is_same_v<T, QColor>)
                return Kind::Color;
            else if constexpr (std::is_same_v<T, ArrayPtr>)
                return Kind::Array;
            else
                return Kind::Object;
        },
        m_value);
}

} // namespace krax::foundation
