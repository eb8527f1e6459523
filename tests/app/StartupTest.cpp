#include "app/Startup.h"

#include "FileFixtures.h"
#include "QtPrinters.h"
#include "ScriptedModalSeam.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "app/StartupTesting.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/util/GlobalMethods.h"
#include "platform/MenuItems.h"
#include "windows/ModalWindowHost.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace CorePreferences = krax::foundation::CorePreferences;
namespace Startup = krax::app::Startup;
using krax::app::StartupOptionsTVX;
using krax::platform::FolderItem;
using krax::test::ScriptedModalSeam;

namespace {

const QString kDamagedBody =
    "This copy of KRAX Daror Editor is likely damaged. Please download and install a fresh copy from the "
    "Tarvio Software web site.";

QString missingItemMessage(const QString& name)
{
    return "KRAX Daror Editor could not be launched as the internal resource \"" + name +
           "\" was missing or could not be read.\n\n" + kDamagedBody;
}

// Every test starts with a fresh home, unloaded preferences, no start-up state
// and a support folder of its own; message boxes are answered with "OK" and
// recorded as heading, blank line, body.
class StartupTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(support.isValid());
        CorePreferences::internal::resetForTesting();
        Startup::testing::reset();
        Startup::testing::setSupportFileLookup([this](const QStringList& names) {
            FolderItem item(support.path());
            for (const QString& name : names)
                item = item.child(name);
            return std::optional<FolderItem>(item);
        });
        modal.dialogHandler = [this](QDialog& dialog) {
            auto* host = qobject_cast<krax::windows::ModalWindowHost*>(&dialog);
            auto* window = host ? qobject_cast<krax::app::wndMsgBox*>(host->HostedWindow()) : nullptr;
            if (!window) {
                otherDialogs.append(dialog.metaObject()->className());
                return int(QDialog::Rejected);
            }
            const krax::app::ccMsgBox& panel = window->ctnMsgBox();
            messages.append(panel.lblHeader()->text() + "\n\n" + panel.lblDescription()->text());
            panel.btnDismiss()->click();
            return dialog.result();
        };
    }
    void TearDown() override
    {
        Startup::testing::reset();
        krax::platform::MenuItems::Clear();
        CorePreferences::internal::resetForTesting();
    }

    void writeInventory(const QByteArray& contents)
    {
        QFile file(support.filePath("ResourceInventory.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void addItem(const QString& name) { krax::test::touch(support.filePath(name)); }

    static StartupOptionsTVX checkingOptions()
    {
        StartupOptionsTVX options;
        options.CheckInventory = true;
        return options;
    }
    // The options that this program's application object sets.
    static StartupOptionsTVX programOptions()
    {
        StartupOptionsTVX options;
        options.CheckInventory = true;
        options.FirstTimeSetupAllowed = true;
        options.HasOnlineHelp = true;
        options.UpdateCheckingAllowed = true;
        options.WebNoticeCheckingAllowed = true;
        return options;
    }
    static void setFreeSpace(qint64 bytes)
    {
        Startup::testing::setVolumeSpaceProbe([bytes] {
            return Startup::testing::VolumeSpace{bytes, "Root"};
        });
    }

    QTemporaryDir support;
    ScriptedModalSeam modal;
    QStringList messages;
    QStringList otherDialogs;
};

} // namespace

TEST_F(StartupTest, AMissingInventoryStopsStartUpWithTheDamagedCopyMessage)
{
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages,
              QStringList{"KRAX Daror Editor could not be launched as the internal resource inventory "
                          "file could not be found or read.\n\n" +
                          kDamagedBody});
}

TEST_F(StartupTest, WithoutTheInventoryCheckAMissingInventoryDoesNotMatter)
{
    StartupOptionsTVX options;
    options.HasOnlineHelp = true;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(Startup::xStartupOptions().has_value()) << "the record is stored as the first act";
    EXPECT_TRUE(Startup::xStartupOptions()->HasOnlineHelp);
    EXPECT_NE(krax::foundation::GlobalMethods::MasterRandom(), nullptr);
    EXPECT_TRUE(Startup::InactiveHighlightColor().isValid());
    EXPECT_TRUE(Startup::DarkHighlightColor().isValid());
}

