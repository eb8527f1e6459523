// krax-render-art: renders the program's pictures from their SVG sources.
//
//   krax-render-art <manifest> <svg folder> <output folder>
//
// The manifest names one picture pair per line:
//
//   <svg file> <width> <height> <normal file name> <twin file name or ->
//
// Blank lines and everything after a '#' are ignored. The normal picture is
// rendered at width x height, its twin (when named) at exactly twice that.
// The format of each file follows its extension: ".png" or ".tiff"/".tif".
// Every problem (unreadable manifest, bad line, missing or invalid SVG, a file
// that cannot be written) ends the run with a message and a non-zero exit code.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

// The limit applies to twins as well, so a picture with a twin can have sides of at most 2048.
constexpr int kMaximumSide = 4096;

// Dots per metre written into the files: 72 dpi for normal pictures, 144 dpi for twins.
constexpr int kNormalDotsPerMeter = 2835;
// Each value is rounded from its own dpi: 72 / 0.0254 is 2834.6 and 144 / 0.0254 is 5669.3. That
// is why the twin's value is not exactly double the normal one.
constexpr int kTwinDotsPerMeter = 5669;

// One file to be written. A manifest line with a twin yields two of these, which share the SVG and
// the origin but differ in name, size and resolution.
struct Picture
{
    QString svgFile;
    QString fileName;
    QSize size;
    int dotsPerMeter = kNormalDotsPerMeter;
    QString origin; // "manifest:line", for messages
};

// Carries a finished message from wherever a problem is found up to main(), which turns it into
// the error line and the exit code. main() catches just this type, so helpers have to report their
// problems through it.
class Failure
{
public:
    explicit Failure(QString message)
        : m_message(std::move(message))
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

void printError(const QString& message)
{
    std::fprintf(stderr, "krax-render-art: error: %s\n", qPrintable(message));
}

// The image format for a file name, from its extension; empty when not supported.
QByteArray formatFor(const QString& fileName)
{
    // Only the part after the last dot counts, and case does not matter: "logo.small.PNG" gives
    // "png".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "png";
    if (suffix == QLatin1String("tiff") || suffix == QLatin1String("tif"))
        return "tiff";
    // An empty result is the signal checkOutputName() tests for, so an unsupported extension is
    // refused while the manifest is being read.
    return {};
}

// Keeps names from the manifest inside the folders given on the command line. Both kinds of slash
// are refused on every platform, so a manifest behaves the same everywhere.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

int parseSide(const QString& text, const QString& what, const QString& origin)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() must accept the whole text, so "16px" and "12.5" fail as well as 0, -3 and 4097.
    if (!ok || value <= 0 || value > kMaximumSide)
        throw Failure(QStringLiteral("%1: %2 \"%3\" is not a whole number from 1 to %4")
                          .arg(origin, what, text)
                          .arg(kMaximumSide));
    return value;
}

// Checked before any rendering starts, so write() can count on formatFor() giving a format for
// each name.
void checkOutputName(const QString& name, const QString& origin)
{
    if (!isPlainFileName(name))
        throw Failure(QStringLiteral("%1: \"%2\" is not a plain file name").arg(origin, name));
    if (formatFor(name).isEmpty())
        throw Failure(QStringLiteral("%1: \"%2\" must end in .png, .tiff or .tif").arg(origin, name));
}

