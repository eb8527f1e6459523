/*
 * These tests drive the Window menu, the Help items, the Preferences window and the release notes
 * through the application-level calls, with fakes standing in for the outer parts. Menu tests show
 * windows, call the router's UpdateMenus, which reaches EnableMenuItems on the fixture's
 * application target, and then read captions and states back from the menu. Preferences tests
 * install a service that makes recording windows and compare the recorded steps with the expected
 * order. Release notes tests replace the file lookup, the URL opener and the dialog loop with
 * lambdas that record into the fixture. The replaced hooks and the preference store are shared by
 * the whole process, so the fixtures reset them around the tests.
 */
#include "FileFixtures.h"
#include "MenuTestSupport.h"
#include "PumpUntil.h"
#include "ScriptedModalSeam.h"
#include "TempHome.h"
#include "app/CoreApplicationWindows.h"
#include "app/CoreApplicationWindowsTesting.h"
#include "app/PreferencesWindowBase.h"
#include "app/PreferencesWindowServices.h"
#include "app/UpdateCheckDisplay.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/values/Dictionary.h"
#include "platform/UrlOpener.h"
#include "windows/ModalWindowHost.h"
#include "windows/WindowTVX.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace CoreApplication = krax::app::CoreApplication;
namespace CorePreferences = krax::foundation::CorePreferences;
using krax::platform::FolderItem;
using krax::platform::WindowRegistry;
using krax::windows::WindowTVX;

namespace {

// The application object's part in the menu update, as far as these menus go.
class WindowMenuApplication : public krax::platform::MenuCommandTarget
{
public:
    void EnableMenuItems() override
    {
        CoreApplication::CreateWindowMenuEnable();
        CoreApplication::EnableGlobalMenuItems();
    }
};

// A shown document window of the window base class with the given title.
class DocumentWindow : public WindowTVX
{
public:
    // The null parent makes this a top-level window, and the flags pick its kind, such as
    // Qt::Dialog. It is shown at once, so a window built later lies in front of an earlier one:
    // "Back" followed by "Front" is listed as Front, Back.
    explicit DocumentWindow(const QString& title, Qt::WindowFlags flags = {})
        : WindowTVX(nullptr, flags)
    {
        setWindowTitle(title);
        show();
    }
};

// A Preferences window that notes what the shell asks of it.
class FakePreferencesWindow : public krax::app::PreferencesWindowBase
{
public:
    explicit FakePreferencesWindow(qint32 pages)
        : m_pages(pages)
    {}

    // Steps in the order they were called. Tests compare the whole list, so an extra, missing or
    // swapped step fails.
    QStringList calls;

    void ToolbarInitialize() override
    {
        // The style is read at the moment of this call, so the log proves that it was set before
        // the toolbar was initialised.
        calls << QStringLiteral("ToolbarInitialize, animation %1").arg(AnimationStyle());
    }
    void LoadPanelSettings() override { calls << "LoadPanelSettings"; }
    void ConfigureControls() override { calls << "ConfigureControls"; }
    void ChangeTitle(qint32 pane, bool animate, bool unused) override
    {
        // Booleans are written as 1 or 0: pane 2, not animated, with the last argument true,
        // becomes "ChangeTitle 2 0 1".
        calls << QStringLiteral("ChangeTitle %1 %2 %3").arg(pane).arg(animate).arg(unused);
    }
    qint32 PageCount() const override { return m_pages; }
    void RedrawPages() override { calls << "RedrawPages"; }
    krax::app::UpdateCheckDisplay& UpdateCheckPanel() override { return m_updateCheck; }
    void Show(bool activate) override
    {
        // The menu flag is logged before the base class runs, so "listed 0" means the window had
        // been taken out of the Window menu before it was shown. The base call is still needed,
        // because a test checks that the window is really visible.
        calls << QStringLiteral("Show %1, listed %2").arg(activate).arg(IncludeInWindowMenu());
        PreferencesWindowBase::Show(activate);
    }

private:
    // The shell never reaches into the panel.
    class NoUpdateCheckDisplay : public krax::app::UpdateCheckDisplay
    {
        void ShowCheckStarted() override {}
        void ShowCheckProgress(qint64, qint64) override {}
        void ShowCheckFinished(const QString&, const QString&) override {}
        void ShowCheckFailed(const QString&) override {}
        void SetCheckAtStartup(bool) override {}
    };

