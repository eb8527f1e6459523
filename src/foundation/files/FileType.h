#pragma once

#include <QString>

namespace krax::foundation {

// A kind of file that the open and save panels may offer: a display name and
// an extensions text listing one or more file-name extensions separated by
// ";", each with or without its leading dot (".plist", "plist;xml").
struct FileType
{
    QString name;
    QString extensions;
};

} // namespace krax::foundation