// Turns the manifest into a flat list of files to write, in manifest order with a twin right after
// its normal picture. The first bad line throws, so the caller gets either the complete list or
// nothing.
std::vector<Picture> readManifest(const QString& manifestPath)
{
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure(
            QStringLiteral("cannot read the manifest \"%1\": %2").arg(manifestPath, file.errorString()));

    std::vector<Picture> pictures;
    QSet<QString> outputNames;
    const QString manifestName = QFileInfo(manifestPath).fileName();
    QTextStream stream(&file);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++lineNumber;
        QString line = stream.readLine();
        // The comment is cut off before the line is split, so "a.svg 16 16 a.png - # note" still
        // has five fields. It also means that a file name cannot contain a '#'.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        // Runs of spaces and tabs count as one separator, and empty parts are dropped, so
        // indentation is harmless. File names with spaces in them cannot be expressed.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;

        const QString origin = QStringLiteral("%1:%2").arg(manifestName).arg(lineNumber);
        if (fields.size() != 5)
            throw Failure(QStringLiteral("%1: expected 5 fields (<svg file> <width> <height> <normal file> "
                                         "<twin file or ->), found %2: \"%3\"")
                              .arg(origin)
                              .arg(fields.size())
                              .arg(line.trimmed()));

        const QString& svgFile = fields[0];
        if (!isPlainFileName(svgFile) || !svgFile.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
            throw Failure(QStringLiteral("%1: \"%2\" is not the name of an .svg file").arg(origin, svgFile));
        const int width = parseSide(fields[1], QStringLiteral("width"), origin);
        const int height = parseSide(fields[2], QStringLiteral("height"), origin);
        const QString& normalName = fields[3];
        const QString& twinName = fields[4];

        checkOutputName(normalName, origin);
        // Collects the one or two names this line writes. Its size later tells whether there is a
        // twin.
        QStringList names{normalName};
        if (twinName != QLatin1String("-")) {
            checkOutputName(twinName, origin);
            // Both sides are at most 4096 here, so doubling cannot overflow. A side of 2048 still
            // passes, while 2049 would give 4098 and is refused.
            if (width * 2 > kMaximumSide || height * 2 > kMaximumSide)
                throw Failure(QStringLiteral("%1: the twin would be larger than %2 pixels")
                                  .arg(origin)
                                  .arg(kMaximumSide));
            names.append(twinName);
        }
        // Names are inserted one at a time, so a twin with the same name as its own normal picture
        // is caught just like a clash with an earlier line.
        for (const QString& name : names) {
            if (outputNames.contains(name))
                throw Failure(QStringLiteral("%1: \"%2\" is named twice in the manifest").arg(origin, name));
            outputNames.insert(name);
        }

        // The two entries of a pair are added back to back, which lets renderAll() load their SVG
        // once.
        pictures.push_back({svgFile, normalName, QSize(width, height), kNormalDotsPerMeter, origin});
        if (names.size() == 2)
            pictures.push_back({svgFile, twinName, QSize(width * 2, height * 2), kTwinDotsPerMeter, origin});
    }
    // A manifest holding nothing but blanks and comments is treated as an error rather than as a
    // run with nothing to do.
    if (pictures.empty())
        throw Failure(QStringLiteral("the manifest \"%1\" names no pictures").arg(manifestPath));
    return pictures;
}

// Draws the loaded SVG at the exact pixel size of one file. A twin is drawn afresh from the vector
// source, not enlarged from the normal picture, so it gains real detail.
QImage render(QSvgRenderer& renderer, const Picture& picture)
{
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation by being null, not by throwing.
    if (image.isNull())
        throw Failure(QStringLiteral("%1: cannot make a %2x%3 picture for \"%4\"")
                          .arg(picture.origin)
                          .arg(picture.size.width())
                          .arg(picture.size.height())
                          .arg(picture.fileName));
    // A new QImage has undefined contents, and the SVG is blended over what is there, so the
    // pixels must be cleared first.
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(picture.dotsPerMeter);
    image.setDotsPerMeterY(picture.dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(picture.size)));
    // Painting has to be finished before the image is handed back, so that no active painter still
    // refers to it.
    painter.end();
    return image;
}

