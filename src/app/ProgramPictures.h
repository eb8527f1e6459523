#pragma once

#include "graphics/Picture.h"

// The program's own pictures, one accessor per picture, each reading its
// file from the program's resources folder (and only from there) on first
// use. A picture that was read is kept for the rest of the run and every call
// hands out the same picture object; callers that need a changed picture make
// a new one from it. A picture that cannot be read (no resources folder, no
// file, not a picture) is none, is not kept, and the next call tries again.
//
// A picture and its twin at double resolution come as two accessors, the
// twin's name ending in "2x" and its file name carrying "@2x" before the
// extension; the extension of each file is fixed (a few are TIFF) and no
// other is tried. picErrorCube has no twin.
//
// Called only on the GUI thread.
namespace krax::app::ProgramPictures {

using graphics::PictureRef;

PictureRef picBorderlessResizer();
PictureRef picBorderlessResizer2x();
PictureRef picReportABug();
PictureRef picReportABug2x();
PictureRef picSmile128();
PictureRef picSmile1282x();
PictureRef picToolbarDebug();
PictureRef picToolbarDebug2x();
PictureRef imgDarkCheckboxCheckedNormal();
PictureRef imgDarkCheckboxCheckedNormal2x();
PictureRef imgDarkCheckboxUnCheckedNormal();
PictureRef imgDarkCheckboxUnCheckedNormal2x();
PictureRef picSetupActive();
PictureRef picSetupActive2x(); // "picSetupActive@2x.tiff"
PictureRef picSetupFinished();
PictureRef picSetupFinished2x();    // "picSetupFinished@2x.tiff"
PictureRef picSetupFinishedNot();   // "picSetupFinishedNot.tiff"
PictureRef picSetupFinishedNot2x(); // "picSetupFinishedNot@2x.tiff"
PictureRef picAppIcon();
PictureRef picAppIcon2x();
PictureRef picAppIcon_384x384();
PictureRef picAppIcon_384x3842x();
PictureRef picErrorCube();
PictureRef picIconEraser();
PictureRef picIconEraser2x();
PictureRef picToolbarAddButton();
PictureRef picToolbarAddButton2x();
PictureRef picToolbarDeleteButton();
PictureRef picToolbarDeleteButton2x();
PictureRef picToolbarExport();
PictureRef picToolbarExport2x();
PictureRef picToolbarGeneral();
PictureRef picToolbarGeneral2x();
PictureRef picToolbarImport();
PictureRef picToolbarImport2x();
PictureRef picToolbarNextDaror();
PictureRef picToolbarNextDaror2x();
PictureRef picToolbarPreviousDaror();
PictureRef picToolbarPreviousDaror2x();
PictureRef picToolbarRevert();
PictureRef picToolbarRevert2x();
PictureRef picToolbarSoftwareUpdate();
PictureRef picToolbarSoftwareUpdate2x();

} // namespace krax::app::ProgramPictures
