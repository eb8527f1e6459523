#include "fonts/MissingGlyphFont.h"

#include "fonts/ScriptTable.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace krax::fonts {
namespace {

// Big-endian data, as a font file has it.
class Writer
{
public:
    void U16(std::uint32_t value)
    {
        m_bytes.push_back(char(value >> 8 & 0xFF));
        m_bytes.push_back(char(value & 0xFF));
    }
    void U32(std::uint32_t value)
    {
        U16(value >> 16);
        U16(value & 0xFFFF);
    }
    void Bytes(const QByteArray& bytes) { m_bytes += bytes; }
    void PadTo4()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back('\0');
    }
    qsizetype Size() const { return m_bytes.size(); }
    const QByteArray& Data() const { return m_bytes; }
    // Overwrites a 32-bit value already written.
    void SetU32(qsizetype at, std::uint32_t value)
    {
        for (int byte = 0; byte < 4; ++byte)
            m_bytes[at + byte] = char(value >> (24 - 8 * byte) & 0xFF);
    }

private:
    QByteArray m_bytes;
};

std::uint32_t tag(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

std::uint32_t checksum(const QByteArray& table)
{
    std::uint32_t sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        std::uint32_t word = 0;
        for (qsizetype byte = 0; byte < 4; ++byte)
            word = word << 8 | (at + byte < table.size() ? std::uint8_t(table[at + byte]) : 0);
        sum += word;
    }
    return sum;
}

constexpr std::uint32_t kUnitsPerEm = 1000;
constexpr std::uint32_t kAscent = 800;
constexpr std::uint32_t kDescent = 200;
constexpr std::uint32_t kBoxAdvance = 600;
constexpr std::uint32_t kSpaceAdvance = 300;
// The glyphs: the box drawn for every character the font lacks (all but
// the spaces), and the space.
constexpr std::uint32_t kGlyphs = 2;
constexpr std::uint32_t kSpace = 1;

// The outline of a box: a rectangle with a rectangle cut out of it.
QByteArray boxOutline()
{
    Writer glyph;
    const int left = 50, bottom = 0, right = 550, top = 700, stroke = 50;
    glyph.U16(2); // contours
    for (const int bound : {left, bottom, right, top})
        glyph.U16(std::uint32_t(bound) & 0xFFFF);
    glyph.U16(3); // the last point of each contour
    glyph.U16(7);
    glyph.U16(0); // no instructions
    for (int point = 0; point < 8; ++point)
        glyph.Bytes(QByteArray(1, '\x01')); // on the curve, coordinates in 16 bits
    // The outer contour clockwise, the inner one counterclockwise.
    const std::vector<std::pair<int, int>> points = {
        {left, bottom},
        {left, top},
        {right, top},
        {right, bottom},
        {left + stroke, bottom + stroke},
        {right - stroke, bottom + stroke},
        {right - stroke, top - stroke},
        {left + stroke, top - stroke},
    };
    int previous = 0;
    for (const auto& point : points) {
        glyph.U16(std::uint32_t(point.first - previous) & 0xFFFF);
        previous = point.first;
    }
    previous = 0;
    for (const auto& point : points) {
        glyph.U16(std::uint32_t(point.second - previous) & 0xFFFF);
        previous = point.second;
    }
    return glyph.Data();
}

// The characters the font maps, each range to one glyph: only the spaces,
// so that the font configuration finds no language in it and never offers
// it for a character that other text lacks.
struct Mapped
{
    char32_t first;
    char32_t last;
    std::uint32_t glyph;
};

std::vector<Mapped> mappedCharacters()
{
    return {{0x0020, 0x0020, kSpace}, {0x00A0, 0x00A0, kSpace}};
}

// The lookup of a search in a table of `count` items of `size` bytes, as
// the binary search fields of the tables have it.
struct Search
{
    std::uint32_t range;
    std::uint32_t selector;
    std::uint32_t shift;
};

Search searchOver(std::uint32_t count, std::uint32_t size)
{
    std::uint32_t power = 1, selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    return {power * size, selector, count * size - power * size};
}

