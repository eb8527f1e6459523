/*
 * Exercises the preference store from its setters down to the property-list file and back. Setters
 * write to the file at once; getters give empty answers until Load has run, and from then on read
 * the stored value or fall back on a table of registered defaults. The store is a set of free
 * functions with state shared by the whole process, so the fixture resets that state around each
 * test. Many tests look from both sides, through the getters and at the file itself, to tell a
 * stored value from a default.
 */
#include "foundation/preferences/CorePreferences.h"

#include "FileFixtures.h"
#include "PreferencesTestSupport.h"
#include "TempHomeTest.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/preferences/LocalPreferencesHooks.h"
#include "foundation/values/Dictionary.h"
#include "foundation/values/VariantArray.h"
#include "platform/AppIdentity.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace CorePreferences = krax::foundation::CorePreferences;
using krax::foundation::Date;
using krax::foundation::Dictionary;
using krax::foundation::DictionaryPtr;
using krax::foundation::LocalPreferencesHooks;
using krax::foundation::Text;
using krax::foundation::Variant;
using krax::foundation::VariantArray;
using krax::platform::PlistValue;
using krax::test::captureStandardError;
using krax::test::contentsOf;
using krax::test::setMode;
using krax::test::text;
using krax::test::writeFile;

namespace {

// Load and the defaults table live in the store, not in this object, so without the resets a test
// would start with the defaults and loaded state of the one before it.
class CorePreferencesTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        CorePreferences::internal::resetForTesting();
    }
    void TearDown() override
    {
        // The hooks object that a test installs is one of its local variables and is already
        // destroyed here, so the store must let go of it before anything calls Load or Save again.
        LocalPreferencesHooks::install(nullptr);
        CorePreferences::internal::resetForTesting();
    }

    // As if the program ended and started again: only the files remain.
    void restart()
    {
        // Load does nothing in a store that is already loaded, so the reset must come first for
        // the file to be taken up afresh.
        CorePreferences::internal::resetForTesting();
        CorePreferences::Load();
    }

    static QString file()
    {
        return krax::platform::XdgPaths::preferencesFile(krax::platform::AppIdentity::bundleIdentifier());
    }
    // Parses the file anew at each call and goes past the getters, so no default can pass for a
    // stored value.
    static PlistValue onDisk() { return PlistValue::fromBytes(contentsOf(file())); }

    // Writes the program's preference file by hand, as another program would.
    static void writeDomain(const PlistValue& contents) { ASSERT_TRUE(writeFile(file(), contents.toXml())); }
};

// Records the order in which the store calls the program's hooks, and what the store answered at each.
class RecordingHooks : public LocalPreferencesHooks
{
public:
    // Runs in the middle of Load, while the store still counts as not loaded, which is why the
    // getter recorded here gives empty text.
    void SetupLocalDefaults() override
    {
        calls.append(QStringLiteral("setup loaded=%1 value=%2")
                         .arg(int(CorePreferences::HasInitialized()))
                         .arg(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg")));
        // The load hook reads this key back, which shows that a default registered here lands in
        // the table that Load goes on to use.
        CorePreferences::SetPrefsDefaultValue("LocalKey", text("local default"));
        CorePreferences::Load(); // loading again from a hook changes nothing
    }
    // By now the store counts as loaded and the getters answer, so the default registered in the
    // setup hook is visible.
    void LoadLocalPreferences() override
    {
        calls.append(QStringLiteral("load loaded=%1 value=%2")
                         .arg(int(CorePreferences::HasInitialized()))
                         .arg(CorePreferences::GetPrefsStrValue("LocalKey")));
    }
    void SaveLocalPreferences() override
    {
        // LastVersion is recorded to show that Save stores the version before it calls this hook.
        calls.append(QStringLiteral("save last=%1").arg(CorePreferences::GetPrefsStrValue("LastVersion")));
    }

    QStringList calls;
};

} // namespace

TEST_F(CorePreferencesTest, BeforeLoadGettersGiveTheirEmptyAnswersEvenForStoredKeys)
{
    CorePreferences::SetPrefsValue("Text", QStringLiteral("stored"));
    // The third argument says whether the value counts as empty. With true the key would be
    // removed instead of stored.
    CorePreferences::SetPrefsValue("Flag", true, false);
    CorePreferences::SetPrefsValue("Number", 5.0, false);
    DictionaryPtr dictionary = Dictionary::make();
    dictionary->setValue(text("a"), qint32(1));
    CorePreferences::SetPrefsDictionaryValue("Dictionary", dictionary);
    const Date fallback = Date::fromFields(1999, 12, 31);
    CorePreferences::SetPrefsValue("When", std::optional<Date>(Date::fromFields(2020, 1, 1)));
    // Five keys for five setters: the entry that Load adds for itself is not there yet.
    ASSERT_EQ(onDisk().count(), 5) << "setters write before Load too";

    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Text"), "");
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("Flag"));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("Number"), 0);
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("Dictionary"), nullptr);
    // The stored date is in 2020, so the 1999 answer can only be the caller's fallback.
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("When", fallback), fallback);

    // Loading opens the getters to what was written earlier; it neither clears nor replaces those
    // entries.
    CorePreferences::Load();
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Text"), "stored");
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("Flag"));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("Number"), 5);
}

