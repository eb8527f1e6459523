#pragma once

#include "daror/KRAXDaror.h"
#include "graphics/Picture.h"

#include <QString>

// The game's artwork: loaded once at start-up from the located game bundle
// (App::KRAXApp), kept for the rest of the run, and cut into 32 by 32 tiles
// on request. Everything here runs on the GUI thread.
//
// A tile is a new picture made on every call and owned by the caller; it keeps
// the sheet's transparency. Every cutter answers the program's error picture
// (ProgramPictures::picErrorCube, the very object, not a copy) for an id,
// sheet or code outside the values it accepts.
namespace krax::daror::KRAXCore {

using graphics::PictureRef;

inline constexpr int kTileSize = 32;

// Loads the 35 image files of the game in their fixed order and makes the
// 32 by 32 boss icon; true when all loaded. Stops at the first file that is
// missing, not a PNG (a damaged PNG counts as none) or cannot be turned into a
// picture, after one line in the system log; the pictures loaded before it
// stay, the later ones stay none.
bool LoadKRAXImages();

// Loads the PNG file at `path` (relative to the game bundle's
// "Contents/Resources", parts separated by "/") into `picture`. On failure it
// writes one of these lines to the system log, with the path as given, and
// answers false, leaving `picture` as it was:
//   "Missing KRAX Image: <path>"                     no such file
//   "Required image not a PNG: <path>"               not a PNG, or a damaged one
//   "Low memory failure with required PNG: <path>"   no picture could be made
bool LoadKRAXGraphic(PictureRef& picture, const QString& path);

// Background pattern id 0 to 9: the loaded pattern picture itself, whole and
// not copied (callers only draw it).
PictureRef GetBackground(qint32 id);
// Fixed-block style id 0 to 7: the block at (32 x id, 0).
PictureRef GetFixedBlock(qint32 id);
// Breakable-block style id 0, 4, 8, ..., 28: the block at (0, 8 x id).
PictureRef GetBreakableBlock(qint32 id);
// Border sheet 0 to 7 (the eight borders), 8 and 9 (the sheets of enemy
// kinds I and J) or 10 (the boss icon): the block at (32 x piece, 0) for
// piece 1 to 7, at (0, 0) for any other piece.
PictureRef GetBorder(qint32 sheet, qint32 piece);
// The picture of a one-character cell code, letter case not counting:
// "A" to "J" the top-left block of that enemy's sheet, "*" the boss icon,
// "X" and "Y" the player icons, "3" the coin, "+" the teleporter; "1", "2"
// and "0" the level's fixed block, breakable block and background pattern,
// which need a level (the error picture without one); the error picture for
// anything else, the empty text included.
PictureRef GetSprite(const QString& code, const KRAXDaror* level);

// The boss at full size, 3 by 3 blocks of 32 by 32, which the editor cuts its
// boss cells from; none before the images are loaded.
PictureRef picHeadBossActualSize();
// The boss reduced to 32 by 32; none before the images are loaded.
PictureRef picHeadBossTiny();

} // namespace krax::daror::KRAXCore
