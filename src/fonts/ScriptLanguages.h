#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace krax::fonts {

// The languages, as the font configuration names them, whose order of
// families the text of each script is drawn from: the configuration sorts
// the families made for a language first (those whose fonts claim its
// letters, and those its rules name for it), where its order for English
// puts a family that merely has the code points of a script before the one
// made for it.
//
// Han is written in several languages, each with forms of its own for the
// same ideographs: its order is the one of the language the text is in
// (Chinese as written in the mainland, in Taiwan or in Hong Kong, Japanese
// or Korean), which the reader of the fonts sorts each of.
class ScriptLanguages
{
public:
    // The languages the ideographs are written in.
    static const QStringList& OfIdeographs();
    // The language whose order the script's text is drawn from
    // (ScriptTable); empty for a script of many languages (Latin, Cyrillic),
    // whose letters any family made for one of them draws alike, and for
    // Han, which takes the language of the text.
    static QString Of(QChar::Script script);
    // Every language an order is read for: each script's, and those of the
    // ideographs.
    static const QStringList& All();
    // The language of the ideographs that a language tag of a page or a
    // locale's name names ("ja", "zh-Hant-TW", "zh_CN", "ko-KR"), empty for
    // any other.
    static QString IdeographsOf(QStringView tag);
};

} // namespace krax::fonts
