// krax-make-sample-game: writes the sample game bundle "KRAX.app" into a folder.

#include "samplegame/SampleGameWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Exit status for a command line that cannot be used, returned before the writer exists. A failed
// write gives 1 instead, so scripts can tell the two apart; success and --help give 0.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// Returns the exit status as well as printing, so main can report and leave in one return
// statement. The temporary stream flushes when its statement ends, so the text is out before the
// return.
int usageError(const QString& message)
{
    QTextStream(stderr)
        << "krax-make-sample-game: " << message << '\n'
        << "Usage: krax-make-sample-game [--omit <path>]... [--not-png <path>]... <destination>\n"
        << "Run krax-make-sample-game --help for details.\n";
    return kExitUsage;
}

} // namespace

int main(int argc, char* argv[])
{
    // Painting into QImage needs no display; a core application is enough for
    // the image-format plugins (JPEG) to be found.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("krax-make-sample-game"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the sample game bundle KRAX.app, a stand-in for the installed game, into a "
                       "destination folder, replacing any KRAX.app already there.\n"
                       "Paths given to the options are relative to KRAX.app/Contents/Resources/."));
    parser.addHelpOption();
    const QCommandLineOption omitOption(
        QStringLiteral("omit"), QStringLiteral("Leave the file <path> out of the bundle (repeatable)."),
        QStringLiteral("path"));
    const QCommandLineOption notPngOption(
        QStringLiteral("not-png"),
        QStringLiteral("Write the image <path> as a JPEG under its PNG name (repeatable)."),
        QStringLiteral("path"));
    parser.addOption(omitOption);
    parser.addOption(notPngOption);
    parser.addPositionalArgument(QStringLiteral("destination"),
                                 QStringLiteral("The folder that receives KRAX.app (created when missing)."));

    // parse() only records errors, whereas process() would print them and exit with status 1
    // itself. Using parse() keeps status 2 for usage errors, but leaves main to handle --help too.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Must come before the destination check, or --help on its own would be rejected for lacking a
    // folder.
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // An unquoted path containing a space arrives as two arguments and is refused here.
    if (positional.size() != 1) {
        return usageError(positional.isEmpty() ? QStringLiteral("no destination folder given")
                                               : QStringLiteral("exactly one destination folder expected"));
    }

    krax::tools::SampleGameWriter writer;
    // values() yields one entry per occurrence, so "--omit a --omit b" makes two calls and an
    // absent option makes none.
    for (const QString& path : parser.values(omitOption))
        writer.omit(path);
    for (const QString& path : parser.values(notPngOption))
        writer.writeAsJpeg(path);

    if (!writer.write(positional.first())) {
        QTextStream(stderr) << "krax-make-sample-game: " << writer.errorString() << '\n';
        return kExitFailure;
    }
    return 0;
}
