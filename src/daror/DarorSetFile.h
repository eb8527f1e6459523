#pragma once

#include "daror/KRAXDaror.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The level-set file: a property list whose root dictionary holds
// "DarorDescription", an array with one dictionary per level. Written as XML
// only; read in XML (UTF-8, UTF-16 or UTF-32) or binary form. The window that
// owns the levels shows the messages and decides what its file is.
namespace krax::daror::DarorSetFile {

inline constexpr auto kRootKey = "DarorDescription";
inline constexpr auto kDefaultFileName = "KRAX Levels.plist";

// The messages of a read that gave no levels, heading and explanation
// separated by a blank line.
QString noLevelsMessage();
QString notParsedMessage();
// Shown before the save dialog when the window's own file cannot be written.
QString notWritableMessage();

// What reading a level set gave.
struct ReadResult
{
    // The levels of the file in order, each a fresh record whose reset grid is
    // the grid read; set only when the file holds at least one usable level,
    // so that a caller never trades its levels for none.
    std::optional<QList<KRAXDaror>> levels;
    // The messages to show, in order, when there are no levels. A file that
    // cannot be read has already said why itself (see LoadLevelsFromFile).
    QStringList messages;

    bool ok() const { return levels.has_value(); }
};

// Whether a grid holds exactly the 195 cells of a level; the cells are
// counted in characters (Unicode code points), not in UTF-16 units or bytes.
bool HasFullGrid(const QString& grid);

// The levels of a level-set file's bytes.
ReadResult ReadLevels(const QByteArray& bytes);

// The levels of the file, read through the text reader. A file that is
// missing, unreadable, not a regular file or unreasonably large is reported
// by that reader (logged and shown in the plain message box) and gives the
// no-levels message.
ReadResult LoadLevelsFromFile(const platform::FolderItem& file);

// The file's bytes for the levels: an XML property list whose root holds only
// "DarorDescription", each level only its six keys in their fixed order, the
// numbers as 32-bit integers. Levels without a full grid are left out.
QByteArray SaveDarorXml(const QList<KRAXDaror>& levels);

// Writes the levels to the target through the safe save, so that the file
// there stays as it was unless the new one is complete. The save shows its
// own message when it fails. True only when the target holds the new levels;
// only then should the caller take the grids as their reset copies.
bool SaveDaror(const QList<KRAXDaror>& levels, const platform::FolderItem& target);

} // namespace krax::daror::DarorSetFile
