/*
 * Checks that each picture accessor reads exactly one file from the resources folder and keeps
 * what it has read. The fixture points the accessors at a folder of its own and empties the store
 * of kept pictures around each test. The tests write images of chosen sizes there, and the size of
 * a picture then tells which file it came from. Successful reads are kept for the rest of the run
 * while failed ones are not, so the order of writing and reading matters throughout.
 */
#include "app/ProgramPictures.h"

#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "app/ProgramIconSource.h"
#include "app/ProgramPicturesTesting.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace Pictures = krax::app::ProgramPictures;
using krax::graphics::PictureRef;

namespace {

// A resources folder of the test's own, which the accessors read from.
class ProgramPicturesTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // Has to run first, since the resources path below is built on the temporary home it
        // prepares.
        TempHomeTest::SetUp();
        m_resources = homePath() + QStringLiteral("/prefix/share/krax-daror-editor");
        ASSERT_TRUE(QDir().mkpath(m_resources));
        Pictures::testing::UseResourcesFolder(m_resources);
        // Kept pictures belong to the process and not to the fixture, so without this a test could
        // be given a picture that an earlier one had read.
        Pictures::testing::ForgetPictures();
    }
    void TearDown() override
    {
        // Passing nullopt takes the test's folder back out of use.
        Pictures::testing::UseResourcesFolder(std::nullopt);
        Pictures::testing::ForgetPictures();
    }

    // Lets the tests reach the path while the member itself stays private and fixed after SetUp.
    QString resources() const { return m_resources; }

    // Writes a picture of that size; the format follows the name's extension.
    static void writePicture(const QString& folder, const QString& name, QSize size)
    {
        // A fatal assertion in a helper leaves only the helper. The test is marked as failed but
        // carries on after the call.
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(QDir(folder).filePath(name))) << name.toStdString();
    }
    void writePicture(const QString& name, QSize size) const { writePicture(m_resources, name, size); }

    void writeText(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QDir(m_resources).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QString m_resources;
};

struct Accessor
{
    // A plain function pointer, so the accessors can be listed in a table and called one after
    // another.
    PictureRef (*read)();
    const char* file;
};

// Written out on purpose: every accessor against the file it must read.
const Accessor kAccessors[] = {
    {Pictures::picBorderlessResizer, "picBorderlessResizer.png"},
    {Pictures::picBorderlessResizer2x, "picBorderlessResizer@2x.png"},
    {Pictures::picReportABug, "picReportABug.png"},
    {Pictures::picReportABug2x, "picReportABug@2x.png"},
    {Pictures::picSmile128, "picSmile128.png"},
    {Pictures::picSmile1282x, "picSmile128@2x.png"},
    {Pictures::picToolbarDebug, "picToolbarDebug.png"},
    {Pictures::picToolbarDebug2x, "picToolbarDebug@2x.png"},
    {Pictures::imgDarkCheckboxCheckedNormal, "imgDarkCheckboxCheckedNormal.png"},
    {Pictures::imgDarkCheckboxCheckedNormal2x, "imgDarkCheckboxCheckedNormal@2x.png"},
    {Pictures::imgDarkCheckboxUnCheckedNormal, "imgDarkCheckboxUnCheckedNormal.png"},
    {Pictures::imgDarkCheckboxUnCheckedNormal2x, "imgDarkCheckboxUnCheckedNormal@2x.png"},
    {Pictures::picSetupActive, "picSetupActive.png"},
    {Pictures::picSetupActive2x, "picSetupActive@2x.tiff"},
    {Pictures::picSetupFinished, "picSetupFinished.png"},
    {Pictures::picSetupFinished2x, "picSetupFinished@2x.tiff"},
    {Pictures::picSetupFinishedNot, "picSetupFinishedNot.tiff"},
    {Pictures::picSetupFinishedNot2x, "picSetupFinishedNot@2x.tiff"},
    {Pictures::picAppIcon, "picAppIcon.png"},
    {Pictures::picAppIcon2x, "picAppIcon@2x.png"},
    {Pictures::picAppIcon_384x384, "picAppIcon_384x384.png"},
    {Pictures::picAppIcon_384x3842x, "picAppIcon_384x384@2x.png"},
    {Pictures::picErrorCube, "picErrorCube.png"},
    {Pictures::picIconEraser, "picIconEraser.png"},
    {Pictures::picIconEraser2x, "picIconEraser@2x.png"},
    {Pictures::picToolbarAddButton, "picToolbarAddButton.png"},
    {Pictures::picToolbarAddButton2x, "picToolbarAddButton@2x.png"},
    {Pictures::picToolbarDeleteButton, "picToolbarDeleteButton.png"},
    {Pictures::picToolbarDeleteButton2x, "picToolbarDeleteButton@2x.png"},
    {Pictures::picToolbarExport, "picToolbarExport.png"},
    {Pictures::picToolbarExport2x, "picToolbarExport@2x.png"},
    {Pictures::picToolbarGeneral, "picToolbarGeneral.png"},
    {Pictures::picToolbarGeneral2x, "picToolbarGeneral@2x.png"},
    {Pictures::picToolbarImport, "picToolbarImport.png"},
    {Pictures::picToolbarImport2x, "picToolbarImport@2x.png"},
    {Pictures::picToolbarNextDaror, "picToolbarNextDaror.png"},
    {Pictures::picToolbarNextDaror2x, "picToolbarNextDaror@2x.png"},
    {Pictures::picToolbarPreviousDaror, "picToolbarPreviousDaror.png"},
    {Pictures::picToolbarPreviousDaror2x, "picToolbarPreviousDaror@2x.png"},
    {Pictures::picToolbarRevert, "picToolbarRevert.png"},
    {Pictures::picToolbarRevert2x, "picToolbarRevert@2x.png"},
    {Pictures::picToolbarSoftwareUpdate, "picToolbarSoftwareUpdate.png"},
    {Pictures::picToolbarSoftwareUpdate2x, "picToolbarSoftwareUpdate@2x.png"},
};

} // namespace

