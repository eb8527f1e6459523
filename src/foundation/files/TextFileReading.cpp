#include "foundation/files/TextFileReading.h"

#include "foundation/util/UniversalExtension.h"
#include "platform/ModalSeam.h"
#include "platform/RegularFile.h"
#include "platform/SystemLog.h"

#include <QBuffer>
#include <QIODevice>

#include <array>
#include <bit>

namespace krax::foundation::FolderItemExtension {
namespace {

struct EncodingMark
{
    QByteArrayView bytes;
    TextEncoding encoding;
};

// Tested in this order: the UTF-32LE mark begins with the UTF-16LE one, so
// FF FE 00 00 is always UTF-32LE, even for UTF-16LE text whose first
// character is U+0000.
constexpr std::array<EncodingMark, 5> kMarks{{
    {QByteArrayView("\xFF\xFE\x00\x00", 4), TextEncoding::UTF32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), TextEncoding::UTF32BE},
    {QByteArrayView("\xFF\xFE", 2), TextEncoding::UTF16LE},
    {QByteArrayView("\xFE\xFF", 2), TextEncoding::UTF16BE},
    {QByteArrayView("\xEF\xBB\xBF", 3), TextEncoding::UTF8},
}};

void reportFailure(const QString& message, bool showErrors)
{
    platform::SystemLog::write(message);
    if (showErrors)
        platform::ModalSeam::current().showPlainMessage(message);
}

// The width of the encoding's code units and whether they are big-endian.
std::pair<int, bool> codeUnitLayout(std::optional<TextEncoding> encoding)
{
    constexpr bool kBigEndianHost = std::endian::native == std::endian::big;
    switch (encoding.value_or(TextEncoding::UTF8)) {
    case TextEncoding::UTF16:
        return {2, kBigEndianHost};
    case TextEncoding::UTF16BE:
        return {2, true};
    case TextEncoding::UTF16LE:
        return {2, false};
    case TextEncoding::UTF32:
        return {4, kBigEndianHost};
    case TextEncoding::UTF32BE:
        return {4, true};
    case TextEncoding::UTF32LE:
        return {4, false};
    case TextEncoding::UTF8:
    case TextEncoding::ASCII:
    case TextEncoding::ISOLatin1:
    case TextEncoding::WindowsLatin1:
        break;
    }
    return {1, false};
}

// CR LF and lone CR become LF. The text is worked on code unit by code unit
// in its own encoding, so bytes that do not decode are kept as they are; a
// text without encoding is taken to be ASCII-compatible.
Text withUnixLineEndings(const Text& text)
{
    const QByteArray& bytes = text.bytes();
    if (!bytes.contains('\r'))
        return text;
    const auto [width, bigEndian] = codeUnitLayout(text.encoding());
    const auto unitAt = [&bytes, width = width, bigEndian = bigEndian](qsizetype at) {
        char32_t unit = 0;
        for (int index = 0; index < width; ++index) {
            const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? index : width - 1 - index)]);
            unit = (unit << 8) | byte;
        }
        return unit;
    };
    QByteArray lineFeed(width, '\0');
    lineFeed[bigEndian ? width - 1 : 0] = '\n';

    QByteArray result;
    result.reserve(bytes.size());
    const qsizetype whole = bytes.size() - bytes.size() % width;
    for (qsizetype at = 0; at < whole; at += width) {
        if (unitAt(at) != U'\r') {
            result.append(bytes.constData() + at, width);
            continue;
        }
        result.append(lineFeed);
        if (at + width < whole && unitAt(at + width) == U'\n')
            at += width;
    }
    result.append(bytes.constData() + whole, bytes.size() - whole);
    return Text(result, text.encoding());
}

} // namespace

std::optional<TextEncoding> ReadEncodingBitsTVX(QIODevice& device)
{
    if (!device.isSequential())
        device.seek(0);
    const QByteArray leading = device.peek(4);
    for (const EncodingMark& mark : kMarks) {
        if (leading.startsWith(mark.bytes)) {
            device.skip(mark.bytes.size());
            return mark.encoding;
        }
    }
    if (leading.size() > 0 && leading[0] == '\0')
        return TextEncoding::UTF16BE;
    if (leading.size() > 1 && leading[1] == '\0')
        return TextEncoding::UTF16LE;
    return std::nullopt;
}

Text ReadRemainderTVX(QIODevice& device, std::optional<TextEncoding> encoding)
{
    return Text(device.readAll(), encoding);
}

QString ReadFailureTextTVX(platform::RegularFile::Failure failure)
{
    if (failure == platform::RegularFile::Failure::Missing)
        return QStringLiteral("The chosen file cannot be read.\n\n"
                              "ReadContentsSmartTVX() failed as the file was not found or readable.");
    return QStringLiteral("The chosen file cannot be read.\n\n"
                          "Please ensure you have adequate permissions to access this file.");
}

bool ReadContentsSmartTVX(const std::optional<platform::FolderItem>& file, Text& output,
                          std::optional<TextEncoding> encoding, bool showErrors, bool normaliseLineEndings,
                          bool ensureUTF8)
{
    output = Text();
    if (!file || !file->exists() || !file->isReadable()) {
        reportFailure(ReadFailureTextTVX(platform::RegularFile::Failure::Missing), showErrors);
        return false;
    }

    // Only a regular file of a sane size is read: a FIFO would block here
    // until some writer comes, and a device such as /dev/zero never ends.
    // Such a file fails as a folder does, as one that cannot be opened.
    platform::RegularFile::Contents contents = platform::RegularFile::read(file->path());
    if (!contents.ok()) {
        reportFailure(ReadFailureTextTVX(contents.failure), showErrors);
        return false;
    }
    QBuffer stream(&contents.bytes);
    stream.open(QIODevice::ReadOnly);
    const std::optional<TextEncoding> detected = ReadEncodingBitsTVX(stream);
    output = ReadRemainderTVX(stream, detected);

    if (encoding && output.encoding() != encoding)
        output.defineEncoding(encoding);
    if (normaliseLineEndings)
        output = withUnixLineEndings(output);
    if (ensureUTF8)
        output = UniversalExtension::EnsureUTF8EncodingTVX(output);
    return true;
}

} // namespace krax::foundation::FolderItemExtension
