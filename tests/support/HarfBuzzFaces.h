#pragma once

#include "FontSets.h"

#include <QFile>

#include <hb.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace krax::test {

using HarfBuzzFace = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;

// A face of the tables given, as a font file's faces are read.
inline HarfBuzzFace faceOfTables(const std::vector<std::pair<hb_tag_t, std::string>>& tables)
{
    HarfBuzzFace face(hb_face_builder_create(), &hb_face_destroy);
    for (const auto& [tag, table] : tables) {
        hb_blob_t* const blob =
            hb_blob_create(table.data(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_builder_add_table(face.get(), tag, blob);
        hb_blob_destroy(blob);
    }
    return face;
}

// The first face of a font file of the base set (`make base-fonts`), by its
// path under the set's font folder ("/opentype/urw-base35/NimbusSans-Regular.otf");
// none where the file cannot be read.
inline HarfBuzzFace baseSetFace(const QString& path)
{
    const QByteArray file = QFile::encodeName(fontsFolderOf(baseFontsConfiguration()) + path);
    hb_blob_t* const blob = hb_blob_create_from_file_or_fail(file.constData());
    HarfBuzzFace face(blob ? hb_face_create(blob, 0) : nullptr, &hb_face_destroy);
    hb_blob_destroy(blob);
    return face;
}

} // namespace krax::test