    qint32 m_pages;
    NoUpdateCheckDisplay m_updateCheck;
};

class FakePreferencesServices : public krax::app::PreferencesWindowServices
{
public:
    krax::app::PreferencesWindowBase* NewPreferencesWindow() override
    {
        // The vector owns the window and the caller gets a plain pointer, which stays valid until
        // the vector is cleared or this object is destroyed. The page count is read here, so a
        // test must set it before it asks for the window.
        made.push_back(std::make_unique<FakePreferencesWindow>(pages));
        return made.back().get();
    }

    qint32 pages = 4;
    std::vector<std::unique_ptr<FakePreferencesWindow>> made;
};

// The menu tree with its router, a fresh home and preferences, and the
// Window menu's state as at start.
class WindowMenuTest : public krax::test::MenuTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the router used below belongs to it. The temporary
        // home is checked before the preferences are touched, and a failed check ends the set-up
        // there.
        MenuTest::SetUp();
        ASSERT_TRUE(home.isValid());
        CorePreferences::internal::resetForTesting();
        CoreApplication::testing::reset();
        router->SetApplicationTarget(&application);
    }
    void TearDown() override
    {
        CoreApplication::testing::reset();
        CorePreferences::internal::resetForTesting();
        MenuTest::TearDown();
    }

    // Index 0 is the item the menu is built with. The items made for windows share its object name
    // and count from 1.
    QAction* placeholder() const { return menus->FindItem("windowArray", 0); }
    QAction* bringAll() const { return item("WindowBringAlltoFront"); }

    // The per-window items of the Window menu, in menu order.
    QList<QAction*> windowItems() const
    {
        QList<QAction*> items;
        for (QAction* action : item("WindowMenu")->menu()->actions()) {
            // The name alone would also match the placeholder, so that one is left out by
            // comparing pointers.
            if (action->objectName() == "windowArray" && action != placeholder())
                items << action;
        }
        return items;
    }
    // Each per-window item as its caption, with " (checked)" when checked.
    QStringList listed() const
    {
        // One string carries both caption and check mark, so a single comparison covers order,
        // text and state, as in "Front (checked)", "Back".
        QStringList captions;
        for (const QAction* action : windowItems())
            captions << action->text() + (action->isChecked() ? " (checked)" : "");
        return captions;
    }

    krax::test::TempHome home;
    WindowMenuApplication application;
};

TEST_F(WindowMenuTest, WithNoWindowTheMenuShowsOnlyItsFixedItemsFromTheFirstUpdateOn)
{
    // The placeholder starts out visible, so its absence from the lists below is the work of the
    // update.
    ASSERT_TRUE(placeholder()->isVisible());

    // The second round shows that the placeholder stays hidden and that repeating the update adds
    // nothing.
    for (int update = 0; update < 2; ++update) {
        router->UpdateMenus();

        QStringList shown;
        for (const QAction* action : item("WindowMenu")->menu()->actions()) {
            if (action->isVisible())
                shown << action->objectName();
        }
        EXPECT_EQ(shown, QStringList({"WindowMinimize", "WindowZoom", "WindowDivider1",
                                      "WindowBringAlltoFront", "WindowDivider2"}));
        EXPECT_FALSE(bringAll()->isEnabled());
    }
}

TEST_F(WindowMenuTest, TheFrontWindowIsListedCheckedAndTaggedWithItsHandle)
{
    DocumentWindow window("KRAX Levels.plist");

    router->UpdateMenus();

    // This has to stop the test on failure, since taking the first item of an empty list below
    // would be invalid.
    ASSERT_EQ(listed(), QStringList{"KRAX Levels.plist (checked)"});
    QAction* entry = windowItems().constFirst();
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->property(krax::graphics::ExtensionMenu::kIndexProperty).toInt(), 1);
    EXPECT_EQ(menus->FindItem("windowArray", 1), entry);
    EXPECT_TRUE(entry->shortcut().isEmpty());
    // The item carries a handle, not a pointer. Looking the handle up in the registry must lead
    // back to the same window.
    EXPECT_EQ(WindowRegistry::instance().WindowWithHandle(entry->data().toInt()), &window);
    EXPECT_TRUE(bringAll()->isEnabled());
}

