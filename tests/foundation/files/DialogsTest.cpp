/*
 * Checks what the file dialog functions ask of the system's panels and how they turn the panels'
 * answers into items, without showing a panel. The fixture's scripted seam stands in for the
 * panels: a test queues an answer, calls a dialog function, then reads the recorded request. With
 * no answer queued, the panel acts as cancelled. Separate tests cover how file type texts become a
 * list of extensions, and the last one how a suggested file name is shortened.
 */
#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "foundation/files/FileDialogs.h"
#include "foundation/files/FileNames.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FolderItemExtension = krax::foundation::FolderItemExtension;
using krax::foundation::FileType;
using krax::foundation::FolderDialogOptionsTVX;
using krax::platform::FolderItem;
using krax::test::ScriptedModalSeam;

namespace {

// Standard strings let a failed comparison print as readable text; order and empty entries are
// kept.
std::vector<std::string> strings(const QStringList& list)
{
    std::vector<std::string> result;
    for (const QString& text : list)
        result.push_back(text.toStdString());
    return result;
}

std::vector<std::string> paths(const QList<FolderItem>& items)
{
    std::vector<std::string> result;
    for (const FolderItem& item : items)
        result.push_back(item.path().toStdString());
    return result;
}

// These extensions carry a leading dot, while the requests are expected to hold them without it.
const FileType kPropertyList{QStringLiteral("Property List"), QStringLiteral(".plist")};
const FileType kApplication{QStringLiteral("Application"), QStringLiteral(".app")};

class DialogsTest : public krax::test::TempHomeTest
{
protected:
    QString existingFolder(const QString& name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        // This expects and does not assert, because gtest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // Each test gets a new fixture and so a new seam, which is why the request counts below start
    // from zero.
    ScriptedModalSeam modal;
};

// A name of `count` copies of `unit`.
QString repeated(const QString& unit, int count)
{
    // The count is of whole units, not bytes: 100 copies of a four-byte character make 400 bytes
    // in UTF-8.
    return unit.repeated(count);
}

} // namespace

TEST(ExtensionsFromFileTypesTest, SplitsTrimsAndDropsOneLeadingDot)
{
    // The text is split at semicolons, each entry is trimmed, then one leading dot goes. " .plist
    // ; txt" splits into " .plist " and " txt", which become "plist" and "txt". Nothing is trimmed
    // after the dot goes, so ". tar" keeps its blank. An empty text still counts as one empty
    // entry.
    const struct
    {
        const char* extensions;
        std::vector<std::string> expected;
    } cases[] = {
        {".plist", {"plist"}},
        {"plist", {"plist"}},
        {" .plist ; txt", {"plist", "txt"}}, // trimmed before the dot goes
        {"..gz", {".gz"}},                   // only one dot goes
        {"plist;", {"plist", ""}},           // an empty entry stays
        {"", {""}},
        {". tar", {" tar"}}, // the blank after the dot is inside the entry
    };
    for (const auto& testCase : cases) {
        const QList<FileType> types{{QStringLiteral("Any"), QString::fromUtf8(testCase.extensions)}};
        EXPECT_EQ(strings(FolderItemExtension::ExtensionsFromFileTypes(types)), testCase.expected)
            << "extensions text: \"" << testCase.extensions << '"';
    }
}

TEST(ExtensionsFromFileTypesTest, KeepsTheOrderOfTypesAndEntries)
{
    EXPECT_EQ(strings(FolderItemExtension::ExtensionsFromFileTypes({kPropertyList, kApplication})),
              (std::vector<std::string>{"plist", "app"}));
    // One type may give several extensions, which stay together ahead of those of the next type.
    EXPECT_EQ(strings(FolderItemExtension::ExtensionsFromFileTypes(
                  {{QStringLiteral("Text"), QStringLiteral("txt;.text")}, kPropertyList})),
              (std::vector<std::string>{"txt", "text", "plist"}));
    // No types give no extensions, unlike a type with an empty text, which gives one empty entry.
    EXPECT_TRUE(FolderItemExtension::ExtensionsFromFileTypes({}).isEmpty());
}

TEST_F(DialogsTest, DefaultOptionsAskForOneFileOrFolderOfAnyType)
{
    // Nothing was queued on the seam, so this call sees a cancelled panel, yet its request is
    // still recorded.
    const QList<FolderItem> chosen = FolderItemExtension::GetOpenMasterDialogTVX(FolderDialogOptionsTVX());

    EXPECT_TRUE(chosen.isEmpty()) << "the scripted panel was cancelled";
    ASSERT_EQ(modal.openRequests.size(), 1);
    const krax::platform::OpenPanelRequest& request = modal.openRequests.first();
    EXPECT_EQ(request.title.toStdString(), "Open");
    EXPECT_TRUE(request.message.isEmpty());
    EXPECT_EQ(request.confirmLabel.toStdString(), "Choose");
    EXPECT_TRUE(request.chooseFiles);
    EXPECT_TRUE(request.chooseFolders);
    EXPECT_FALSE(request.allowMultiple);
    EXPECT_FALSE(request.browsePackages);
    EXPECT_FALSE(request.showHidden);
    // An empty list of extensions means files of any type may be chosen.
    EXPECT_TRUE(request.extensions.isEmpty());
    EXPECT_TRUE(request.typeName.isEmpty());
    EXPECT_TRUE(request.startFolder.isEmpty());
}

TEST_F(DialogsTest, OpenPanelCarriesEveryOptionAndAnswersInThePanelsOrder)
{
    // These settings differ from the defaults checked in the test before, so an option that was
    // dropped on the way to the panel would show.
    FolderDialogOptionsTVX options;
    options.AllowMultipleSelection = true;
    options.AllowFolderSelection = false;
    options.AllowOpeningPackages = true;
    options.ShowInvisibleFiles = true;
    options.StartDirectory = FolderItem(existingFolder(QStringLiteral("levels")));
    options.Title = QString(); // an empty title is passed on as it is
    options.Prompt = QStringLiteral("Pick level sets");
    options.FilterExtensions = {kPropertyList, kApplication};
    // The paths are out of alphabetical order and need not exist, so the result must be neither
    // sorted nor filtered.
    modal.openPanelAnswers.append({QStringLiteral("/b/2.plist"), QStringLiteral("/a/1.plist")});

    const QList<FolderItem> chosen = FolderItemExtension::GetOpenMasterDialogTVX(options);

    EXPECT_EQ(paths(chosen), (std::vector<std::string>{"/b/2.plist", "/a/1.plist"}));
    ASSERT_EQ(modal.openRequests.size(), 1);
    const krax::platform::OpenPanelRequest& request = modal.openRequests.first();
    EXPECT_TRUE(request.title.isEmpty());
    EXPECT_EQ(request.message.toStdString(), "Pick level sets");
    EXPECT_TRUE(request.allowMultiple);
    EXPECT_FALSE(request.chooseFolders);
    EXPECT_TRUE(request.chooseFiles);
    EXPECT_TRUE(request.browsePackages);
    EXPECT_TRUE(request.showHidden);
    EXPECT_EQ(strings(request.extensions), (std::vector<std::string>{"plist", "app"}));
    EXPECT_EQ(request.typeName.toStdString(), "Property List, Application") << "the types by their names";
    // The start folder travels as a path, while the option holds an item.
    EXPECT_EQ(request.startFolder, options.StartDirectory->path());
}

TEST_F(DialogsTest, OpenPanelIsStillPointedAtAStartFolderThatDoesNotExist)
{
    FolderDialogOptionsTVX options;
    // The folder is deliberately not created. The open panel passes its path on all the same,
    // whereas GetSaveFileTVX leaves a missing one out.
    options.StartDirectory = FolderItem(homePath() + QStringLiteral("/gone"));

    FolderItemExtension::GetOpenMasterDialogTVX(options);

    ASSERT_EQ(modal.openRequests.size(), 1);
    EXPECT_EQ(modal.openRequests.first().startFolder, homePath() + QStringLiteral("/gone"));
}

TEST_F(DialogsTest, ConfirmingWithNothingChosenIsLikeCancelling)
{
    // An empty list is a confirmed panel with no selection, which differs from having no answer
    // queued.
    modal.openPanelAnswers.append(QStringList());
    EXPECT_TRUE(FolderItemExtension::GetOpenMasterDialogTVX(FolderDialogOptionsTVX()).isEmpty());
    modal.openPanelAnswers.append(QStringList());
    // The single-item function must check for an empty list before taking its first entry.
    EXPECT_FALSE(FolderItemExtension::GetOpenFileSW(QString(), QString(), std::nullopt));
}

TEST_F(DialogsTest, OpenFileNeverAllowsFoldersAndAnswersTheFirstItem)
{
    const FolderItem start(existingFolder(QStringLiteral("start")));
    // Two paths are answered although the request allows one, to show that the first is returned
    // and the rest are dropped.
    modal.openPanelAnswers.append({QStringLiteral("/x/first.plist"), QStringLiteral("/x/second.plist")});

    // The file types follow the start folder as separate arguments and reach the panel as one list
    // in the same order.
    const std::optional<FolderItem> chosen = FolderItemExtension::GetOpenFileSW(
        QStringLiteral("Install Levels"), QStringLiteral("Choose a level set"), start, kPropertyList,
        kApplication);

    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path().toStdString(), "/x/first.plist");
    ASSERT_EQ(modal.openRequests.size(), 1);
    const krax::platform::OpenPanelRequest& request = modal.openRequests.first();
    EXPECT_EQ(request.title.toStdString(), "Install Levels");
    EXPECT_EQ(request.message.toStdString(), "Choose a level set");
    EXPECT_EQ(request.confirmLabel.toStdString(), "Choose");
    EXPECT_TRUE(request.chooseFiles);
    // Folders are refused here, although the default options of the other open dialog allow them.
    EXPECT_FALSE(request.chooseFolders);
    EXPECT_FALSE(request.allowMultiple);
    EXPECT_FALSE(request.browsePackages);
    EXPECT_FALSE(request.showHidden);
    EXPECT_EQ(strings(request.extensions), (std::vector<std::string>{"plist", "app"}));
    EXPECT_EQ(request.startFolder, start.path());
}

