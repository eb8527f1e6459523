// The program's 43 pictures as rendered into the resources folder, and the
// resource inventory that names them.
//
// The table below is written out on purpose and not read from the manifest:
// it is the independent check that the manifest names the files the program reads.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One row per drawing: the file at its normal size and, where there is one, its double-size twin.
// The width and height are the normal file's pixels; expectedPictures() doubles them for the twin,
// so a row must never carry the twin's own size.
struct PicturePair
{
    const char* normal;
    const char* twin; // nullptr: no twin
    int width;
    int height;
};

// The files the program's picture accessors read, in their order; sizes as decided for the artwork.
const std::vector<PicturePair>& pictureTable()
{
    // Built on the first call and then shared by reference among the tests. The 22 rows, 21 of
    // them with a twin, make the 43 files; adding or removing a row also means changing the fixed
    // counts 43, 22 and 45 in the tests below.
    static const std::vector<PicturePair> table = {
        {"picBorderlessResizer.png", "picBorderlessResizer@2x.png", 16, 16},
        {"picReportABug.png", "picReportABug@2x.png", 64, 64},
        {"picSmile128.png", "picSmile128@2x.png", 128, 128},
        {"picToolbarDebug.png", "picToolbarDebug@2x.png", 32, 32},
        {"imgDarkCheckboxCheckedNormal.png", "imgDarkCheckboxCheckedNormal@2x.png", 14, 14},
        {"imgDarkCheckboxUnCheckedNormal.png", "imgDarkCheckboxUnCheckedNormal@2x.png", 14, 14},
        {"picSetupActive.png", "picSetupActive@2x.tiff", 11, 11},
        {"picSetupFinished.png", "picSetupFinished@2x.tiff", 11, 11},
        {"picSetupFinishedNot.tiff", "picSetupFinishedNot@2x.tiff", 11, 11},
        {"picAppIcon.png", "picAppIcon@2x.png", 64, 64},
        {"picAppIcon_384x384.png", "picAppIcon_384x384@2x.png", 384, 384},
        {"picErrorCube.png", nullptr, 32, 32},
        {"picIconEraser.png", "picIconEraser@2x.png", 32, 32},
        {"picToolbarAddButton.png", "picToolbarAddButton@2x.png", 32, 32},
        {"picToolbarDeleteButton.png", "picToolbarDeleteButton@2x.png", 32, 32},
        {"picToolbarExport.png", "picToolbarExport@2x.png", 32, 32},
        {"picToolbarGeneral.png", "picToolbarGeneral@2x.png", 32, 32},
        {"picToolbarImport.png", "picToolbarImport@2x.png", 32, 32},
        {"picToolbarNextDaror.png", "picToolbarNextDaror@2x.png", 32, 32},
        {"picToolbarPreviousDaror.png", "picToolbarPreviousDaror@2x.png", 32, 32},
        {"picToolbarRevert.png", "picToolbarRevert@2x.png", 32, 32},
        {"picToolbarSoftwareUpdate.png", "picToolbarSoftwareUpdate@2x.png", 32, 32},
    };
    return table;
}

// One file on its own, with the pixel size it must really have, so that a test can treat normal
// pictures and twins alike.
struct ExpectedPicture
{
    QString fileName;
    QSize size;
};

std::vector<ExpectedPicture> expectedPictures()
{
    std::vector<ExpectedPicture> pictures;
    for (const PicturePair& pair : pictureTable()) {
        pictures.push_back({QString::fromLatin1(pair.normal), QSize(pair.width, pair.height)});
        // The row without a twin adds one entry only, which is why 22 rows give 43 files and not
        // 44.
        if (pair.twin)
            pictures.push_back({QString::fromLatin1(pair.twin), QSize(pair.width * 2, pair.height * 2)});
    }
    return pictures;
}

// The files whose content must be TIFF; FormatsFollowTheExtension demands PNG of the rest. A TIFF
// added to the table must be added here too, and the count of four in the PictureTable test
// raised.
const QSet<QString> kTiffFiles = {
    QStringLiteral("picSetupActive@2x.tiff"),
    QStringLiteral("picSetupFinished@2x.tiff"),
    QStringLiteral("picSetupFinishedNot.tiff"),
    QStringLiteral("picSetupFinishedNot@2x.tiff"),
};

QDir resourcesDir()
{
    // QStringLiteral works on literals only, so the macro has to expand to a quoted string.
    return QDir(QStringLiteral(KRAX_TEST_RESOURCES_DIR));
}

