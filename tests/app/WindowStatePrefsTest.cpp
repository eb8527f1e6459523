/*
 * A window's frame, toolbar settings and last panel are saved under a preference key and read back
 * as a record, and these tests check both directions. SetPrefsValue collects the state from a live
 * window into one dictionary, which the tests inspect in the preference file; GetPrefsWindowValue
 * turns the stored dictionary into a WindowPrefs, filling gaps with defaults. Writing works before
 * the store is loaded, but reading gives stored values only after CorePreferences::Load, so most
 * tests call that first. The windows are never shown, which keeps their frames exactly as set.
 */
#include "app/WindowStatePrefs.h"

#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/values/Dictionary.h"
#include "platform/AppIdentity.h"
#include "windows/WindowTVX.h"
#include "windows/toolbar/CrossToolbarTVX.h"

#include <gtest/gtest.h>

namespace CoreApplication = krax::app::CoreApplication;
namespace CorePreferences = krax::foundation::CorePreferences;
using krax::foundation::Dictionary;
using krax::foundation::DictionaryPtr;
using krax::foundation::Variant;
using krax::windows::CrossToolbarTVX;
using krax::windows::WindowPrefs;
using krax::windows::WindowTVX;

namespace {

// What a window that never saved its state reads back.
WindowPrefs defaults()
{
    // The four frame texts are left as the record creates them, because a window without saved
    // state has no frame to restore.
    WindowPrefs prefs;
    prefs.ToolbarViewSize = 1;
    prefs.ToolbarViewMode = 1;
    prefs.ToolbarVisible = true;
    prefs.LastPanel = 0;
    return prefs;
}

class WindowStatePrefsTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The store is reset but not loaded here, since one test needs the state before loading.
        // The others call Load themselves.
        CorePreferences::internal::resetForTesting();
    }
    void TearDown() override { CorePreferences::internal::resetForTesting(); }

    // The value in the preference file under the key, read through a fresh handle of the domain.
    static Variant stored(const QString& key)
    {
        return CorePreferences::AppGetKeyTVX(krax::platform::AppIdentity::bundleIdentifier(), key);
    }
    static DictionaryPtr storedDictionary(const QString& key)
    {
        const Variant value = stored(key);
        // Null means that the key is missing or holds another type. An empty dictionary gives a
        // valid pointer, so tests can tell "stored but empty" from "not stored".
        return value.isDictionary() ? *value.as<DictionaryPtr>() : nullptr;
    }

    // A window that is never shown: its frame is whatever was last set.
    static void place(WindowTVX& window, int left, int top, int width, int height)
    {
        window.setGeometry(left, top, width, height);
    }

    // Gives the window a toolbar control whose native toolbar has the given settings.
    static CrossToolbarTVX* addToolbar(WindowTVX& window, qint32 mode, qint32 size, bool visible)
    {
        // The window is the parent and therefore deletes the toolbar. It is also the only link
        // between the two, as saving is handed just the window.
        auto* toolbar = new CrossToolbarTVX(&window);
        toolbar->CreateToolbar(nullptr, QStringLiteral("WindowStatePrefsTest"), false, false, mode, size,
                               visible, {});
        return toolbar;
    }
};

} // namespace

