#pragma once

#include "fonts/InstalledFonts.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <vector>

namespace krax::fonts {

// Which face of a family the text engine loads for each style
// (InstalledFonts::Style), among the faces the font configuration lists.
//
// Asked for a family by name, the engine looks at every face filed under
// it: those whose first family name it is, those that name it besides with
// a style name of their own (DejaVu Sans Condensed's faces, filed under
// DejaVu Sans too), and the faces of each family that take it as another
// name of theirs (padmaa's bold face is a family of its own that takes the
// name padmaa). Of the faces of each family and foundry it takes the
// nearest to the style: of the slant asked (an oblique face for italic
// before an upright one), then of the nearest weight (in tens), then of the
// nearest width to a normal one, as the engine asks no width of its own.
// Where the nearest face of some family and foundry is the style itself,
// it takes one of those, else one of them all.
//
// Faces the engine ranks alike (a face installed twice, a family's faces
// whose weights it reads alike, faces whose weights are as far from the
// style on either side, or the bests of two families or foundries) it
// chooses between by an order of its own: all of them are given, so that
// what is decided by them holds for whichever it loads.
class FamilyFaces
{
public:
    // The faces of the set, which is read here and not kept.
    explicit FamilyFaces(const FcFontSet& fonts);

    // The faces (by their place in the set) the engine may load for the
    // family in the style; none for a family no face is filed under.
    std::vector<int> Loaded(const QString& family, InstalledFonts::Style style) const;
    // The style name the faces the engine loads for the family in the style
    // are filed under it by, which a font asks for to have the engine load
    // one of them whatever its weight and slant (QFont::setStyleName): it
    // then slants or emboldens it as the font asks. Empty where they are not
    // all filed under the family itself by that one name, or where another
    // face is too, which the engine might load for it instead.
    QString StyleName(const QString& family, InstalledFonts::Style style) const;

private:
    struct Face
    {
        int font;      // its place in the set
        int weight;    // on QFont's scale
        int slant;     // as the configuration gives it: upright, italic or oblique
        int width;     // in percent of a normal one
        QString group; // the family it is filed under, and its foundry
        QString style; // the style name it is filed under by
    };

    QHash<QString, std::vector<Face>> m_filed;
    // The families that take each name as another of theirs.
    QHash<QString, QStringList> m_takingName;
};

} // namespace krax::fonts
