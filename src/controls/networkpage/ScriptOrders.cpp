/*
 * Chooses font families by script: the language settled by IdeographsIn is meant to be passed to
 * FirstFor, which uses it just for scripts written among ideographs.
 */
#include "controls/networkpage/ScriptOrders.h"

#include "fonts/InstalledFonts.h"
#include "fonts/ScriptLanguages.h"
#include "fonts/ScriptTable.h"

#include <QLocale>

namespace krax::controls {

using fonts::InstalledFonts;
using fonts::ScriptLanguages;
using fonts::ScriptTable;

QString ScriptOrders::IdeographsIn(QStringView pageLanguage)
{
    if (const QString language = ScriptLanguages::IdeographsOf(pageLanguage); !language.isEmpty())
        return language;
    // QLocale names use an underscore, as in ja_JP, where page tags use a hyphen, so IdeographsOf
    // is handed both forms.
    if (const QString language = ScriptLanguages::IdeographsOf(QLocale().name()); !language.isEmpty())
        return language;
    // This last resort keeps the result from ever being empty.
    return QStringLiteral("zh-cn");
}

std::span<const int> ScriptOrders::FirstFor(QChar::Script script, const QString& ideographs)
{
    // Kana with the ideographs they are written among: text of one language
    // in one design.
    if (ScriptTable::Needs(script, ScriptTable::Need::AmongIdeographs))
        return InstalledFonts::FamiliesFor(ideographs);
    // The ideographs argument plays no part here.
    return InstalledFonts::FamiliesFor(ScriptLanguages::Of(script));
}

bool ScriptOrders::ByLetter(QChar::Script script)
{
    return ScriptTable::Needs(script, ScriptTable::Need::ByLetter);
}

} // namespace krax::controls
