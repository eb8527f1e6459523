/*
 * Builds small folder trees under the test's home folder and checks what is read from them: a
 * bundle's information dictionary, the icon or thumbnail drawn for an item, and the place where a
 * framework is found. BundleTest lays out an empty Fake.app; its tests add a dictionary and
 * artwork, then ask for an icon and compare the centre pixel with a known colour. FrameworkTest
 * lays out an installed prefix and adds candidate folders one step at a time. A few tests look at
 * the running program's own bundle instead.
 */
#include "foundation/files/Bundle.h"

#include "FileFixtures.h"
#include "TempHomeTest.h"
#include "foundation/files/Bundles.h"
#include "foundation/files/FileIcons.h"
#include "platform/AppIdentity.h"
#include "platform/PlistValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;
using krax::foundation::Bundle;
using krax::platform::FolderItem;
using krax::platform::PlistValue;
using krax::test::pathOf;
using krax::test::touch;

namespace {

// Both colours are opaque and differ from each other, so an exact match of one pixel tells which
// artwork was drawn.
constexpr QRgb kIconColour = 0xFFD02020;
constexpr QRgb kPictureColour = 0xFF20A040;

// One flat colour keeps the centre pixel the same at whatever size the image is scaled to, so
// tests can compare it exactly.
QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A game-like bundle: Fake.app/Contents/Info.plist and Contents/Resources.
class BundleTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base must run first, because the paths below are built from homePath().
        TempHomeTest::SetUp();
        bundle = homePath() + QStringLiteral("/Fake.app");
        resources = bundle + QStringLiteral("/Contents/Resources");
        // Creating Resources creates Contents as well, which writeInfo needs for Info.plist.
        ASSERT_TRUE(QDir().mkpath(resources));
    }

    void writeInfo(const PlistValue& info) const
    {
        writeFile(QStringLiteral("Contents/Info.plist"), info.toXml());
    }

    // The parent folder must already exist, since QFile does not create it. A second write to the
    // same path replaces the first. The bytes are flushed when the file object is destroyed on
    // return, so callers can read the file at once.
    void writeFile(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(bundle + QLatin1Char('/') + relative);
        // A failed assertion leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(bytes);
    }

    void writeInfoNamingIcon(const QString& iconFile) const
    {
        PlistValue info = PlistValue::dictionary();
        info.setEntry(Bundle::kNameKey, PlistValue::string(QStringLiteral("Fake Game")));
        info.setEntry(Bundle::kIconFileKey, PlistValue::string(iconFile));
        writeInfo(info);
    }

    // The call below takes the flag before the route, the reverse of this helper's order.
    std::optional<QImage> icon(const QString& path, int size = 32, qint32 route = -1, bool flag = false) const
    {
        return FolderItemExtension::IconTVX(FolderItem(path), size, flag, route);
    }

    QString bundle, resources;
};

// A 32 by 32 image is sampled at (16, 16). The image must not be empty.
QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST_F(BundleTest, ReadsTheInformationDictionaryOfAFolder)
{
    writeInfoNamingIcon(QStringLiteral("Fake"));
    const std::optional<Bundle> fake = FolderItemExtension::BundleTVX(FolderItem(bundle));
    ASSERT_TRUE(fake.has_value());
    EXPECT_EQ(fake->valueForInfoDictionaryKey(Bundle::kNameKey).toString(), QStringLiteral("Fake Game"));
    // A key the dictionary lacks gives a null value, not an error.
    EXPECT_TRUE(fake->valueForInfoDictionaryKey(QStringLiteral("NSUIElement")).isNull());
    EXPECT_EQ(fake->resourcesFolder().path(), resources);

    // Any folder is a bundle; without a dictionary, or with one that is no dictionary, it has an empty one.
    const std::optional<Bundle> plain = FolderItemExtension::BundleTVX(FolderItem(resources));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->infoDictionary().count(), 0);
    // This is a well-formed property list whose root is an array. It overwrites the dictionary
    // written above, so the empty result also shows that the file is read afresh for a new bundle.
    writeFile(QStringLiteral("Contents/Info.plist"), "<plist><array><string>x</string></array></plist>");
    EXPECT_EQ(FolderItemExtension::BundleTVX(FolderItem(bundle))->infoDictionary().count(), 0);

    touch(homePath() + QStringLiteral("/file.txt"));
    // A plain file and a missing path give no bundle at all, unlike a folder without a dictionary,
    // which gives an empty one.
    EXPECT_FALSE(FolderItemExtension::BundleTVX(FolderItem(homePath() + QStringLiteral("/file.txt"))));
    EXPECT_FALSE(FolderItemExtension::BundleTVX(FolderItem(homePath() + QStringLiteral("/Missing.app"))));
}

