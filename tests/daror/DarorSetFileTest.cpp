/*
 * Checks how sets of levels are read from and written to property-list files. Helpers build the
 * file bytes by hand as XML, so a case can hold missing keys, odd value types, wrong grid lengths
 * or another text encoding. The reading tests put such bytes on disk, load them and compare
 * levels, returned messages, message boxes and the error log, which are separate channels with
 * separate expectations. The writing tests save a fixed set of levels, then read it back or
 * examine the XML itself. Two tests work as a user without root's rights, because file permissions
 * do not hold root back.
 */
#include "daror/DarorSetFile.h"

#include "DarorSetPlistTree.h"
#include "OpenTempFolder.h"
#include "PlistFixtures.h"
#include "ScriptedModalSeam.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "WithoutRootPowers.h"
#include "foundation/values/Text.h"
#include "platform/PlistValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

using krax::daror::KRAXDaror;
using krax::platform::FolderItem;
using krax::platform::PlistValue;
namespace DarorSetFile = krax::daror::DarorSetFile;

namespace {

// A level as the reader should give it: the five numbers and the grid.
struct Expected
{
    // Cases fill this by position, so the order matters: time comes before the grid here, while
    // levelXml takes the grid before the time.
    qint32 pattern, border, breakable, fixed, time;
    QString grid;
};

// The default length is that of a usable grid, 195 cells; the cases that need a grid to be dropped
// pass 194 or 196.
QString grid(char code, int cells = KRAXDaror::kCellCount)
{
    return QString(cells, QLatin1Char(code));
}

// One level dictionary of the XML form, its values given as XML elements.
QByteArray levelXml(const QByteArray& pattern, const QByteArray& border, const QByteArray& breakable,
                    const QByteArray& fixed, const QString& cells, const QByteArray& time,
                    const QByteArray& extra = {})
{
    QByteArray out = "<dict>";
    // An empty value leaves out the key along with its element, so a case passes {} for each key
    // that should be missing.
    const auto entry = [&out](const char* key, const QByteArray& value) {
        if (!value.isEmpty())
            out += "<key>" + QByteArray(key) + "</key>" + value;
    };
    entry("BGPatternID", pattern);
    entry("BorderID", border);
    entry("BreakableBlockID", breakable);
    entry("FixedBlockID", fixed);
    // Null and empty differ: a default-built QString leaves the key out, while an empty but
    // non-null one would still write an empty string element. The cells go in unescaped, so a grid
    // holding & or < would not give well-formed XML here.
    if (!cells.isNull())
        entry("GridDescString", "<string>" + cells.toUtf8() + "</string>");
    entry("Time", time);
    // The extra XML is added as it stands, which lets a case add an unknown key or give a known
    // key a value of the wrong type.
    return out + extra + "</dict>";
}

QByteArray integerXml(qint64 value)
{
    // The argument is 64 bits wide so that cases can write numbers such as 5000000000, which a
    // level's 32-bit fields cannot hold.
    return "<integer>" + QByteArray::number(value) + "</integer>";
}

// Gives each level its own numbers, so that swapped keys or swapped levels show up: number 2 gives
// pattern 2, border 2, breakable 8, fixed 2 and time 102. plainExpected repeats these formulas and
// must change with them.
QByteArray plainLevel(int number, char code)
{
    return levelXml(integerXml(number), integerXml(number % 8), integerXml(4 * number),
                    integerXml(number % 8), grid(code), integerXml(100 + number));
}

Expected plainExpected(int number, char code)
{
    return {number, number % 8, 4 * number, number % 8, 100 + number, grid(code)};
}

QByteArray plistXml(const QByteArray& root, const QByteArray& encodingName = "UTF-8")
{
    // The encoding name changes the declaration alone; the bytes stay UTF-8 until encoded()
    // converts them.
    return "<?xml version=\"1.0\" encoding=\"" + encodingName +
           "\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           root + "\n</plist>\n";
}

// Extra root entries go before the level array, so the reader has to find the array by its key and
// not by its place.
QByteArray setXml(const QList<QByteArray>& levels, const QByteArray& rootExtra = {})
{
    QByteArray array;
    for (const QByteArray& level : levels)
        array += level;
    return plistXml("<dict>" + rootExtra + "<key>DarorDescription</key><array>" + array + "</array></dict>");
}

QByteArray encoded(const QByteArray& utf8, krax::foundation::TextEncoding encoding, QByteArrayView mark = {})
{
    // With no mark given, the result starts directly with the converted text, and the reader has
    // to tell the encoding from the bytes.
    return mark.toByteArray() + krax::foundation::encodeText(QString::fromUtf8(utf8), encoding);
}

const QString kNoLevels = DarorSetFile::noLevelsMessage();
// Spelled out here, while the two other texts are asked from the code under test, so a change to
// this wording makes the tests fail.
const QString kNotReadable =
    QStringLiteral("The chosen file cannot be read.\n\n"
                   "ReadContentsSmartTVX() failed as the file was not found or readable.");
const QString kNotParsed = DarorSetFile::notParsedMessage();

struct ReadCase
{
    const char* name;
    std::optional<QByteArray> bytes; // none: no file at all
    QList<Expected> levels;          // empty: no levels, the caller keeps its own
    // The messages the read returns to its caller, in order; text shown in a box at once is
    // checked apart from these.
    QStringList messages;
};

QList<ReadCase> readCases()
{
    using krax::foundation::TextEncoding;
    // Most of the encoding cases and the binary one carry these same two levels, so they share a
    // single expected list.
    const QByteArray twoLevels = setXml({plainLevel(1, '1'), plainLevel(2, '2')});
    const QList<Expected> twoExpected{plainExpected(1, '1'), plainExpected(2, '2')};
    // Also used for the UTF-32 cases, where the declaration still says UTF-16; those pass only if
    // the reader goes by the bytes and not by the declared name.
    const QByteArray twoLevelsDeclaredUtf16 =
        plistXml("<dict><key>DarorDescription</key><array>" + plainLevel(1, '1') + plainLevel(2, '2') +
                     "</array></dict>",
                 "UTF-16");
    // Serves both the intact binary case and the damaged one, which keeps the first 60 bytes. Two
    // full grids make the whole list far longer than that, as first() requires.
    PlistValue binaryRoot = PlistValue::fromXml(twoLevels);
    // 195 characters, one of them outside the Basic Multilingual Plane (two UTF-16 units).
    const QString wideGrid = QStringLiteral("\U0001F600") + grid('0', 194);
    // Counting with QString::size() would accept this grid and drop the one above, which has 196
    // units; the case that uses both expects the reverse.
    const QString wideShortGrid = QStringLiteral("\U0001F600") + grid('0', 193); // 195 units, 194 characters
    const QByteArray date = "<date>2020-01-01T00:00:00Z</date>";

    // Each case is a name, the file's bytes, the levels expected and the messages returned.
    // Unusable levels vanish without a message as long as one good level remains; once none is
    // left, the read fails with the no-levels text. With only a border of 4 given, the level keeps
    // pattern 1, blocks 0 and time 60 from its defaults. The UTF-32LE mark needs its explicit
    // length because it contains zero bytes. The grid with a NUL has 100 + 1 + 94 = 195
    // characters, but ends after 100 and is dropped.
    return {
        {"XML in UTF-8", twoLevels, twoExpected, {}},
        {"XML in UTF-8 with a mark", "\xEF\xBB\xBF" + twoLevels, twoExpected, {}},
        {"binary", krax::test::binaryPlist(binaryRoot), twoExpected, {}},
        {"XML in UTF-16LE with a mark",
         encoded(twoLevelsDeclaredUtf16, TextEncoding::UTF16LE, "\xFF\xFE"),
         twoExpected,
         {}},
        {"XML in UTF-16BE without a mark",
         encoded(twoLevelsDeclaredUtf16, TextEncoding::UTF16BE),
         twoExpected,
         {}},
        {"XML in UTF-32LE with a mark",
         encoded(twoLevelsDeclaredUtf16, TextEncoding::UTF32LE, QByteArrayView("\xFF\xFE\0\0", 4)),
         twoExpected,
         {}},
        {"XML in UTF-32BE without a mark",
         encoded(twoLevelsDeclaredUtf16, TextEncoding::UTF32BE),
         twoExpected,
         {}},
        {"extra keys in the root and in a level",
         setXml({levelXml(integerXml(3), integerXml(2), integerXml(8), integerXml(1), grid('3'),
                          integerXml(5), "<key>Zebra</key><array><string>x</string></array>")},
                "<key>Author</key><string>someone</string>"),
         {{3, 2, 8, 1, 5, grid('3')}},
         {}},
        {"lenient numbers: \"90\", 3.7, true, a date",
         setXml({levelXml("<true/>", "<real>3.7</real>", date, "<string>  7 blocks</string>", grid('1'),
                          "<string>90</string>")}),
         // A leading blank is no number; a date reads as 0.
         {{1, 3, 0, 0, 90, grid('1')}},
         {}},
        {"numbers beyond 32 bits saturate, negative reals lose their fraction, NaN is 0",
         setXml({levelXml(integerXml(5000000000), integerXml(-5000000000), "<real>-2.9</real>",
                          "<real>nan</real>", grid('2'), "<string>1e12</string>")}),
         {{2147483647, -2147483648, -2, 0, 2147483647, grid('2')}},
         {}},
        {"unsigned integers above the signed 64-bit range saturate too",
         setXml(
             {levelXml("<integer>18446744073709551615</integer>", "<integer>9223372036854775808</integer>",
                       "<integer>-9223372036854775808</integer>", integerXml(0), grid('4'), integerXml(60))}),
         {{2147483647, 2147483647, -2147483648, 0, 60, grid('4')}},
         {}},
        {"a missing number key keeps the new level's default",
         setXml({levelXml({}, integerXml(4), {}, {}, grid('0'), {})}),
         {{1, 4, 0, 0, 60, grid('0')}},
         {}},
        {"194- and 196-cell grids, a missing grid and a non-dictionary are dropped between good levels",
         setXml(
             {plainLevel(1, '1'),
              levelXml(integerXml(9), integerXml(9), integerXml(9), integerXml(9), grid('9', 194),
                       integerXml(9)),
              levelXml(integerXml(9), integerXml(9), integerXml(9), integerXml(9), grid('9', 196),
                       integerXml(9)),
              levelXml(integerXml(9), integerXml(9), integerXml(9), integerXml(9), QString(), integerXml(9)),
              "<string>not a level</string>", plainLevel(2, '2')}),
         twoExpected,
         {}},
        {"grid cells are characters, not UTF-16 units",
         setXml(
             {levelXml(integerXml(1), integerXml(0), integerXml(0), integerXml(0), wideGrid, integerXml(60)),
              levelXml(integerXml(1), integerXml(0), integerXml(0), integerXml(0), wideShortGrid,
                       integerXml(60))}),
         {{1, 0, 0, 0, 60, wideGrid}},
         {}},
        {"a NUL character in a grid ends it",
         setXml({levelXml(integerXml(1), integerXml(0), integerXml(0), integerXml(0),
                          grid('0', 100) + QChar(0) + grid('0', 94), integerXml(60)),
                 plainLevel(2, '2')}),
         {plainExpected(2, '2')},
         {}},
        {"a number in place of the grid",
         setXml({levelXml({}, {}, {}, {}, {}, {},
                          "<key>GridDescString</key>"
                          "<integer>1</integer>")}),
         {},
         {kNoLevels}},
        {"a dictionary in place of the array",
         plistXml("<dict><key>DarorDescription</key><dict><key>a</key>" + plainLevel(1, '1') +
                  "</dict></dict>"),
         {},
         {kNoLevels}},
        {"no array", plistXml("<dict><key>Levels</key><array/></dict>"), {}, {kNoLevels}},
        {"an empty array", setXml({}), {}, {kNoLevels}},
        {"an array without a usable level", setXml({"<integer>1</integer>", "<dict/>"}), {}, {kNoLevels}},
        {"an array as the root", plistXml("<array>" + plainLevel(1, '1') + "</array>"), {}, {kNotParsed}},
        {"not a property list", QByteArray("KRAX levels, one per line\n"), {}, {kNotParsed}},
        {"an empty file", QByteArray(), {}, {kNotParsed}},
        {"a damaged binary list", krax::test::binaryPlist(binaryRoot).first(60), {}, {kNotParsed}},
        // The text reader has said why; the set adds only that it found no levels.
        {"no file", std::nullopt, {}, {kNoLevels}},
    };
}

// The levels read are the expected ones, each with its grid as its reset copy.
void expectLevels(const QList<KRAXDaror>& levels, const QList<Expected>& expected)
{
    // A failed ASSERT leaves this helper and not the calling test; it stops the loop from indexing
    // past the end of the shorter list.
    ASSERT_EQ(levels.size(), expected.size());
    for (qsizetype index = 0; index < levels.size(); ++index) {
        const KRAXDaror& level = levels.at(index);
        EXPECT_EQ(level.BGPatternID, expected.at(index).pattern) << index;
        EXPECT_EQ(level.BorderID, expected.at(index).border) << index;
        EXPECT_EQ(level.BreakableBlockID, expected.at(index).breakable) << index;
        EXPECT_EQ(level.FixedBlockID, expected.at(index).fixed) << index;
        EXPECT_EQ(level.Time, expected.at(index).time) << index;
        EXPECT_EQ(level.GridDescString, expected.at(index).grid) << index;
        EXPECT_EQ(level.GridDescStringOriginalCopy, expected.at(index).grid) << index;
    }
}

class DarorSetFileTest : public krax::test::TempHomeTest
{
protected:
    QString pathOf(const QString& name) const { return homePath() + QLatin1Char('/') + name; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        // The file object closes when the helper returns, so the bytes are on disk before the code
        // under test opens the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Collects the texts of plain message boxes. One object lasts for a whole test, so tests that
    // loop over cases clear its list before each one.
    krax::test::ScriptedModalSeam modal;
};

TEST_F(DarorSetFileTest, ReadingGivesTheLevelsOrTheMessages)
{
    for (const ReadCase& test : readCases()) {
        SCOPED_TRACE(test.name);
        const QString path = pathOf(QStringLiteral("case.plist"));
        // All cases share one path, so the file of the previous case has to go first; otherwise
        // the case without a file would read old levels.
        QFile::remove(path);
        if (test.bytes)
            write(path, *test.bytes);

        modal.plainMessages.clear();

        DarorSetFile::ReadResult result;
        // The load runs inside the capture, so the log text belongs to this case alone; the result
        // is declared outside to outlive the lambda.
        const QByteArray logged = krax::test::captureStandardError(
            [&] { result = DarorSetFile::LoadLevelsFromFile(FolderItem(path)); });

        EXPECT_EQ(result.messages, test.messages);
        EXPECT_EQ(result.ok(), !test.levels.isEmpty());
        // A failed read holds no list; the empty one put in its place matches the empty
        // expectation of such a case.
        expectLevels(result.levels.value_or(QList<KRAXDaror>()), test.levels);
        // Only a file that cannot be read is told about at once, by the text
        // reader, in its plain box and in the system log; the rest is reported.
        const QStringList readerSaid = test.bytes ? QStringList() : QStringList{kNotReadable};
        EXPECT_EQ(modal.plainMessages, readerSaid);
        // The logged line is the box's text after the program's name and before a newline; when
        // the file exists, even if damaged, nothing at all may be logged.
        EXPECT_EQ(logged, test.bytes ? QByteArray() : "krax-daror-editor: " + kNotReadable.toUtf8() + "\n");
    }
}

TEST_F(DarorSetFileTest, AFileThatExistsButCannotBeReadIsToldAboutByTheTextReaderAndLogged)
{
    // In a folder everyone may search, so that only the file's own mode counts.
    const krax::test::OpenTempFolder folder(QStringLiteral("krax-levels"));
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + QStringLiteral("/Locked Levels.plist");
    write(path, setXml({plainLevel(1, '1')}));

    struct Case
    {
        const char* what;
        mode_t mode;
        // These are returned to the caller, while the texts in shown appear in the box and the
        // log. For the locked file the two differ: the cause is shown, and the lack of levels is
        // returned.
        QStringList messages;
        QStringList shown;
    };
    // The readable case comes first and shows that the ordinary user can load this very file, so
    // the failure in the second case comes from the mode alone.
    const Case cases[] = {
        {"readable", 0644, {}, {}},
        {"no one may read it", 0000, {kNoLevels}, {kNotReadable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        modal.plainMessages.clear();

        bool reachable = false;
        {
            const krax::test::AsAnOrdinaryUser nobody;
            // Looking up a file needs search rights on its folders but no read right on the file,
            // so this holds for mode 0000 too. It rules out an unreachable folder as the reason
            // for a failed read.
            reachable = QFileInfo::exists(path);
        }
        ASSERT_TRUE(reachable) << "the folder cannot be reached as an ordinary user";
        // The capture is made before the change of user, which need not be
        // allowed to make files where the capture goes.
        DarorSetFile::ReadResult result;
        const QByteArray logged = krax::test::captureStandardError([&] {
            const krax::test::AsAnOrdinaryUser nobody;
            result = DarorSetFile::LoadLevelsFromFile(FolderItem(path));
        });

        EXPECT_EQ(result.ok(), c.messages.isEmpty());
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(modal.plainMessages, c.shown);
        EXPECT_EQ(logged,
                  c.shown.isEmpty() ? QByteArray() : "krax-daror-editor: " + c.shown.first().toUtf8() + "\n");
    }
}

// Three usable levels: one with the defaults, one with extreme values and one with a changed cell
// and a time of 0.
QList<KRAXDaror> sampleLevels()
{
    QList<KRAXDaror> levels;
    levels.append(KRAXDaror());
    KRAXDaror extreme;
    extreme.BGPatternID = std::numeric_limits<qint32>::min();
    extreme.BorderID = std::numeric_limits<qint32>::max();
    extreme.BreakableBlockID = 28;
    extreme.FixedBlockID = -1;
    extreme.Time = 9999999;
    // 3 + 188 + 4 = 195 characters, though 196 UTF-16 units because of the last one. It mixes
    // characters that XML must escape with others outside ASCII.
    extreme.GridDescString = QStringLiteral("*00") + grid('+', 188) + QStringLiteral("\u00E9&<\U0001F600");
    extreme.GridDescStringOriginalCopy = grid('0'); // not stored
    levels.append(extreme);
    KRAXDaror edited;
    edited.SetCellAt(3, 4, QStringLiteral("J"));
    edited.Time = 0;
    levels.append(edited);
    return levels;
}

TEST_F(DarorSetFileTest, WritingThenReadingGivesTheSameLevels)
{
    const QList<KRAXDaror> levels = sampleLevels();
    const QString path = pathOf(QStringLiteral("KRAX Levels.plist"));
    ASSERT_TRUE(DarorSetFile::SaveDaror(levels, FolderItem(path)));

    const DarorSetFile::ReadResult read = DarorSetFile::LoadLevelsFromFile(FolderItem(path));
    // Stops the test on a failed read, since the level list is dereferenced further down.
    ASSERT_TRUE(read.ok()) << read.messages.join(QLatin1Char('|')).toStdString();
    QList<Expected> expected;
    for (const KRAXDaror& level : levels)
        expected.append({level.BGPatternID, level.BorderID, level.BreakableBlockID, level.FixedBlockID,
                         level.Time, level.GridDescString});
    // Also checks that each level's reset copy comes from the stored grid: the extreme level was
    // saved with a different copy, which must not come back.
    expectLevels(*read.levels, expected);
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(DarorSetFileTest, WritingKeepsOnlyTheKeysInOrderAsIntegersAndLeavesOutShortGrids)
{
    QList<KRAXDaror> levels = sampleLevels();
    KRAXDaror shortGrid;
    shortGrid.GridDescString.chop(1);
    // Placed between good levels, so that leaving it out must not disturb its neighbours: four
    // levels go in and three are written.
    levels.insert(1, shortGrid);
    const QByteArray xml = DarorSetFile::SaveDarorXml(levels);

    EXPECT_TRUE(xml.startsWith("<?xml")) << "no mark or other prefix";
    const QString text = QString::fromUtf8(xml);
    QStringList keys;
    const QRegularExpression key(QStringLiteral("<key>([^<]*)</key>"));
    for (auto match = key.globalMatch(text); match.hasNext();)
        keys.append(match.next().captured(1));
    // Written out in the exact order expected in the file; the comparison below fails on an extra,
    // missing or moved key.
    const QStringList levelKeys{"BGPatternID",  "BorderID",       "BreakableBlockID",
                                "FixedBlockID", "GridDescString", "Time"};
    QStringList expectedKeys{"DarorDescription"};
    for (int level = 0; level < 3; ++level)
        expectedKeys += levelKeys;
    EXPECT_EQ(keys, expectedKeys);
    // Five numbers in each of the three written levels.
    EXPECT_EQ(text.count(QStringLiteral("<integer>")), 15);
    EXPECT_FALSE(text.contains(QStringLiteral("<real>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<integer>-2147483648</integer>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<integer>2147483647</integer>")));

    // Byte for byte what a tree of property-list nodes gives, also for a grid
    // with characters that XML escapes.
    KRAXDaror escaped;
    // Six special characters and 189 zeros make 195, so this level is long enough to be written.
    escaped.GridDescString = QStringLiteral("&<>\"'\t") + grid('0', 189);
    EXPECT_EQ(DarorSetFile::SaveDarorXml(levels + QList{escaped}),
              krax::test::darorSetXmlThroughTree(levels + QList{escaped}));
    EXPECT_EQ(DarorSetFile::SaveDarorXml({}), krax::test::darorSetXmlThroughTree({}));

    // What the reader of another program sees: the same numbers and grids.
    const PlistValue root = PlistValue::fromXml(xml);
    // The second level in the file is levels.at(2), because the short grid at index 1 was left
    // out.
    const PlistValue second = root.entry("DarorDescription").item(1);
    EXPECT_EQ(second.entry("BGPatternID").typeDescription(), QStringLiteral("integer"));
    EXPECT_EQ(second.entry("BGPatternID").toInteger(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(second.entry("GridDescString").toString(), levels.at(2).GridDescString);
}

TEST_F(DarorSetFileTest, AFailedSaveReportsFailureAndLeavesTheOldFile)
{
    // The save below runs without root's rights, so such a user must be able to get through the
    // home folder to the locked one.
    openHomeToOthers();
    const QString locked = pathOf(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString path = locked + QStringLiteral("/KRAX Levels.plist");
    const QByteArray old = setXml({plainLevel(1, '1')});
    write(path, old);
    // Without write permission on the folder no file can be created or replaced in it; the old
    // file's own mode is left alone.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);

    // Starts as true so that the final check passes only if the save itself returned false.
    bool saved = true;
    {
        krax::test::WithoutRootPowers unprivileged;
        // Tries out whether the lock works at all. Where files can still be made in the folder,
        // the save would not fail, so the test is skipped, after the mode is set back.
        if (krax::test::WithoutRootPowers::canCreateIn(locked)) {
            ::chmod(QFile::encodeName(locked).constData(), 0755);
            GTEST_SKIP() << "permission checks do not apply here, even as the user nobody";
        }
        saved = DarorSetFile::SaveDaror(sampleLevels(), FolderItem(path));
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);

    EXPECT_FALSE(saved);
    EXPECT_EQ(contentsOf(path), old);
    // Exactly one box is expected; its wording is not checked here.
    EXPECT_EQ(modal.plainMessages.size(), 1) << "the save tells the user itself";
}

} // namespace
