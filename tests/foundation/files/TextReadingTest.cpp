/*
 * Checks how a text file becomes a Text: the first bytes decide the encoding, a mark is dropped,
 * the rest is read, and line endings and UTF-8 conversion are applied on request.
 * ReadEncodingBitsTVX and ReadRemainderTVX are tried as separate steps on a buffer, while
 * ReadContentsSmartTVX is tried on real files in a temporary folder. Some files are written byte
 * by byte and others through SaveInfoToFileTVX, so saving and reading are held to the same rules.
 * Failures are followed through four effects: the return value, the emptied output, the logged
 * line and the message recorded by the modal seam.
 */
#include "FileFixtures.h"
#include "ScriptedModalSeam.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "foundation/files/SafeSave.h"
#include "foundation/files/TextFileReading.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;
using krax::foundation::internetName;
using krax::foundation::Text;
using krax::foundation::TextEncoding;
using krax::platform::FolderItem;
using krax::test::captureStandardError;
using krax::test::ScriptedModalSeam;

namespace {

std::string labelOf(std::optional<TextEncoding> encoding)
{
    return encoding ? internetName(*encoding).toStdString() : "no encoding";
}

class TextReadingTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
    }

    // Puts the bytes on disk exactly as given, since the file is not opened in text mode. The
    // checks are EXPECT because a fatal assertion cannot be used in a function that returns a
    // value. The QFile closes on return, so the content is complete before a test reads it.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(content), content.size());
        return path;
    }
    QString pathOf(const QString& name) const { return m_folder.filePath(name); }

    // The file read with no caller encoding and the given clean-ups.
    Text read(const QString& path, bool normaliseLineEndings = false, bool ensureUTF8 = false)
    {
        Text output;
        // Errors are asked to be shown, so a read that fails also leaves a message in modal; this
        // is what the tests' final checks for an empty plainMessages rely on.
        EXPECT_TRUE(FolderItemExtension::ReadContentsSmartTVX(FolderItem(path), output, std::nullopt, true,
                                                              normaliseLineEndings, ensureUTF8));
        return output;
    }

    // GoogleTest builds a new fixture for each test, so messages do not carry over between tests,
    // only between the cases inside one.
    ScriptedModalSeam modal;

private:
    QTemporaryDir m_folder;
};

// Expected where there is nothing to open: no file given, a missing one, or a link whose target is
// missing. The other text is for things that exist but cannot be read as a file.
const QString kNotReadable =
    QStringLiteral("The chosen file cannot be read.\n\n"
                   "ReadContentsSmartTVX() failed as the file was not found or readable.");
const QString kReadError = QStringLiteral("The chosen file cannot be read.\n\n"
                                          "Please ensure you have adequate permissions to access this file.");

} // namespace