TEST_F(ProgramPicturesTest, EachOfThe43AccessorsReadsItsOwnFileAndNoOther)
{
    // Guards the table itself: an accessor dropped from or added to it changes the count.
    ASSERT_EQ(std::size(kAccessors), 43u);
    // Each file gets a width of its own, so a picture tells which file it came from.
    int width = 10;
    // The widths run from 10 for the first entry to 52 for the forty-third, so no two files look
    // alike, and none comes near the decoys' 500.
    for (const Accessor& accessor : kAccessors)
        writePicture(QString::fromLatin1(accessor.file), QSize(width++, 3));
    // Files of the wrong extension, and a twin that the error tile does not have.
    for (const char* decoy : {"picSetupActive@2x.png", "picSetupFinished@2x.png", "picSetupFinishedNot.png",
                              "picSetupFinishedNot@2x.png", "picErrorCube@2x.png", "picSmile1282x.png"})
        writePicture(QString::fromLatin1(decoy), QSize(500, 5));

    // Counting starts over and the table is walked in the same order, so each accessor meets the
    // width its own file was given.
    width = 10;
    for (const Accessor& accessor : kAccessors) {
        SCOPED_TRACE(accessor.file);
        const PictureRef picture = accessor.read();
        // Has to stop the test when it fails, because the next line dereferences the picture.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(width++, 3));
    }
}

TEST_F(ProgramPicturesTest, ATiffPictureIsReadOnlyFromItsTiffFile)
{
    // The PNG twins are valid pictures, so an accessor that fell back to another extension would
    // find them.
    writePicture(QStringLiteral("picSetupActive@2x.png"), QSize(22, 22));
    writePicture(QStringLiteral("picSetupFinishedNot.png"), QSize(11, 11));
    EXPECT_FALSE(Pictures::picSetupActive2x()) << "no other extension is tried";
    EXPECT_FALSE(Pictures::picSetupFinishedNot());

    // Writing these files needs Qt's TIFF image plugin; without it the save in writePicture fails.
    // The reads below also show that the failed ones above were not remembered.
    writePicture(QStringLiteral("picSetupActive@2x.tiff"), QSize(22, 22));
    writePicture(QStringLiteral("picSetupFinishedNot.tiff"), QSize(11, 11));
    // The finished picture is the counterpart: its plain version is a PNG, while the one for "not
    // finished" is a TIFF.
    writePicture(QStringLiteral("picSetupFinished.png"), QSize(11, 11));
    EXPECT_TRUE(Pictures::picSetupActive2x());
    EXPECT_TRUE(Pictures::picSetupFinishedNot());
    EXPECT_TRUE(Pictures::picSetupFinished());
}