// A format 4 character map: a segment for each range, each of its
// characters mapped through the glyph array; and the segment that ends it.
QByteArray characterMap()
{
    const std::vector<Mapped> mapped = mappedCharacters();
    const std::uint32_t segments = std::uint32_t(mapped.size()) + 1;
    std::uint32_t glyphIds = 0;
    for (const Mapped& range : mapped)
        glyphIds += range.last - range.first + 1;
    Writer map;
    map.U16(0); // version
    map.U16(1); // subtables
    map.U16(3); // Windows
    map.U16(1); // Unicode's basic plane
    map.U32(12);
    const Search search = searchOver(segments, 2);
    map.U16(4);
    map.U16(16 + 8 * segments + 2 * glyphIds);
    map.U16(0); // language
    map.U16(segments * 2);
    map.U16(search.range);
    map.U16(search.selector);
    map.U16(search.shift);
    for (const Mapped& range : mapped)
        map.U16(range.last);
    map.U16(0xFFFF);
    map.U16(0); // reserved
    for (const Mapped& range : mapped)
        map.U16(range.first);
    map.U16(0xFFFF);
    for (std::uint32_t segment = 0; segment < segments; ++segment)
        map.U16(segment + 1 == segments ? 1 : 0);
    // Each offset from the field itself to the segment's first glyph.
    std::uint32_t glyphIndex = 0;
    for (std::uint32_t segment = 0; segment + 1 < segments; ++segment) {
        map.U16(2 * (segments - segment) + 2 * glyphIndex);
        glyphIndex += mapped[segment].last - mapped[segment].first + 1;
    }
    map.U16(0);
    for (const Mapped& range : mapped) {
        for (char32_t c = range.first; c <= range.last; ++c)
            map.U16(range.glyph);
    }
    return map.Data();
}

// A GSUB table that lists each script the engine shapes only through one
// (every tag HarfBuzz gives each), with no features and no lookups.
QByteArray substitutions()
{
    std::vector<std::uint32_t> tags;
    for (int script = 0; script < ScriptTable::kCount; ++script) {
        if (!ScriptTable::At(script).Needs(ScriptTable::Need::TakenByGsub))
            continue;
        for (const std::uint32_t each : ScriptTable::TagsOf(script))
            tags.push_back(each);
    }
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    const std::uint32_t scriptList = 10;
    const std::uint32_t scriptTable = 2 + 6 * std::uint32_t(tags.size()); // from the script list
    const std::uint32_t featureList = scriptList + scriptTable + 4 + 6;
    const std::uint32_t lookupList = featureList + 2;
    Writer table;
    table.U16(1);
    table.U16(0);
    table.U16(scriptList);
    table.U16(featureList);
    table.U16(lookupList);
    table.U16(std::uint32_t(tags.size()));
    for (const std::uint32_t each : tags) {
        table.U32(each);
        table.U16(scriptTable); // one script table for all
    }
    table.U16(4);      // the default language system, just after
    table.U16(0);      // no others
    table.U16(0);      // no lookup order
    table.U16(0xFFFF); // no required feature
    table.U16(0);      // no features
    table.U16(0);      // the feature list: empty
    table.U16(0);      // the lookup list: empty
    return table.Data();
}

QByteArray utf16(const QString& text)
{
    Writer bytes;
    for (const QChar c : text)
        bytes.U16(c.unicode());
    return bytes.Data();
}

QByteArray names()
{
    const QString family = MissingGlyphFont::Family();
    const std::vector<std::pair<std::uint32_t, QString>> records = {
        {1, family}, {2, QStringLiteral("Regular")},    {3, family + QStringLiteral(" Regular")},
        {4, family}, {6, QString(family).remove(u' ')},
    };
    Writer table;
    table.U16(0);
    table.U16(std::uint32_t(records.size()));
    table.U16(6 + 12 * std::uint32_t(records.size()));
    QByteArray strings;
    for (const auto& [id, text] : records) {
        const QByteArray encoded = utf16(text);
        table.U16(3); // Windows
        table.U16(1); // Unicode's basic plane
        table.U16(0x0409);
        table.U16(id);
        table.U16(std::uint32_t(encoded.size()));
        table.U16(std::uint32_t(strings.size()));
        strings += encoded;
    }
    table.Bytes(strings);
    return table.Data();
}

} // namespace

QString MissingGlyphFont::Family()
{
    return QStringLiteral("KRAX Missing Glyph");
}

