#include "fonts/FamilyFaces.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace krax::fonts {
namespace {

using Style = InstalledFonts::Style;

QString stringOf(const FcPattern* font, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, index, &value) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int integerOf(const FcPattern* font, const char* object, int otherwise)
{
    int value = otherwise;
    return FcPatternGetInteger(font, object, 0, &value) == FcResultMatch ? value : otherwise;
}

// Whether the face is of the slant the style asks for: upright, or italic.
bool slantIs(int slant, const Style& style)
{
    return slant == (style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
}

bool isTheStyle(int weight, int slant, const Style& style)
{
    return weight == (style.bold ? Style::kBold : Style::kNormal) && slantIs(slant, style);
}

// How far the face is from the style, as the engine ranks a family's faces:
// a slanted face for upright text, or the other way round, is farthest; an
// oblique one for italic text a step; then the weight in tens, then the
// width (the engine asks for a normal one).
int distance(int weight, int slant, int width, const Style& style)
{
    constexpr int kOtherSlant = 0x1000;
    const int asked = style.bold ? Style::kBold : Style::kNormal;
    int far = std::abs(asked - weight) / 10 + std::abs(100 - width);
    if ((slant != FC_SLANT_ROMAN) != style.italic)
        far += kOtherSlant;
    else if (!slantIs(slant, style))
        far += 1;
    return far;
}

} // namespace

FamilyFaces::FamilyFaces(const FcFontSet& fonts)
{
    for (int index = 0; index < fonts.nfont; ++index) {
        const FcPattern* font = fonts.fonts[index];
        const QString family = stringOf(font, FC_FAMILY, 0);
        if (family.isEmpty())
            continue;
        const QString style = stringOf(font, FC_STYLE, 0);
        const QString language = stringOf(font, FC_FAMILYLANG, 0);
        const QString foundry = stringOf(font, FC_FOUNDRY, 0);
        const Face face{index,
                        FcWeightToOpenType(integerOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR)),
                        integerOf(font, FC_SLANT, FC_SLANT_ROMAN),
                        integerOf(font, FC_WIDTH, FC_WIDTH_NORMAL),
                        family + u'\n' + foundry,
                        style};
        m_filed[family].push_back(face);
        // Another name of the same language with a style name of its own
        // files the face under it too (a subfamily: "DejaVu Sans Condensed",
        // "Book"); any other is a name the family takes besides its own.
        for (int other = 1;; ++other) {
            const QString name = stringOf(font, FC_FAMILY, other);
            if (name.isEmpty())
                break;
            const QString otherStyle = stringOf(font, FC_STYLE, other);
            const QString otherLanguage = stringOf(font, FC_FAMILYLANG, other);
            if ((otherLanguage.isEmpty() || otherLanguage == language) && !otherStyle.isEmpty() &&
                otherStyle != style) {
                Face filed = face;
                filed.group = name + u'\n' + foundry;
                filed.style = otherStyle;
                m_filed[name].push_back(filed);
            } else if (!m_takingName[name].contains(family)) {
                m_takingName[name].append(family);
            }
        }
    }
}

std::vector<int> FamilyFaces::Loaded(const QString& family, Style style) const
{
    // The nearest faces of each family that answers to the name, and of
    // each foundry.
    struct Nearest
    {
        QString group;
        int distance = 0;
        bool theStyle = false; // one of them is the style itself
        std::vector<int> fonts;
    };
    std::vector<Nearest> nearest;
    QStringList families{family};
    families += m_takingName.value(family);
    for (const QString& name : families) {
        const auto filed = m_filed.constFind(name);
        if (filed == m_filed.constEnd())
            continue;
        for (const Face& face : *filed) {
            const int far = distance(face.weight, face.slant, face.width, style);
            auto group = std::find_if(nearest.begin(), nearest.end(),
                                      [&face](const Nearest& each) { return each.group == face.group; });
            if (group == nearest.end()) {
                nearest.push_back({face.group, far, false, {}});
                group = nearest.end() - 1;
            } else if (far > group->distance) {
                continue;
            } else if (far < group->distance) {
                *group = {face.group, far, false, {}};
            }
            group->fonts.push_back(face.font);
            group->theStyle = group->theStyle || isTheStyle(face.weight, face.slant, style);
        }
    }
    // Where some family or foundry has the style itself, the engine takes
    // one of those; where none has, any group's nearest face may be the one
    // it takes. Asked so, a family always has a face for every style.
    const bool styleHad =
        std::any_of(nearest.begin(), nearest.end(), [](const Nearest& each) { return each.theStyle; });
    std::vector<int> loaded;
    for (const Nearest& each : nearest) {
        if (!styleHad || each.theStyle)
            loaded.insert(loaded.end(), each.fonts.begin(), each.fonts.end());
    }
    return loaded;
}

QString FamilyFaces::StyleName(const QString& family, Style style) const
{
    const std::vector<int> loaded = Loaded(family, style);
    const auto filed = m_filed.constFind(family);
    // The engine weighs the faces of the families that take the name
    // besides their own too, by their weight and slant.
    if (loaded.empty() || filed == m_filed.constEnd() || m_takingName.contains(family))
        return {};
    const auto isLoaded = [&loaded](const Face& face) {
        return std::find(loaded.begin(), loaded.end(), face.font) != loaded.end();
    };
    const auto named = std::find_if(filed->begin(), filed->end(), isLoaded);
    if (named == filed->end() || named->style.isEmpty())
        return {};
    // Every face loaded is filed under the family by the name, and no other
    // face is; and every foundry has one, as the engine takes the face of
    // the style asked from a foundry without one.
    QSet<QString> groups;
    QSet<QString> groupsNamed;
    qsizetype byName = 0;
    qsizetype loadedByName = 0;
    for (const Face& face : *filed) {
        groups.insert(face.group);
        if (face.style != named->style)
            continue;
        groupsNamed.insert(face.group);
        ++byName;
        loadedByName += isLoaded(face) ? 1 : 0;
    }
    return byName == loadedByName && loadedByName == qsizetype(loaded.size()) && groups == groupsNamed
               ? named->style
               : QString();
}

} // namespace krax::fonts