TEST_F(CorePreferencesTest, AfterLoadAnEmptyDomainAnswersWithTheRegisteredDefaults)
{
    CorePreferences::Load();

    // An unregistered key reads as false, so the rows that expect true prove that a value was
    // provided for them. NSApplicationShowExceptions is the exception among them: Load stores it
    // in the file.
    const std::pair<const char*, bool> booleans[] = {
        {"CheckUpdatesAtStartup", true},
        {"WebNoticesCheckEnabled", true},
        {"CompletedInitialSetup", false},
        {"ShowUnsupportedWarning", true},
        {"ShowDebugMenu", false},
        {"EnableLiveSearch", true},
        {"ResolveFileLocationsExtensively", false},
        {"NSApplicationShowExceptions", true},
        {"Unregistered", false},
    };
    for (const auto& [key, expected] : booleans)
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue(key), expected) << key;
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
    // The default is a number, and read as text it comes out without decimals.
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("ProxyPort"), "80");
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "Not checked.");
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Unregistered"), "");
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("Unregistered"), 0);
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("Unregistered"), nullptr);

    // Only what Load itself stores reaches the domain; the defaults never do.
    EXPECT_EQ(onDisk().keys(), QStringList({"NSApplicationShowExceptions"}));
    EXPECT_EQ(onDisk().entry("NSApplicationShowExceptions").type(), PLIST_BOOLEAN);
}

TEST_F(CorePreferencesTest, ASecondLoadChangesNothing)
{
    CorePreferences::Load();
    // Changes one default and removes one stored entry, the two things a repeated Load would
    // visibly put back.
    CorePreferences::SetPrefsDefaultValue("CheckUpdatesAtStartup", false);
    // The third argument is true, so this removes the entry that the first Load stored.
    CorePreferences::SetPrefsValue("NSApplicationShowExceptions", false, true);

    CorePreferences::Load();

    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"))
        << "defaults are not registered again";
    EXPECT_FALSE(onDisk().hasEntry("NSApplicationShowExceptions")) << "no second write";
}

TEST_F(CorePreferencesTest, TheProgramsHooksRunInTheirPlaces)
{
    RecordingHooks hooks;
    LocalPreferencesHooks::install(&hooks);

    CorePreferences::Load();
    CorePreferences::Save();

    // There are exactly three calls although the setup hook calls Load itself: a nested Load that
    // ran in full would have added further lines. The loaded flag goes from 0 to 1 between the
    // first two.
    EXPECT_EQ(hooks.calls, QStringList({
                               "setup loaded=0 value=",
                               "load loaded=1 value=local default",
                               "save last=" + krax::platform::AppIdentity::shortVersion(),
                           }));
    EXPECT_EQ(onDisk().entry("LastVersion").toString(), krax::platform::AppIdentity::shortVersion());
}

