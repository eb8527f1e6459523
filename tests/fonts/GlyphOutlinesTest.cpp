#include "fonts/GlyphOutlines.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <memory>
#include <string>

using krax::fonts::GlyphOutlines;

namespace {

// A face of the one table, as a font file's faces are read.
std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> faceOf(hb_tag_t tag, const std::string& table)
{
    std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_builder_create(), &hb_face_destroy);
    hb_blob_t* const blob =
        hb_blob_create(table.data(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    hb_face_builder_add_table(face.get(), tag, blob);
    hb_blob_destroy(blob);
    return face;
}

} // namespace

// A malformed CFF table whose font dictionary is said to run 4 GB past the
// table's end, with a real number begun in its last byte: the number is
// read to the table's end, not to where the dictionary is said to end (which
// took the fonts thread a second and more for each such face). Counted: the
// numbers read of the face stay within a few for each byte of its table.
TEST(GlyphOutlinesTest, AFontDictionaryPastTheTableIsReadToTheTableEndOnly)
{
    // The header; an index of one name; an index of one dictionary, its
    // offsets 4 bytes each, the second out of all reach; the dictionary's
    // one byte, which starts a real number.
    const std::string cff("\x01\x00\x04\x01"
                          "\x00\x01\x01\x01\x02n"
                          "\x00\x01\x04\x00\x00\x00\x01\xFF\xFF\xFF\xFF\x1E",
                          22);
    const auto face = faceOf(HB_TAG('C', 'F', 'F', ' '), cff);
    const GlyphOutlines outlines(face.get());
    // No charstrings found: the face is taken to have its outlines.
    EXPECT_FALSE(outlines.Readable());
    EXPECT_TRUE(outlines.Outlined(0));
    EXPECT_LE(outlines.Reads(), 4 * cff.size());
}
