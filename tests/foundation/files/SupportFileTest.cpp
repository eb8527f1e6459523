#include "FileFixtures.h"
#include "TempHomeTest.h"
#include "foundation/files/SupportFiles.h"
#include "platform/AppIdentity.h"
#include "platform/ResourceLocator.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;
using krax::platform::FolderItem;
using krax::test::pathOf;
using krax::test::touch;

namespace {

// An installed program as the lookup sees it:
//   <outer>/prefix/share/krax-daror-editor   the resources folder (first candidate)
//   <outer>/Internals/Resources              beside the prefix (second)
//   <outer>                                  the folder holding the prefix (third)
class SupportFileTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the four paths below hang from homePath().
        TempHomeTest::SetUp();
        outer = homePath() + QStringLiteral("/outer");
        prefix = outer + QStringLiteral("/prefix");
        resources = prefix + QStringLiteral("/share/krax-daror-editor");
        internals = outer + QStringLiteral("/Internals/Resources");
        // mkpath also makes the parents, so outer and prefix exist after this; no candidate holds
        // a file yet.
        ASSERT_TRUE(QDir().mkpath(resources));
        ASSERT_TRUE(QDir().mkpath(internals));
    }

    // Only resources and prefix are passed on. The lookup has to derive the other two candidates
    // from the prefix, which is why the tree's layout matters.
    std::string lookUp(const QStringList& names) const
    {
        return pathOf(FolderItemExtension::GetBundleSupportFile(resources, prefix, names));
    }

    QString outer, prefix, resources, internals;
};

} // namespace

TEST_F(SupportFileTest, TheFirstCandidateHoldingTheItemWins)
{
    const QString name = QStringLiteral("ResourceInventory.txt");

    // No file exists yet, and still an item comes back: a caller has to ask exists() before
    // relying on it.
    EXPECT_EQ(lookUp({name}), (outer + QLatin1Char('/') + name).toStdString())
        << "found nowhere: the item from the last candidate tried";

    // Files are added from the last candidate to the first and none is removed, so each step shows
    // a better candidate beating those already filled. Added the other way round, the later steps
    // would show nothing.
    touch(outer + QLatin1Char('/') + name);
    EXPECT_EQ(lookUp({name}), (outer + QLatin1Char('/') + name).toStdString()) << "only beside the prefix";

    touch(internals + QLatin1Char('/') + name);
    EXPECT_EQ(lookUp({name}), (internals + QLatin1Char('/') + name).toStdString())
        << "Internals before beside";

    touch(resources + QLatin1Char('/') + name);
    EXPECT_EQ(lookUp({name}), (resources + QLatin1Char('/') + name).toStdString()) << "resources before all";
}

TEST_F(SupportFileTest, WalksThroughSeveralNamesInEachCandidate)
{
    ASSERT_TRUE(QDir().mkpath(internals + QStringLiteral("/KRAX Graphics")));
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/KRAX Graphics")));
    // Both candidates have the folder but only this one has the file, so a lookup that settled on
    // the first matching folder would stop too early.
    touch(internals + QStringLiteral("/KRAX Graphics/Enemy A.png"));

    EXPECT_EQ(lookUp({QStringLiteral("KRAX Graphics"), QStringLiteral("Enemy A.png")}),
              (internals + QStringLiteral("/KRAX Graphics/Enemy A.png")).toStdString())
        << "the folder in the resources does not hold the file";
    // Only the last name may be missing. Here the folder on the way is absent from the candidates,
    // so there is no item to return, unlike the single missing name in the test above.
    EXPECT_EQ(lookUp({QStringLiteral("Missing Folder"), QStringLiteral("x.png")}), "<none>");
}

TEST_F(SupportFileTest, MissingCandidatesAreSkipped)
{
    const QString name = QStringLiteral("Info.txt");
    touch(outer + QLatin1Char('/') + name);
    ASSERT_TRUE(QDir(outer + QStringLiteral("/Internals")).removeRecursively());

    EXPECT_EQ(pathOf(FolderItemExtension::GetBundleSupportFile(QString(), prefix, {name})),
              (outer + QLatin1Char('/') + name).toStdString())
        << "no resources folder, no Internals folder";
    // The file exists only in outer, so getting the absent one in resources shows that outer was
    // not tried.
    EXPECT_EQ(pathOf(FolderItemExtension::GetBundleSupportFile(resources, QString(), {name})),
              (resources + QLatin1Char('/') + name).toStdString())
        << "without a prefix only the resources folder is tried";
    EXPECT_EQ(pathOf(FolderItemExtension::GetBundleSupportFile(QString(), QString(), {name})), "<none>");
    EXPECT_EQ(pathOf(FolderItemExtension::GetBundleSupportFile(QString(), QStringLiteral("/"), {name})),
              "<none>")
        << "a prefix with no folder above it";
}

TEST_F(SupportFileTest, TheRunningProgramLooksInItsOwnResourcesFirst)
{
    // The expected folder depends on where the test program runs, hence the skip when there is
    // none.
    const QString ownResources = krax::platform::ResourceLocator::resourcesFolder();
    if (ownResources.isEmpty())
        GTEST_SKIP() << "this build tree has no resources folder";
    EXPECT_EQ(pathOf(FolderItemExtension::GetLocalSupportFileTVX(false)), ownResources.toStdString());
}

TEST_F(SupportFileTest, UserDataLooksOnlyInTheProgramsSupportFolder)
{
    const QString supportFolder = krax::platform::XdgPaths::supportFolder();
    // Being fatal, this check also keeps the mkpath below from creating folders outside the
    // temporary home.
    ASSERT_TRUE(supportFolder.startsWith(homePath())) << "the fixture's data home holds it";
    ASSERT_TRUE(supportFolder.endsWith(krax::platform::AppIdentity::bundleIdentifier()));

    EXPECT_EQ(pathOf(FolderItemExtension::GetLocalSupportFileTVX(true, QStringLiteral("Backup.plist"))),
              "<none>")
        << "the program's folder does not exist yet";

    ASSERT_TRUE(QDir().mkpath(supportFolder));
    EXPECT_EQ(pathOf(FolderItemExtension::GetLocalSupportFileTVX(true)), supportFolder.toStdString());
    const std::optional<FolderItem> backup =
        FolderItemExtension::GetLocalSupportFileTVX(true, QStringLiteral("Backup.plist"));
    // Once the folder exists, a missing file in it yields an item, where the same call gave none
    // before.
    EXPECT_EQ(pathOf(backup), (supportFolder + QStringLiteral("/Backup.plist")).toStdString());
    // The check above does not end the test, so backup may be empty here and is tested before it
    // is dereferenced.
    EXPECT_FALSE(backup && backup->exists());
    // "Sub" does not exist, so the walk ends before its last name.
    EXPECT_EQ(
        pathOf(FolderItemExtension::GetLocalSupportFileTVX(true, QStringLiteral("Sub"), QStringLiteral("x"))),
        "<none>");
}