TEST_F(CorePreferencesTest, EveryKindOfValueSurvivesTheFileAndARestart)
{
    CorePreferences::Load();
    DictionaryPtr window = Dictionary::make();
    // Text made of digits must come back as text and not turn into a number on the way.
    window->setValue(text("Top"), text("120"));
    window->setValue(text("ToolbarVisible"), true);
    // Integers inside a dictionary keep their kind, unlike the numbers given to SetPrefsValue,
    // which are stored as reals.
    window->setValue(text("ToolbarViewMode"), qint32(2));
    DictionaryPtr nested = Dictionary::make();
    nested->setValue(text("Ratio"), 0.75);
    window->setValue(text("Nested"), Variant(nested));
    // Nests an array in an array in a dictionary, so that the conversion has to work at depth in
    // both directions.
    window->setValue(text("Recent"),
                     Variant(VariantArray::of({text("one"), qint32(2), VariantArray::of({true})})));
    const Date when = Date::fromFields(2023, 7, 14, 9, 26, 53);

    CorePreferences::SetPrefsValue("Text", QStringLiteral("Grüße, Welt"));
    CorePreferences::SetPrefsValue("Flag", true, false);
    CorePreferences::SetPrefsValue("Whole", 42.0, false);
    CorePreferences::SetPrefsValue("Real", -2.5, false);
    CorePreferences::SetPrefsValue("When", std::optional<Date>(when));
    CorePreferences::SetPrefsDictionaryValue("Window", window);

    // Drops what the store holds in memory, so the values read below must have come from the file.
    restart();

    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Text"), "Grüße, Welt");
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("Flag"));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("Whole"), 42);
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("Real"), -2.5);
    const std::optional<Date> readWhen = CorePreferences::GetPrefsDateValue("When", std::nullopt);
    // Guards the dereference in the next line, since the fallback passed above is empty.
    ASSERT_TRUE(readWhen);
    EXPECT_EQ(readWhen->totalSeconds(), when.totalSeconds());

    const DictionaryPtr read = CorePreferences::GetPrefsDictionaryValue("Window");
    ASSERT_NE(read, nullptr);
    // The keys come back in the order in which they were set. Sorted by name, "Nested" would stand
    // before "Top".
    EXPECT_EQ(read->keys(), QList<Variant>({text("Top"), text("ToolbarVisible"), text("ToolbarViewMode"),
                                            text("Nested"), text("Recent")}));
    EXPECT_EQ(read->value(text("Top")), text("120"));
    EXPECT_EQ(read->value(text("ToolbarVisible")), Variant(true));
    EXPECT_EQ(read->value(text("ToolbarViewMode")), Variant(qint32(2)));
    const Variant readNested = read->value(text("Nested"));
    ASSERT_TRUE(readNested.isDictionary());
    EXPECT_EQ((*readNested.as<DictionaryPtr>())->value(text("Ratio")), Variant(0.75));
    const Variant recent = read->value(text("Recent"));
    // as gives a null pointer when the variant holds another kind, so this has to be asserted
    // before the pointer is followed.
    ASSERT_NE(recent.as<krax::foundation::ArrayPtr>(), nullptr);
    const QList<Variant>& items = (*recent.as<krax::foundation::ArrayPtr>())->items;
    // An assertion and not an expectation, because the lines after it index into the list.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], text("one"));
    EXPECT_EQ(items[1], Variant(qint32(2)));
    ASSERT_NE(items[2].as<krax::foundation::ArrayPtr>(), nullptr);
    EXPECT_EQ((*items[2].as<krax::foundation::ArrayPtr>())->items, QList<Variant>({true}));

    // Numbers are reals even when whole; dates are stored as their total seconds.
    const PlistValue file = onDisk();
    EXPECT_EQ(file.entry("Whole").type(), PLIST_REAL);
    EXPECT_EQ(file.entry("When").type(), PLIST_REAL);
    // Compares the raw number in the file with the date's own count of seconds, with no conversion
    // back to a date in between.
    EXPECT_EQ(file.entry("When").toReal(), when.totalSeconds());
    EXPECT_EQ(file.entry("Text").type(), PLIST_STRING);
}