TEST_F(BundleTest, TheProgramsOwnBundleHoldsItsCompiledInValues)
{
    const std::optional<Bundle> main = Bundle::main();
    ASSERT_TRUE(main.has_value());
    // The bundle's folder is the parent of the one holding the executable; cleanPath folds the
    // "/..", so /x/bin/.. compares as /x.
    EXPECT_EQ(main->folder().path(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));
    EXPECT_EQ(main->valueForInfoDictionaryKey(Bundle::kIdentifierKey).toString(),
              krax::platform::AppIdentity::bundleIdentifier());

    // Reached through its folder, too, as windows read their keys.
    const std::optional<Bundle> throughFolder = FolderItemExtension::BundleTVX(main->folder());
    ASSERT_TRUE(throughFolder.has_value());
    EXPECT_EQ(throughFolder->valueForInfoDictionaryKey(Bundle::kNameKey).toString(),
              krax::platform::AppIdentity::programName());
}

TEST_F(BundleTest, ABundlesIconIsTheFileItsDictionaryNames)
{
    // Qt writes icns only where its image plugin for that format is present, so this names the
    // cause before the save below would fail.
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("icns"));
    ASSERT_TRUE(filled(64, 64, kIconColour).save(resources + QStringLiteral("/Fake.icns"), "icns"));
    writeInfoNamingIcon(QStringLiteral("Fake")); // without its extension, as such names often are

    const std::optional<QImage> picture = icon(bundle, 32);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(32, 32));
    EXPECT_EQ(centre(*picture), kIconColour);

    // Every route but the thumbnail draws the same icon; the flag changes nothing.
    for (const qint32 route : {1, 2, 3, 4, 0, 5, 99}) {
        // Route 4, which gives a picture file its thumbnail, is among those tried: for a bundle it
        // draws the same icon as the others.
        for (const bool flag : {false, true}) {
            const std::optional<QImage> other = icon(bundle, 32, route, flag);
            ASSERT_TRUE(other.has_value()) << route;
            EXPECT_EQ(*other, *picture) << "route " << route << " flag " << flag;
        }
    }
    // The only artwork is 64 pixels wide, so this size needs enlarging.
    EXPECT_EQ(icon(bundle, 128)->size(), QSize(128, 128)) << "scaled up to the size asked";
}

TEST_F(BundleTest, TheProgramsIconComesFromItsResources)
{
    const std::optional<Bundle> main = Bundle::main();
    ASSERT_TRUE(main.has_value());
    const QImage artwork(main->resourcesFolder().path() + QStringLiteral("/picAppIcon.png"));
    if (artwork.isNull())
        GTEST_SKIP() << "this build tree has no rendered artwork";

    // Asking for the artwork's own width keeps scaling from changing the centre pixel of a square
    // picture.
    const std::optional<QImage> picture =
        FolderItemExtension::IconTVX(main->folder(), artwork.width(), false, -1);
    ASSERT_TRUE(picture.has_value());
    const QRgb expected = centre(artwork.convertToFormat(QImage::Format_ARGB32));
    const QRgb drawn = centre(picture->convertToFormat(QImage::Format_ARGB32));
    // The tolerance of 2 per channel absorbs rounding in drawing and format conversion.
    EXPECT_NEAR(qRed(drawn), qRed(expected), 2);
    EXPECT_NEAR(qGreen(drawn), qGreen(expected), 2);
    EXPECT_NEAR(qBlue(drawn), qBlue(expected), 2);
    EXPECT_NEAR(qAlpha(drawn), qAlpha(expected), 2);
}

TEST_F(BundleTest, AnIconNameCannotLeadOutOfTheResourcesFolder)
{
    // Three steps up from Resources pass Contents and Fake.app and reach the home folder, so the
    // name below points at this real file. Were it absent, the test would pass even if the name
    // were followed.
    ASSERT_TRUE(filled(64, 64, kIconColour).save(homePath() + QStringLiteral("/Outside.png")));
    writeInfoNamingIcon(QStringLiteral("../../../Outside.png"));

    const std::optional<QImage> picture = icon(bundle, 32);
    ASSERT_TRUE(picture.has_value()) << "the generic folder icon";
    EXPECT_NE(centre(*picture), kIconColour);
}

TEST_F(BundleTest, OtherItemsGetTheIconOfTheirKind)
{
    const QString text = homePath() + QStringLiteral("/notes.txt");
    touch(text);
    // One plain file and one folder without a dictionary.
    for (const QString& path : {text, resources}) {
        const std::optional<QImage> picture = icon(path, 48);
        ASSERT_TRUE(picture.has_value()) << path.toStdString();
        EXPECT_EQ(picture->size(), QSize(48, 48));
        // Either some colour or a centre that is not fully transparent is enough; a blank image
        // has neither.
        EXPECT_FALSE(picture->allGray() && qAlpha(centre(*picture)) == 0) << "something is drawn";
        EXPECT_EQ(icon(path, 48, 4), picture) << "no thumbnail: the workspace icon";
    }
}