QString resourcePath(const QString& name)
{
    return resourcesDir().filePath(name);
}

// Returns a null image when the file is missing or cannot be decoded, so callers check isNull()
// before they trust the size or the pixels. The format is handed out only to a caller that passes
// a pointer.
QImage readPicture(const QString& name, QByteArray* format = nullptr)
{
    QImageReader reader(resourcePath(name));
    // Makes the reader ignore the file name's suffix. PNG data saved under a .tiff name is then
    // reported as "png", which is what lets FormatsFollowTheExtension notice the mismatch.
    reader.setDecideFormatFromContent(true);
    // The format found from the content, asked before reading: afterwards the reader has let go of the file.
    if (format)
        *format = reader.format();
    return reader.read();
}

// The manifest's picture lines, as "<svg> <width> <height> <normal> <twin>" fields.
std::vector<QStringList> manifestLines()
{
    QFile file(QStringLiteral(KRAX_TEST_ART_MANIFEST));
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(file.fileName());
    std::vector<QStringList> lines;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Cuts the line at its first '#'; a line without one is truncated to its own length, which
        // leaves it as it is.
        line.truncate(line.indexOf(QLatin1Char('#')) >= 0 ? line.indexOf(QLatin1Char('#')) : line.size());
        // Splitting on runs of white space also removes the line end that readLine() keeps, so it
        // never sticks to the last field.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Blank lines and lines holding only a comment leave no fields and are dropped, so a
        // returned entry has at least fields[0]. The number of fields is not checked here;
        // NamesExactlyThePicturesOfTheTable does that.
        if (!fields.isEmpty())
            lines.push_back(fields);
    }
    return lines;
}

TEST(PictureTable, HoldsFortyThreeFilesOfWhichFourAreTiff)
{
    const auto pictures = expectedPictures();
    EXPECT_EQ(pictures.size(), 43u);
    QSet<QString> names;
    int tiffs = 0;
    for (const ExpectedPicture& picture : pictures) {
        names.insert(picture.fileName);
        if (picture.fileName.endsWith(QLatin1String(".tiff")))
            ++tiffs;
    }
    // The vector would still count 43 if one name stood in the table twice and another were lost;
    // the set would then hold only 42.
    EXPECT_EQ(names.size(), 43);
    EXPECT_EQ(tiffs, 4);
}

TEST(Pictures, EveryFileExistsLoadsAndHasItsSize)
{
    for (const ExpectedPicture& picture : expectedPictures()) {
        SCOPED_TRACE(qPrintable(picture.fileName));
        ASSERT_TRUE(QFileInfo(resourcePath(picture.fileName)).isFile());
        const QImage image = readPicture(picture.fileName);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), picture.size);
        // Asked of the image as it was read. The next test converts to a format that has alpha
        // anyway, so it could not tell whether the file itself stored any.
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

TEST(Pictures, EveryFileIsDrawnOnATransparentBackground)
{
    for (const ExpectedPicture& picture : expectedPictures()) {
        SCOPED_TRACE(qPrintable(picture.fileName));
        // ARGB32 stores each pixel as one 32-bit QRgb, which the cast of the scan line below
        // relies on. Converting a null image gives a null image, so the assertion that follows
        // still catches a file that failed to load.
        const QImage image = readPicture(picture.fileName).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        int opaque = 0;
        int transparent = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(line[x]);
                // Alpha from 240 up counts as opaque, while transparent means exactly 0. Values
                // from 1 to 239, as on smoothed edges, count as neither.
                if (alpha >= 0xF0)
                    ++opaque;
                if (alpha == 0)
                    ++transparent;
                // The whole value goes in, alpha included, so two shades that differ only in
                // transparency are two colours, and the clear background is one of the four
                // needed.
                colours.insert(line[x]);
            }
        }
        EXPECT_GT(opaque, 0) << "no opaque pixel: the picture looks blank";
        EXPECT_GT(transparent, 0) << "no transparent pixel: the picture has no transparent background";
        EXPECT_GE(colours.size(), 4) << "too few colours: the picture looks blank";
    }
}