TEST_F(CorePreferencesTest, AnEmptyValueRemovesItsKey)
{
    CorePreferences::Load();
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", QStringLiteral("Checked today."));
    // False is a value like any other: only the last argument decides whether the key is kept.
    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", false, false);
    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", 12.0, false);
    CorePreferences::SetPrefsValue("When", std::optional<Date>(Date::fromFields(2020, 1, 1)));
    // An empty dictionary is stored too; it takes a null pointer to remove the key.
    CorePreferences::SetPrefsDictionaryValue("Window", Dictionary::make());
    // Five keys set above and the one that Load stored make six.
    ASSERT_EQ(onDisk().count(), 6);
    ASSERT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "Checked today.");

    // Each kind has its own way to say "empty": a null string, a flag for booleans and numbers, an
    // empty optional for dates, a null pointer for dictionaries.
    CorePreferences::SetPrefsValue("SoftwareUpdateLastMsg", QString());
    CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", false, true);
    // The flag wins over the value: 12 is passed, yet the key goes.
    CorePreferences::SetPrefsValue("SoftwareUpdateLastCheck", 12.0, true);
    CorePreferences::SetPrefsValue("When", std::optional<Date>());
    CorePreferences::SetPrefsDictionaryValue("Window", nullptr);

    EXPECT_EQ(onDisk().keys(), QStringList({"NSApplicationShowExceptions"}));
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "Not checked.");
    // False was stored before, so true shows that the registered default answers again once the
    // key is gone.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("SoftwareUpdateLastCheck"), 0);
    const Date fallback = Date::fromFields(1970, 1, 1);
    EXPECT_EQ(CorePreferences::GetPrefsDateValue("When", fallback), fallback);
}

TEST_F(CorePreferencesTest, TheNumberGetterReadsNumericTextAndPassesOverOtherKinds)
{
    CorePreferences::Load();
    const std::pair<const char*, double> portTexts[] = {
        {"8080", 8080}, {" 8080 ", 8080}, {"1e3", 1000}, {"abc", 80}, {"8080abc", 80}, {"", 80},
    };
    for (const auto& [stored, expected] : portTexts) {
        CorePreferences::SetPrefsValue("ProxyPort", QString::fromUtf8(stored));
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), expected) << '"' << stored << '"';
    }

    // If booleans were read as numbers this would give 1.
    CorePreferences::SetPrefsValue("ProxyPort", true, false);
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80) << "a boolean is no number";
    CorePreferences::SetPrefsDictionaryValue("ProxyPort", Dictionary::make());
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);

    PlistValue outside = PlistValue::dictionary();
    // An integer is accepted as well, although the store's own number setter writes reals.
    outside.setEntry("ProxyPort", PlistValue::integer(9090));
    // Replaces the file without telling the store, so the new port is seen only if the getter
    // reads the file again.
    writeDomain(outside);
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 9090) << "nothing is cached";
}

TEST_F(CorePreferencesTest, TheTextAndBooleanGettersConvertWhatIsStored)
{
    CorePreferences::Load();
    // Written by hand because the setters would not produce the integer entries.
    PlistValue contents = PlistValue::dictionary();
    contents.setEntry("Real", PlistValue::real(2.5));
    contents.setEntry("Integer", PlistValue::integer(-7));
    contents.setEntry("Yes", PlistValue::boolean(true));
    contents.setEntry("No", PlistValue::string("no"));
    contents.setEntry("Zero", PlistValue::integer(0));
    contents.setEntry("Word", PlistValue::string("maybe"));
    writeDomain(contents);

    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Real"), "2.5");
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Integer"), "-7");
    // The store's word for a true boolean is "True", while ToStringTVX in CoreFoundationExtension
    // says "Yes".
    EXPECT_EQ(CorePreferences::GetPrefsStrValue("Yes"), "True");
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("Yes"));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("No"));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("Zero"));
    // Text that is not recognised as a no counts as true, and so does a nonzero number such as -7.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("Word"));
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("Integer"));
}

