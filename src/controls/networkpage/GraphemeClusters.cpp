#include "controls/networkpage/GraphemeClusters.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <utility>

namespace krax::controls {

bool GraphemeClusters::Starts(char32_t character)
{
    const bool starts =
        m_length == 0 || !PageTextCharacters::JoinsPrevious(character, std::exchange(m_previous, character));
    m_previous = character;
    m_length = starts ? 1 : m_length + 1;
    return starts;
}

} // namespace krax::controls
