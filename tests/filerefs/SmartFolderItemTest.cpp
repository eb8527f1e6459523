/*
 * Checks how a stored file reference is read from text and turned back into a file. The text may
 * be a plain path, a file URL or XML with several locators, and GetFile tries these in a set order
 * until one leads to an existing file. A successful search rewrites the fields to describe the
 * file it found and remembers it for the next call. A failed one leaves the fields alone and may
 * still answer a missing file by its path. The later tests cover the saved byte form of a location
 * and the hook through which XMLData reaches this code, which has to be installed first.
 */
#include "FileFixtures.h"
#include "QtPrinters.h"
#include "SandboxStateTest.h"
#include "filerefs/FileLocationData.h"
#include "filerefs/SandboxTVX.h"
#include "filerefs/SmartFolderItemTVX.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/xml/SmartFileResolver.h"
#include "foundation/xml/XMLData.h"
#include "platform/TextCoding.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace krax::filerefs;
using krax::foundation::SmartFileResolver;
using krax::foundation::Text;
using krax::foundation::XMLData;
using krax::platform::FolderItem;
using krax::platform::TextCoding::encodeUrl;
using krax::test::pathOf;
using krax::test::touch;
namespace CorePreferences = krax::foundation::CorePreferences;
namespace FoundationXML = krax::foundation::XMLExtension;

namespace {

// Converts to UTF-8, so names outside ASCII reach the parser intact.
Text text(const QString& string)
{
    return Text(string.toUtf8());
}

// The XML a reference is stored as, each value URL-encoded.
QString referenceXML(const QByteArray& relative, const QString& absolute, const QString& url,
                     const QString& shell, const QString& name = {}, const QString& bookmark = {})
{
    const auto element = [](const char* tag, const QByteArray& value) {
        // Both values go to one arg call on purpose, since it replaces the markers in a single
        // pass. With chained calls, an encoded value such as "a%20b" would itself be searched for
        // markers and be damaged. The encoded value is plain ASCII, so fromLatin1 loses nothing.
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), QString::fromLatin1(encodeUrl(value)));
    };
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>") +
           element("rel_data", relative) + element("abs_path", absolute.toUtf8()) +
           element("url_path", url.toUtf8()) + element("shell_path", shell.toUtf8()) +
           element("backup_file_name", name.toUtf8()) + element("mac_bookmark_data", bookmark.toUtf8()) +
           QStringLiteral("</root>");
}

// Adds to the base fixture a folder for the test files and the removal of the process-wide file
// resolver.
class SmartFolderItemTest : public krax::test::SandboxStateTest
{
protected:
    // The base runs first because the folder is placed under its homePath(). A failed ASSERT here
    // makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        SandboxStateTest::SetUp();
        folder = homePath() + QStringLiteral("/files");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override
    {
        // The resolver outlives a test, and XMLDataResolvesFilesOnceTheResolverIsInstalled expects
        // none at its start. Without this line that test would fail when repeated in the same
        // process.
        SmartFileResolver::install(nullptr);
        SandboxStateTest::TearDown();
    }

    QString makeFile(const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        touch(path);
        return path;
    }

    // Checks that every locator was refreshed to the same existing file, by computing the relative
    // data and bookmark afresh and comparing. The ASSERT guards the dereference after it and, on
    // failure, leaves only this helper, not the calling test.
    static void expectDescribes(const SmartFolderItemTVX& reference, const QString& path)
    {
        const FolderItem file(path);
        EXPECT_EQ(reference.LocateAbsolutePath, path);
        EXPECT_EQ(reference.LocateShellPath, path);
        EXPECT_EQ(reference.LocateURLPath, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        EXPECT_EQ(reference.BackupFileName, file.name());
        EXPECT_EQ(reference.LocateRelativeData, FileLocationData::SaveData(file));
        EXPECT_EQ(reference.LocateMacBookmarkData, SandboxTVX::CreateBookmarkDataTVX(file));
        ASSERT_TRUE(reference.lastFile().has_value());
        EXPECT_EQ(reference.lastFile()->path(), path);
    }

    // Path without a trailing slash, set in SetUp, so file names are appended with a leading "/".
    QString folder;
};

} // namespace

TEST_F(SmartFolderItemTest, EmptyTextGivesNone)
{
    EXPECT_EQ(SmartFolderItemTVX::Create(Text()), nullptr);
}

