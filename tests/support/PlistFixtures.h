#pragma once

#include "platform/PlistValue.h"

#include <QByteArray>

#include <cstdlib>

namespace krax::test {

// The value in binary property-list form.
inline QByteArray binaryPlist(const platform::PlistValue& value)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(value.get(), &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

} // namespace krax::test