TEST_F(WindowMenuTest, AMinimisedWindowIsListedUncheckedAndDoesNotEnableBringAllToFront)
{
    DocumentWindow window("Minimised");
    window.showMinimized();
    // Without this check, a platform that ignores the minimise request would make the expectations
    // below fail for a misleading reason.
    ASSERT_TRUE(window.IsMinimizedTVX());

    router->UpdateMenus();

    EXPECT_EQ(listed(), QStringList{"Minimised"});
    // Being minimised takes away only the check mark; the item can still be chosen.
    EXPECT_TRUE(windowItems().constFirst()->isEnabled());
    EXPECT_FALSE(bringAll()->isEnabled());

    // Another window that is not minimised makes it available again.
    DocumentWindow other("Other");
    // The minimised window goes back to the front, so it is listed first yet stays unchecked, and
    // "Other" is not checked in its place. Bring All to Front depends on some listed window not
    // being minimised, wherever that one lies in the stack.
    WindowRegistry::instance().bringToFront(window);
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList({"Minimised", "Other"}));
    EXPECT_TRUE(bringAll()->isEnabled());
}

// Each of these in front of an editor window leaves the editor window's item
// unchecked and is not listed itself.
TEST_F(WindowMenuTest, AFrontWindowThatIsNotListedLeavesEveryItemUnchecked)
{
    struct Case
    {
        const char* what;
        // The windows are made by functions so that each one appears inside the loop, after that
        // round's editor window, and is destroyed at the end of the round.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const std::vector<Case> cases = {
        {"a window left out of the Window menu",
         [] {
             auto window = std::make_unique<DocumentWindow>("Preferences");
             window->SetIncludeInWindowMenu(false);
             return window;
         }},
        {"a dialog", [] { return std::make_unique<DocumentWindow>("Dialog", Qt::Dialog); }},
        {"a tool window", [] { return std::make_unique<DocumentWindow>("Tool", Qt::Tool); }},
        {"a window not of the window base class",
         [] {
             auto window = std::make_unique<QMainWindow>();
             window->setWindowTitle("Plain");
             window->show();
             // A plain Qt window does not enter itself in the registry, so it is entered by hand
             // for bringToFront and window(0) to find it.
             WindowRegistry::instance().enter(*window);
             return window;
         }},
        {"a hidden window",
         [] {
             auto window = std::make_unique<DocumentWindow>("Hidden");
             // It is shown by its constructor first and then hidden, so it is known to the
             // registry but not visible.
             window->hide();
             return window;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentWindow editor("Untitled");
        const std::unique_ptr<QWidget> front = c.make();
        // Each window is put in front explicitly, so the order does not depend on how its kind
        // reacts to being shown. The check that follows confirms it, since an unchecked editor
        // item would otherwise prove little.
        WindowRegistry::instance().bringToFront(*front);
        ASSERT_EQ(WindowRegistry::instance().window(0), front.get());

        router->UpdateMenus();

        EXPECT_EQ(listed(), QStringList{"Untitled"});
        // The editor window is still listed and not minimised, so the command stays available
        // whatever lies in front.
        EXPECT_TRUE(bringAll()->isEnabled());
    }
}

TEST_F(WindowMenuTest, EachUpdateRebuildsTheItemsInStackingOrder)
{
    // Held by pointer so that the test can close the window and destroy it in two separate steps.
    auto back = std::make_unique<DocumentWindow>("Back");
    DocumentWindow front("Front");
    auto& registry = WindowRegistry::instance();

    router->UpdateMenus();
    // A second update with nothing changed must replace the items of the first. If they piled up,
    // index 3 would exist.
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList({"Front (checked)", "Back"}));
    EXPECT_EQ(menus->FindItem("windowArray", 1), windowItems().at(0));
    EXPECT_EQ(menus->FindItem("windowArray", 2), windowItems().at(1));
    EXPECT_EQ(menus->FindItem("windowArray", 3), nullptr) << "no item is left over from the first update";

    registry.bringToFront(*back);
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList({"Back (checked)", "Front"}));
    // The handles must move with the captions: the second item now leads to the window that was
    // first before.
    EXPECT_EQ(registry.WindowWithHandle(windowItems().at(1)->data().toInt()), &front);

    // Closing hides the window while the object lives on, and that is enough to drop it from the
    // list.
    back->close();
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"Front (checked)"});

    // Now the object itself is gone, and the update must manage without it.
    back.reset();
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"Front (checked)"});
}

