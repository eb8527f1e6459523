#pragma once

namespace krax::controls {

// Where the clusters of a block's text begin, one character at a time.
// (Stand-in until the full rules land: a character that joins the one
// before it continues its cluster.)
class GraphemeClusters
{
public:
    // Whether the character starts a new cluster.
    bool Starts(char32_t character);
    // A block starts: what follows continues nothing.
    void Reset() { *this = GraphemeClusters(); }
    // The characters of the cluster so far.
    int Length() const { return m_length; }

private:
    char32_t m_previous = 0;
    int m_length = 0;
};

} // namespace krax::controls