TEST_F(SmartFolderItemTest, PlainPathOfAnExistingFile)
{
    // The space stays as it is in the path fields and becomes %20 in the URL field.
    const QString path = makeFile(QStringLiteral("level set.plist"));
    const auto reference = SmartFolderItemTVX::Create(text(path));
    ASSERT_NE(reference, nullptr);
    expectDescribes(*reference, path);
    EXPECT_EQ(pathOf(reference->GetFile()), path.toStdString());
}

TEST_F(SmartFolderItemTest, FileURLOfAnExistingFile)
{
    // An unencoded "#" would start a URL fragment and cut the path short. FullyEncoded writes it
    // as %23, and the reference has to decode it again to find the file.
    const QString path = makeFile(QStringLiteral("ünïcode #1.plist"));
    const auto reference =
        SmartFolderItemTVX::Create(text(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)));
    ASSERT_NE(reference, nullptr);
    expectDescribes(*reference, path);
}

TEST_F(SmartFolderItemTest, PlainPathOfAMissingFileGivesEmptyFields)
{
    // The text still gives an object, not null, but the path is not kept. This differs from XML,
    // where a missing file's path survives in LocateAbsolutePath.
    const auto reference = SmartFolderItemTVX::Create(text(folder + QStringLiteral("/missing.plist")));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->LocateRelativeData.isEmpty());
    EXPECT_TRUE(reference->LocateAbsolutePath.isEmpty());
    EXPECT_TRUE(reference->LocateURLPath.isEmpty());
    EXPECT_TRUE(reference->LocateShellPath.isEmpty());
    EXPECT_TRUE(reference->BackupFileName.isEmpty());
    EXPECT_FALSE(reference->lastFile().has_value());
    EXPECT_FALSE(reference->GetFile().has_value());
}

TEST_F(SmartFolderItemTest, AnyWellFormedXMLGivesAReference)
{
    // Neither the root's name nor the lack of known elements is an error: the fields just stay
    // empty, and GetFile then has nothing to search.
    const auto reference = SmartFolderItemTVX::Create(text(QStringLiteral("<other><x>1</x></other>")));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->LocateAbsolutePath.isEmpty());
    EXPECT_FALSE(reference->GetFile().has_value());
}

TEST_F(SmartFolderItemTest, XMLOfAMissingFileKeepsWhatItReadAndAnswersTheMissingFile)
{
    const QString missing = folder + QStringLiteral("/gone.plist");
    // The length is needed because of the embedded NUL: 6 + 1 + 1 + 6 = 14 bytes. Without it the
    // array would end after "opaque". The 0xFF byte is not valid UTF-8, so a detour through text
    // would change it.
    const QByteArray relative("opaque\0\xFF bytes", 14);
    const auto reference = SmartFolderItemTVX::Create(
        text(referenceXML(relative, missing, QString(), QString(), QStringLiteral("gone.plist"))));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->LocateRelativeData, relative) << "bytes come back unchanged";
    EXPECT_EQ(reference->LocateAbsolutePath, missing);
    EXPECT_EQ(reference->BackupFileName, QStringLiteral("gone.plist"));

    // Callers must test exists() and not only has_value(), because the answer here is an item for
    // a file that is not there.
    const std::optional<FolderItem> file = reference->GetFile();
    ASSERT_TRUE(file.has_value()) << "a path that names a missing file still gives it";
    EXPECT_EQ(file->path(), missing);
    EXPECT_FALSE(file->exists());
    EXPECT_EQ(reference->LocateAbsolutePath, missing) << "nothing found: fields keep their values";
    EXPECT_FALSE(reference->lastFile().has_value());
}