TEST_F(WindowMenuTest, ItemsShowTheTitleAsTheTitleBarDoesAtTheNextUpdate)
{
    DocumentWindow window("Untitled");
    router->UpdateMenus();
    ASSERT_EQ(listed(), QStringList{"Untitled (checked)"});

    window.setWindowTitle("Renamed");
    // Captions are copied during an update, so the item keeps the old text until the next one.
    EXPECT_EQ(listed(), QStringList{"Untitled (checked)"}) << "nothing changes before the update";
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"Renamed (checked)"});

    // A window without a title of its own shows its file's name, marked while changed.
    window.setWindowTitle(QString());
    // With the title empty, only the last part of the path is shown: "/levels/KRAX Levels.plist"
    // gives "KRAX Levels.plist", and the modified flag adds the star.
    window.SetWindowFileTVX(FolderItem("/levels/KRAX Levels.plist"));
    window.setWindowModified(true);
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"KRAX Levels.plist* (checked)"});

    window.setWindowModified(false);
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"KRAX Levels.plist (checked)"});

    // In a menu text a single "&" marks the next character as the shortcut letter, so the caption
    // has to double it.
    window.setWindowTitle("Levels & More");
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"Levels && More (checked)"}) << "a menu shows \"&&\" as one \"&\"";

    window.setWindowTitle(QString());
    window.SetWindowFileTVX(std::nullopt);
    router->UpdateMenus();
    // With neither title nor file the window keeps its item. The text seen here is just the suffix
    // that listed() adds.
    EXPECT_EQ(listed(), QStringList{" (checked)"}) << "an empty title gives an empty caption";
}

TEST_F(WindowMenuTest, TheGlobalHelpItemsAreEnabledEvenWhenHiddenOrWhenCheckForUpdatesIsGone)
{
    const QStringList global = {"HelpHelp", "HelpReleaseNotes", "HelpReportaBug", "HelpAbout"};
    // Hidden before the update, so the enabling has to reach an item that is not on show.
    item("HelpHelp")->setVisible(false);

    router->UpdateMenus();
    // Qt keeps a hidden item disabled and gives it the enabling it was given once shown again.
    item("HelpHelp")->setVisible(true);
    for (const QString& name : global + QStringList{"HelpCheckForUpdates"})
        EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();

    // With this item gone its lookup gives null. The remaining items must still be enabled, so one
    // missing name may not cut the work short.
    menus->RemoveItem(*item("HelpCheckForUpdates"));
    ASSERT_EQ(item("HelpCheckForUpdates"), nullptr);
    router->UpdateMenus();
    for (const QString& name : global)
        EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();
}

// Preferences: a fake window records the steps; the saved state is in the preferences.
class PreferencesWindowTest : public WindowMenuTest
{
protected:
    void SetUp() override
    {
        WindowMenuTest::SetUp();
        // The base set-up has just reset the preferences, so the store is loaded after it. The
        // shell gets its windows from the fixture's own service object from here on.
        krax::app::PreferencesWindowServices::Install(&services);
        CorePreferences::Load();
    }
    void TearDown() override
    {
        // The service object is a member of the fixture, so it is withdrawn before the fixture is
        // destroyed and no pointer to it remains installed.
        krax::app::PreferencesWindowServices::Install(nullptr);
        WindowMenuTest::TearDown();
    }

    static void saveLastPanel(qint32 panel)
    {
        // The dictionary holds this one entry and is set under the key as a whole.
        const krax::foundation::DictionaryPtr saved = krax::foundation::Dictionary::make();
        saved->setValue("LastPanel", panel);
        CorePreferences::SetPrefsDictionaryValue("WindowPreferences", saved);
    }

    FakePreferencesServices services;
};