TEST_F(StartupTest, BlankLinesAndEitherLineEndPassWhenEveryItemIsPresent)
{
    addItem("one.png");
    addItem("two.png");
    ASSERT_TRUE(QDir(support.path()).mkdir("HTML"));
    for (const QByteArray& contents :
         {QByteArray("one.png\r\n\r\ntwo.png\r\nHTML\r\n"), QByteArray("\none.png\n\n\ntwo.png\nHTML\n"),
          QByteArray("one.png\ntwo.png\r\nHTML")}) {
        writeInventory(contents);
        EXPECT_TRUE(Startup::LoadEssentials(checkingOptions())) << contents.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(StartupTest, AnInventoryInUtf16IsReadByItsMark)
{
    addItem("one.png");
    const QString text = "one.png\r\nsecond.png\r\n";
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeInventory(utf16);
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages, QStringList{missingItemMessage("second.png")});
}

TEST_F(StartupTest, ANameWithATrailingBlankIsADifferentName)
{
    addItem("one.png");
    writeInventory("one.png \n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages, QStringList{missingItemMessage("one.png ")});

    messages.clear();
    addItem("one.png ");
    EXPECT_TRUE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, OnlyTheFirstOfTwoMissingItemsIsReported)
{
    addItem("present.png");
    writeInventory("present.png\nfirst missing.png\nsecond missing.png\n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages, QStringList{missingItemMessage("first missing.png")});
}

TEST_F(StartupTest, ANameThatReachesOutsideTheSupportFolderIsMissing)
{
    // Both names exist as paths, but neither is an item directly inside the folder.
    ASSERT_TRUE(QDir(support.path()).mkpath("HTML/inner"));
    writeInventory("HTML/inner\n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    writeInventory("..\n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages, (QStringList{missingItemMessage("HTML/inner"), missingItemMessage("..")}));
}

TEST_F(StartupTest, FreeSpaceOfExactlyOneHundredMillionBytesPasses)
{
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    setFreeSpace(100'000'000);
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(otherDialogs.isEmpty()) << otherDialogs.join(", ").toStdString();
    EXPECT_TRUE(CorePreferences::HasInitialized());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(StartupTest, FreeSpaceOneByteShortStopsStartUpWithALogLineAndTheMessage)
{
    setFreeSpace(99'999'999);
    bool answer = true;
    const QByteArray log = krax::test::captureStandardError([&] { answer = Startup::StandardInitialize(); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(log.contains("Failed to launch: Insufficient boot volume free disk space!"))
        << log.toStdString();
    EXPECT_EQ(messages,
              QStringList{"A minium of 100 MB of free hard drive space is required on the startup disk "
                          "\"Root\" to use KRAX Daror Editor.\n\nPlease free up disk space and try again."});
}

TEST_F(StartupTest, WithoutOnlineHelpBothHelpItemsAreHiddenAndOneMissingIsPassedOver)
{
    auto help = std::make_unique<QAction>();
    auto divider = std::make_unique<QAction>();
    krax::platform::MenuItems::Register("HelpHelp", help.get());
    krax::platform::MenuItems::Register("OfficialHelpDivider", divider.get());
    setFreeSpace(200'000'000);
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    options.HasOnlineHelp = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_FALSE(help->isVisible());
    EXPECT_FALSE(divider->isVisible());

    // A menu bar without the help item still loses the divider, and start-up goes on.
    krax::platform::MenuItems::Register("HelpHelp", nullptr);
    divider->setVisible(true);
    help->setVisible(true);
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_FALSE(divider->isVisible());
    EXPECT_TRUE(help->isVisible()) << "an item the menu bar no longer holds is left alone";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, WithOnlineHelpTheHelpItemsStayVisible)
{
    auto help = std::make_unique<QAction>();
    krax::platform::MenuItems::Register("HelpHelp", help.get());
    setFreeSpace(200'000'000);
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(help->isVisible());
}

TEST_F(StartupTest, FinalizeEndsStartUpOnce)
{
    EXPECT_FALSE(Startup::ApplicationStartupHandled());
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    Startup::Finalize();
    EXPECT_TRUE(Startup::ApplicationStartupHandled());
}