TEST_F(ProgramPicturesTest, APictureReadOnceIsTheSameObjectForTheRestOfTheRun)
{
    writePicture(QStringLiteral("picAppIcon.png"), QSize(64, 64));
    // Holding this reference keeps the first picture alive, so a newly read one cannot get the
    // same address and make the pointer comparisons below pass by chance.
    const PictureRef first = Pictures::picAppIcon();
    ASSERT_TRUE(first);

    // Neither removing nor replacing the file reaches a kept picture.
    ASSERT_TRUE(QFile::remove(QDir(resources()).filePath(QStringLiteral("picAppIcon.png"))));
    EXPECT_EQ(Pictures::picAppIcon().get(), first.get());
    writePicture(QStringLiteral("picAppIcon.png"), QSize(32, 32));
    const PictureRef again = Pictures::picAppIcon();
    EXPECT_EQ(again.get(), first.get());
    // The file now holds 32 by 32 pixels, so 64 by 64 can only be the kept picture.
    EXPECT_EQ(again->size(), QSize(64, 64));
}

TEST_F(ProgramPicturesTest, AMissingOrUnreadableFileIsTriedAgainAtEveryCall)
{
    EXPECT_FALSE(Pictures::picErrorCube());
    // The second call shows that asking again after a failure is harmless and still gives no
    // picture.
    EXPECT_FALSE(Pictures::picErrorCube());

    // The file exists and can be opened, but its bytes do not decode, which counts as a failed
    // read like a missing file.
    writeText(QStringLiteral("picErrorCube.png"), "not a picture at all");
    EXPECT_FALSE(Pictures::picErrorCube()) << "a file that is no picture gives none";

    writePicture(QStringLiteral("picErrorCube.png"), QSize(32, 32));
    const PictureRef found = Pictures::picErrorCube();
    ASSERT_TRUE(found) << "nothing was kept from the failed reads";
    // From the first success on, the picture is kept and the same object comes back.
    EXPECT_EQ(Pictures::picErrorCube().get(), found.get());
}

TEST_F(ProgramPicturesTest, PicturesAreSoughtInTheResourcesFolderOnly)
{
    const QString name = QStringLiteral("picToolbarGeneral.png");
    // The program's folder of the user's data, the folder above the resources
    // folder (beside the "bundle") and the install prefix itself.
    writePicture(krax::platform::XdgPaths::supportFolder(), name, QSize(32, 32));
    // The ".." leads to the "share" folder, one level above the resources.
    writePicture(QDir(resources()).filePath(QStringLiteral("..")), name, QSize(32, 32));
    writePicture(homePath() + QStringLiteral("/prefix"), name, QSize(32, 32));
    EXPECT_FALSE(Pictures::picToolbarGeneral());

    // Without a resources folder there is nothing to read.
    writePicture(name, QSize(32, 32));
    // The file written just before would be found in the test's usual folder, so the empty result
    // comes from the missing folder. No kept picture can get in the way, because the earlier read
    // failed.
    Pictures::testing::UseResourcesFolder(homePath() + QStringLiteral("/no-such-folder"));
    EXPECT_FALSE(Pictures::picToolbarGeneral());
}

TEST_F(ProgramPicturesTest, TheIconSourceGivesTheProgramIconAndItsTwin)
{
    writePicture(QStringLiteral("picAppIcon.png"), QSize(64, 64));
    writePicture(QStringLiteral("picAppIcon@2x.png"), QSize(128, 128));
    krax::app::ProgramIconSource source;
    ASSERT_TRUE(source.picAppIcon());
    ASSERT_TRUE(source.picAppIcon2x());
    // Comparing addresses shows that the source hands out the kept picture and does not read a
    // copy of its own.
    EXPECT_EQ(source.picAppIcon().get(), Pictures::picAppIcon().get());
    EXPECT_EQ(source.picAppIcon()->size(), QSize(64, 64));
    EXPECT_EQ(source.picAppIcon2x()->size(), QSize(128, 128));
}