TEST_F(DialogsTest, CancelledOpenFileAnswersNone)
{
    // Without a start folder the request holds an empty path. The empty title is passed on too,
    // and is not replaced by "Open".
    EXPECT_FALSE(FolderItemExtension::GetOpenFileSW(QString(), QString(), std::nullopt, kPropertyList));
    ASSERT_EQ(modal.openRequests.size(), 1);
    EXPECT_TRUE(modal.openRequests.first().title.isEmpty());
    EXPECT_TRUE(modal.openRequests.first().startFolder.isEmpty());
}

TEST_F(DialogsTest, SavePanelCarriesItsSettingsAndAnswersTheChosenPlace)
{
    const FolderItem start(existingFolder(QStringLiteral("saves")));
    // Only the folder exists, not the file. A place to save is usually new, so the answer must not
    // depend on the item being there.
    modal.savePanelAnswers.append(homePath() + QStringLiteral("/saves/not yet there.plist"));

    const std::optional<FolderItem> chosen = FolderItemExtension::GetSaveMasterDialogtVX(
        QStringLiteral("Save Levels"), QStringLiteral("Where to?"), QStringLiteral("Levels.plist"), start,
        true, true, {kPropertyList});

    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path(), homePath() + QStringLiteral("/saves/not yet there.plist"));
    // Asking for the place creates nothing on disk.
    EXPECT_FALSE(chosen->exists());
    ASSERT_EQ(modal.saveRequests.size(), 1);
    const krax::platform::SavePanelRequest& request = modal.saveRequests.first();
    EXPECT_EQ(request.title.toStdString(), "Save Levels");
    EXPECT_EQ(request.message.toStdString(), "Where to?");
    EXPECT_EQ(request.confirmLabel.toStdString(), "Save");
    EXPECT_EQ(request.suggestedName.toStdString(), "Levels.plist");
    EXPECT_TRUE(request.showHidden);
    EXPECT_TRUE(request.browsePackages);
    EXPECT_TRUE(request.canCreateFolders);
    EXPECT_TRUE(request.allowOtherTypes);
    EXPECT_EQ(strings(request.extensions), (std::vector<std::string>{"plist"}));
    EXPECT_EQ(request.typeName.toStdString(), "Property List");
    EXPECT_EQ(request.startFolder, start.path());
}

