#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace krax::controls {

struct OpenElement;

// The direction each element of a page lays its text out in, found as a
// browser finds it, for the rebuilt page to carry on every element it writes:
// what the view lays out then follows from each element's own `dir`, not
// from what Qt's HTML import passes on from one element to those inside it
// (it knows no "auto").
//
// An element takes the direction the page gives it, else that of the
// element around it (left to right at the top). One given "auto" takes that
// of the first strong letter of its text (of a script written right to left,
// or left to right), past what elements with a `dir` of their own inside it
// hold; with none, the direction around it. That letter may come long after
// the element and those inside it are written: each is written left to
// right, and the value written over, as long, once the letter comes.
//
// Past the depth the rebuild writes, an element's text is laid out in the
// block of the innermost element written around it. That element carries a
// direction whatever the page gives, written over by the first element
// inside it that gives one of its own ("auto" too, once decided): the block
// is laid out as that element's text would be.
//
// A page that gives no direction is written without any, but on those
// innermost elements: Qt's import lays every block of it out left to right,
// as a browser does. (It gives the text that follows a table in an element
// no direction at all: the view lays that out by its first strong letter.)
class TextDirections
{
public:
    // The direction of an open element.
    struct Of
    {
        bool rightToLeft = false;
        // Whether the page gave a direction here: the element's own, or one
        // around it.
        bool given = false;
        // The element whose own `dir` the strong letters of its text decide
        // (the nearest with one), -1 for none.
        std::ptrdiff_t owner = -1;
        // The element given "auto" whose direction it takes, still to be
        // decided; -1 once it is known.
        std::ptrdiff_t undecided = -1;
        // Of such an element: where the values written for it and for those
        // that take its direction stand in the page (-1: the body's).
        std::vector<qsizetype> places;
        // Of an element written that nothing inside it is: where its value
        // stands, for the first element inside it that gives a direction to
        // write over; -1 for none.
        qsizetype nestedSets = -1;
    };

    // Over the writer's open elements and the page it writes.
    TextDirections(std::vector<OpenElement>& open, QByteArray& page)
        : m_open(open)
        , m_page(page)
    {}

    // The innermost element open has just started, with the direction the
    // page gave it (checked: "ltr", "rtl" or "auto"), if any.
    void Started(std::optional<std::string_view> given);
    // The innermost element open is about to end.
    void Ending();
    // A character of the innermost element's text, as it is written.
    void Character(char32_t character)
    {
        if (m_undecided > 0)
            Decide(character);
    }

    // The attribute to write on the element open at `index`: its direction,
    // or nothing where the page gives none there and it is not `deepest`,
    // an element inside which none is written.
    QByteArray Attribute(std::size_t index, bool deepest) const;
    // How long that attribute is where it is written.
    static qsizetype AttributeSize();
    // That attribute written at `at` of the page.
    void Written(std::size_t index, qsizetype at, bool deepest);

    // The body is the element open at `index`: written with its direction.
    void Body(std::size_t index);
    // The body's direction, where the page gives one.
    std::optional<bool> BodyRightToLeft() const
    {
        return m_bodyGiven ? std::optional<bool>(m_bodyRightToLeft) : std::nullopt;
    }

private:
    void Decide(char32_t character);
    // The element of "auto" at `index` takes the direction.
    void Decide(std::ptrdiff_t index, bool rightToLeft);

    std::vector<OpenElement>& m_open;
    QByteArray& m_page;
    // The elements given "auto" open whose direction is still to be decided.
    int m_undecided = 0;
    bool m_bodyGiven = false;
    bool m_bodyRightToLeft = false;
};

} // namespace krax::controls
