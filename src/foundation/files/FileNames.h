#pragma once

#include <QString>
#include <QStringView>

// File-name rules shared by the panels and the file code.
namespace krax::foundation::FolderItemExtension {

// The longest file name Linux file systems take, in bytes of its UTF-8 form.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// The bytes that the UTF-8 form of the text takes. A lone surrogate counts as
// the three bytes of the replacement character.
qsizetype Utf8Length(QStringView text);
// The longest start of the text whose UTF-8 form fits in `maxBytes` bytes. It
// ends on a character boundary: a surrogate pair is never split. Nothing for
// a limit below 1.
QString LeftUtf8Bytes(QStringView text, qsizetype maxBytes);

// The name without its last extension: "Levels.plist" gives "Levels",
// "archive.tar.gz" gives "archive.tar", "file." gives "file". A name without a
// dot, and one whose only dot is its first character (".hidden"), is
// answered unchanged.
QString FileNameWithoutExtension(const QString& name);

// The name without its last extension, cut so that it fits in a file name
// together with the new extension, followed by the new extension unchanged
// (give it with its dot when one is wanted).
QString FileNameWithNewExtension(const QString& name, const QString& newExtension);

} // namespace krax::foundation::FolderItemExtension