// Compares the two files with each other and takes no size from the table, so a pair that drifts
// apart is caught even if the table was changed along with one of them.
TEST(Pictures, TwinsAreExactlyDoubleTheirPartner)
{
    for (const PicturePair& pair : pictureTable()) {
        if (!pair.twin)
            continue;
        SCOPED_TRACE(pair.twin);
        const QImage normal = readPicture(QString::fromLatin1(pair.normal));
        const QImage twin = readPicture(QString::fromLatin1(pair.twin));
        ASSERT_FALSE(normal.isNull());
        ASSERT_FALSE(twin.isNull());
        EXPECT_EQ(twin.size(), normal.size() * 2);
    }
}

TEST(Pictures, TwinNamesAddAt2xToThePartnersStem)
{
    for (const PicturePair& pair : pictureTable()) {
        if (!pair.twin)
            continue;
        const QString normalStem = QFileInfo(QString::fromLatin1(pair.normal)).completeBaseName();
        const QString twinStem = QFileInfo(QString::fromLatin1(pair.twin)).completeBaseName();
        EXPECT_EQ(twinStem, normalStem + QStringLiteral("@2x")) << pair.twin;
    }
}

TEST(Pictures, FormatsFollowTheExtension)
{
    for (const ExpectedPicture& picture : expectedPictures()) {
        SCOPED_TRACE(qPrintable(picture.fileName));
        QByteArray format;
        ASSERT_FALSE(readPicture(picture.fileName, &format).isNull());
        if (kTiffFiles.contains(picture.fileName)) {
            EXPECT_EQ(format, QByteArray("tiff"));
        } else {
            // A .tiff file that was left out of kTiffFiles fails here under its own name.
            EXPECT_TRUE(picture.fileName.endsWith(QLatin1String(".png")));
            EXPECT_EQ(format, QByteArray("png"));
        }
    }
}

TEST(Pictures, TiffFilesReallyAreTiff)
{
    for (const QString& name : kTiffFiles) {
        QFile file(resourcePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray head = file.read(4);
        // A TIFF file starts with its byte order, "II" or "MM", and then the number 42 in that
        // order; '*' is the character with code 42. The length 4 is given because the literals
        // contain a zero byte, at which QByteArray would otherwise stop. This check does not
        // depend on Qt's image readers.
        EXPECT_TRUE(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)) << qPrintable(name);
    }
}

TEST(Pictures, ErrorCubeHasNoTwin)
{
    EXPECT_TRUE(QFileInfo(resourcePath(QStringLiteral("picErrorCube.png"))).isFile());
    // The pattern leaves the extension open and AllEntries takes in folders as well, so a twin in
    // whatever format is found.
    const QStringList twins =
        resourcesDir().entryList({QStringLiteral("picErrorCube@2x*")}, QDir::AllEntries);
    EXPECT_TRUE(twins.isEmpty()) << qPrintable(twins.join(QLatin1Char(' ')));
}

TEST(Pictures, ResourcesFolderHoldsNoOtherPictures)
{
    QSet<QString> expected;
    for (const ExpectedPicture& picture : expectedPictures())
        expected.insert(picture.fileName);
    // Checks one direction only, for files too many; a missing picture is reported by
    // EveryFileExistsLoadsAndHasItsSize. QDir matches name filters without regard to case, so
    // "x.PNG" is found too.
    const QStringList present = resourcesDir().entryList(
        {QStringLiteral("*.png"), QStringLiteral("*.tiff"), QStringLiteral("*.tif")}, QDir::Files);
    for (const QString& name : present)
        EXPECT_TRUE(expected.contains(name)) << "unexpected picture " << qPrintable(name);
}

TEST(Manifest, NamesExactlyThePicturesOfTheTable)
{
    const auto lines = manifestLines();
    // With equal counts, and each pair found below under its own normal name, no line is left over
    // for a picture the table lacks.
    ASSERT_EQ(lines.size(), pictureTable().size());
    for (const PicturePair& pair : pictureTable()) {
        SCOPED_TRACE(pair.normal);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QStringList& fields) {
            // The field count is tested first, so that fields[3] is never read from a short line.
            // A line with the wrong number of fields therefore shows up as a pair that was not
            // found.
            return fields.size() == 5 && fields[3] == QLatin1String(pair.normal);
        });
        ASSERT_NE(line, lines.end());
        // toInt() gives 0 for text that is no number, which matches no width or height in the
        // table.
        EXPECT_EQ((*line)[1].toInt(), pair.width);
        EXPECT_EQ((*line)[2].toInt(), pair.height);
        // The manifest writes "-" where there is no twin, as in "picErrorCube.svg 32 32
        // picErrorCube.png -".
        EXPECT_EQ((*line)[4], pair.twin ? QString::fromLatin1(pair.twin) : QStringLiteral("-"));
        // One SVG per pair, named after the normal picture.
        EXPECT_EQ((*line)[0],
                  QFileInfo(QString::fromLatin1(pair.normal)).completeBaseName() + QStringLiteral(".svg"));
    }
}