TEST_F(BundleTest, TheThumbnailOfAPictureIsThePictureScaledToFit)
{
    const QString wide = homePath() + QStringLiteral("/wide.png");
    ASSERT_TRUE(filled(64, 32, kPictureColour).save(wide));

    const std::optional<QImage> thumbnail = icon(wide, 32, 4);
    ASSERT_TRUE(thumbnail.has_value());
    // The 64 by 32 picture halves to 32 by 16 inside a square of 32, leaving 16 rows clear. The
    // centre must fall on the picture, and row 2 in the clear part.
    EXPECT_EQ(thumbnail->size(), QSize(32, 32));
    EXPECT_EQ(centre(*thumbnail), kPictureColour);
    EXPECT_EQ(qAlpha(thumbnail->pixel(16, 2)), 0) << "the height kept in proportion, the rest transparent";
    EXPECT_NE(icon(wide, 32, 3), thumbnail) << "other routes draw the kind's icon";
}

TEST_F(BundleTest, NoIconForMissingItemsOrEmptySizes)
{
    const QString missing = homePath() + QStringLiteral("/Missing.app");
    for (const qint32 route : {-1, 1, 2, 3, 4, 0, 7})
        EXPECT_FALSE(icon(missing, 32, route).has_value()) << route;
    // The folder exists, so the size alone is the reason for no icon.
    EXPECT_FALSE(icon(resources, 0).has_value());
    EXPECT_FALSE(icon(resources, -16).has_value());
}

namespace {

// An installed program as the framework lookup sees it:
//   <outer>/prefix/lib/krax-daror-editor   the bundle's frameworks (first candidate)
//   <outer>/Internals/Frameworks           beside the prefix (second)
//   <outer>                                the folder holding the prefix (third)
class FrameworkTest : public krax::test::TempHomeTest
{
protected:
    // Only the prefix is made here; each candidate folder is added by the test that needs it.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        outer = homePath() + QStringLiteral("/outer");
        prefix = outer + QStringLiteral("/prefix");
        ASSERT_TRUE(QDir().mkpath(prefix));
    }

    std::string lookUp(const QString& name = QStringLiteral("Updater.framework")) const
    {
        return pathOf(FolderItemExtension::GetFrameworkBeside(FolderItem(prefix), name));
    }
    // Takes a full folder path, while the constants below are relative to outer and begin with a
    // slash.
    std::string at(const QString& folder) const
    {
        return (folder + QStringLiteral("/Updater.framework")).toStdString();
    }

    QString outer, prefix;
    const QString inside = QStringLiteral("/prefix/lib/krax-daror-editor");
    const QString internals = QStringLiteral("/Internals/Frameworks");
};

} // namespace

TEST_F(FrameworkTest, TheFirstFolderHoldingTheFrameworkWins)
{
    // The candidates are filled from the last to the first, and earlier copies stay in place, so
    // each new result shows precedence and not mere presence.
    EXPECT_EQ(lookUp(), at(outer)) << "found nowhere: the missing item beside the prefix";

    ASSERT_TRUE(QDir().mkpath(outer + inside));
    ASSERT_TRUE(QDir().mkpath(outer + internals));
    // Empty candidate folders do not win: the framework itself must exist there.
    EXPECT_EQ(lookUp(), at(outer)) << "the folder of the last existing candidate";

    ASSERT_TRUE(QDir().mkpath(at(outer).c_str()));
    EXPECT_EQ(lookUp(), at(outer)) << "only beside the prefix";

    ASSERT_TRUE(QDir().mkpath(at(outer + internals).c_str()));
    EXPECT_EQ(lookUp(), at(outer + internals));

    ASSERT_TRUE(QDir().mkpath(at(outer + inside).c_str()));
    EXPECT_EQ(lookUp(), at(outer + inside)) << "inside the bundle, even with copies beside it";
}

TEST_F(FrameworkTest, NamesMustStayInTheirFolder)
{
    // From outer, "../outer" leads back to outer, which exists, so it is refused for its form and
    // not for being missing.
    for (const char* name : {"..", "", "lib/krax-daror-editor", "../outer"})
        EXPECT_EQ(lookUp(QString::fromUtf8(name)), "<none>") << name;
}

TEST(FrameworksTest, NothingShipsTheUpdaterFrameworkHere)
{
    const std::optional<FolderItem> framework =
        FolderItemExtension::GetFramework(QStringLiteral("Updater.framework"));
    // No answer and an item that does not exist both pass.
    EXPECT_FALSE(framework && framework->exists()) << pathOf(framework);
}
