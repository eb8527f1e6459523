// Takes the bytes as a font file, as one of the installed fonts, and asks of
// each of its faces what the fonts' thread asks of every installed face: how
// it draws in colour and, with that, the sequences it draws as one glyph or
// the scripts its layout tables carry and the scripts it leaves letters of
// blank; then which forms of joined letters it draws, as a word of a joined
// script drawn from it asks. Beyond not crashing, the outlines drawn of each
// face stay within the glyphs the program samples of it.

#include "fonts/ColorSequences.h"
#include "fonts/FaceColors.h"
#include "fonts/FontReads.h"
#include "fonts/JoiningForms.h"
#include "fonts/LetterOutlines.h"
#include "fonts/OpenTypeScripts.h"
#include "fonts/ScriptTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <hb.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using krax::fonts::ColorSequences;
using krax::fonts::FaceColors;
using krax::fonts::JoiningForms;
using krax::fonts::LetterOutlines;
using krax::fonts::OpenTypeScripts;
using krax::fonts::ScriptTable;
namespace FontReads = krax::fonts::FontReads;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// The faces of a collection asked of: the first few, as a file of many
// faces costs each of them alike; and the first of a file HarfBuzz finds
// none in.
constexpr unsigned kFacesAsked = 3;

// Letters of the joined scripts: Arabic, Syriac, N'Ko and Mongolian.
constexpr std::array<char32_t, 5> kJoinedLetters = {0x0628, 0x0644, 0x0712, 0x07CA, 0x1820};

// The glyphs the fonts' thread may draw of a face: a sample of each script's
// letters, and those FaceColors asks to tell a colour face's kind.
constexpr long long kGlyphsSampled = ScriptTable::kCount * LetterOutlines::kSampled + 64;

// The file the bytes are written to, in a folder of the run's own.
const QByteArray& facePath()
{
    static const QTemporaryDir folder;
    static const QByteArray path = QFile::encodeName(QDir(folder.path()).filePath(QStringLiteral("face")));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray& path = facePath();
    {
        QFile file(QString::fromLocal8Bit(path));
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_blob_create(reinterpret_cast<const char*>(data), unsigned(size), HB_MEMORY_MODE_READONLY, nullptr,
                       nullptr),
        &hb_blob_destroy);
    const unsigned faces = std::clamp(hb_face_count(blob.get()), 1u, kFacesAsked);
    JoiningForms joining;
    for (unsigned face = 0; face < faces; ++face) {
        const long long drawnBefore = FontReads::SoFar().outlineGlyphs;
        std::optional<OpenTypeScripts::Tables> tables;
        ColorSequences sequences;
        const FaceColors::Kind kind = FaceColors::Read(path.constData(), int(face), &tables, &sequences);
        require(kind != FaceColors::Kind::Bitmaps || !tables);
        require(kind == FaceColors::Kind::Bitmaps || sequences.Count() == 0);
        // The program reads a face it finds monochrome for its scripts.
        const OpenTypeScripts::Tables read = OpenTypeScripts::TablesOf(path.constData(), int(face));
        require(!tables || tables->blank == read.blank);
        require(FontReads::SoFar().outlineGlyphs - drawnBefore <= 2 * kGlyphsSampled);
        for (const char32_t letter : kJoinedLetters) {
            for (const JoiningForms::Form form :
                 {JoiningForms::Form::Final, JoiningForms::Form::Initial, JoiningForms::Form::Medial})
                joining.Draws(int(face), path.constData(), int(face), letter, form);
        }
    }
    return 0;
}