TEST_F(WindowStatePrefsTest, WritesEachEntryWithItsTypeAndReadsThemBack)
{
    CorePreferences::Load();
    WindowTVX window;
    // A negative position is valid, and its sign must survive the conversion to text: -12 becomes
    // "-12".
    place(window, -12, 30, 640, 480);
    addToolbar(window, 2, 2, false);

    CoreApplication::SetPrefsValue(&window, CoreApplication::kWindowPreferencesKey, 2);

    const DictionaryPtr entries = storedDictionary("WindowPreferences");
    ASSERT_TRUE(entries) << "the state is one dictionary under the window's key";
    // Four entries for the frame, three for the toolbar and one for the panel.
    EXPECT_EQ(entries->count(), 8);
    const QList<std::pair<QString, Variant>> expected = {
        {"Width", Variant("640")},          {"Height", Variant("480")},     {"Top", Variant("30")},
        {"Left", Variant("-12")},           {"ToolbarViewSize", qint32(2)}, {"ToolbarViewMode", qint32(2)},
        {"ToolbarVisible", Variant(false)}, {"LastPanel", qint32(2)},
    };
    for (const auto& [key, value] : expected) {
        const Variant actual = entries->value(key);
        // The kind is compared as well as the value, because the frame is stored as text while
        // sizes, modes and the panel are numbers and the visibility is a boolean.
        EXPECT_EQ(actual.kind(), value.kind()) << key.toStdString();
        EXPECT_EQ(actual, value) << key.toStdString();
    }

    WindowPrefs written;
    written.Top = "30";
    written.Left = "-12";
    written.Width = "640";
    written.Height = "480";
    written.ToolbarVisible = false;
    written.ToolbarViewMode = 2;
    written.LastPanel = 2;
    written.ToolbarViewSize = 2;
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowPreferences"), written);
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor"), defaults())
        << "each key has its own state";
}

TEST_F(WindowStatePrefsTest, ToolbarEntriesComeFromTheToolbarControlAsItIsNow)
{
    CorePreferences::Load();
    WindowTVX window;
    CrossToolbarTVX* toolbar = addToolbar(window, 1, 1, true);
    // The toolbar was created with mode 1 and size 1. Finding 3 and 0 in the saved state proves
    // that the current settings are read, not those it was created with.
    toolbar->SetViewMode(3);
    toolbar->SetViewSize(0);

    CoreApplication::SetPrefsValue(&window, CoreApplication::kWindowEditorKey, 0);
    WindowPrefs prefs = CoreApplication::GetPrefsWindowValue("WindowEditor");
    EXPECT_EQ(prefs.ToolbarViewMode, 3);
    EXPECT_EQ(prefs.ToolbarViewSize, 0);
    EXPECT_TRUE(prefs.ToolbarVisible);
    // Leaving the panel out loses nothing, since a missing entry reads back as 0.
    EXPECT_FALSE(storedDictionary("WindowEditor")->hasKey("LastPanel")) << "panel 0 is not written";

    // A toolbar control whose native toolbar was never built reports 0, 0 and hidden.
    WindowTVX bare;
    // Having a toolbar control is enough for the three entries to be written. Without any control
    // they are left out, as the next test shows.
    new CrossToolbarTVX(&bare);
    CoreApplication::SetPrefsValue(&bare, CoreApplication::kWindowEditorKey, 0);
    const DictionaryPtr entries = storedDictionary("WindowEditor");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->value("ToolbarViewSize"), Variant(qint32(0)));
    EXPECT_EQ(entries->value("ToolbarViewMode"), Variant(qint32(0)));
    EXPECT_EQ(entries->value("ToolbarVisible"), Variant(false));
}

TEST_F(WindowStatePrefsTest, AMinimisedWindowWithoutToolbarReplacesTheWholeEntry)
{
    CorePreferences::Load();
    WindowTVX window;
    place(window, 10, 20, 300, 200);
    addToolbar(window, 2, 2, false);
    CoreApplication::SetPrefsValue(&window, CoreApplication::kWindowPreferencesKey, 2);
    // The full entry has to be there first, or its disappearance below would prove nothing.
    ASSERT_EQ(storedDictionary("WindowPreferences")->count(), 8);

    // The same kind of window, later closed while minimised and without a toolbar.
    WindowTVX later;
    place(later, 10, 20, 300, 200);
    // The state is set without showing the window. A minimised window contributes no frame,
    // although it was given one just before.
    later.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(later.IsMinimizedTVX());
    CoreApplication::SetPrefsValue(&later, CoreApplication::kWindowPreferencesKey, 0);

    const DictionaryPtr entries = storedDictionary("WindowPreferences");
    ASSERT_TRUE(entries) << "an empty dictionary is still stored";
    EXPECT_TRUE(entries->isEmpty()) << "no frame, no toolbar, no panel: what was there before is gone";
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowPreferences"), defaults());
}

