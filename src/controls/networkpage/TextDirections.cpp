/*
 * Keeps a text direction on each open element and writes it into the page as a dir attribute,
 * patching the bytes later where the direction is not known yet. Started copies the state of the
 * element around and applies the element's own value; Written and Body record the places to patch.
 * Character passes letters to Decide while an "auto" is undecided, and Ending settles one that met
 * no strong letter. Places are byte offsets into the page, so nothing may be inserted or removed
 * before them until they are patched.
 */
#include "controls/networkpage/TextDirections.h"

#include "controls/networkpage/OpenElement.h"

#include <QChar>

#include <cstring>
#include <utility>

namespace krax::controls {
namespace {

constexpr std::string_view kAttributeStart = " dir=\"";

std::string_view valueOf(bool rightToLeft)
{
    // Both values are three bytes long, so one can be written over the other without moving what
    // follows in the page.
    return rightToLeft ? "rtl" : "ltr";
}

} // namespace

void TextDirections::Started(std::optional<std::string_view> given)
{
    const std::ptrdiff_t index = std::ptrdiff_t(m_open.size()) - 1;
    Of& direction = m_open.back().direction;
    if (index > 0) {
        // The places stay with the element they are decided by.
        const Of& around = m_open[std::size_t(index - 1)].direction;
        direction.rightToLeft = around.rightToLeft;
        direction.given = around.given;
        direction.owner = around.owner;
        direction.undecided = around.undecided;
    }
    if (!given)
        return;
    direction.given = true;
    direction.owner = index;
    if (*given == "auto") {
        direction.undecided = index;
        ++m_undecided;
    } else {
        direction.rightToLeft = *given == "rtl";
        direction.undecided = -1;
    }
    // Not written itself, it sets the direction of the block its text is
    // laid out in, where that is still to be set.
    if (m_open.back().state != OpenElement::State::Flattened)
        return;
    const std::ptrdiff_t block = holding(m_open, index);
    if (block < 0 || m_open[std::size_t(block)].direction.nestedSets < 0)
        return;
    // Taking the offset out leaves -1 behind, so a second flattened element in the same block
    // finds nothing to set.
    const qsizetype place = std::exchange(m_open[std::size_t(block)].direction.nestedSets, -1);
    if (direction.undecided == index)
        direction.places.push_back(place);
    else
        std::memcpy(m_page.data() + place, valueOf(direction.rightToLeft).data(), valueOf(false).size());
}

void TextDirections::Ending()
{
    const std::ptrdiff_t index = std::ptrdiff_t(m_open.size()) - 1;
    Of& direction = m_open.back().direction;
    if (direction.undecided != index)
        return;
    // No strong letter: the direction around it, which may itself be still
    // to be decided.
    const Of* around = index > 0 ? &m_open[std::size_t(index - 1)].direction : nullptr;
    if (around && around->undecided >= 0) {
        // The outer "auto" takes over the places and settles them with its own letter or end; two
        // undecided elements become one, hence the lower count.
        std::vector<qsizetype>& places = m_open[std::size_t(around->undecided)].direction.places;
        places.insert(places.end(), direction.places.begin(), direction.places.end());
        direction.places.clear();
        direction.undecided = -1;
        --m_undecided;
        return;
    }
    Decide(index, around && around->rightToLeft);
}

void TextDirections::Decide(char32_t character)
{
    const QChar::Direction bidi = QChar::direction(character);
    if (bidi != QChar::DirL && bidi != QChar::DirR && bidi != QChar::DirAL)
        return;
    if (m_open.empty())
        return;
    // Letters under an explicit ltr or rtl have an owner that is not undecided, so they leave an
    // "auto" further out alone.
    const std::ptrdiff_t owner = m_open.back().direction.owner;
    if (owner >= 0 && m_open[std::size_t(owner)].direction.undecided == owner)
        Decide(owner, bidi != QChar::DirL);
}

void TextDirections::Decide(std::ptrdiff_t index, bool rightToLeft)
{
    Of& decided = m_open[std::size_t(index)].direction;
    for (const qsizetype place : decided.places) {
        if (place < 0)
            m_bodyRightToLeft = rightToLeft;
        else
            std::memcpy(m_page.data() + place, valueOf(rightToLeft).data(), valueOf(rightToLeft).size());
    }
    decided.places.clear();
    // Open elements inside that inherited this "auto" hold their own copy of its index and must be
    // released too; those with a dir of their own are passed over.
    for (std::size_t inside = std::size_t(index); inside < m_open.size(); ++inside) {
        Of& direction = m_open[inside].direction;
        if (direction.undecided == index) {
            direction.rightToLeft = rightToLeft;
            direction.undecided = -1;
        }
    }
    --m_undecided;
}

QByteArray TextDirections::Attribute(std::size_t index, bool deepest) const
{
    const Of& direction = m_open[index].direction;
    if (!direction.given && !deepest)
        return {};
    const std::string_view value = valueOf(direction.rightToLeft);
    return QByteArray(kAttributeStart.data(), qsizetype(kAttributeStart.size()))
        .append(value.data(), qsizetype(value.size()))
        .append('"');
}

qsizetype TextDirections::AttributeSize()
{
    return qsizetype(kAttributeStart.size() + valueOf(false).size() + 1);
}

void TextDirections::Written(std::size_t index, qsizetype at, bool deepest)
{
    Of& direction = m_open[index].direction;
    // The value starts 6 bytes into the attribute: written at 100, its three letters begin at 106.
    const qsizetype value = at + qsizetype(kAttributeStart.size());
    if (direction.given && direction.undecided >= 0)
        m_open[std::size_t(direction.undecided)].direction.places.push_back(value);
    else if (deepest)
        direction.nestedSets = value;
}

void TextDirections::Body(std::size_t index)
{
    const Of& direction = m_open[index].direction;
    m_bodyGiven = direction.given;
    m_bodyRightToLeft = direction.rightToLeft;
    // The body's direction is a member and not text in the page, so -1 takes the place of an
    // offset.
    if (direction.given && direction.undecided >= 0)
        m_open[std::size_t(direction.undecided)].direction.places.push_back(-1);
}

} // namespace krax::controls