// The pane is held between 0 and the page count minus 2. With 4 pages, a saved 7 opens pane 2 and
// a saved -3 opens pane 0; with 2 pages, a saved 3 opens pane 0. With nothing saved it is pane 0.
TEST_F(PreferencesWindowTest, ANewWindowIsSetUpInOrderAndOpensTheSavedPaneWithinRange)
{
    struct Case
    {
        std::optional<qint32> saved;
        qint32 pages;
        qint32 pane;
    };
    // The case without a saved pane has to come first, because a pane saved in one round is still
    // stored in the next.
    for (const Case& c : {Case{std::nullopt, 4, 0}, Case{1, 4, 1}, Case{2, 4, 2}, Case{7, 4, 2},
                          Case{-3, 4, 0}, Case{3, 2, 0}}) {
        // The -99 only stands for "nothing saved" in the failure message; it is never stored.
        SCOPED_TRACE(testing::Message() << "saved " << c.saved.value_or(-99) << ", pages " << c.pages);
        if (c.saved)
            saveLastPanel(*c.saved);
        services.pages = c.pages;
        // This destroys the previous round's window, so the call below has to make a new one
        // instead of bringing an open one forward.
        services.made.clear();

        CoreApplication::ShowPreferencesWindow(false);

        ASSERT_EQ(services.made.size(), 1u);
        const FakePreferencesWindow& window = *services.made.front();
        // The saved pane is chosen before the window is shown, and the pages are redrawn after it.
        EXPECT_EQ(window.calls,
                  QStringList({"ToolbarInitialize, animation 4", "LoadPanelSettings", "ConfigureControls",
                               QStringLiteral("ChangeTitle %1 0 1").arg(c.pane), "Show 1, listed 0",
                               "RedrawPages"}));
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(PreferencesWindowTest, AnOpenWindowIsBroughtForwardAndNeverListed)
{
    DocumentWindow editor("Untitled");
    CoreApplication::ShowPreferencesWindow(false);
    ASSERT_EQ(services.made.size(), 1u);
    FakePreferencesWindow& preferences = *services.made.front();
    WindowRegistry::instance().bringToFront(editor);
    // The set-up steps of the first call are dropped, so the log shows what the second call does
    // alone: one Show and no repeated set-up.
    preferences.calls.clear();

    CoreApplication::ShowPreferencesWindow(true);

    EXPECT_EQ(services.made.size(), 1u) << "no second window";
    EXPECT_EQ(preferences.calls, QStringList{"Show 1, listed 0"});

    // Even as the front window Preferences gets no item, and the editor window behind it is not
    // checked in its stead.
    WindowRegistry::instance().bringToFront(preferences);
    router->UpdateMenus();
    EXPECT_EQ(listed(), QStringList{"Untitled"});
}

// Release notes: the support-file lookup and the URL opener are replaced;
// message boxes are answered and recorded as heading, blank line, body.
class ReleaseNotesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(support.isValid());
        // The lookup notes what was asked for before it answers, so failed lookups are recorded
        // too. With found true it returns an item even when no such file exists, which leaves the
        // existence check to the code under test.
        CoreApplication::testing::setSupportFileLookup([this](const QStringList& names) {
            asked << names;
            if (!found)
                return std::optional<FolderItem>();
            FolderItem item(support.path());
            // The path grows by one name per step: "HTML", then "releasenotes.html" inside it,
            // below the temporary folder.
            for (const QString& name : names)
                item = item.child(name);
            return std::optional<FolderItem>(item);
        });
        // Nothing is started on the desktop. The flag is read at each call, so a test can change
        // the answer halfway.
        krax::platform::UrlOpener::install([this](const QUrl& url) {
            opened << url;
            return handlerTakesIt;
        });
        modal.dialogHandler = [this](QDialog& dialog) {
            auto* host = qobject_cast<krax::windows::ModalWindowHost*>(&dialog);
            auto* box = host ? qobject_cast<krax::app::wndMsgBox*>(host->HostedWindow()) : nullptr;
            // A dialog that is not a hosted message box is rejected and leaves no message, so it
            // shows up as a missing entry.
            if (!box)
                return int(QDialog::Rejected);
            const krax::app::ccMsgBox& panel = box->ctnMsgBox();
            messages << panel.lblHeader()->text() + "\n\n" + panel.lblDescription()->text();
            parents << dialog.parentWidget();
            // The button is clicked as a user would do it, and the result is read only after that.
            panel.btnDismiss()->click();
            return dialog.result();
        };
    }
    void TearDown() override
    {
        // Both replacements capture this fixture, so they must be gone before it is destroyed.
        krax::platform::UrlOpener::install({});
        CoreApplication::testing::reset();
    }

    // Lets the desktop's answer come from the event loop: with
    // handlerTakesIt false, a message box.
    void awaitAnswer()
    {
        // A box is waited for only when one is due; otherwise the wait would run to its limit.
        if (!handlerTakesIt) {
            EXPECT_TRUE(krax::test::pumpUntil([this] { return !messages.isEmpty(); }))
                << "no message box came";
        }
        // Pending events are run in the accepting case as well, so that an unwanted box would have
        // had its chance to appear before a test checks that there is none.
        QCoreApplication::processEvents();
    }

    QTemporaryDir support;
    bool found = true;
    bool handlerTakesIt = true;
    krax::test::ScriptedModalSeam modal;
    QList<QStringList> asked;
    QList<QUrl> opened;
    QStringList messages;
    QList<QWidget*> parents;
};