TEST_F(WindowStatePrefsTest, ANullWindowLeavesTheStoredStateAlone)
{
    CorePreferences::Load();
    WindowTVX window;
    place(window, 1, 2, 300, 400);
    // This stores a real state first, so that the null calls have something they could damage.
    CoreApplication::SetPrefsValue(&window, CoreApplication::kWindowEditorKey, 0);

    CoreApplication::SetPrefsValue(nullptr, CoreApplication::kWindowEditorKey, 5);
    CoreApplication::SetPrefsValue(nullptr, CoreApplication::kWindowPreferencesKey, 5);

    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor").Width, "300");
    // Panel 5 was passed with the null window and must not have been stored on its own.
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor").LastPanel, 0);
    // For a key that was never saved, a null window must not even create an empty entry.
    EXPECT_TRUE(stored("WindowPreferences").isNothing());
}

TEST_F(WindowStatePrefsTest, MissingOrUnusableEntriesGiveTheDefaults)
{
    CorePreferences::Load();
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor"), defaults()) << "nothing stored";

    CorePreferences::SetPrefsValue("WindowEditor", QStringLiteral("not a dictionary"));
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor"), defaults());

    // Entries of another type are converted; unknown entries are ignored.
    const DictionaryPtr odd = Dictionary::make();
    // The number -7 is read as the text "-7", the text "2" as the number 2, and the number 0 as
    // false. Entries that are absent here, such as the toolbar size, keep their defaults.
    odd->setValue("Top", qint32(-7));
    odd->setValue("ToolbarViewMode", "2");
    odd->setValue("ToolbarVisible", qint32(0));
    odd->setValue("Version", qint32(9));
    CorePreferences::SetPrefsDictionaryValue("WindowEditor", odd);
    WindowPrefs expected = defaults();
    expected.Top = "-7";
    expected.ToolbarViewMode = 2;
    expected.ToolbarVisible = false;
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor"), expected);
}

TEST_F(WindowStatePrefsTest, ARegisteredDefaultAnswersAndIsNotChangedByReading)
{
    CorePreferences::Load();
    const DictionaryPtr registered = Dictionary::make();
    registered->setValue("ToolbarViewSize", qint32(2));
    // A registered default answers when the file has nothing under the key. It is still completed
    // entry by entry: the size 2 comes from it, the rest from the general defaults.
    CorePreferences::SetPrefsDefaultValue("WindowEditor", Variant(registered));

    WindowPrefs expected = defaults();
    expected.ToolbarViewSize = 2;
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor"), expected);
    // The test still holds the dictionary it registered, so entries added to it while reading
    // would show up in this count.
    EXPECT_EQ(registered->count(), 1) << "the empty frame texts go only into the record";
    EXPECT_TRUE(stored("WindowEditor").isNothing()) << "reading writes nothing";
}

TEST_F(WindowStatePrefsTest, BeforeTheStoreIsLoadedTheStoredStateIsNotRead)
{
    WindowTVX window;
    place(window, 5, 6, 700, 500);
    addToolbar(window, 2, 2, false);
    // Load has deliberately not been called yet, and the order of the steps from here on is what
    // the test is about.
    CoreApplication::SetPrefsValue(&window, CoreApplication::kWindowEditorKey, 3);
    ASSERT_TRUE(storedDictionary("WindowEditor")) << "writing does not wait for the store to load";

    // The file already holds the state, yet reading goes through the store and finds nothing until
    // it is loaded.
    EXPECT_EQ(CoreApplication::GetPrefsWindowValue("WindowEditor"), defaults());

    // After loading, the values written earlier appear without being saved again.
    CorePreferences::Load();
    const WindowPrefs loaded = CoreApplication::GetPrefsWindowValue("WindowEditor");
    EXPECT_EQ(loaded.Width, "700");
    EXPECT_EQ(loaded.LastPanel, 3);
    EXPECT_FALSE(loaded.ToolbarVisible);
}