TEST_F(CorePreferencesTest, TheDictionaryGetterPassesOverAValueThatIsNoDictionary)
{
    CorePreferences::Load();
    // Text is stored under a key that is then asked for as a dictionary; the getter gives null
    // instead of trying to convert it.
    CorePreferences::SetPrefsValue("Window", QStringLiteral("not a dictionary"));
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("Window"), nullptr);

    const DictionaryPtr registered = Dictionary::make();
    CorePreferences::SetPrefsDefaultValue("Window", Variant(registered));
    // The text is still stored at this point, so a stored value of the wrong kind does not hide a
    // usable default.
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("Window"), registered);
    // The default is checked for its kind in the same way, and with neither usable the answer is
    // null.
    CorePreferences::SetPrefsDefaultValue("Window", text("text default"));
    EXPECT_EQ(CorePreferences::GetPrefsDictionaryValue("Window"), nullptr);
}

TEST_F(CorePreferencesTest, ANamedDomainIsReadWithTheProgramsDefaults)
{
    PlistValue other = PlistValue::dictionary();
    // The opposite of the program's registered default of false, so the answer shows which domain
    // was read.
    other.setEntry("ShowDebugMenu", PlistValue::boolean(true));
    other.setEntry("Since", PlistValue::real(86400));
    ASSERT_TRUE(writeFile(krax::platform::XdgPaths::preferencesFile("com.example.Other"), other.toXml()));
    CorePreferences::Load();

    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu", "com.example.Other"));
    // Reading another domain must leave the program's own answers alone: here the default still
    // holds.
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu"));
    // The other file has no such key, so the program's default answers for it.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup", "com.example.Other"));
    const std::optional<Date> since =
        CorePreferences::GetPrefsDateValue("Since", std::nullopt, "com.example.Other");
    ASSERT_TRUE(since);
    // The stored real is taken as total seconds, so 86400, one day's worth, comes back unchanged.
    EXPECT_EQ(since->totalSeconds(), 86400);
    EXPECT_FALSE(CorePreferences::GetPrefsDateValue("Since", std::nullopt));

    // A domain name cannot lead outside the preferences folder.
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu", "../com.example.Other"));
}

TEST_F(CorePreferencesTest, APreferencesFileInBinaryFormIsRead)
{
    PlistValue contents = PlistValue::dictionary();
    contents.setEntry("SoftwareUpdateLastMsg", PlistValue::string("From a binary file."));
    contents.setEntry("CompletedInitialSetup", PlistValue::boolean(true));
    contents.setEntry("ProxyPort", PlistValue::integer(3128));
    ASSERT_TRUE(writeFile(file(), krax::test::binaryPlist(contents)));

    // Load stores NSApplicationShowExceptions, and that write is what turns the binary file into
    // the XML checked at the end.
    CorePreferences::Load();

    EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "From a binary file.");
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CompletedInitialSetup"));
    EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 3128);
    // Writing turns the file into XML and keeps what it held.
    EXPECT_TRUE(contentsOf(file()).startsWith("<?xml"));
    EXPECT_EQ(onDisk().entry("ProxyPort").toInteger(), 3128);
}