TEST_F(SmartFolderItemTest, TheOrderOfTheSearch)
{
    const QString first = makeFile(QStringLiteral("absolute.txt"));
    const QString second = makeFile(QStringLiteral("url.txt"));
    const QString third = makeFile(QStringLiteral("shell.txt"));
    const QString url = QUrl::fromLocalFile(second).toString(QUrl::FullyEncoded);

    // The absolute path wins over the URL and shell paths.
    auto reference = SmartFolderItemTVX::Create(text(referenceXML({}, first, url, third)));
    EXPECT_EQ(pathOf(reference->GetFile()), first.toStdString());

    // A missing absolute path falls to the URL path, then to the shell path.
    reference =
        SmartFolderItemTVX::Create(text(referenceXML({}, folder + QStringLiteral("/no"), url, third)));
    EXPECT_EQ(pathOf(reference->GetFile()), second.toStdString());
    // Neither of the first two values names an existing local file: one is a relative path, the
    // other a web URL. The search therefore goes on to the shell path.
    reference = SmartFolderItemTVX::Create(
        text(referenceXML({}, QStringLiteral("relative/x"), QStringLiteral("http://example.com/x"), third)));
    EXPECT_EQ(pathOf(reference->GetFile()), third.toStdString());

    // A path holding NUL is not tried.
    reference = SmartFolderItemTVX::Create(text(QStringLiteral("<root/>")));
    // The file `first` exists, so a path cut off at the NUL would find it by mistake. Both fields
    // are set by hand on an empty reference, leaving no other locator to answer.
    reference->LocateAbsolutePath = first + QChar(u'\0');
    reference->LocateShellPath = first + QChar(u'\0') + QStringLiteral("x");
    EXPECT_FALSE(reference->GetFile().has_value());
}

TEST_F(SmartFolderItemTest, TheRememberedFileWinsWhileItExists)
{
    const QString path = makeFile(QStringLiteral("a.txt"));
    // Creating the reference from a path already finds the file and remembers it, before any call
    // to GetFile.
    const auto reference = SmartFolderItemTVX::Create(text(path));
    const QString other = makeFile(QStringLiteral("b.txt"));
    // Now the field names b.txt while the remembered file is a.txt. With the bookmark cleared as
    // well, the a.txt answered below comes from memory, not from a new search by absolute path.
    reference->LocateAbsolutePath = other;
    reference->LocateMacBookmarkData.clear();
    EXPECT_EQ(pathOf(reference->GetFile()), path.toStdString());

    ASSERT_TRUE(QFile::remove(path));
    // Both locators are emptied so that they cannot lead anywhere. The URL and shell paths still
    // name the removed a.txt, which leaves the absolute path, b.txt, as the one that finds a file.
    reference->LocateMacBookmarkData.clear();
    reference->LocateRelativeData.clear();
    EXPECT_EQ(pathOf(reference->GetFile()), other.toStdString()) << "gone: the full search runs again";
    expectDescribes(*reference, other);
}

TEST_F(SmartFolderItemTest, TheBookmarkFindsARenamedFile)
{
    const QString path = makeFile(QStringLiteral("before.txt"));
    // The bookmark has to be made before the rename, while the path still names the file.
    const QString bookmark = SandboxTVX::CreateBookmarkDataTVX(FolderItem(path));
    ASSERT_TRUE(bookmark.contains(QStringLiteral("_bookmark:02")));
    const QString renamed = folder + QStringLiteral("/after.txt");
    ASSERT_TRUE(QFile::rename(path, renamed));

    // The absolute path is stale and the URL, shell path and relative data are empty, so the
    // bookmark alone can lead to after.txt. The success then replaces the stale fields, including
    // the backup name.
    const auto reference = SmartFolderItemTVX::Create(
        text(referenceXML({}, path, QString(), QString(), QStringLiteral("before.txt"), bookmark)));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(pathOf(reference->GetFile()), renamed.toStdString());
    expectDescribes(*reference, renamed);
    EXPECT_EQ(reference->BackupFileName, QStringLiteral("after.txt"));
}

TEST_F(SmartFolderItemTest, RelativeDataOnlyWhileThePreferenceIsOn)
{
    const QString path = makeFile(QStringLiteral("before.txt"));
    // Taken before the rename: for a path without a file SaveData gives empty bytes, as
    // SaveDataAndBookmarks shows.
    const QByteArray relative = FileLocationData::SaveData(FolderItem(path));
    const QString renamed = folder + QStringLiteral("/after.txt");
    ASSERT_TRUE(QFile::rename(path, renamed));
    const QString xml = referenceXML(relative, path, QString(), QString());

    // Guards the first half of the test, which means nothing unless the preference starts out off.
    ASSERT_FALSE(CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively")));
    auto reference = SmartFolderItemTVX::Create(text(xml));
    const std::optional<FolderItem> off = reference->GetFile();
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->path(), path) << "the missing absolute path";
    EXPECT_FALSE(off->exists());

    CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), true, false);
    // A new reference is made from the same XML, so nothing left from the first search can affect
    // the second. The preference is now the one difference between the two runs.
    reference = SmartFolderItemTVX::Create(text(xml));
    EXPECT_EQ(pathOf(reference->GetFile()), renamed.toStdString());
    expectDescribes(*reference, renamed);
}

