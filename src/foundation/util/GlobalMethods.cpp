#include "foundation/util/GlobalMethods.h"

#include "foundation/util/UniversalExtension.h"

namespace krax::foundation::GlobalMethods {

bool CBool(const QString& text)
{
    // No trimming: " false" is not the word false.
    if (text.isEmpty())
        return false;
    for (const char* word : {"false", "no", "off"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Only a text that is a number in full counts as zero ("0", "0.0", "-0"): a word such as
    // "maybe" reads as 0 by the leading-number rule, yet it is true.
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return !(isNumber && value == 0 && text.trimmed().size() == text.size());
}

bool CBool(double value)
{
    return value != 0;
}

} // namespace krax::foundation::GlobalMethods
