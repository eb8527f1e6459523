#pragma once

#include <QtGlobal>

#include <unordered_set>

namespace krax::controls {

// Counts the fonts the text engine makes for a page's text, each time it has
// the font configuration weigh every installed face: about 2 ms with the
// 3,000 faces of a desktop full of fonts, what the loads ahead
// (PageFontLoads) spread over the turns of the event loop and the budget
// (LayoutBudget) charges.
//
// Every run of the page is named one family, alone (FontlessText), and the
// engine made each font for text of no script first: so it makes a font
// once for each family in each style (size, weight, slant, pitch) the page
// names, in whatever scripts, and no other.
class EngineFontLoads
{
public:
    // Text in the style (any key that tells the engine's fonts apart), drawn
    // from the family (by its index in InstalledFonts' order, or any other
    // number that tells it apart) alone: 1 where the engine makes a font
    // for it that it had not made before, else 0. With `take` false, only
    // answers what it would make.
    qsizetype Alone(quint64 style, int family, bool take = true);
    // The fonts made so far.
    qsizetype Loads() const { return qsizetype(m_made.size()); }

private:
    std::unordered_set<quint64> m_made;
};

} // namespace krax::controls
