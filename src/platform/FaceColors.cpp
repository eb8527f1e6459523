/*
 * Classifies a font face by the tags in its table directory, without decoding a glyph. The read is
 * noted with FontReads before the file is opened, so a failed open counts too. HarfBuzz then hands
 * out the tags in batches that set four flags, and the verdict waits for the last batch, because
 * bitmap tables outrank other colour tables.
 */
#include "platform/FaceColors.h"

#include "platform/FontReads.h"

#include <hb.h>

#include <array>
#include <memory>
#include <span>

namespace krax::platform {

FaceColors::Kind FaceColors::Read(const char* file, int face)
{
    FontReads::NoteFaceRead();
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(hb_blob_create_from_file_or_fail(file),
                                                                      &hb_blob_destroy);
    if (!blob)
        return Kind::Monochrome;
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> opened(
        hb_face_create(blob.get(), unsigned(face)), &hb_face_destroy);
    // The tables the face lists, read from its directory alone.
    std::array<hb_tag_t, 64> tags{};
    bool appleBitmaps = false;
    bool colorOtherwise = false;
    bool sizedBitmaps = false;
    bool bitmapData = false;
    for (unsigned int start = 0;;) {
        unsigned int count = tags.size();
        hb_face_get_table_tags(opened.get(), start, &count, tags.data());
        for (const hb_tag_t tag : std::span(tags).first(count)) {
            appleBitmaps = appleBitmaps || tag == HB_TAG('s', 'b', 'i', 'x');
            sizedBitmaps = sizedBitmaps || tag == HB_TAG('C', 'B', 'L', 'C');
            bitmapData = bitmapData || tag == HB_TAG('C', 'B', 'D', 'T');
            colorOtherwise =
                colorOtherwise || tag == HB_TAG('C', 'O', 'L', 'R') || tag == HB_TAG('S', 'V', 'G', ' ');
        }
        // On return, count holds the number of tags written, so a batch that is not full is the
        // last: 70 tables come as 64 and 6, exactly 64 as 64 and 0.
        if (count < tags.size())
            break;
        start += count;
    }
    // CBLC and CBDT count only as a pair.
    if (appleBitmaps || (sizedBitmaps && bitmapData))
        return Kind::Bitmaps;
    return colorOtherwise ? Kind::Undrawn : Kind::Monochrome;
}

} // namespace krax::platform