// Encodes one image and puts it in place in a single step. The picture argument is needed only for
// the manifest position in messages.
void write(const QImage& image, const QString& path, const Picture& picture)
{
    // Written through QSaveFile, so a failed run never leaves a half-written picture behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(
            QStringLiteral("%1: cannot write \"%2\": %3").arg(picture.origin, path, file.errorString()));
    // The format is passed explicitly and comes from the same function that checked the name, so
    // check and output cannot disagree.
    QImageWriter writer(&file, formatFor(path));
    if (writer.format() == "tiff")
        writer.setCompression(1); // LZW
    if (!writer.write(image)) {
        // Discards what has been written so far; a file already at the path keeps its old
        // contents.
        file.cancelWriting();
        throw Failure(
            QStringLiteral("%1: cannot write \"%2\" as %3: %4")
                .arg(picture.origin, path, QString::fromLatin1(writer.format()), writer.errorString()));
    }
    // The target is replaced only here. Errors that surface late, such as a full disk, can show up
    // at this point, so the result has to be checked.
    if (!file.commit())
        throw Failure(
            QStringLiteral("%1: cannot write \"%2\": %3").arg(picture.origin, path, file.errorString()));
}

// Does the whole job in order: manifest, formats, folders, then the pictures one by one.
// Everything that can be checked up front is checked before the first file is written. A failure
// later on leaves the pictures already committed in place.
void renderAll(const QString& manifestPath, const QString& svgFolder, const QString& outputFolder)
{
    const std::vector<Picture> pictures = readManifest(manifestPath);

    // Both formats are required even when the manifest uses just one, so an incomplete Qt
    // installation shows up at once.
    for (const QByteArray& format : {QByteArray("png"), QByteArray("tiff")}) {
        if (!QImageWriter::supportedImageFormats().contains(format))
            throw Failure(QStringLiteral("this Qt cannot write %1 files (is the image-formats plugin "
                                         "package installed?)")
                              .arg(QString::fromLatin1(format)));
    }

    const QDir svgDir(svgFolder);
    if (!svgDir.exists())
        throw Failure(QStringLiteral("the SVG folder \"%1\" does not exist").arg(svgFolder));
    // mkpath() also creates missing parents, and it succeeds when the folder already exists.
    if (!QDir().mkpath(outputFolder))
        throw Failure(QStringLiteral("cannot create the output folder \"%1\"").arg(outputFolder));
    const QDir outputDir(outputFolder);

    // Names the SVG the renderer currently holds. It starts empty, which no manifest entry can be,
    // so the first picture always loads. Only neighbouring entries share a load: the order a, a,
    // b, a loads three times.
    QString loadedSvg;
    QSvgRenderer renderer;
    for (const Picture& picture : pictures) {
        if (picture.svgFile != loadedSvg) {
            const QString svgPath = svgDir.filePath(picture.svgFile);
            if (!QFileInfo(svgPath).isFile())
                throw Failure(
                    QStringLiteral("%1: the SVG file \"%2\" is missing").arg(picture.origin, svgPath));
            if (!renderer.load(svgPath) || !renderer.isValid())
                throw Failure(
                    QStringLiteral("%1: \"%2\" is not a valid SVG file").arg(picture.origin, svgPath));
            if (renderer.defaultSize().isEmpty())
                throw Failure(QStringLiteral("%1: \"%2\" has no size").arg(picture.origin, svgPath));
            // Recorded only after all the checks have passed, so the name always stands for a
            // usable document.
            loadedSvg = picture.svgFile;
        }
        write(render(renderer, picture), outputDir.filePath(picture.fileName), picture);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // A QCoreApplication is enough: QSvgRenderer and QPainter draw into a QImage without a
    // platform plugin, so the build never needs a display. (This is also why the SVGs carry
    // no <text>: fonts would need a QGuiApplication.)
    QCoreApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    // The program name counts as the first argument, so three real ones make four.
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: krax-render-art <manifest> <svg folder> <output folder>\n");
        return 2;
    }
    try {
        renderAll(arguments[1], arguments[2], arguments[3]);
    } catch (const Failure& failure) {
        printError(failure.message());
        return 1;
    }
    return 0;
}
