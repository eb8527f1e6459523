#pragma once

#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;
class QIODevice;

// Saving text files so that a failed save never costs the user the file that
// was there before, and temporary files that nobody else can claim.
namespace krax::foundation::FolderItemExtension {

// A fresh item named "TVXTemp-" plus 20 random characters of a-z and 0-9 (and
// `extension`, dot included, when it is not empty) in the temporary folder.
// With `create` the item has been created as an empty file that only the
// current user can read; without, the name is unused and the caller should
// create the file exclusively. None when the temporary folder is missing or
// the file could not be created.
std::optional<platform::FolderItem> GetTempFolderItemTVX(bool create, const QString& extension);

// Writes the text (its byte-order mark, then its bytes unchanged) to the
// destination. The new content is written to a temporary file beside the
// destination, flushed to disk and then renamed over it, so until the very
// end the old file stays as it was and no failure can cost it. The new file
// keeps the old file's owner, group and permissions as far as the system lets
// them be set; a file that did not exist gets the default permissions. A
// destination that is a symbolic link (or a chain of them) stays a link: the
// file it leads to is the one replaced, in that file's folder.
// Answers false after a failure: a missing destination or a failed
// replacement is always shown in the plain message box; a destination folder
// that is missing is shown only with `showErrors`; a failure to write is
// shown with `showErrors` and logged without. A temporary file that could not
// be written is removed; one that could not take the destination's place is
// left, holding the new content, and its path is in the message.
bool SaveInfoToFileTVX(const std::optional<platform::FolderItem>& destination, const Text& text,
                       bool showErrors);

// Writes the byte-order mark of the text's encoding: FE FF for UTF-16BE,
// FF FE for UTF-16LE, 00 00 FE FF for UTF-32BE, FF FE 00 00 for UTF-32LE and
// the host's order for UTF-16 and UTF-32 without one; nothing for UTF-8, for
// other encodings or for a text without encoding. False when the device
// did not take every byte.
bool WriteEncodingBitsTVX(QIODevice& device, const Text& text);
// The same mark appended to a byte array.
void WriteEncodingBitsTVX(QByteArray& bytes, const Text& text);

// Puts a finished temporary file in the destination's place atomically,
// carrying the old destination's owner, group and permissions over. A
// destination that is a symbolic link is followed to the file it leads to,
// and that file is replaced. A temporary file in another folder is first
// copied beside the file to replace.
// On success the temporary file is gone and `destination` is a fresh
// reference to the same path. Failures go to the plain message box, or with
// `logOnly` to the system log, and answer false; the destination is then
// untouched and the temporary file is left where it was.
bool ApplyTempFile(std::optional<platform::FolderItem>& temporary,
                   std::optional<platform::FolderItem>& destination, bool logOnly);

// A new, empty file of a fresh temporary name in the destination's folder,
// from where ApplyTempFile can put it in the destination's place. It is made
// exclusively and never through a link; while it would replace an existing
// file it is private (ApplyTempFile gives it that file's permissions), else
// it gets the default permissions. `file` is left open on it for writing.
// None when it could not be made; `file` is then closed.
std::optional<platform::FolderItem> CreateTempFileBeside(const platform::FolderItem& destination,
                                                         QFile& file);

// How a copy that replaces a file ended.
struct CopyOutcome
{
    enum class Stage
    {
        Done,    // the destination holds the source's bytes
        Copy,    // the bytes could not be copied beside the destination
        Replace, // the complete copy could not take the destination's place
    };
    Stage failedAt = Stage::Done;
    int errorCode = platform::FolderItem::NoError; // a platform::FolderItem error code

    bool succeeded() const { return failedAt == Stage::Done; }
};

// Copies the source file's bytes over the destination as SaveInfoToFileTVX
// writes text: into a fresh, exclusively created temporary file in the
// destination's folder, flushed to disk, given the old destination's owner,
// group and permissions, renamed over the destination, and the folder flushed.
// The destination is either its old bytes or the new ones, never missing or
// partial; the source is only read. A temporary file of a failed copy is
// removed. Reports nothing: the caller tells the user.
CopyOutcome CopyFileReplacingTVX(const platform::FolderItem& source, const platform::FolderItem& destination);

// Whether the name is one that GetTempFolderItemTVX and the safe save and copy
// give their temporary files, so that leftovers of an interrupted run can be
// recognised.
bool IsTempFileNameTVX(const QString& name);

// Removes the regular files of the folder that carry such names: what a copy
// or save cut off part-way (the program ended, the machine stopped) left
// behind. Links and folders are left alone, and a file that cannot be
// removed is logged. Only for folders where no copy or save can be running.
void RemoveLeftoverTempFilesTVX(const platform::FolderItem& folder);

} // namespace krax::foundation::FolderItemExtension
