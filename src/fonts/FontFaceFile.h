#pragma once

#include <memory>

struct hb_blob_t;
struct hb_face_t;

namespace krax::fonts {

// A face of a font file (its index in a collection), opened for HarfBuzz to
// read its tables: each opening is a face read, counted (FontReads).
class FontFaceFile
{
public:
    FontFaceFile(const char* file, int face);
    ~FontFaceFile();
    FontFaceFile(const FontFaceFile&) = delete;
    FontFaceFile& operator=(const FontFaceFile&) = delete;

    // The face; none where the file cannot be read.
    hb_face_t* Face() const { return m_face; }

private:
    hb_blob_t* m_blob = nullptr;
    hb_face_t* m_face = nullptr;
};

} // namespace krax::fonts