TEST_F(SmartFolderItemTest, SaveDataAndBookmarks)
{
    const QString path = makeFile(QStringLiteral("x.txt"));
    const QByteArray data = FileLocationData::SaveData(FolderItem(path));
    // The saved form holds NUL bytes, so it must be carried with its length and not as a C string.
    EXPECT_TRUE(data.contains('\0'));
    EXPECT_EQ(pathOf(FileLocationData::ResolveSaveData(data)), path.toStdString());

    // Replaced at its place (a new inode, as a safe save makes): the path still counts.
    ASSERT_TRUE(QFile::remove(path));
    touch(path);
    EXPECT_EQ(pathOf(FileLocationData::ResolveSaveData(data)), path.toStdString());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(FileLocationData::ResolveSaveData(data).has_value());

    // Bytes that SaveData did not make, and no bytes at all, give no file. Since SaveData of a
    // missing file is empty, saving and resolving one also ends in none.
    EXPECT_FALSE(FileLocationData::ResolveSaveData(path.toUtf8()).has_value());
    EXPECT_FALSE(FileLocationData::ResolveSaveData(QByteArray()).has_value());
    EXPECT_TRUE(FileLocationData::SaveData(FolderItem(path)).isEmpty());
}
// ---- XMLData::GetFile and GetSmartFile through the installed resolver -------------

TEST_F(SmartFolderItemTest, XMLDataResolvesFilesOnceTheResolverIsInstalled)
{
    const QString path = makeFile(QStringLiteral("stored.plist"));
    // A reference stored URL-encoded as the text of an element, as the typed dictionaries keep it.
    const QString document = QStringLiteral("<prefs><file>%1</file><plain>%2</plain></prefs>")
                                 .arg(QString::fromLatin1(encodeUrl(referenceXML({}, path, {}, {}).toUtf8())),
                                      QString::fromLatin1(encodeUrl(path.toUtf8())));
    // The path under "file" is encoded twice: once as a value in the reference's XML, then again
    // with that whole XML. The second encoding keeps the inner markup as text, so it is not parsed
    // as child elements of "file".
    const XMLData view = FoundationXML::LoadXMLStr(document, false);
    ASSERT_TRUE(view.Exists());

    // The element is present and its file exists, so the missing resolver is what makes this none.
    EXPECT_FALSE(view.GetFile(QStringLiteral("file"), std::nullopt).has_value()) << "not installed: none";
    EXPECT_EQ(view.GetSmartFile(QStringLiteral("file"), nullptr), nullptr);

    // The same view is used before and after this call, so the resolver is looked up when a file
    // is asked for, not when the XML is loaded.
    InstallSmartFileResolver();
    EXPECT_EQ(pathOf(view.GetFile(QStringLiteral("file"), std::nullopt)), path.toStdString());
    EXPECT_EQ(pathOf(view.GetFile(QStringLiteral("plain"), std::nullopt)), path.toStdString());
    const std::optional<FolderItem> fallback = FolderItem(QStringLiteral("/fallback"));
    EXPECT_EQ(pathOf(view.GetFile(QStringLiteral("missing"), fallback)), "/fallback");

    const std::shared_ptr<SmartFolderItemTVX> smart = view.GetSmartFile(QStringLiteral("file"), nullptr);
    ASSERT_NE(smart, nullptr);
    expectDescribes(*smart, path);
    const auto mine = std::make_shared<SmartFolderItemTVX>();
    // Comparing pointers shows that the caller's own object comes back, not a copy of it.
    EXPECT_EQ(view.GetSmartFile(QStringLiteral("missing"), mine), mine);

    // A stored file that no longer exists: the missing file, or none when nothing named a path.
    ASSERT_TRUE(QFile::remove(path));
    const std::optional<FolderItem> gone = view.GetFile(QStringLiteral("file"), std::nullopt);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->exists());
    // Plain text naming a missing file makes a reference with empty fields, so no path is left to
    // answer. The XML under "file" kept its path and could still give the missing file.
    EXPECT_FALSE(view.GetFile(QStringLiteral("plain"), std::nullopt).has_value());
}
