/*
 * Checks that the XDG base folders come from their environment variables or fall back below the
 * home folder, and that the program's own folders are built on them. The folder tests share one
 * table and set the variables they depend on themselves. The last two tests need no temporary
 * home, and check the recorded build date, version and identifier.
 */
#include "platform/XdgPaths.h"

#include "TempHomeTest.h"
#include "platform/AppIdentity.h"

namespace XdgPaths = krax::platform::XdgPaths;

namespace {

class XdgPathsTest : public krax::test::TempHomeTest
{};

struct FolderCase
{
    const char* variable;
    QString (*folder)();
    // Starts with a slash because it is appended directly to homePath().
    const char* fallbackBelowHome;
};

const FolderCase kFolders[] = {
    {"XDG_CONFIG_HOME", &XdgPaths::configHome, "/.config"},
    {"XDG_DATA_HOME", &XdgPaths::dataHome, "/.local/share"},
    {"XDG_STATE_HOME", &XdgPaths::stateHome, "/.local/state"},
    {"XDG_CACHE_HOME", &XdgPaths::cacheHome, "/.cache"},
};

} // namespace

TEST_F(XdgPathsTest, AbsoluteVariableIsUsedAsItStands)
{
    for (const FolderCase& folder : kFolders) {
        // The value is absolute but untidy: the doubled and the trailing slash must be gone from
        // the answer.
        qputenv(folder.variable, "/srv/somewhere//else/");
        EXPECT_EQ(folder.folder(), QStringLiteral("/srv/somewhere/else")) << folder.variable;
    }
}

TEST_F(XdgPathsTest, UnsetEmptyOrRelativeVariableFallsBackBelowHome)
{
    for (const FolderCase& folder : kFolders) {
        const QString expected = homePath() + QLatin1String(folder.fallbackBelowHome);
        qunsetenv(folder.variable);
        EXPECT_EQ(folder.folder(), expected) << folder.variable << " unset";
        qputenv(folder.variable, "");
        EXPECT_EQ(folder.folder(), expected) << folder.variable << " empty";
        // A relative value is invalid and must not make the program write below the working folder.
        qputenv(folder.variable, "relative/config");
        EXPECT_EQ(folder.folder(), expected) << folder.variable << " relative";
    }
}

TEST_F(XdgPathsTest, ProgramFoldersAreNamedAfterTheBundleIdentifier)
{
    // A different root for each variable shows in the expected path which one it was built on.
    qputenv("XDG_CONFIG_HOME", "/c");
    qputenv("XDG_DATA_HOME", "/d");
    qputenv("XDG_STATE_HOME", "/s");

    EXPECT_EQ(XdgPaths::preferencesFile(QStringLiteral("com.tarvio.KRAXDarorEditor")),
              QStringLiteral("/c/com.tarvio.KRAXDarorEditor.plist"));
    EXPECT_EQ(XdgPaths::preferencesFile(QStringLiteral("com.example.Other")),
              QStringLiteral("/c/com.example.Other.plist"));
    EXPECT_EQ(XdgPaths::supportFolder(), QStringLiteral("/d/com.tarvio.KRAXDarorEditor"));
    EXPECT_EQ(XdgPaths::logsFolder(), QStringLiteral("/s/com.tarvio.KRAXDarorEditor"));
    EXPECT_EQ(XdgPaths::diagnosticReportsFolder(),
              QStringLiteral("/s/com.tarvio.KRAXDarorEditor/DiagnosticReports"));
}

TEST_F(XdgPathsTest, HomeComesFromTheAccountWhenHomeIsUnset)
{
    // The answer must now differ from the temporary home, so a home remembered from before would
    // fail.
    qunsetenv("HOME");
    const QString home = XdgPaths::homeFolder();
    EXPECT_FALSE(home.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(home));
    EXPECT_NE(home, homePath());
}

TEST(AppIdentityTest, BuildDateIsRecordedAndNotInTheFuture)
{
    const QDateTime built = krax::platform::AppIdentity::buildDate();
    // An invalid date would make the comparison with the present meaningless, so the test stops
    // here.
    ASSERT_TRUE(built.isValid());
    EXPECT_EQ(built.timeSpec(), Qt::UTC);
    EXPECT_LE(built, QDateTime::currentDateTimeUtc());
}

TEST(AppIdentityTest, ShortVersionIsThePrefixOfTheVersion)
{
    using namespace krax::platform::AppIdentity;
    // The added dot makes whole components match: "1.2" begins "1.2.3" but not "1.23".
    EXPECT_TRUE(version().startsWith(shortVersion() + QLatin1Char('.'))) << version().toStdString();
    EXPECT_TRUE(bundleIdentifier().startsWith(makerPrefix()));
}
