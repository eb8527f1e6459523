#include "controls/networkpage/ScriptOrders.h"

#include "fonts/InstalledFonts.h"
#include "fonts/ScriptLanguages.h"

#include <QLocale>

namespace krax::controls {

using fonts::InstalledFonts;
using fonts::ScriptLanguages;

QString ScriptOrders::IdeographsIn(QStringView pageLanguage)
{
    if (const QString language = ScriptLanguages::IdeographsOf(pageLanguage); !language.isEmpty())
        return language;
    if (const QString language = ScriptLanguages::IdeographsOf(QLocale().name()); !language.isEmpty())
        return language;
    return QStringLiteral("zh-cn");
}

std::span<const int> ScriptOrders::FirstFor(QChar::Script script, const QString& ideographs)
{
    switch (script) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        // Kana with the ideographs they are written among: text of one
        // language in one design.
        return InstalledFonts::FamiliesFor(ideographs);
    default:
        return InstalledFonts::FamiliesFor(ScriptLanguages::Of(script));
    }
}

bool ScriptOrders::ByLetter(QChar::Script script)
{
    return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
           script == QChar::Script_Katakana || script == QChar::Script_Hangul ||
           script == QChar::Script_Bopomofo || script == QChar::Script_Yi;
}

} // namespace krax::controls
