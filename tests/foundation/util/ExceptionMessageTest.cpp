/*
 * Checks through a table of exception pointers that a message comes back only when the pointer
 * holds a standard exception.
 */
#include "foundation/util/ExceptionMessage.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using krax::foundation::exceptionMessage;

TEST(ExceptionMessageTest, OnlyAStandardExceptionHasAMessage)
{
    struct Case
    {
        const char* name;
        std::exception_ptr error;
        // Absent differs from empty: a runtime_error without text expects an empty string, the int
        // 42 expects nullopt.
        std::optional<QString> message;
    };
    // The UTF-8 literals are split before the e because a hex escape would take that letter as a
    // further digit.
    const Case cases[] = {
        {"a standard exception", std::make_exception_ptr(std::runtime_error("disk on fire")), "disk on fire"},
        {"UTF-8 in the message",
         std::make_exception_ptr(std::logic_error("Gr\xC3\xBC\xC3\x9F"
                                                  "e")),
         QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                           "e")},
        {"an empty message", std::make_exception_ptr(std::runtime_error(std::string())), QString()},
        {"another type", std::make_exception_ptr(42), std::nullopt},
        {"no error", std::exception_ptr(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exceptionMessage(c.error), c.message) << c.name;
}
