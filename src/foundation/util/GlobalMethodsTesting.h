#pragma once

#include <QtGlobal>

#include <optional>

// For tests only: the answer of the system-version query behind
// GlobalMethods::IsAtLeastOS and IsSupportedOnOS, so that callers' paths for
// an old or an unreadable system can be exercised on this one.
namespace krax::foundation::GlobalMethods::testing {

// From now on the query answers this packed version; none makes it fail.
void setSystemVersion(std::optional<qint32> packedVersion);
// Back to the real answer.
void useRealSystemVersion();

} // namespace krax::foundation::GlobalMethods::testing
