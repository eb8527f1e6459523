/*
 * Checks what one run of MenuRouter::UpdateMenus leaves enabled and whom it asks on the way.
 * Scripted participants append to a shared CallLog and set items by name, so each test can compare
 * item states with the order of the calls. The application target is handed to the router, a
 * window counts through the window registry, and a control counts through keyboard focus. Two
 * tests use the program's own window base and undo text field instead, and also route commands to
 * show that an enabled item is really answered.
 */
#include "MenuTestSupport.h"
#include "controls/text/TextFieldUndo.h"
#include "windows/WindowTVX.h"

#include <QApplication>

using krax::test::CallLog;
using krax::test::MenuTest;
using krax::test::ScriptedTarget;
using krax::test::TargetControl;
using krax::test::TargetWindow;

namespace {

// The items that the application object enables at every update, with no window open.
const QStringList kApplicationItems = {
    "FileDarorEditor", "FileOpenDarorSet",   "FileRestoreOriginalLevels", "FileInstallReplacementLevels",
    "EditPreferences", "HelpHelp",           "HelpReleaseNotes",          "HelpReportaBug",
    "HelpAbout",       "HelpCheckForUpdates"};

// No window is made here, and the fixture's SetUp has already asserted that the registry has no
// front window, so the application target is the sole participant.
TEST_F(MenuTest, WithNoWindowOpenOnlyAutoEnabledAndApplicationItemsAreAvailable)
{
    CallLog log;
    ScriptedTarget application("app", log);
    application.enables = kApplicationItems;
    router->SetApplicationTarget(&application);
    // Whatever an earlier update left on is reconsidered.
    enableAll();

    router->UpdateMenus();

    // The comparison is of ordered lists: enabledItems() walks the menu tree, so moving an item in
    // the menu breaks this test just as a change of enabling does. Menu titles such as "FileMenu"
    // are items too and have to come out enabled.
    EXPECT_EQ(enabledItems(), QStringList({"FileMenu",
                                           "FileDarorEditor",
                                           "FileOpenDarorSet",
                                           "FileRestoreOriginalLevels",
                                           "FileInstallReplacementLevels",
                                           "FileQuit",
                                           "EditMenu",
                                           "EditUndo",
                                           "EditCut",
                                           "EditCopy",
                                           "EditPaste",
                                           "EditClear",
                                           "EditSelectAll",
                                           "EditSpeech",
                                           "EditPreferences",
                                           "ViewMenu",
                                           "WindowMenu",
                                           "HelpMenu",
                                           "HelpHelp",
                                           "HelpReleaseNotes",
                                           "HelpReportaBug",
                                           "HelpAbout",
                                           "HelpCheckForUpdates"}));
    for (const char* name :
         {"FileSave", "FileSaveAs", "FileClose", "WindowMinimize", "WindowZoom", "ViewHideShowToolbar",
          "ViewCustomizeToolbar", "WindowBringAlltoFront", "SpeechStartSpeaking", "SpeechStopSpeaking"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    // One entry in the whole log means that setting the application target asks nothing by itself
    // and that one update asks the target once.
    EXPECT_EQ(log.calls, QStringList({"app.enable"}));
}

// The order matters because a later participant overrides an earlier one. FileSaveAs is turned on
// by the application and off by the window, so it ends off; FileSave is turned on by the window
// and off by the control, so it ends off as well.
TEST_F(MenuTest, ApplicationThenFrontWindowThenFocusedControlEachHaveTheirSay)
{
    CallLog log;
    ScriptedTarget application("app", log);
    TargetWindow window(log);
    TargetControl control(window, log);
    // Nothing else tells the router about this control; focus is what brings it into the update.
    control.setFocus();
    router->SetApplicationTarget(&application);

    application.enables = {"FileSaveAs", "FileDarorEditor"};
    window.disables = {"FileSaveAs"};
    window.enables = {"FileSave", "FileClose"};
    control.disables = {"FileSave", "EditCopy"}; // a handler may turn off an auto-enabled item
    control.enables = {"SpeechStartSpeaking"};

    router->UpdateMenus();

    EXPECT_EQ(log.calls, QStringList({"app.enable", "window.enable", "control.enable"}));
    for (const auto& [name, enabled] :
         std::vector<std::pair<const char*, bool>>{{"FileDarorEditor", true},
                                                   {"FileSaveAs", false},
                                                   {"FileClose", true},
                                                   {"FileSave", false},
                                                   {"EditCopy", false},
                                                   {"EditPaste", true},
                                                   {"SpeechStartSpeaking", true}})
        EXPECT_EQ(item(name)->isEnabled(), enabled) << name;
}

// The hidden window still exists and would still enable FileSave if asked, so the item can only go
// off because the update passes the window over.
TEST_F(MenuTest, WhatTheFrontWindowEnabledIsGoneOnceItIsNoLongerShown)
{
    CallLog log;
    TargetWindow window(log);
    window.enables = {"FileSave"};
    router->UpdateMenus();
    ASSERT_TRUE(item("FileSave")->isEnabled());

    window.hide();
    router->UpdateMenus();

    EXPECT_FALSE(item("FileSave")->isEnabled());
    // Two updates ran but the window was asked once, in the first.
    EXPECT_EQ(log.calls, QStringList({"window.enable"}));
}

TEST_F(MenuTest, AWindowOfTheWindowBaseEnablesAndAnswersItsStandardCommands)
{
    krax::windows::WindowTVX window;
    window.show();
    // Unlike TargetWindow, which enters itself in the registry, this window has to get there
    // through show() alone.
    ASSERT_EQ(krax::platform::WindowRegistry::instance().frontmost(), &window);

    router->UpdateMenus();

    EXPECT_TRUE(item("FileClose")->isEnabled());
    EXPECT_TRUE(item("WindowMinimize")->isEnabled());
    EXPECT_TRUE(item("WindowZoom")->isEnabled());
    // It has no toolbar.
    EXPECT_FALSE(item("ViewHideShowToolbar")->isEnabled());
    EXPECT_FALSE(item("FileSave")->isEnabled());

    // The command is routed directly, so this tests the window's answer and not the triggering of
    // the menu item.
    EXPECT_TRUE(router->Route(*item("FileClose")));
    EXPECT_TRUE(window.ClosedForSureTVX());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MenuTest, AFocusedTextFieldServesTheEditAndSpeechItems)
{
    CallLog log;
    TargetWindow window(log);
    // The window owns the field as its Qt child and deletes it.
    auto* field = new krax::controls::TextFieldUndo(&window);
    field->setText("hello");
    // With the cursor at the start nothing is selected, so a selection found later must come from
    // the routed command.
    field->setCursorPosition(0);
    field->show();
    field->setFocus();

    router->UpdateMenus();

    EXPECT_TRUE(item("EditSelectAll")->isEnabled());
    // The speech items are off when no window is open, so finding them on shows that the field
    // enabled them.
    EXPECT_TRUE(item("SpeechStartSpeaking")->isEnabled());
    EXPECT_TRUE(item("SpeechStopSpeaking")->isEnabled());

    EXPECT_TRUE(router->Route(*item("EditSelectAll")));
    EXPECT_EQ(field->selectedText(), "hello");
    // The field answered; the window was never asked.
    EXPECT_FALSE(log.calls.contains("window:EditSelectAll"));
}

} // namespace
