#pragma once

#include <QChar>
#include <QtGlobal>

#include <unordered_set>

namespace krax::controls {

// Counts the fonts the text engine loads for a page's text, each time it has
// the font configuration weigh every installed face: about 2 ms with the
// 3,000 faces of a desktop full of fonts, what the loads ahead
// (PageFontLoads) spread over the turns of the event loop and the budget
// (LayoutBudget) charges.
//
// Text drawn from one family alone, or from the default one, has the engine
// load the family once in each style (size, weight, slant, pitch). Text whose
// format names a second family to fall back to (ClusterFonts) is laid out
// with a font of its own, under a style name of its own, for each script:
// for each such pair of families, style and script, the engine loads the
// first family again and matches the second one's name against the faces,
// to learn which characters it has; it loads the second family once in each
// style for every pair that falls back to it; and it sorts every face into
// the list of families to fall back to after those, once for each first
// family, slant, pitch and script (in bold too, where the face it loads for
// bold names itself apart), which costs it what kSortLoads loads do.
class EngineFontLoads
{
public:
    // A sort of every face, with the engine's look through its own families
    // for each family the sort lists, in loads (the bench, the desktop's
    // 3,000 faces: 3 ms for the sort, 3 to 5 more for the look, against 1.6
    // for a load).
    static constexpr qsizetype kSortLoads = 4;

    // What text met: the fonts the engine makes for it (a family at a size,
    // weight and slant, under a style name), and the times it has the font
    // configuration weigh every face for them (a sort counted as
    // kSortLoads), that it had not before.
    struct Met
    {
        qsizetype fonts = 0;
        qsizetype loads = 0;

        Met& operator+=(const Met& other)
        {
            fonts += other.fonts;
            loads += other.loads;
            return *this;
        }
    };

    // Text in the style (any key that tells the engine's fonts apart), drawn
    // from the family (by its index in InstalledFonts' order, or any other
    // number that tells it apart) alone. With `take` false, only answers
    // what it would meet.
    Met Alone(quint64 style, int family, bool take = true);
    // Text in the style, of the item's script, drawn from the first family
    // with what it lacks from the second; `sortStyle` tells apart the styles
    // the engine sorts the faces anew for (weight, slant, pitch).
    Met Pair(quint64 style, quint64 sortStyle, int first, int fallback, QChar::Script script,
             bool take = true);
    // The loads taken so far.
    qsizetype Loads() const { return m_loads; }

private:
    enum class Kind : quint64
    {
        Alone,
        Pair,
        Fallback,
        Sort,
    };
    // What the engine does for a font, told by its parts, where it is new;
    // noted as met where `take`.
    Met Note(Kind kind, quint64 style, int first, int second, int script, Met met, bool take);

    std::unordered_set<quint64> m_met;
    qsizetype m_loads = 0;
};

} // namespace krax::controls
