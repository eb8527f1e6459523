#include "foundation/util/GlobalMethods.h"

#include "foundation/util/UniversalExtension.h"

namespace krax::foundation::GlobalMethods {

bool CBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const char* word : {"false", "no", "off"}) {
        if (trimmed.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Only a text that is a number in full counts as zero ("0", "0.0", "-0"): a word such as
    // "maybe" reads as 0 by the leading-number rule, yet it is true.
    bool isNumber = false;
    const double value = trimmed.toDouble(&isNumber);
    return !(isNumber && value == 0);
}

bool CBool(double value)
{
    return value != 0;
}

} // namespace krax::foundation::GlobalMethods
