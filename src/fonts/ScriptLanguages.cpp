#include "fonts/ScriptLanguages.h"

#include <array>
#include <utility>

namespace krax::fonts {
namespace {

// The language of each script that has one its fonts are made for, as the
// configuration names it. Hangul is Korean whatever the page says: no other
// language is written in it.
constexpr std::array<std::pair<QChar::Script, const char*>, 26> kLanguages = {{
    {QChar::Script_Arabic, "ar"},    {QChar::Script_Syriac, "syr"},      {QChar::Script_Thaana, "dv"},
    {QChar::Script_Nko, "nqo"},      {QChar::Script_Mongolian, "mn-cn"}, {QChar::Script_Devanagari, "hi"},
    {QChar::Script_Bengali, "bn"},   {QChar::Script_Gurmukhi, "pa"},     {QChar::Script_Gujarati, "gu"},
    {QChar::Script_Oriya, "or"},     {QChar::Script_Tamil, "ta"},        {QChar::Script_Telugu, "te"},
    {QChar::Script_Kannada, "kn"},   {QChar::Script_Malayalam, "ml"},    {QChar::Script_Sinhala, "si"},
    {QChar::Script_Myanmar, "my"},   {QChar::Script_Tibetan, "bo"},      {QChar::Script_Khmer, "km"},
    {QChar::Script_Thai, "th"},      {QChar::Script_Lao, "lo"},          {QChar::Script_Ethiopic, "am"},
    {QChar::Script_Hebrew, "he"},    {QChar::Script_Armenian, "hy"},     {QChar::Script_Georgian, "ka"},
    {QChar::Script_Cherokee, "chr"}, {QChar::Script_Hangul, "ko"},
}};

} // namespace

const QStringList& ScriptLanguages::OfIdeographs()
{
    static const QStringList languages = {QStringLiteral("zh-cn"), QStringLiteral("zh-tw"),
                                          QStringLiteral("zh-hk"), QStringLiteral("ja"),
                                          QStringLiteral("ko")};
    return languages;
}

QString ScriptLanguages::Of(QChar::Script script)
{
    for (const auto& [each, language] : kLanguages) {
        if (each == script)
            return QString::fromLatin1(language);
    }
    return {};
}

const QStringList& ScriptLanguages::All()
{
    static const QStringList languages = [] {
        QStringList all = OfIdeographs();
        for (const auto& [script, language] : kLanguages) {
            if (!all.contains(QLatin1String(language)))
                all.append(QString::fromLatin1(language));
        }
        return all;
    }();
    return languages;
}

QString ScriptLanguages::IdeographsOf(QStringView tag)
{
    const QStringList parts = tag.toString().toLower().replace(u'_', u'-').split(u'-', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    if (parts.front() == u"ja" || parts.front() == u"ko")
        return parts.front();
    if (parts.front() != u"zh" && parts.front() != u"cmn" && parts.front() != u"yue")
        return {};
    // By region where one is named; else by the writing (traditional or
    // simplified); else Cantonese is Hong Kong's, and Chinese the
    // mainland's, the most read.
    for (const QString& part : parts.mid(1)) {
        if (part == u"tw")
            return QStringLiteral("zh-tw");
        if (part == u"hk" || part == u"mo")
            return QStringLiteral("zh-hk");
        if (part == u"cn" || part == u"sg" || part == u"my")
            return QStringLiteral("zh-cn");
    }
    if (parts.contains(QStringLiteral("hant")))
        return QStringLiteral("zh-tw");
    return parts.front() == u"yue" && !parts.contains(QStringLiteral("hans")) ? QStringLiteral("zh-hk")
                                                                              : QStringLiteral("zh-cn");
}

} // namespace krax::fonts
