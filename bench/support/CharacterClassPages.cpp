/*
 * Builds HTML test pages from classes of characters, one class alone or two taken in turn, set in
 * various markup contexts. The constructor fills m_classes from Unicode ranges and from what the
 * installed fonts lack, Pages lists page descriptions that name their classes by index, and Bytes
 * turns one description into HTML through Made and UnitAt. A Page belongs with the object that
 * listed it, because a class left out for want of units shifts the indices of those after it.
 * Pages of Size::Fit are found by search, using the caller's notShown, where zero means the page
 * is shown whole.
 */
#include "CharacterClassPages.h"

#include "fonts/InstalledFonts.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <utility>

namespace krax::bench {
namespace {

using Range = std::pair<char32_t, char32_t>;

// Takes a code point and not a QChar because many classes lie above 0xFFFF: 0x1F468 comes back as
// a surrogate pair, two QChars long, where 'a' is one.
QString character(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// Every assigned character of the ranges, each a unit.
QStringList assigned(std::initializer_list<Range> ranges)
{
    QStringList units;
    for (const auto& [first, last] : ranges) {
        for (char32_t code = first; code <= last; ++code) {
            // Both ends of a range count, so {0x20, 0x20} gives one unit. Holes within a range
            // drop out here, while private-use code points have a category of their own and stay:
            // 0xE000 to 0xF8FF gives 6,400 units.
            if (QChar::category(code) != QChar::Other_NotAssigned)
                units.append(character(code));
        }
    }
    return units;
}

// The letters a base is drawn from: a font has each, and each is drawn alone.
const QString kBases = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// Each of the characters after each base: a cluster, or a meaningful pair.
QStringList afterBases(const QStringList& characters)
{
    QStringList units;
    for (const QString& after : characters) {
        // The bases run innermost, so units 0 to 25 carry the first character on a to z and units
        // 26 to 51 the second. An empty list gives no units, which lets a class built on
        // fontless() reach Add empty and be left out.
        for (const QChar base : kBases)
            units.append(base + after);
    }
    return units;
}

QStringList afterBases(std::initializer_list<char32_t> characters)
{
    QStringList each;
    for (const char32_t code : characters)
        each.append(character(code));
    return afterBases(each);
}

// The characters of the ranges, of the category, that no installed font has.
QStringList fontless(std::initializer_list<Range> ranges, QChar::Category category, qsizetype most)
{
    QStringList found;
    for (const auto& [first, last] : ranges) {
        // The limit counts over all the ranges together: once `most` are found, the later ranges
        // end at once. Earlier ranges are therefore favoured, and the result depends on the fonts
        // of the machine.
        for (char32_t code = first; code <= last && found.size() < most; ++code) {
            if (QChar::category(code) == category && !fonts::InstalledFonts::AnyHas(code))
                found.append(character(code));
        }
    }
    return found;
}

// The letters of the first script of the ranges that no installed font has
// a letter of.
QStringList lettersOfAFontlessScript(std::initializer_list<Range> scripts)
{
    for (const Range& script : scripts) {
        bool anyHad = false;
        QStringList letters;
        for (char32_t code = script.first; code <= script.second && !anyHad; ++code) {
            if (!QChar::isLetter(code))
                continue;
            // The first letter that some font has ends the scan of this script. That letter is
            // still appended, but the list is dropped, since a script is returned only if anyHad
            // stayed false to its end.
            anyHad = fonts::InstalledFonts::AnyHas(code);
            letters.append(character(code));
        }
        if (!anyHad && !letters.isEmpty())
            return letters;
    }
    return {};
}

// Code points no version of Unicode the text engine knows has assigned,
// nor set aside as noncharacters.
QStringList unassigned(qsizetype most)
{
    QStringList found;
    for (char32_t code = 0x0378; code <= 0x2FFFF && found.size() < most; ++code) {
        if (QChar::category(code) == QChar::Other_NotAssigned && !QChar::isNonCharacter(code) &&
            !QChar::isSurrogate(code))
            found.append(character(code));
    }
    return found;
}

QString tags(const char* letters)
{
    QString tagged;
    // Tag characters repeat ASCII at an offset of 0xE0000, so 'g' (0x67) becomes 0xE0067; the
    // letters must be ASCII. The caller adds the flag in front and the 0xE007F that ends the
    // sequence.
    for (const char* letter = letters; *letter; ++letter)
        tagged += character(0xE0000 + char32_t(*letter));
    return tagged;
}

// The text becomes part of the page's name, which Pages hashes into the page's starting unit.
// Changing a string here therefore also moves the point in the class at which those pages begin.
const char* contextName(CharacterClassPages::Context context)
{
    switch (context) {
    case CharacterClassPages::Context::Paragraph:
        return "p";
    case CharacterClassPages::Context::Heading:
        return "h1";
    case CharacterClassPages::Context::Cell:
        return "td";
    case CharacterClassPages::Context::Cells:
        return "cells";
    case CharacterClassPages::Context::Preformatted:
        return "pre";
    case CharacterClassPages::Context::NarrowCell:
        return "narrow-td";
    case CharacterClassPages::Context::DefinitionLists:
        return "dd14";
    case CharacterClassPages::Context::ListsAndQuotations:
        return "li-quote4";
    }
    return "";
}

// The markup that opens a page's context, and the markup that closes it.
std::pair<QByteArray, QByteArray> around(CharacterClassPages::Context context)
{
    switch (context) {
    case CharacterClassPages::Context::Paragraph:
        return {"<p>", "</p>"};
    case CharacterClassPages::Context::Heading:
        return {"<h1>", "</h1>"};
    case CharacterClassPages::Context::Cell:
        return {"<table border=\"1\"><tr><td>", "</td></tr></table>"};
    case CharacterClassPages::Context::Cells:
        // The row is closed here but not opened, because Made writes the row and cell tags itself
        // as it goes and leaves the last row open.
        return {"<table border=\"1\">", "</tr></table>"};
    case CharacterClassPages::Context::Preformatted:
        return {"<pre>", "</pre>"};
    case CharacterClassPages::Context::NarrowCell:
        return {"<table width=\"1\"><tr><td width=\"1\">", "</td></tr></table>"};
    case CharacterClassPages::Context::DefinitionLists:
        // The two repeat counts must agree for the nesting to close. The depth also shows in
        // contextName, as the 14 of dd14 and the 4 of li-quote4, so the two functions change
        // together.
        return {QByteArray("<dl><dd>").repeated(14), QByteArray("</dd></dl>").repeated(14)};
    case CharacterClassPages::Context::ListsAndQuotations:
        return {QByteArray("<ul><li><blockquote>").repeated(4),
                QByteArray("</blockquote></li></ul>").repeated(4)};
    }
    return {};
}

// Pages walks this array and the two below it, so a new Context gets pages only once it is listed
// here. It also needs its cases in contextName and around, which otherwise fall back to an empty
// name and no markup.
constexpr CharacterClassPages::Context kContexts[] = {CharacterClassPages::Context::Paragraph,
                                                      CharacterClassPages::Context::Heading,
                                                      CharacterClassPages::Context::Cell,
                                                      CharacterClassPages::Context::Cells,
                                                      CharacterClassPages::Context::Preformatted,
                                                      CharacterClassPages::Context::NarrowCell,
                                                      CharacterClassPages::Context::DefinitionLists,
                                                      CharacterClassPages::Context::ListsAndQuotations};
constexpr CharacterClassPages::Form kForms[] = {CharacterClassPages::Form::Word,
                                                CharacterClassPages::Form::Spaced};
constexpr CharacterClassPages::Size kSizes[] = {CharacterClassPages::Size::Fit,
                                                CharacterClassPages::Size::Large};

} // namespace

// The order of the Add calls matters: it gives each class its index, and a pair is named with the
// earlier class first. Swapping two calls renames their pair pages and so changes the starts
// hashed from those names.
CharacterClassPages::CharacterClassPages()
{
    Add("ascii-letter", assigned({{'a', 'z'}, {'A', 'Z'}}));
    Add("digit", assigned({{'0', '9'}}));
    Add("space", assigned({{0x20, 0x20}, {0x2002, 0x200A}, {0x205F, 0x205F}, {0x3000, 0x3000}}));
    Add("punctuation", assigned({{'!', '/'}, {':', '@'}, {'[', '`'}, {'{', '~'}}));
    // The gaps at 0xD7 and 0xF7 leave out the multiplication and division signs, which are not
    // letters.
    Add("latin-precomposed", assigned({{0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x17F}}));
    Add("latin-combining", afterBases({0x300, 0x301, 0x302, 0x303, 0x304, 0x306, 0x307, 0x308, 0x30A, 0x30B,
                                       0x30C, 0x323, 0x327, 0x328}));
    Add("greek", assigned({{0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C9}}));
    Add("cyrillic", assigned({{0x410, 0x44F}}));
    Add("hebrew", assigned({{0x5D0, 0x5EA}}));
    Add("arabic", assigned({{0x621, 0x63A}, {0x641, 0x64A}}));
    // A Latin and a Hebrew letter, the same two each time, so that the text
    // changes direction at every letter, and a cell a letter wide holds one
    // a line however wide the letters of either script run.
    Add("direction-pair", {QStringLiteral("a") + character(0x5D0)});
    Add("arabic-digit", assigned({{0x660, 0x669}, {0x6F0, 0x6F9}}));
    // The unified ideographs of the first edition: the glyphs met run to
    // thousands.
    Add("han", assigned({{0x4E00, 0x9FA5}}));
    Add("kana", assigned({{0x3041, 0x3096}, {0x30A1, 0x30FA}}));
    Add("hangul", assigned({{0xAC00, 0xD7A3}}));
    {
        // Leading consonant, vowel and trailing consonant, each a syllable.
        QStringList syllables;
        // The leading consonant runs innermost, so neighbouring units differ in it first. 21
        // vowels, 27 trailing and 19 leading consonants give 10,773 units of three code points
        // each, where a unit of "hangul" is a single code point.
        for (char32_t vowel = 0x1161; vowel <= 0x1175; ++vowel) {
            for (char32_t trailing = 0x11A8; trailing <= 0x11C2; ++trailing) {
                for (char32_t leading = 0x1100; leading <= 0x1112; ++leading)
                    syllables.append(character(leading) + character(vowel) + character(trailing));
            }
        }
        Add("hangul-jamo", syllables);
    }
    // Scripts rarely given a font: the first no font here has a letter of.
    Add("fontless-letter", lettersOfAFontlessScript({{0x13A0, 0x13F4},
                                                     {0x2D30, 0x2D67},
                                                     {0x10480, 0x1049D},
                                                     {0x1E900, 0x1E943},
                                                     {0xA500, 0xA60B},
                                                     {0x16A0, 0x16EA},
                                                     {0x1200, 0x1248}}));
    Add("mark-had", afterBases({0x301}));
    // Marks of scripts of India, Hebrew accents and enclosing marks, on a
    // base a font has: the mark alone lacks one.
    const std::initializer_list<Range> kIndicMarks = {{0x0900, 0x097F}, {0x0980, 0x09FF}, {0x0A00, 0x0A7F},
                                                      {0x0A80, 0x0AFF}, {0x0B00, 0x0B7F}, {0x0C00, 0x0C7F}};
    // Each call has its own limit of 8, so the Indic marks cannot use up the room of the Hebrew
    // accents. At most 16 marks on 26 bases give 416 units; the class is left out only if both
    // lists are empty.
    Add("fontless-nonspacing", afterBases(fontless(kIndicMarks, QChar::Mark_NonSpacing, 8) +
                                          fontless({{0x0591, 0x05AF}}, QChar::Mark_NonSpacing, 8)));
    Add("fontless-spacing", afterBases(fontless(kIndicMarks, QChar::Mark_SpacingCombining, 16)));
    Add("fontless-enclosing",
        afterBases(fontless({{0x0488, 0x0489}, {0x1ABE, 0x1ABE}, {0x20DD, 0x20E4}, {0xA670, 0xA672}},
                            QChar::Mark_Enclosing, 16)));
    {
        QStringList selectors;
        for (char32_t selector = 0xFE00; selector <= 0xFE0F; ++selector)
            selectors.append(character(selector));
        Add("vs1-16", afterBases(selectors));
        // Without this the first sixteen selectors would be in the second class too. The 240 that
        // follow, on 26 bases, give 6,240 units.
        selectors.clear();
        for (char32_t selector = 0xE0100; selector <= 0xE01EF; ++selector)
            selectors.append(character(selector));
        Add("vs17-256", afterBases(selectors));
    }
    Add("zwj", afterBases({0x200D}));
    Add("zwnj", afterBases({0x200C}));
    Add("word-joiner", afterBases({0x2060}));
    Add("nbsp", afterBases({0xA0}));
    Add("soft-hyphen", afterBases({0xAD}));
    Add("zwsp", afterBases({0x200B}));
    Add("direction-mark", afterBases({0x200E, 0x200F, 0x061C}));
    Add("direction-embedding", afterBases({0x202A, 0x202B, 0x202C, 0x202D, 0x202E}));
    Add("direction-isolate", afterBases({0x2066, 0x2067, 0x2068, 0x2069}));
    // Other characters that draw nothing and that some desktop font has: a
    // mark, Khmer's inherent vowels, Mongolian selectors and separator,
    // musical beams and the language tag.
    Add("ignorable",
        afterBases({0x034F, 0x17B4, 0x17B5, 0x180B, 0x180C, 0x180D, 0x180E, 0x1D173, 0x1D17A, 0xE0001}));
    // Those the text engine draws with a glyph where the font has one, and
    // the view hides where it lacks them: the Hangul fillers, the shorthand
    // format controls and the fourth Mongolian selector.
    Add("ignorable-drawn",
        afterBases({0x115F, 0x1160, 0x3164, 0xFFA0, 0x1BCA0, 0x1BCA1, 0x1BCA2, 0x1BCA3, 0x180F}));
    Add("private-use", assigned({{0xE000, 0xF8FF}}));
    Add("unassigned", unassigned(4096));
    Add("emoji", assigned({{0x1F300, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F900, 0x1F9FF}}));
    {
        // People at work and families, some with a skin tone.
        QStringList sequences;
        const QString joiner = character(0x200D);
        for (const char32_t person : {0x1F468, 0x1F469, 0x1F9D1}) {
            for (const char32_t what :
                 {0x1F466, 0x1F467, 0x1F4BB, 0x1F373, 0x1F680, 0x1F3A8, 0x1F52C, 0x1F527, 0x1F33E, 0x1F3EB}) {
                sequences.append(character(person) + joiner + character(what));
                // The tone stands directly after the person, before the joiner, since a skin tone
                // modifies the character it follows. One plain and five toned sequences for each
                // of 3 people and 10 partners make 180 units.
                for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
                    sequences.append(character(person) + character(tone) + joiner + character(what));
            }
        }
        Add("emoji-zwj", sequences);
    }
    {
        // Families of one or two parents and one or two children, each
        // sequence of the colour font's.
        QStringList families;
        const QString joiner = character(0x200D);
        const QString man = character(0x1F468);
        const QString woman = character(0x1F469);
        const QString boy = character(0x1F466);
        const QString girl = character(0x1F467);
        for (const QString& parents :
             {man + joiner + woman, man + joiner + man, woman + joiner + woman, man, woman}) {
            for (const QString& children :
                 {boy, girl, girl + joiner + boy, boy + joiner + boy, girl + joiner + girl})
                families.append(parents + joiner + children);
        }
        Add("emoji-family", families);
    }
    {
        // Hands and gestures in each skin tone.
        QStringList toned;
        for (const char32_t hand :
             {0x1F44B, 0x1F44D, 0x1F44E, 0x1F44C, 0x270B,  0x1F91A, 0x1F590, 0x270C,  0x1F91E, 0x1F91F,
              0x1F918, 0x1F919, 0x1F448, 0x1F449, 0x1F446, 0x1F447, 0x261D,  0x1F44A, 0x1F91B, 0x1F91C,
              0x1F44F, 0x1F64C, 0x1F450, 0x1F932, 0x1F64F, 0x270D,  0x1F485, 0x1F4AA}) {
            for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
                toned.append(character(hand) + character(tone));
        }
        Add("emoji-tone", toned);
    }
    {
        QStringList keycaps;
        // A QByteArray's loop stops before the terminating null; a loop over the bare literal
        // would take it in and make a thirteenth keycap.
        for (const char key : QByteArrayLiteral("0123456789#*"))
            keycaps.append(QChar::fromLatin1(key) + character(0xFE0F) + character(0x20E3));
        Add("keycap", keycaps);
    }
    {
        QStringList flags;
        // All 676 pairs of regional indicators are made, including those that name no region. With
        // first 5 and second 17 the unit is 0x1F1EB 0x1F1F7, the letters F and R.
        for (char32_t first = 0; first < 26; ++first) {
            for (char32_t second = 0; second < 26; ++second)
                flags.append(character(0x1F1E6 + first) + character(0x1F1E6 + second));
        }
        Add("flag", flags);
    }
    {
        QStringList flags;
        for (const char* region : {"gbeng", "gbsct", "gbwls", "usca", "ustx", "usny", "usfl", "frbre", "esct",
                                   "caqc", "deby", "itsar", "jp13", "au2", "br3", "nzstl"})
            flags.append(character(0x1F3F4) + tags(region) + character(0xE007F));
        Add("tag-sequence", flags);
    }
    // This class and the two after it hold one unit each, so the start makes no difference to them
    // and a page repeats the same character.
    Add("tab", {QStringLiteral("\t")});
    Add("line-separator", {character(0x2028)});
    Add("paragraph-separator", {character(0x2029)});
}

void CharacterClassPages::Add(std::string name, const QStringList& units)
{
    // Keeps the rule that a stored class has at least one unit, which UnitAt relies on when it
    // divides by their number. An empty class takes no index and leaves a line in m_leftOut
    // instead.
    if (units.isEmpty()) {
        m_leftOut.append(QString::fromStdString(name) +
                         QStringLiteral(": every character it could be made of has a font here"));
        return;
    }
    CharacterClass added{std::move(name), {}};
    added.units.reserve(std::size_t(units.size()));
    // Escaping once here lets Made append the bytes as they are. A '<' is stored as the four bytes
    // of its entity but still counts as one unit.
    for (const QString& unit : units)
        added.units.push_back(unit.toHtmlEscaped().toUtf8());
    m_classes.push_back(std::move(added));
}

// Each class alone gets all 8 contexts, 2 forms and 2 sizes, 32 pages. Each pair gets 32 more if
// everyPair is set, otherwise 4. Three classes make three pairs, so 192 pages or 108.
std::vector<CharacterClassPages::Page> CharacterClassPages::Pages(bool everyPair) const
{
    std::vector<Page> pages;
    // A second of -1 marks a page of one class. A pair's name reads like
    // class/greek+cyrillic/word/p/fit, and every part of it goes into the hash, so the pages of
    // one class begin at different units.
    const auto add = [&](int first, int second, Form form, Context context, Size size) {
        std::string name = "class/" + m_classes[std::size_t(first)].name;
        if (second >= 0)
            name += "+" + m_classes[std::size_t(second)].name;
        name += form == Form::Word ? "/word/" : "/spaced/";
        name += contextName(context);
        name += size == Size::Fit ? "/fit" : "/1MiB";
        // FNV-1a: the same start on every machine and in every run.
        std::size_t start = 14695981039346656037ull;
        for (const char c : name)
            start = (start ^ std::size_t(static_cast<unsigned char>(c))) * 1099511628211ull;
        // The start is kept unreduced, because the two classes of a pair differ in size and UnitAt
        // takes the remainder for each. The hash must be done before this line moves the name
        // away.
        pages.push_back({std::move(name), first, second, form, context, size, start});
    };
    const int classes = int(m_classes.size());
    for (int alone = 0; alone < classes; ++alone) {
        for (const Context context : kContexts) {
            for (const Form form : kForms) {
                for (const Size size : kSizes)
                    add(alone, -1, form, context, size);
            }
        }
    }
    for (int first = 0; first < classes; ++first) {
        // Starting past `first` takes each pair once and never pairs a class with itself.
        for (int second = first + 1; second < classes; ++second) {
            for (const Context context : kContexts) {
                for (const Form form : kForms) {
                    const bool taken =
                        form == Form::Word && (context == Context::Paragraph || context == Context::Heading);
                    if (!everyPair && !taken)
                        continue;
                    for (const Size size : kSizes)
                        add(first, second, form, context, size);
                }
            }
        }
    }
    return pages;
}

std::vector<CharacterClassPages::Page> CharacterClassPages::All() const
{
    return Pages(true);
}

std::vector<CharacterClassPages::Page> CharacterClassPages::Default() const
{
    return Pages(false);
}

const QByteArray& CharacterClassPages::UnitAt(const Page& page, qsizetype index) const
{
    // In a pair, even indices draw on the first class and odd ones on the second, and halving the
    // index moves each class on by one unit per turn. With a start of 5 and classes of 3 and 4
    // units, indices 0 to 3 give first[2], second[1], first[0], second[2].
    const bool ofSecond = page.second >= 0 && index % 2 == 1;
    const std::vector<QByteArray>& units = m_classes[std::size_t(ofSecond ? page.second : page.first)].units;
    const qsizetype turn = page.second >= 0 ? index / 2 : index;
    return units[(std::size_t(turn) + page.start) % units.size()];
}

QByteArray CharacterClassPages::Made(const Page& page, qsizetype units, qsizetype& made) const
{
    const auto [open, close] = around(page.context);
    const bool cells = page.context == Context::Cells;
    const bool spaced = page.form == Form::Spaced;
    QByteArray body;
    body.reserve(std::min(kLargeBytes, units * 16) + 256);
    body += open;
    made = 0;
    // The size is tested before a unit is added and counts the opening markup, so the body may
    // pass kLargeBytes by the last unit and the closing tags. `made` reports how many units went
    // in, which Bytes needs as its upper bound.
    for (; made < units && body.size() < kLargeBytes; ++made) {
        if (cells) {
            if (made % kCellsInARow == 0)
                body += made == 0 ? "<tr>" : "</tr><tr>";
            body += "<td>";
        }
        body += UnitAt(page, made);
        if (spaced)
            body += ' ';
        if (cells)
            body += "</td>";
    }
    // With no units the loop opened no row, and the closing markup would then end one that never
    // began.
    if (cells && made == 0)
        body += "<tr>";
    body += close;
    // The name goes into the title unescaped, which holds as long as class names keep to letters,
    // digits and hyphens.
    return "<html><head><title>" + QByteArray::fromStdString(page.name) + "</title></head><body>" + body +
           "</body></html>";
}

QByteArray CharacterClassPages::Bytes(const Page& page, const NotShown& notShown) const
{
    qsizetype largest = 0;
    // Asking for the highest count leaves the byte limit alone to end the page, so `largest`
    // becomes the number of units a full page holds.
    QByteArray large = Made(page, std::numeric_limits<qsizetype>::max(), largest);
    if (page.size == Size::Large)
        return large;
    const qsizetype cut = notShown(large);
    if (cut == 0)
        return large;
    // Whole with `whole` units, cut with `cutAt`: first about where the
    // large page was cut, give or take the units of a few kilobytes (the
    // closing line counts whole ones), then halving.
    qsizetype whole = 0;
    qsizetype cutAt = largest;
    qsizetype made = 0;
    const auto shownWhole = [&](qsizetype units) { return notShown(Made(page, units, made)) == 0; };
    // Takes the part of the units that matches the part of the bytes shown, or 0 if the cut
    // exceeds the page. For 200,000 units in 1,000,000 bytes with 750,000 cut, the guess is 50,000
    // and the slack 819, so 49,181 and 50,819 are tried.
    const qsizetype guess = largest * std::max<qsizetype>(large.size() - cut, 0) / large.size();
    const qsizetype slack = std::max<qsizetype>(largest * 4096 / large.size(), 1);
    // A try outside the open interval can teach nothing and is skipped. If the lower one is
    // already cut, it becomes cutAt and the upper one is passed over.
    for (const qsizetype tried : {guess - slack, guess + slack}) {
        if (tried <= whole || tried >= cutAt)
            continue;
        (shownWhole(tried) ? whole : cutAt) = tried;
    }
    // Stops within one unit, or within 1/256 of `whole` on long pages, to save probes, as each
    // builds a page and calls notShown. An interval from 49,181 to 50,819 takes four halvings. A
    // gap above 1 puts the middle strictly inside, so the loop ends.
    while (cutAt - whole > std::max<qsizetype>(1, whole / 256)) {
        const qsizetype middle = whole + (cutAt - whole) / 2;
        (shownWhole(middle) ? whole : cutAt) = middle;
    }
    // Probes keep only their verdict, so the page is built again; the same page and count give the
    // same bytes. Zero units is taken as whole without a probe, so a page cut even at one unit
    // comes out with no units.
    return Made(page, whole, made);
}

} // namespace krax::bench
