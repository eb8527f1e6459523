#pragma once

#include <QLatin1String>
#include <QString>

namespace krax::test {

// The text in each style a page's text can be drawn in, a block each: a
// paragraph or a heading's level, bold (but for headings, which are bold
// but the least), italic, monospaced, and up to three times smaller; and in
// `styles`, how many blocks.
inline QString inEveryStyle(const QString& text, int& styles)
{
    QString page;
    styles = 0;
    for (int heading = 0; heading <= 6; ++heading) {
        const QString block = heading == 0 ? QStringLiteral("p") : QStringLiteral("h%1").arg(heading);
        for (const bool bold : {false, true}) {
            if (bold && heading > 0)
                continue;
            for (const bool italic : {false, true}) {
                for (const bool monospaced : {false, true}) {
                    for (int smaller = 0; smaller <= 3; ++smaller) {
                        QString open = u'<' + block + u'>';
                        QString close = QStringLiteral("</") + block + u'>';
                        const auto around = [&](bool with, const char* element) {
                            if (!with)
                                return;
                            open += QStringLiteral("<%1>").arg(QLatin1String(element));
                            close.prepend(QStringLiteral("</%1>").arg(QLatin1String(element)));
                        };
                        around(bold, "b");
                        around(italic, "i");
                        around(monospaced, "tt");
                        for (int times = 0; times < smaller; ++times)
                            around(true, "small");
                        page += open + text + close;
                        ++styles;
                    }
                }
            }
        }
    }
    return page;
}

} // namespace krax::test
