/*
 * Checks what the update services' set-up step does to the menu item for checking updates,
 * depending on the options that start-up has stored. The fixture builds a menu tree so that the
 * item exists. A test then loads the essentials with its options, or leaves that out, runs the
 * step and looks the item up again. Start-up's state and the menu items are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "update/UpdateServicesStandIn.h"

#include "app/BugReporterServices.h"
#include "app/MenuMainItems.h"
#include "app/Startup.h"
#include "app/StartupTesting.h"
#include "app/menuMain.h"
#include "platform/MenuItems.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace Startup = krax::app::Startup;
using krax::app::StartupOptionsTVX;
using krax::update::UpdateServicesStandIn;

namespace {

// Start-up's essentials set the crash reporter's reserve aside; nothing else
// of it matters here.
class SilentBugReporter : public krax::app::BugReporterServices
{
public:
    void Initialize() override {}
    void CrashLogCheck() override {}
    void HandleCrash(const QString&, std::exception_ptr, const std::optional<krax::platform::FolderItem>&,
                     const QString&) override
    {}
    void ShowInteractiveBugReporter(bool, qint32, const QString&) override {}
};

class UpdateServicesStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        krax::app::BugReporterServices::Install(&bugReporter);
        Startup::testing::reset();
        menus = std::make_unique<krax::app::menuMain>();
        // Without the item here, the tests that expect it gone would pass though the step had
        // removed nothing.
        ASSERT_NE(krax::app::HelpCheckForUpdates(), nullptr);
    }
    void TearDown() override
    {
        menus.reset();
        krax::platform::MenuItems::Clear();
        Startup::testing::reset();
        // The reporter is a member of the fixture, so the installed pointer is taken back before
        // the object goes.
        krax::app::BugReporterServices::Install(nullptr);
    }

    SilentBugReporter bugReporter;
    std::unique_ptr<krax::app::menuMain> menus;
    UpdateServicesStandIn updates;
};

TEST_F(UpdateServicesStandInTest, WithUpdateCheckingAllowedTheCheckItemStays)
{
    StartupOptionsTVX options;
    options.UpdateCheckingAllowed = true;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    updates.StandardInitialize_ConfigureSU();
    EXPECT_NE(krax::app::HelpCheckForUpdates(), nullptr);
}

TEST_F(UpdateServicesStandInTest, WithoutUpdateCheckingTheCheckItemIsRemovedForTheRun)
{
    ASSERT_TRUE(Startup::LoadEssentials(StartupOptionsTVX{}));
    updates.StandardInitialize_ConfigureSU();
    EXPECT_EQ(krax::app::HelpCheckForUpdates(), nullptr);
    EXPECT_EQ(menus->FindItem("HelpCheckForUpdates"), nullptr);

    // A second pass finds nothing left to remove.
    updates.StandardInitialize_ConfigureSU();
    EXPECT_EQ(krax::app::HelpCheckForUpdates(), nullptr);
}

TEST_F(UpdateServicesStandInTest, BeforeStartUpHasStoredItsOptionsNothingIsAllowed)
{
    // LoadEssentials is left out on purpose: SetUp has just reset start-up, so the step finds no
    // stored options and must take that as not allowed.
    updates.StandardInitialize_ConfigureSU();
    EXPECT_EQ(krax::app::HelpCheckForUpdates(), nullptr);
}

} // namespace