TEST_F(ReleaseNotesTest, ThePresentFileIsOpenedByItsFileUrl)
{
    ASSERT_TRUE(QDir(support.path()).mkdir("HTML"));
    krax::test::touch(support.filePath("HTML/releasenotes.html"));

    CoreApplication::ShowReleaseNotes();
    awaitAnswer();

    EXPECT_EQ(asked, QList<QStringList>{QStringList({"HTML", "releasenotes.html"})});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(support.filePath("HTML/releasenotes.html"))});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReleaseNotesTest, AMissingFileIsReportedAndNothingIsOpened)
{
    const QString message =
        "Failed to locate the release notes for this product.\n\nPlease redownload and "
        "install this application. If the problem persists, please contact Tarvio Software.";
    // Two ways of failing give the same message: the lookup returns a path with no file behind it,
    // since this test creates none, or it returns nothing at all.
    for (const bool lookupFindsAnItem : {true, false}) {
        SCOPED_TRACE(lookupFindsAnItem ? "an item that does not exist" : "no item");
        found = lookupFindsAnItem;
        messages.clear();
        parents.clear();

        CoreApplication::ShowReleaseNotes();

        // Nothing is pumped before this check: unlike a refusal by the desktop, a missing file is
        // reported within the call itself.
        EXPECT_EQ(messages, QStringList{message});
        EXPECT_EQ(parents, QList<QWidget*>{nullptr});
        EXPECT_TRUE(opened.isEmpty());
    }
}

// The desktop opens nothing without a handler for the address, and says nothing either.
TEST_F(ReleaseNotesTest, WhatNoHandlerOpensIsReportedWithAdvice)
{
    ASSERT_TRUE(QDir(support.path()).mkdir("HTML"));
    const QString notes = support.filePath("HTML/releasenotes.html");
    krax::test::touch(notes);
    handlerTakesIt = false;

    CoreApplication::ShowReleaseNotes();

    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(notes)});
    EXPECT_TRUE(messages.isEmpty()) << "the desktop's answer comes from the event loop";
    awaitAnswer();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(),
              "Failed to open \"releasenotes.html\".\n\nNo application on this system is set up to open this "
              "kind of file. Please choose a default application for it in your desktop's settings and try "
              "again, or open the file yourself: " +
                  notes);
    EXPECT_EQ(parents, QList<QWidget*>{nullptr}) << "modal, on no window";

    const QUrl page("https://www.tarvio.example/index.php/KRAX_Daror_Editor");
    // The earlier message has to go, because awaitAnswer waits only until the list is not empty
    // and would return at once.
    messages.clear();
    // The same refusal is worded for a browser when the address is a web page, and the full
    // address takes the place of the file path.
    CoreApplication::OpenWithDefaultHandler(page);
    awaitAnswer();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(),
              "Failed to open the address in a web browser.\n\nNo web browser on this system is set up to "
              "open it. Please choose a default web browser in your desktop's settings and try again, or "
              "visit the address yourself: " +
                  page.toString());

    // The same address with a willing handler shows that the message depends on the answer and not
    // on the address.
    handlerTakesIt = true;
    messages.clear();
    CoreApplication::OpenWithDefaultHandler(page);
    awaitAnswer();
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
