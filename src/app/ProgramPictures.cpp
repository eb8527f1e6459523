/*
 * Turns a slot number into a shared picture. Each public accessor passes its slot to picture(),
 * which looks among the kept pictures, then asks resourcesFolder() where to read, builds the path
 * from the name table and keeps what it opened. The slots, the file names and the kept pictures
 * are joined only by position, so they have to change together. The testing functions alter the
 * folder and the kept pictures that picture() works with, and no lock guards either.
 */
#include "app/ProgramPictures.h"

#include "app/ProgramPicturesTesting.h"
#include "platform/ResourceLocator.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstddef>

namespace krax::app::ProgramPictures {
namespace {

// The order of the picture table; each value is the picture's place in it.
enum Slot : std::size_t
{
    // Values count up from 0, so kPicSmile128 is 4 and reads the fifth name, "picSmile128.png".
    // Inserting or moving a slot without the same change in kFileNames makes every slot in between
    // open another picture's file.
    kPicBorderlessResizer,
    kPicBorderlessResizer2x,
    kPicReportABug,
    kPicReportABug2x,
    kPicSmile128,
    kPicSmile1282x,
    kPicToolbarDebug,
    kPicToolbarDebug2x,
    kImgDarkCheckboxCheckedNormal,
    kImgDarkCheckboxCheckedNormal2x,
    kImgDarkCheckboxUnCheckedNormal,
    kImgDarkCheckboxUnCheckedNormal2x,
    kPicSetupActive,
    kPicSetupActive2x,
    kPicSetupFinished,
    kPicSetupFinished2x,
    kPicSetupFinishedNot,
    kPicSetupFinishedNot2x,
    kPicAppIcon,
    kPicAppIcon2x,
    kPicAppIcon_384x384,
    kPicAppIcon_384x3842x,
    kPicErrorCube,
    // The picture before this one has no twin, so the pairs shift by one here: plain pictures hold
    // even numbers up to kPicErrorCube (22) and odd ones from kPicIconEraser (23) on. A twin
    // therefore cannot be told by an even or odd slot.
    kPicIconEraser,
    kPicIconEraser2x,
    kPicToolbarAddButton,
    kPicToolbarAddButton2x,
    kPicToolbarDeleteButton,
    kPicToolbarDeleteButton2x,
    kPicToolbarExport,
    kPicToolbarExport2x,
    kPicToolbarGeneral,
    kPicToolbarGeneral2x,
    kPicToolbarImport,
    kPicToolbarImport2x,
    kPicToolbarNextDaror,
    kPicToolbarNextDaror2x,
    kPicToolbarPreviousDaror,
    kPicToolbarPreviousDaror2x,
    kPicToolbarRevert,
    kPicToolbarRevert2x,
    kPicToolbarSoftwareUpdate,
    kPicToolbarSoftwareUpdate2x,
    // Has to stay last: its value, 43, is the number of pictures and sizes both arrays. A new slot
    // without a file name still compiles, because the array fills its missing tail with null
    // pointers.
    kSlotCount
};

// The file of each picture, spelled as it ships, in the order of Slot.
constexpr std::array<const char*, kSlotCount> kFileNames = {
    "picBorderlessResizer.png",
    "picBorderlessResizer@2x.png",
    "picReportABug.png",
    "picReportABug@2x.png",
    "picSmile128.png",
    "picSmile128@2x.png",
    "picToolbarDebug.png",
    "picToolbarDebug@2x.png",
    "imgDarkCheckboxCheckedNormal.png",
    "imgDarkCheckboxCheckedNormal@2x.png",
    "imgDarkCheckboxUnCheckedNormal.png",
    "imgDarkCheckboxUnCheckedNormal@2x.png",
    "picSetupActive.png",
    "picSetupActive@2x.tiff",
    "picSetupFinished.png",
    "picSetupFinished@2x.tiff",
    "picSetupFinishedNot.tiff",
    "picSetupFinishedNot@2x.tiff",
    "picAppIcon.png",
    "picAppIcon@2x.png",
    "picAppIcon_384x384.png",
    "picAppIcon_384x384@2x.png",
    "picErrorCube.png",
    "picIconEraser.png",
    "picIconEraser@2x.png",
    "picToolbarAddButton.png",
    "picToolbarAddButton@2x.png",
    "picToolbarDeleteButton.png",
    "picToolbarDeleteButton@2x.png",
    "picToolbarExport.png",
    "picToolbarExport@2x.png",
    "picToolbarGeneral.png",
    "picToolbarGeneral@2x.png",
    "picToolbarImport.png",
    "picToolbarImport@2x.png",
    "picToolbarNextDaror.png",
    "picToolbarNextDaror@2x.png",
    "picToolbarPreviousDaror.png",
    "picToolbarPreviousDaror@2x.png",
    "picToolbarRevert.png",
    "picToolbarRevert@2x.png",
    "picToolbarSoftwareUpdate.png",
    "picToolbarSoftwareUpdate@2x.png",
};

// The kept pictures, one slot per picture, for the whole run.
std::array<PictureRef, kSlotCount>& keptPictures()
{
    // Created on the first call, with every slot empty, so it does not depend on the order in
    // which globals of other source files are set up.
    static std::array<PictureRef, kSlotCount> kept;
    return kept;
}

// No value means the program's own folder; any value, even an unusable path, takes its place.
std::optional<QString>& folderForTesting()
{
    static std::optional<QString> folder;
    return folder;
}

QString resourcesFolder()
{
    // The folder is tested at every read, so a test may create or remove it between calls. A path
    // that is not a folder gives an empty string and does not fall back to the program's
    // resources.
    if (const std::optional<QString>& folder = folderForTesting())
        return QFileInfo(*folder).isDir() ? *folder : QString();
    return platform::ResourceLocator::resourcesFolder();
}

// For kPicAppIcon (18) and a folder "/res", this opens "/res/picAppIcon.png" on the first call and
// returns the kept picture on later ones.
PictureRef picture(Slot slot)
{
    // A reference into the array, so that the assignment further down fills the slot itself and
    // not a local copy.
    PictureRef& kept = keptPictures()[slot];
    if (kept)
        return kept;
    const QString folder = resourcesFolder();
    // Returning before the slot is touched leaves it empty, so the picture can still be read once
    // a folder is there.
    if (folder.isEmpty())
        return nullptr;
    // A failed open stores none, which looks the same as a slot never used; that is what makes the
    // next call try again.
    kept = graphics::Picture::open(QDir(folder).filePath(QString::fromLatin1(kFileNames[slot])));
    return kept;
}

} // namespace

namespace testing {

// Affects only reads still to come. Pictures already kept are returned as before, so a test that
// switches folders also has to call ForgetPictures to see the new files.
void UseResourcesFolder(std::optional<QString> folder)
{
    folderForTesting() = std::move(folder);
}

void ForgetPictures()
{
    // The folder choice stays as it is: the next accessor call reads from whichever folder is then
    // in force.
    keptPictures().fill(nullptr);
}

} // namespace testing

// clang-format off
PictureRef picBorderlessResizer() { return picture(kPicBorderlessResizer); }
PictureRef picBorderlessResizer2x() { return picture(kPicBorderlessResizer2x); }
PictureRef picReportABug() { return picture(kPicReportABug); }
PictureRef picReportABug2x() { return picture(kPicReportABug2x); }
PictureRef picSmile128() { return picture(kPicSmile128); }
PictureRef picSmile1282x() { return picture(kPicSmile1282x); }
PictureRef picToolbarDebug() { return picture(kPicToolbarDebug); }
PictureRef picToolbarDebug2x() { return picture(kPicToolbarDebug2x); }
PictureRef imgDarkCheckboxCheckedNormal() { return picture(kImgDarkCheckboxCheckedNormal); }
PictureRef imgDarkCheckboxCheckedNormal2x() { return picture(kImgDarkCheckboxCheckedNormal2x); }
PictureRef imgDarkCheckboxUnCheckedNormal() { return picture(kImgDarkCheckboxUnCheckedNormal); }
PictureRef imgDarkCheckboxUnCheckedNormal2x() { return picture(kImgDarkCheckboxUnCheckedNormal2x); }
PictureRef picSetupActive() { return picture(kPicSetupActive); }
PictureRef picSetupActive2x() { return picture(kPicSetupActive2x); }
PictureRef picSetupFinished() { return picture(kPicSetupFinished); }
PictureRef picSetupFinished2x() { return picture(kPicSetupFinished2x); }
// This picture is a TIFF at both sizes, while picSetupActive and picSetupFinished pair a PNG with
// a TIFF twin. The extension comes from kFileNames alone.
PictureRef picSetupFinishedNot() { return picture(kPicSetupFinishedNot); }
PictureRef picSetupFinishedNot2x() { return picture(kPicSetupFinishedNot2x); }
PictureRef picAppIcon() { return picture(kPicAppIcon); }
PictureRef picAppIcon2x() { return picture(kPicAppIcon2x); }
PictureRef picAppIcon_384x384() { return picture(kPicAppIcon_384x384); }
PictureRef picAppIcon_384x3842x() { return picture(kPicAppIcon_384x3842x); }
PictureRef picErrorCube() { return picture(kPicErrorCube); }
PictureRef picIconEraser() { return picture(kPicIconEraser); }
PictureRef picIconEraser2x() { return picture(kPicIconEraser2x); }
PictureRef picToolbarAddButton() { return picture(kPicToolbarAddButton); }
PictureRef picToolbarAddButton2x() { return picture(kPicToolbarAddButton2x); }
PictureRef picToolbarDeleteButton() { return picture(kPicToolbarDeleteButton); }
PictureRef picToolbarDeleteButton2x() { return picture(kPicToolbarDeleteButton2x); }
PictureRef picToolbarExport() { return picture(kPicToolbarExport); }
PictureRef picToolbarExport2x() { return picture(kPicToolbarExport2x); }
PictureRef picToolbarGeneral() { return picture(kPicToolbarGeneral); }
PictureRef picToolbarGeneral2x() { return picture(kPicToolbarGeneral2x); }
PictureRef picToolbarImport() { return picture(kPicToolbarImport); }
PictureRef picToolbarImport2x() { return picture(kPicToolbarImport2x); }
PictureRef picToolbarNextDaror() { return picture(kPicToolbarNextDaror); }
PictureRef picToolbarNextDaror2x() { return picture(kPicToolbarNextDaror2x); }
PictureRef picToolbarPreviousDaror() { return picture(kPicToolbarPreviousDaror); }
PictureRef picToolbarPreviousDaror2x() { return picture(kPicToolbarPreviousDaror2x); }
PictureRef picToolbarRevert() { return picture(kPicToolbarRevert); }
PictureRef picToolbarRevert2x() { return picture(kPicToolbarRevert2x); }
PictureRef picToolbarSoftwareUpdate() { return picture(kPicToolbarSoftwareUpdate); }
PictureRef picToolbarSoftwareUpdate2x() { return picture(kPicToolbarSoftwareUpdate2x); }
// clang-format on

} // namespace krax::app::ProgramPictures
