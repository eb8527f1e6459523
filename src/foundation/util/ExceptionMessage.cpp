/*
 * Rethrows a stored exception to reach its message, as an exception_ptr cannot be inspected
 * directly.
 */
#include "foundation/util/ExceptionMessage.h"

namespace krax::foundation {

std::optional<QString> exceptionMessage(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour.
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace krax::foundation
