#pragma once

#include <stdexcept>
#include <string>

namespace krax::controls {

// The error of a list operation given a row, column or count outside the
// list. Like the out-of-bounds error of desktop frameworks it passes to the
// caller unless a caller says otherwise.
class OutOfBoundsException : public std::out_of_range
{
public:
    explicit OutOfBoundsException(const std::string& what = "index out of bounds")
        : std::out_of_range(what)
    {}
};

} // namespace krax::controls
