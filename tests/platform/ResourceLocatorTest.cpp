/*
 * Checks how the resources folder is derived from the program's folder: beside a prefix's bin
 * folder it is share/krax-daror-editor, given only if that is an existing folder, else an empty
 * string. Two cases lay out such a prefix in a temporary folder, and the last asks for the folder
 * that belongs to the running test program.
 */
#include "platform/ResourceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ResourceLocator = krax::platform::ResourceLocator;

TEST(ResourceLocatorTest, FindsTheSharedFolderBesideTheBinFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.path() + QStringLiteral("/bin");
    const QString resources = prefix.path() + QStringLiteral("/share/krax-daror-editor");

    ASSERT_TRUE(QDir().mkpath(bin));
    EXPECT_TRUE(ResourceLocator::resourcesFolderFor(bin).isEmpty()) << "no resources installed yet";

    ASSERT_TRUE(QDir().mkpath(resources));
    // The same call now succeeds, so the earlier empty answer must not be remembered.
    EXPECT_EQ(ResourceLocator::resourcesFolderFor(bin), QDir::cleanPath(resources));
    // A trailing slash on the bin folder must not change the answer, and an empty path gives an
    // empty one.
    EXPECT_EQ(ResourceLocator::resourcesFolderFor(bin + QLatin1Char('/')), QDir::cleanPath(resources));
    EXPECT_TRUE(ResourceLocator::resourcesFolderFor(QString()).isEmpty());
}

TEST(ResourceLocatorTest, AFileInPlaceOfTheFolderIsNotAResourcesFolder)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir().mkpath(prefix.path() + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix.path() + QStringLiteral("/share")));
    // Same path as the real folder but a plain file: that something exists there is not enough.
    QFile impostor(prefix.path() + QStringLiteral("/share/krax-daror-editor"));
    ASSERT_TRUE(impostor.open(QIODevice::WriteOnly));
    impostor.close();

    EXPECT_TRUE(ResourceLocator::resourcesFolderFor(prefix.path() + QStringLiteral("/bin")).isEmpty());
}

TEST(ResourceLocatorTest, TheBuildTreeHasTheLayoutOfTheInstalledTree)
{
    // Test programs live in build/tests, a sibling of build/bin, so they see the build's resources folder.
    const QString found = ResourceLocator::resourcesFolder();
    ASSERT_FALSE(found.isEmpty()) << "no resources folder beside "
                                  << QCoreApplication::applicationDirPath().toStdString();
    EXPECT_TRUE(found.endsWith(QStringLiteral("/share/krax-daror-editor")));
}
