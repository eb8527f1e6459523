/*
 * Gives tests one mebibyte, 1048576 bytes, as a 64-bit constant.
 */
#pragma once

#include <QtGlobal>

namespace krax::test {

inline constexpr qint64 kMiB = 1024 * 1024;

} // namespace krax::test
