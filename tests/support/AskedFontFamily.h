#pragma once

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace krax::test {

// The family a run asks the program's font to be, through KRAX_FONT_FAMILY:
// the tests of how windows lay out their texts run once more with each family
// desktops make their default, each run with a font configuration of its own
// (FONTCONFIG_FILE). Empty for an ordinary run, which takes whatever family
// the fonts it finds make the default.
inline QString askedFontFamily()
{
    return qEnvironmentVariable("KRAX_FONT_FAMILY");
}

// Whether the program's font and its bold are the regular and the bold face
// of the family asked for (any, where none is asked). Anything else means that
// the run does not test what it names (its font set is missing, or its
// configuration makes another family the default, or the family lacks the
// face and another stands in), and the test is to fail rather than pass with
// other fonts.
inline ::testing::AssertionResult hasTheAskedFontFamily()
{
    const QString asked = askedFontFamily();
    if (asked.isEmpty())
        return ::testing::AssertionSuccess();
    struct Face
    {
        bool bold;
        QStringList styles; // the names the face goes by in the families
    };
    for (const Face& wanted : {Face{false, {"Regular", "Book"}}, Face{true, {"Bold"}}}) {
        QFont font = QApplication::font();
        font.setBold(wanted.bold);
        const QFontInfo face(font);
        if (face.family() != asked || !wanted.styles.contains(face.styleName())) {
            return ::testing::AssertionFailure()
                   << "the program's " << (wanted.bold ? "bold " : "") << "font is "
                   << face.family().toStdString() << " " << face.styleName().toStdString() << ", not "
                   << asked.toStdString() << " " << wanted.styles.first().toStdString()
                   << ", with the fonts FONTCONFIG_FILE=" << qgetenv("FONTCONFIG_FILE").toStdString()
                   << " names (`make desktop-fonts` unpacks the set)";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace krax::test