TEST_F(DialogsTest, SaveFileHidesHiddenFilesKeepsPackagesClosedAndIgnoresAMissingStartFolder)
{
    // The start folder was never created, and the request must then name none. The types are given
    // singly here, while GetSaveMasterDialogtVX takes a list.
    const std::optional<FolderItem> chosen = FolderItemExtension::GetSaveFileTVX(
        QString(), QString(), QString(), FolderItem(homePath() + QStringLiteral("/gone")), kPropertyList,
        kApplication);

    EXPECT_FALSE(chosen) << "the scripted panel was cancelled";
    ASSERT_EQ(modal.saveRequests.size(), 1);
    const krax::platform::SavePanelRequest& request = modal.saveRequests.first();
    EXPECT_TRUE(request.title.isEmpty()) << "empty: the panel keeps its own title";
    EXPECT_TRUE(request.message.isEmpty());
    EXPECT_TRUE(request.suggestedName.isEmpty());
    // This function has no arguments for hidden files and packages, so both stay off.
    EXPECT_FALSE(request.showHidden);
    EXPECT_FALSE(request.browsePackages);
    EXPECT_TRUE(request.canCreateFolders);
    EXPECT_TRUE(request.allowOtherTypes);
    EXPECT_EQ(strings(request.extensions), (std::vector<std::string>{"plist", "app"}));
    EXPECT_TRUE(request.startFolder.isEmpty());
}

