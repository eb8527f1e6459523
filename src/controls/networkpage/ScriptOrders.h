#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <span>

namespace krax::controls {

// The order of families a cluster's font is chosen in, by the script of
// the item it is laid out in: the one the font configuration sorts for the
// script's language (fonts::ScriptLanguages), the families made for it
// first, so that a family that merely maps a script's code points is not
// taken before one made for it.
//
// The ideographs take the order of the language their text is in (the
// nearest `lang`, or Japanese where the page's kana make its ideographs so:
// PageIdeographs) where that is one that writes them; else the user's,
// where that is one;
// else simplified Chinese's, whose fonts hold the most ideographs, and the
// kana and Hangul besides. Kana take the order of the ideographs they are
// written among, so that a page's Japanese comes from one family: a
// Japanese page's from the Japanese order, and one of no language from the
// family its ideographs would come from. Hangul takes the Korean order.
//
// Ideographs, kana and Hangul syllables do not shape with their
// neighbours: each is drawn from the first family in the order that has
// it (ByLetter), so that one rare ideograph alone takes another family
// while the paragraph around it keeps its own.
class ScriptOrders
{
public:
    // The language of the ideographs of text in the page's language (a
    // language tag, empty where the page names none).
    static QString IdeographsIn(QStringView pageLanguage);
    // The families (their indexes in fonts::InstalledFonts' order) a
    // cluster of the script is drawn from first, in that order, with the
    // language of the ideographs given; none where the order for English
    // holds.
    static std::span<const int> FirstFor(QChar::Script script, const QString& ideographs);
    // Whether the script's letters are each drawn from a family of their
    // own, not shaped with their neighbours as a word.
    static bool ByLetter(QChar::Script script);
};

} // namespace krax::controls