TEST_F(TextReadingTest, MarksAreRecognisedAndUnmarkedUtf16Guessed)
{
    struct Case
    {
        QByteArray bytes;
        // Empty when the first bytes tell nothing; the text then carries no encoding instead of an
        // assumed one.
        std::optional<TextEncoding> encoding;
        int position; // just after the mark
    };
    // The lengths are spelled out because a literal alone would end at its first NUL: 41 00 42 00
    // would shrink to the single byte 41.
    const Case cases[] = {
        {QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8), TextEncoding::UTF32LE, 4},
        // UTF-16LE text whose first character is U+0000 reads as UTF-32LE: the longer mark wins.
        {QByteArray("\xFF\xFE\x00\x00\x41\x00", 6), TextEncoding::UTF32LE, 4},
        {QByteArray("\x00\x00\xFE\xFF\x00\x00\x00\x41", 8), TextEncoding::UTF32BE, 4},
        {QByteArray("\xFF\xFE\x41\x00", 4), TextEncoding::UTF16LE, 2},
        {QByteArray("\xFF\xFE", 2), TextEncoding::UTF16LE, 2},
        {QByteArray("\xFE\xFF\x00\x41", 4), TextEncoding::UTF16BE, 2},
        {QByteArray("\xEF\xBB\xBF\x41", 4), TextEncoding::UTF8, 3},
        {QByteArray("\xEF\xBB\xBF", 3), TextEncoding::UTF8, 3},
        // No mark: a zero first byte means UTF-16BE, a zero second byte UTF-16LE.
        {QByteArray("\x41\x00\x42\x00", 4), TextEncoding::UTF16LE, 0},
        {QByteArray("\x00\x41\x00\x42", 4), TextEncoding::UTF16BE, 0},
        {QByteArray("\x00", 1), TextEncoding::UTF16BE, 0},
        {QByteArray("\x00\x00\xFE", 3), TextEncoding::UTF16BE, 0},
        {QByteArray("\x41\x42", 2), std::nullopt, 0},
        {QByteArray("\x41", 1), std::nullopt, 0},
        {QByteArray("\xEF\xBB\x41", 3), std::nullopt, 0},
        {QByteArray("\xFF", 1), std::nullopt, 0},
        {QByteArray(), std::nullopt, 0},
    };
    int index = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.bytes.toHex(' ').toStdString());
        // The mark is not part of the text: FE FF 00 41 at position 2 leaves 00 41 as UTF-16BE.
        // Without a mark the position is 0 and the bytes stay whole, including those of a broken
        // mark such as EF BB 41.
        const Text expected(entry.bytes.mid(entry.position), entry.encoding);

        QByteArray bytes = entry.bytes;
        // QBuffer needs a byte array it may change, and the case is const, hence the copy.
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        buffer.seek(buffer.size()); // detection starts over at the beginning
        EXPECT_EQ(FolderItemExtension::ReadEncodingBitsTVX(buffer), entry.encoding);
        // The position is what links the two steps: ReadRemainderTVX goes on from here, so a
        // detection that stopped elsewhere would leave part of a mark in the text or cut off its
        // beginning.
        EXPECT_EQ(buffer.pos(), entry.position);
        EXPECT_EQ(FolderItemExtension::ReadRemainderTVX(buffer, entry.encoding), expected);

        // The same bytes read from a real file must give what the two separate steps gave.
        const QString path = write(QStringLiteral("case%1").arg(index++), entry.bytes);
        EXPECT_EQ(read(path), expected);
    }
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(TextReadingTest, WhatIsSavedInAnyUnicodeFormReadsBackAsTheSameText)
{
    // Chosen to show losses: the clef lies outside the Basic Multilingual Plane and takes two
    // UTF-16 units, and the mixed line endings would reveal a clean-up nobody asked for.
    const QString original = QStringLiteral("KRAX ✓ Grüße 𝄞\r\nzweite Zeile\n");
    struct Case
    {
        TextEncoding saved;
        // What detection can recover, which is not always what was saved. UTF-8 has no mark and
        // starts with two non-zero bytes, so nothing is detected; plain UTF-16 and UTF-32 come
        // back as their little-endian forms.
        std::optional<TextEncoding> readBack;
    };
    const Case cases[] = {
        {TextEncoding::UTF8, std::nullopt}, // saved without a mark
        {TextEncoding::UTF16LE, TextEncoding::UTF16LE},
        {TextEncoding::UTF16BE, TextEncoding::UTF16BE},
        {TextEncoding::UTF16, TextEncoding::UTF16LE},
        {TextEncoding::UTF32LE, TextEncoding::UTF32LE},
        {TextEncoding::UTF32BE, TextEncoding::UTF32BE},
        {TextEncoding::UTF32, TextEncoding::UTF32LE},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(labelOf(entry.saved));
        const QString path = pathOf(internetName(entry.saved));
        ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(FolderItem(path),
                                                           Text::fromString(original, entry.saved), true));
        const Text asStored = read(path);
        EXPECT_EQ(asStored.encoding(), entry.readBack);
        // Holds for the UTF-8 case too, so a text without encoding whose bytes are valid UTF-8
        // still decodes properly.
        EXPECT_EQ(asStored.toString(), original);
        // Asking for UTF-8 converts the bytes and also sets the encoding, even where detection had
        // found none.
        EXPECT_EQ(read(path, false, true), Text(original.toUtf8(), TextEncoding::UTF8));
    }

    // The mark is added by hand because saving as UTF-8 writes none. With it, the encoding is
    // known without asking for UTF-8.
    const QString marked = write(QStringLiteral("marked UTF-8"), "\xEF\xBB\xBF" + original.toUtf8());
    EXPECT_EQ(read(marked), Text(original.toUtf8(), TextEncoding::UTF8))
        << "the mark is not part of the text";
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(TextReadingTest, TheCallersEncodingReplacesTheDetectedOne)
{
    const QString marked = write(QStringLiteral("marked"), QByteArray("\xFE\xFF\x00\x41", 4));
    // E9 is é in Windows Latin-1 but an unfinished sequence in UTF-8, so only the caller can say
    // what it means.
    const QString unmarked = write(QStringLiteral("unmarked"), "caf\xE9");
    struct Case
    {
        QString path;
        TextEncoding encoding;
        Text expected;
    };
    // The caller's encoding relabels the bytes and converts nothing. The mark is still recognised
    // and skipped: FE FF 00 41 read as UTF-8 gives the bytes 00 41, not the letter A alone.
    const Case cases[] = {
        {marked, TextEncoding::UTF8, Text(QByteArray("\x00\x41", 2), TextEncoding::UTF8)},
        {marked, TextEncoding::UTF16BE, Text(QByteArray("\x00\x41", 2), TextEncoding::UTF16BE)},
        {unmarked, TextEncoding::WindowsLatin1, Text("caf\xE9", TextEncoding::WindowsLatin1)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(labelOf(entry.encoding));
        Text output;
        EXPECT_TRUE(FolderItemExtension::ReadContentsSmartTVX(FolderItem(entry.path), output, entry.encoding,
                                                              true, false, false));
        EXPECT_EQ(output, entry.expected);
    }
}

TEST_F(TextReadingTest, LineEndingsAreUnifiedInTheTextsOwnEncoding)
{
    // U+0D0A and U+0A0D hold a carriage-return byte in UTF-16 and UTF-32 but
    // are no line endings.
    const QString mixed = QStringLiteral("a\r\nb\rc\nd\r\r\n\u0D0A\u0A0De\r");
    // A pair counts as one ending, so "d\r\r\n" gives two: the lone carriage return, then the
    // pair. U+0D0A is stored as 0D 0A in UTF-16BE, and so is U+0A0D in UTF-16LE; replacing byte by
    // byte would destroy both characters.
    const QString unified = QStringLiteral("a\nb\nc\nd\n\n\u0D0A\u0A0De\n");
    for (const TextEncoding encoding : {TextEncoding::UTF8, TextEncoding::UTF16LE, TextEncoding::UTF16BE,
                                        TextEncoding::UTF32LE, TextEncoding::UTF32BE, TextEncoding::UTF16}) {
        SCOPED_TRACE(labelOf(encoding));
        const QString path = pathOf(internetName(encoding));
        ASSERT_TRUE(FolderItemExtension::SaveInfoToFileTVX(FolderItem(path),
                                                           Text::fromString(mixed, encoding), true));
        const Text output = read(path, true);
        EXPECT_EQ(output.toString(), unified);
        // Bytes are compared, not whole texts, as the encodings can differ: UTF-8 reads back with
        // none and UTF-16 as UTF-16LE.
        EXPECT_EQ(output.bytes(), Text::fromString(unified, encoding).bytes()) << "nothing else changed";
        EXPECT_EQ(read(path, true, true), Text(unified.toUtf8(), TextEncoding::UTF8));
    }

    // Bytes of a text without encoding that are not UTF-8 are kept as they are.
    const QString legacy = write(QStringLiteral("legacy"), "caf\xE9\r\nna\xEFve\r");
    // Both endings change while E9 and EF stay single bytes, and the text still has no encoding.
    // Conversion happens only when UTF-8 is asked for, as in the next test.
    EXPECT_EQ(read(legacy, true), Text("caf\xE9\nna\xEFve\n"));
}

TEST_F(TextReadingTest, UnmarkedLegacyTextOfEvenLengthIsNotTakenForUtf16)
{
    // No NUL in the first two bytes, so the file is not guessed to be UTF-16;
    // made UTF-8 it must not turn into CJK characters either.
    const QString legacy = write(QStringLiteral("legacy.txt"), "Caf\xE9 au lait!");
    // E9 followed by a space is not valid UTF-8, so the byte is taken as a legacy é and becomes C3
    // A9.
    EXPECT_EQ(read(legacy, false, true), Text(QStringLiteral("Café au lait!").toUtf8(), TextEncoding::UTF8));
    // The opposite case: C3 A9 is already valid and must stay. Converted as legacy text, it would
    // turn into two characters, "Ã©".
    const QString utf8 = write(QStringLiteral("utf8.txt"), "Caf\xC3\xA9!");
    EXPECT_EQ(read(utf8, false, true), Text(QStringLiteral("Café!").toUtf8(), TextEncoding::UTF8));
}

TEST_F(TextReadingTest, FilesThatCannotBeReadAreLoggedAndShownWhenAsked)
{
    const QString folder = pathOf(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString brokenLink = pathOf(QStringLiteral("broken link"));
    // The link itself exists but its target does not, and it is expected to be reported like a
    // missing file.
    ASSERT_TRUE(QFile::link(pathOf(QStringLiteral("nowhere")), brokenLink));
    // Neither is read: a FIFO would block until some writer comes, /dev/zero never ends.
    const krax::test::FifoGuard fifo(pathOf(QStringLiteral("fifo")));
    // Without the FIFO its path would merely be missing, and the case would meet the other
    // message.
    ASSERT_TRUE(fifo.made());
    const QString linkToZero = pathOf(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToZero));
    struct Case
    {
        const char* name;
        std::optional<FolderItem> file;
        QString message;
    };
    const Case cases[] = {
        {"no file", std::nullopt, kNotReadable},
        {"missing file", FolderItem(pathOf(QStringLiteral("missing.plist"))), kNotReadable},
        {"link to nothing", FolderItem(brokenLink), kNotReadable},
        {"a folder", FolderItem(folder), kReadError},
        {"a FIFO", FolderItem(pathOf(QStringLiteral("fifo"))), kReadError},
        {"a link to /dev/zero", FolderItem(linkToZero), kReadError},
    };
    for (const Case& entry : cases) {
        for (const bool showErrors : {false, true}) {
            SCOPED_TRACE(std::string(entry.name) + (showErrors ? ", shown" : ", logged only"));
            // The seam is shared by the whole loop, so messages from the previous round have to go
            // first.
            modal.plainMessages.clear();
            // Filled beforehand so that a failed read is seen to empty the output, not just leave
            // it alone. For the same reason read starts as true.
            Text output(QByteArray("left over"), TextEncoding::UTF8);
            bool read = true;
            const QByteArray logged = captureStandardError([&] {
                read = FolderItemExtension::ReadContentsSmartTVX(entry.file, output, std::nullopt, showErrors,
                                                                 true, true);
            });
            EXPECT_FALSE(read);
            EXPECT_EQ(output, Text());
            // An exact match: one line and nothing else, whether or not the error is also shown.
            // The flag decides only about the message in modal.
            EXPECT_EQ(logged, "krax-daror-editor: " + entry.message.toUtf8() + "\n");
            EXPECT_EQ(modal.plainMessages, showErrors ? QStringList{entry.message} : QStringList());
        }
    }
    // A false result alone would not tell whether the FIFO had been opened and waited on, so the
    // guard is asked once the cases are done.
    EXPECT_FALSE(fifo.readerWasStuck());
}
