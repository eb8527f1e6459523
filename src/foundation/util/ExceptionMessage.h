#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace krax::foundation {

// The message of the error when it is a std::exception, as its what() gives
// it (UTF-8); none when there is no error or it is of any other type.
std::optional<QString> exceptionMessage(const std::exception_ptr& error);

} // namespace krax::foundation
