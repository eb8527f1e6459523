/*
 * Maps scripts and language tags to the language names that orders of families are read for.
 * Scripts go through the rows of ScriptTable, tags through a small parser of their subtags. The
 * lists are built on first use and kept for the run, so the references returned stay valid.
 */
#include "fonts/ScriptLanguages.h"

#include "fonts/ScriptTable.h"

namespace krax::fonts {

const QStringList& ScriptLanguages::OfIdeographs()
{
    static const QStringList languages = {QStringLiteral("zh-cn"), QStringLiteral("zh-tw"),
                                          QStringLiteral("zh-hk"), QStringLiteral("ja"),
                                          QStringLiteral("ko")};
    return languages;
}

QString ScriptLanguages::Of(QChar::Script script)
{
    const int index = ScriptTable::IndexOf(script);
    // A row with a null language, as Han's, gives an empty string just as a script with no row
    // does.
    return index < 0 ? QString() : QString::fromLatin1(ScriptTable::At(index).language);
}

const QStringList& ScriptLanguages::All()
{
    static const QStringList languages = [] {
        QStringList all = OfIdeographs();
        for (int index = 0; index < ScriptTable::kCount; ++index) {
            // Rows without a language are passed over, and so are names already listed: Hangul's
            // "ko" came with the ideographs.
            if (const char* language = ScriptTable::At(index).language;
                language && !all.contains(QLatin1String(language)))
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
        // The first region recognised decides, before the writing is looked at: "zh_Hant_HK"
        // splits into zh, hant and hk, and gives zh-hk rather than zh-tw.
        if (part == u"tw")
            return QStringLiteral("zh-tw");
        if (part == u"hk" || part == u"mo")
            return QStringLiteral("zh-hk");
        if (part == u"cn" || part == u"sg" || part == u"my")
            return QStringLiteral("zh-cn");
    }
    if (parts.contains(QStringLiteral("hant")))
        return QStringLiteral("zh-tw");
    // Reached with no region recognised and no "hant": "yue" gives zh-hk, while "yue-Hans" and
    // plain "zh" give zh-cn.
    return parts.front() == u"yue" && !parts.contains(QStringLiteral("hans")) ? QStringLiteral("zh-hk")
                                                                              : QStringLiteral("zh-cn");
}

} // namespace krax::fonts
