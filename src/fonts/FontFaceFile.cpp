/*
 * Opens one face of a font file, counting the attempt even where the file cannot be read.
 */
#include "fonts/FontFaceFile.h"

#include "fonts/FontReads.h"

#include <hb.h>

namespace krax::fonts {

FontFaceFile::FontFaceFile(const char* file, int face)
    : m_blob(hb_blob_create_from_file_or_fail(file))
{
    FontReads::NoteFaceRead();
    if (m_blob)
        m_face = hb_face_create(m_blob, unsigned(face));
}

FontFaceFile::~FontFaceFile()
{
    // HarfBuzz ignores null here, as after a failed open.
    hb_face_destroy(m_face);
    hb_blob_destroy(m_blob);
}

} // namespace krax::fonts