TEST_F(DialogsTest, SuggestedSaveNameIsCutToFitInAFileNameKeepingItsExtension)
{
    const QString e = QString::fromUtf8("\xC3\xA9");            // é: 2 bytes
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // 𝄞: 4 bytes, a surrogate pair
    // The limit is 255 bytes of UTF-8, not characters, and ".plist" takes 6 of them. With
    // four-byte characters 62 fit in the remaining 249, using 248, so the name ends at 254 bytes;
    // a 63rd would have to be split. The name of 124 two-byte characters, one "x" and the
    // extension is 248 + 1 + 6 = 255 bytes and stays whole. In the last case the extension alone
    // is 301 bytes, so the name is cut at its end: 4 + 251 = 255.
    const struct
    {
        const char* label;
        QString name;
        QString expected;
    } cases[] = {
        {"fits", QStringLiteral("Levels.plist"), QStringLiteral("Levels.plist")},
        {"ASCII with extension", repeated(QStringLiteral("a"), 294) + QStringLiteral(".plist"),
         repeated(QStringLiteral("a"), 249) + QStringLiteral(".plist")},
        {"ASCII without dot", repeated(QStringLiteral("b"), 300), repeated(QStringLiteral("b"), 255)},
        // 249 bytes are left for the stem: 124 two-byte characters, never half of one.
        {"two-byte characters", repeated(e, 200) + QStringLiteral(".plist"),
         repeated(e, 124) + QStringLiteral(".plist")},
        {"surrogate pairs", repeated(clef, 100) + QStringLiteral(".plist"),
         repeated(clef, 62) + QStringLiteral(".plist")},
        {"exactly 255 bytes", repeated(e, 124) + QStringLiteral("x.plist"),
         repeated(e, 124) + QStringLiteral("x.plist")},
        {"extension too long to keep", QStringLiteral("a.b.") + repeated(QStringLiteral("c"), 300),
         QStringLiteral("a.b.") + repeated(QStringLiteral("c"), 251)},
    };
    for (const auto& testCase : cases) {
        // The returned item is of no interest; the call is made for the request it records.
        FolderItemExtension::GetSaveFileTVX(QString(), QString(), testCase.name, std::nullopt);
        // takeLast must not be called on an empty list, so this stops the test first.
        ASSERT_FALSE(modal.saveRequests.isEmpty());
        // Taking the request out leaves the list empty for the next case, so a call that recorded
        // nothing cannot pass on an old request.
        const QString prepared = modal.saveRequests.takeLast().suggestedName;
        EXPECT_EQ(prepared.toStdString(), testCase.expected.toStdString()) << testCase.label;
        // Counts bytes after encoding, since a QString's own size counts UTF-16 units: the clef is
        // 2 of those but 4 bytes.
        EXPECT_LE(prepared.toUtf8().size(), 255) << testCase.label;
    }
}
