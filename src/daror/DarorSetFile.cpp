#include "daror/DarorSetFile.h"

#include "foundation/files/SafeSave.h"
#include "foundation/files/TextFileReading.h"
#include "foundation/preferences/CoreFoundationExtension.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/values/Text.h"
#include "platform/PlistValue.h"
#include "platform/PlistXmlWriter.h"

#include <QBuffer>
#include <QByteArrayView>

#include <array>

namespace krax::daror::DarorSetFile {
namespace {

using foundation::TextEncoding;
using platform::PlistValue;

// The five number keys in the order they are written and read; the grid goes
// between "FixedBlockID" and "Time".
struct NumberKey
{
    const char* key;
    qint32 KRAXDaror::*field;
};
constexpr std::array kLeadingNumbers{
    NumberKey{"BGPatternID", &KRAXDaror::BGPatternID},
    NumberKey{"BorderID", &KRAXDaror::BorderID},
    NumberKey{"BreakableBlockID", &KRAXDaror::BreakableBlockID},
    NumberKey{"FixedBlockID", &KRAXDaror::FixedBlockID},
};
constexpr auto kGridKey = "GridDescString";
constexpr NumberKey kTime{"Time", &KRAXDaror::Time};

// The parser reads XML only as UTF-8, so XML in UTF-16 or UTF-32 (marked or
// not) is converted first. The text comes as the text reader gives it: the
// bytes after a byte-order mark, labelled with the encoding the mark (or a
// guess of unmarked UTF-16) names. A binary property list is handed over
// exactly as it is: decoding it as text would corrupt it.
QByteArray asParserInput(const foundation::Text& text)
{
    const QByteArray& bytes = text.bytes();
    if (bytes.startsWith("bplist"))
        return bytes;
    // Unmarked UTF-32 passes for UTF-16 with the reader: "<" is one byte of four.
    std::optional<TextEncoding> encoding = text.encoding();
    if (bytes.startsWith(QByteArrayView("\0\0\0<", 4)))
        encoding = TextEncoding::UTF32BE;
    else if (bytes.startsWith(QByteArrayView("<\0\0\0", 4)))
        encoding = TextEncoding::UTF32LE;
    if (!encoding || encoding == TextEncoding::UTF8)
        return bytes;
    QByteArray utf8 = foundation::decodeText(bytes, *encoding).toUtf8();
    // The declaration still names the old encoding; the parser must not be told so.
    const qsizetype declarationEnd = utf8.startsWith("<?xml") ? utf8.indexOf("?>") : -1;
    if (declarationEnd > 0) {
        const qsizetype name = utf8.indexOf("encoding=", 0);
        if (name > 0 && name < declarationEnd && name + 9 < utf8.size()) {
            const char quote = utf8.at(name + 9);
            const qsizetype close = utf8.indexOf(quote, name + 10);
            if (close > 0 && close < declarationEnd)
                utf8.replace(name + 10, close - name - 10, "UTF-8");
        }
    }
    return utf8;
}

// Numbers are read leniently: a string by its leading number, a real without
// its fraction, a boolean as 1 or 0, any other kind as 0; out-of-range values
// saturate and NaN gives 0. A missing key keeps the new record's default.
void readNumber(plist_t dictionary, const NumberKey& number, KRAXDaror& level)
{
    if (plist_t node = plist_dict_get_item(dictionary, number.key))
        level.*number.field = foundation::UniversalExtension::toInt32(
            foundation::CoreFoundationExtension::ToDoubleTVX(platform::BorrowedPlistValue(node).value()));
}

std::optional<KRAXDaror> readLevel(plist_t element)
{
    if (!element || plist_get_node_type(element) != PLIST_DICT)
        return std::nullopt;
    KRAXDaror level;
    for (const NumberKey& number : kLeadingNumbers)
        readNumber(element, number, level);
    // A level without a grid has nothing to edit; it is dropped like a short grid.
    plist_t grid = plist_dict_get_item(element, kGridKey);
    if (!grid)
        return std::nullopt;
    level.GridDescString =
        foundation::CoreFoundationExtension::ToStringTVX(platform::BorrowedPlistValue(grid).value());
    readNumber(element, kTime, level);
    if (!HasFullGrid(level.GridDescString))
        return std::nullopt;
    level.GridDescStringOriginalCopy = level.GridDescString;
    return level.duplicateMe();
}

ReadResult failure(QStringList messages)
{
    ReadResult result;
    result.messages = std::move(messages);
    return result;
}

} // namespace

QString noLevelsMessage()
{
    return QStringLiteral(
        "No levels found in this file!\n\nThis file may not be in a KRAX compatible format.");
}

QString notParsedMessage()
{
    return QStringLiteral("Failed to parse .plist as binary.\n\nThe KRAX Levels file may be corrupt.");
}

QString notWritableMessage()
{
    return QStringLiteral("The current user does not have permission to write this file to the destination "
                          "location.\n\nPlease select a new save location.");
}

bool HasFullGrid(const QString& grid)
{
    // Cheap first: 195 code points take 195 to 390 UTF-16 units.
    if (grid.size() < KRAXDaror::kCellCount || grid.size() > 2 * KRAXDaror::kCellCount)
        return false;
    qsizetype codePoints = 0;
    for (qsizetype at = 0; at < grid.size(); ++at, ++codePoints) {
        if (grid.at(at).isHighSurrogate() && at + 1 < grid.size() && grid.at(at + 1).isLowSurrogate())
            ++at;
    }
    return codePoints == KRAXDaror::kCellCount;
}

namespace {

ReadResult levelsOf(const foundation::Text& text)
{
    const PlistValue root = PlistValue::fromBytes(asParserInput(text));
    if (root.type() != PLIST_DICT)
        return failure({notParsedMessage()});
    plist_t array = plist_dict_get_item(root.get(), kRootKey);
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return failure({noLevelsMessage()});

    QList<KRAXDaror> levels;
    const uint32_t count = plist_array_get_size(array);
    levels.reserve(qsizetype(count));
    for (uint32_t index = 0; index < count; ++index) {
        if (std::optional<KRAXDaror> level = readLevel(plist_array_get_item(array, index)))
            levels.append(std::move(*level));
    }
    // An array without a usable level must not leave the caller with none.
    if (levels.isEmpty())
        return failure({noLevelsMessage()});
    ReadResult result;
    result.levels = std::move(levels);
    return result;
}

} // namespace

ReadResult ReadLevels(const QByteArray& bytes)
{
    QByteArray copy = bytes; // shares the data; the buffer only reads it
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    const std::optional<TextEncoding> encoding = foundation::FolderItemExtension::ReadEncodingBitsTVX(stream);
    return levelsOf(foundation::FolderItemExtension::ReadRemainderTVX(stream, encoding));
}

ReadResult LoadLevelsFromFile(const platform::FolderItem& file)
{
    // The text reader tells the user, and the system log, why a file cannot
    // be read; what is left to say is that it gave no levels.
    foundation::Text text;
    if (!foundation::FolderItemExtension::ReadContentsSmartTVX(file, text, std::nullopt, true, false, false))
        return failure({noLevelsMessage()});
    return levelsOf(text);
}

QByteArray SaveDarorXml(const QList<KRAXDaror>& levels)
{
    // Written as it goes rather than through a tree of property-list nodes:
    // the same bytes, in a fraction of the time for a large set.
    constexpr qsizetype kLevelBytes = 520; // a level's dictionary, its grid in ASCII
    platform::PlistXmlWriter xml(levels.size() * kLevelBytes);
    xml.beginDictionary();
    xml.key(kRootKey);
    xml.beginArray();
    for (const KRAXDaror& level : levels) {
        if (!HasFullGrid(level.GridDescString))
            continue;
        xml.beginDictionary();
        for (const NumberKey& number : kLeadingNumbers) {
            xml.key(number.key);
            xml.integer(level.*number.field);
        }
        xml.key(kGridKey);
        xml.string(level.GridDescString);
        xml.key(kTime.key);
        xml.integer(level.*kTime.field);
        xml.endDictionary();
    }
    xml.endArray();
    xml.endDictionary();
    return xml.finish();
}

bool SaveDaror(const QList<KRAXDaror>& levels, const platform::FolderItem& target)
{
    return foundation::FolderItemExtension::SaveInfoToFileTVX(
        target, foundation::Text(SaveDarorXml(levels), TextEncoding::UTF8), true);
}

} // namespace krax::daror::DarorSetFile
