#pragma once

#include <stdexcept>
#include <string>

namespace krax::graphics {

// The error raised when an operation needs an object that is missing: a half
// of a picture pair, a picture's drawing surface, a copy that could not be
// made. Like the nil-object error of desktop frameworks it is not caught on
// the way up unless a caller says so.
class NilObjectException : public std::runtime_error
{
public:
    explicit NilObjectException(const std::string& what = "nil object")
        : std::runtime_error(what)
    {}
};

} // namespace krax::graphics