// Whatever the preferences file is, loading ends and the defaults answer:
// the program must start.
TEST_F(CorePreferencesTest, LoadGoesOnWithTheDefaultsWhateverThePreferencesFileHolds)
{
    enum class Kind
    {
        // Opening a FIFO for reading normally blocks until a writer appears, which would hang the
        // start of the program.
        Fifo,
        // Reading /dev/zero never reaches an end, so a reader that takes the whole file would not
        // return.
        LinkToZero,
        // Ordinary files with nesting so deep that a parser calling itself for each level could
        // run out of stack.
        Contents
    };
    struct Case
    {
        const char* name;
        Kind kind;
        QByteArray contents;
    };
    const Case cases[] = {
        {"a FIFO", Kind::Fifo, {}},
        {"a link to /dev/zero", Kind::LinkToZero, {}},
        {"100,000 nested arrays, binary", Kind::Contents, krax::test::nestedArraysBinary(100'000)},
        {"100,000 nested arrays, XML", Kind::Contents, krax::test::nestedArraysXml(100'000)},
    };
    // Load has not run yet, so the folder is made here for the entries that are placed in it by
    // hand.
    ASSERT_TRUE(QDir().mkpath(krax::platform::XdgPaths::configHome()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Optional, so that only the FIFO row has a guard and it can be ended before the file is
        // removed.
        std::optional<krax::test::FifoGuard> fifo;
        switch (c.kind) {
        case Kind::Fifo:
            ASSERT_TRUE(fifo.emplace(file()).made());
            break;
        case Kind::LinkToZero:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file()));
            break;
        case Kind::Contents:
            ASSERT_TRUE(writeFile(file(), c.contents));
            break;
        }

        // The capture keeps the complaints about the bad file out of the test output; their text
        // is not checked here.
        captureStandardError([this] { restart(); });

        EXPECT_TRUE(CorePreferences::HasInitialized());
        EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
        EXPECT_EQ(CorePreferences::GetPrefsNumberValue("ProxyPort"), 80);
        EXPECT_EQ(CorePreferences::GetPrefsStrValue("SoftwareUpdateLastMsg"), "Not checked.");
        if (fifo) {
            EXPECT_FALSE(fifo->readerWasStuck());
        }
        // A damaged file has made way for a new one; anything else is left as it was.
        if (c.kind == Kind::Contents) {
            EXPECT_TRUE(onDisk().entry("NSApplicationShowExceptions").toBool());
        } else {
            // isFile follows links, and neither a FIFO nor /dev/zero is a regular file. True would
            // mean that the store had put a file of its own in their place.
            EXPECT_FALSE(QFileInfo(file()).isFile());
        }

        fifo.reset();
        QFile::remove(file());
        // With the obstacle gone, this flush lets out any change the store still holds back. The
        // file it may write is then removed, so the next row starts without one.
        captureStandardError([] { CorePreferences::Synchronize(); });
        QFile::remove(file());
    }
}

TEST_F(CorePreferencesTest, AReadOnlyFolderIsLoggedAndTheProgramGoesOn)
{
    // Done while the folder can still be written, so that the entry Load stores adds no line to
    // the log compared below.
    CorePreferences::Load();
    const QString folder = krax::platform::XdgPaths::configHome();
    openHomeToOthers();
    // Mode 0555 allows listing and entering the folder but not creating files in it.
    setMode(folder, 0555);

    // The capture is made before the change of user, which need not be
    // allowed to make files where the capture goes.
    const QByteArray log = captureStandardError([] {
        // Root is not bound by permission bits, so under root the writes would succeed and there
        // would be no failure to observe.
        const krax::test::WithoutRootPowers ordinaryUser;
        CorePreferences::SetPrefsValue("ShowDebugMenu", true, false);
        CorePreferences::Save();
    });
    // The file does not have this value, as checked below, so the getter must also take account of
    // changes that are still waiting to be written.
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue("ShowDebugMenu")) << "the setting holds for this run";
    setMode(folder, 0700);

    const QByteArray failed =
        "krax-daror-editor: CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.\n";
    // The whole log is compared, so a further complaint or a missing one fails the test as well.
    EXPECT_EQ(log, failed       // the single write
                       + failed // "LastVersion"
                       + failed // the flush of Save
                       + "krax-daror-editor: NSUserDefaultsMBS: Failed to synchronize preferences between "
                         "RAM and disk.\n");
    EXPECT_FALSE(onDisk().hasEntry("ShowDebugMenu"));

    // Once the folder can be written again the next flush saves what was kept.
    CorePreferences::Synchronize();
    EXPECT_TRUE(onDisk().entry("ShowDebugMenu").toBool());
    // The entry written by Save was held back in the same way, so one flush recovers both changes.
    EXPECT_EQ(onDisk().entry("LastVersion").toString(), krax::platform::AppIdentity::shortVersion());
}

TEST_F(CorePreferencesTest, TheDomainLayerFlushesEachChange)
{
    // Load is not called in this test: unlike the preference getters, these functions answer
    // without it.
    EXPECT_TRUE(CorePreferences::AppSetKeyTVX("com.example.Layer", "Key", text("value")));
    EXPECT_EQ(CorePreferences::AppGetKeyTVX("com.example.Layer", "Key"), text("value"));
    EXPECT_TRUE(CorePreferences::AppGetKeyTVX("com.example.Layer", "key").isNothing()) << "keys are exact";
    // A value without a property-list form removes the key.
    EXPECT_TRUE(CorePreferences::AppSetKeyTVX("com.example.Layer", "Key", Date::fromFields(2001, 1, 1)));
    // The call above reports success although nothing is stored, so its result alone does not tell
    // a caller that the value was kept.
    EXPECT_TRUE(CorePreferences::AppGetKeyTVX("com.example.Layer", "Key").isNothing());
    EXPECT_TRUE(CorePreferences::AppSetKeyTVX("com.example.Layer", "", qint32(1)));
    EXPECT_EQ(CorePreferences::AppGetKeyTVX("com.example.Layer", ""), Variant(qint32(1)));
    EXPECT_TRUE(CorePreferences::AppRemoveKeyTVX("com.example.Layer", ""));
    EXPECT_TRUE(CorePreferences::AppGetKeyTVX("com.example.Layer", "").isNothing());

    EXPECT_TRUE(CorePreferences::SynchronizeTVX("", false, true));
    // The expectation runs inside the capture, so one call gives both the result and the logged
    // line.
    QByteArray log =
        captureStandardError([] { EXPECT_FALSE(CorePreferences::SynchronizeTVX("x", true, true)); });
    EXPECT_EQ(
        log, "krax-daror-editor: CFPreferencesMBS: Failed to synchronize preferences between RAM and disk.\n")
        << "no domain is shared by every user here";
}

TEST_F(CorePreferencesTest, ADictionaryBecomesXmlPropertyListText)
{
    const QString empty = CorePreferences::FrameworkDictToNativeStr(Dictionary::make());
    EXPECT_TRUE(empty.startsWith("<?xml"));
    // Parsed back instead of compared as text, so the test does not depend on the layout of the
    // XML.
    const PlistValue parsed = PlistValue::fromXml(empty.toUtf8());
    EXPECT_EQ(parsed.type(), PLIST_DICT);
    // A dictionary without entries still makes a complete document, unlike the null pointer at the
    // end of this test, which gives no text.
    EXPECT_EQ(parsed.count(), 0);

    DictionaryPtr settings = Dictionary::make();
    settings->setValue(text("ProxyAddress"), text("proxy.example"));
    EXPECT_EQ(PlistValue::fromXml(CorePreferences::FrameworkDictToNativeStr(settings).toUtf8())
                  .entry("ProxyAddress")
                  .toString(),
              "proxy.example");

    EXPECT_EQ(CorePreferences::FrameworkDictToNativeStr(nullptr), "");
}

TEST_F(CorePreferencesTest, DefaultsCanBeRegisteredBeforeLoadWithoutFailing)
{
    // There is no table yet at this point, so registering a default has to create one.
    CorePreferences::SetPrefsDefaultValue("Early", true);
    EXPECT_NE(CorePreferences::PreferenceDefaults(), nullptr);
    CorePreferences::Load();
    // A default that must survive loading therefore has to be registered during Load, from the
    // setup hook, or after it.
    EXPECT_FALSE(CorePreferences::PreferenceDefaults()->hasKey(text("Early"))) << "Load starts a fresh table";

    // Back to a store without a table, to see what EnsurePreferenceDefaults creates by itself.
    CorePreferences::internal::resetForTesting();
    CorePreferences::EnsurePreferenceDefaults();
    // Held on to so that it can be compared with the table that is in use after Load.
    const DictionaryPtr early = CorePreferences::PreferenceDefaults();
    ASSERT_NE(early, nullptr);
    // The program's own defaults come with Load; creating the table does not fill it.
    EXPECT_TRUE(early->isEmpty());
    CorePreferences::Load();
    EXPECT_NE(CorePreferences::PreferenceDefaults(), early);
}