TEST(Manifest, EverySvgIsUsedValidAndFreeOfText)
{
    const QDir artDir(QStringLiteral(KRAX_TEST_ART_DIR));
    QSet<QString> named;
    for (const QStringList& fields : manifestLines())
        named.insert(fields[0]);
    const QStringList svgs = artDir.entryList({QStringLiteral("*.svg")}, QDir::Files);
    // One SVG for each row of the table. The loop only shows that the files present are named;
    // this count is what reveals one that was deleted.
    EXPECT_EQ(svgs.size(), 22);
    for (const QString& svg : svgs) {
        SCOPED_TRACE(qPrintable(svg));
        EXPECT_TRUE(named.contains(svg)) << "SVG not named in the manifest";
        QSvgRenderer renderer(artDir.filePath(svg));
        EXPECT_TRUE(renderer.isValid());
        QFile file(artDir.filePath(svg));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The renderer runs without a QGuiApplication, so it has no fonts.
        EXPECT_FALSE(content.contains("<text")) << "the artwork must not use text";
    }
}

TEST(ResourceInventory, IsPlainLinesEndingInLf)
{
    QFile file(resourcePath(QStringLiteral("ResourceInventory.txt")));
    // Opened without QIODevice::Text, which would remove the '\r' characters this test looks for.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    ASSERT_FALSE(content.isEmpty());
    EXPECT_FALSE(content.contains('\r'));
    EXPECT_TRUE(content.endsWith('\n'));
    EXPECT_FALSE(content.contains("\n\n"));
    // These three bytes are the UTF-8 byte order mark, which would otherwise become part of the
    // first item's name.
    EXPECT_FALSE(content.startsWith("\xEF\xBB\xBF"));
    // The last LF is taken off first, since splitting with it in place would add an empty item at
    // the end. The comparison with the trimmed line then finds spaces or tabs on either side.
    for (const QByteArray& line : content.chopped(1).split('\n'))
        EXPECT_EQ(line, line.trimmed()) << "line with spaces around it: " << line.constData();
}

QStringList inventoryItems()
{
    QFile file(resourcePath(QStringLiteral("ResourceInventory.txt")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Skipping empty parts drops the one after the final LF, so the size of the list is the number
    // of items.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ResourceInventory, EveryItemExistsDirectlyInTheResourcesFolder)
{
    const QStringList items = inventoryItems();
    ASSERT_FALSE(items.isEmpty());
    for (const QString& item : items) {
        SCOPED_TRACE(qPrintable(item));
        EXPECT_FALSE(item.contains(QLatin1Char('/')));
        const QFileInfo info(resourcePath(item));
        EXPECT_TRUE(info.exists());
        EXPECT_TRUE(info.isReadable());
    }
    // A set keeps one copy of each name, so it is smaller than the list as soon as an item is
    // repeated.
    EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), items.size()) << "an item is listed twice";
}

TEST(ResourceInventory, ListsEveryPictureTheHtmlFolderAndTheLicence)
{
    const QStringList items = inventoryItems();
    const QSet<QString> listed(items.begin(), items.end());
    for (const ExpectedPicture& picture : expectedPictures())
        EXPECT_TRUE(listed.contains(picture.fileName)) << qPrintable(picture.fileName);
    EXPECT_TRUE(listed.contains(QStringLiteral("HTML")));
    EXPECT_TRUE(listed.contains(QStringLiteral("License.txt")));
    // The 43 pictures, HTML and License.txt make 45. As the test above rules out duplicates, the
    // count leaves no room for an item not named here.
    EXPECT_EQ(items.size(), 45);
    EXPECT_TRUE(QFileInfo(resourcePath(QStringLiteral("HTML"))).isDir());
    // The release notes are checked on disk only: the inventory lists the HTML folder and not what
    // is in it.
    EXPECT_TRUE(QFileInfo(resourcePath(QStringLiteral("HTML/releasenotes.html"))).isFile());
    EXPECT_TRUE(QFileInfo(resourcePath(QStringLiteral("License.txt"))).isFile());
}

} // namespace