QByteArray MissingGlyphFont::Bytes()
{
    const QByteArray box = boxOutline();
    const std::vector<Mapped> mapped = mappedCharacters();

    Writer glyphs;
    Writer locations; // in words: the short format
    for (std::uint32_t glyph = 0; glyph < kGlyphs; ++glyph) {
        locations.U16(std::uint32_t(glyphs.Size() / 2));
        if (glyph != kSpace)
            glyphs.Bytes(box);
    }
    locations.U16(std::uint32_t(glyphs.Size() / 2));

    Writer metrics;
    for (std::uint32_t glyph = 0; glyph < kGlyphs; ++glyph) {
        metrics.U16(glyph == kSpace ? kSpaceAdvance : kBoxAdvance);
        metrics.U16(glyph == kSpace ? 0 : 50);
    }

    Writer head;
    head.U32(0x00010000);
    head.U32(0x00010000); // revision
    head.U32(0);          // the whole file's checksum, set last
    head.U32(0x5F0F3CF5); // magic
    head.U16(0x000B);     // baseline and left side bearing at 0, integer scaling
    head.U16(kUnitsPerEm);
    for (int date = 0; date < 4; ++date)
        head.U32(0); // created and modified: none
    for (const std::uint32_t bound : {50u, 0u, 550u, 700u})
        head.U16(bound);
    head.U16(0); // regular
    head.U16(8); // smallest readable size
    head.U16(2); // direction hint
    head.U16(0); // short locations
    head.U16(0); // glyph data format

    Writer horizontal;
    horizontal.U32(0x00010000);
    horizontal.U16(kAscent);
    horizontal.U16(std::uint32_t(-std::int32_t(kDescent)) & 0xFFFF);
    horizontal.U16(0); // line gap
    horizontal.U16(kBoxAdvance);
    horizontal.U16(0);   // least left side bearing
    horizontal.U16(0);   // least right side bearing
    horizontal.U16(550); // widest extent
    horizontal.U16(1);   // upright caret
    horizontal.U16(0);
    horizontal.U16(0);
    for (int reserved = 0; reserved < 4; ++reserved)
        horizontal.U16(0);
    horizontal.U16(0);
    horizontal.U16(kGlyphs);

    Writer maximums;
    maximums.U32(0x00010000);
    maximums.U16(kGlyphs);
    maximums.U16(8); // points
    maximums.U16(2); // contours
    maximums.U16(0);
    maximums.U16(0);
    maximums.U16(2); // zones
    for (int field = 0; field < 8; ++field)
        maximums.U16(0);

    Writer metricsOs2;
    metricsOs2.U16(4);
    metricsOs2.U16(kBoxAdvance);
    metricsOs2.U16(400); // regular weight
    metricsOs2.U16(5);   // normal width
    metricsOs2.U16(0);   // embeddable
    for (const std::uint32_t field : {650u, 600u, 0u, 75u, 650u, 600u, 0u, 350u, 50u, 300u})
        metricsOs2.U16(field);
    metricsOs2.U16(0); // family class
    metricsOs2.Bytes(QByteArray(10, '\0'));
    for (int range = 0; range < 4; ++range)
        metricsOs2.U32(0);
    metricsOs2.Bytes(QByteArrayLiteral("KRAX"));
    metricsOs2.U16(0x0040); // regular
    metricsOs2.U16(mapped.front().first);
    metricsOs2.U16(mapped.back().last);
    metricsOs2.U16(kAscent);
    metricsOs2.U16(std::uint32_t(-std::int32_t(kDescent)) & 0xFFFF);
    metricsOs2.U16(0);
    metricsOs2.U16(kAscent);
    metricsOs2.U16(kDescent);
    metricsOs2.U32(0); // code pages
    metricsOs2.U32(0);
    metricsOs2.U16(500);  // x height
    metricsOs2.U16(700);  // capital height
    metricsOs2.U16(0);    // default character
    metricsOs2.U16(0x20); // break character
    metricsOs2.U16(0);    // context

    Writer postScript;
    postScript.U32(0x00030000); // no glyph names
    postScript.U32(0);          // upright
    postScript.U16(std::uint32_t(-100) & 0xFFFF);
    postScript.U16(50);
    for (int field = 0; field < 5; ++field)
        postScript.U32(0);

    // In the order of their tags.
    const std::vector<std::pair<std::uint32_t, QByteArray>> tables = {
        {tag("GSUB"), substitutions()}, {tag("OS/2"), metricsOs2.Data()}, {tag("cmap"), characterMap()},
        {tag("glyf"), glyphs.Data()},   {tag("head"), head.Data()},       {tag("hhea"), horizontal.Data()},
        {tag("hmtx"), metrics.Data()},  {tag("loca"), locations.Data()},  {tag("maxp"), maximums.Data()},
        {tag("name"), names()},         {tag("post"), postScript.Data()},
    };
    Writer file;
    const Search search = searchOver(std::uint32_t(tables.size()), 16);
    file.U32(0x00010000);
    file.U16(std::uint32_t(tables.size()));
    file.U16(search.range);
    file.U16(search.selector);
    file.U16(search.shift);
    std::uint32_t offset = 12 + 16 * std::uint32_t(tables.size());
    qsizetype headAt = 0;
    for (const auto& [name, table] : tables) {
        file.U32(name);
        file.U32(checksum(table));
        file.U32(offset);
        file.U32(std::uint32_t(table.size()));
        if (name == tag("head"))
            headAt = offset;
        offset += (std::uint32_t(table.size()) + 3) & ~3u;
    }
    for (const auto& table : tables) {
        file.Bytes(table.second);
        file.PadTo4();
    }
    file.SetU32(headAt + 8, 0xB1B0AFBA - checksum(file.Data()));
    return file.Data();
}

bool MissingGlyphFont::Register()
{
    static const bool registered = QFontDatabase::addApplicationFontFromData(Bytes()) >= 0;
    return registered;
}

} // namespace krax::fonts
