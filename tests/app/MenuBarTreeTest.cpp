/*
 * Compares the complete menu bar with tables of expected items and checks that the different ways
 * of finding an item agree. expectItems() walks a live menu and its table in step, so an item that
 * is added, moved or given other flags needs the same change in the table. Items are looked up by
 * FindItem() on the bar, by accessor functions that take no bar, and by name in the MenuItems
 * registry. The later tests remove, clone and add items while the bar is alive and expect these
 * lookups to follow at once.
 */
#include "MenuTestSupport.h"
#include "app/MenuMainItems.h"
#include "platform/MenuItems.h"

#include <QKeySequence>
#include <QMenu>

#include <vector>

using krax::app::menuMain;
using krax::graphics::ExtensionMenu::kAutoEnableProperty;
using krax::graphics::ExtensionMenu::kIndexProperty;
using krax::test::MenuTest;

namespace {

// One row of a menu table. A row that stops after autoEnable expects no special menu role and no
// index.
struct ExpectedItem
{
    const char* name;
    // Compared with the raw text of the action, so the & that marks the mnemonic letter belongs to
    // it.
    const char* caption;
    // Written as {} in a row, this is an empty sequence and means that the item must have no
    // shortcut.
    QKeySequence shortcut;
    bool autoEnable;
    QAction::MenuRole kind = QAction::NoRole;
    // -1 stands for an item without an index property, that is, one that is no member of an item
    // array.
    int index = -1;
};

constexpr auto Ctrl = Qt::CTRL;
// On macOS Qt moves items with this role into the application menu; on other platforms they stay
// in the menu that holds them.
const QAction::MenuRole AppMenu = QAction::ApplicationSpecificRole;

// The two FileDivider rows share a name and differ only by index. Their array starts at 1, so
// there is no member 0.
const std::vector<ExpectedItem> kFile = {
    {"FileDarorEditor", "New Daror Set", Ctrl | Qt::Key_N, false},
    {"FileOpenDarorSet", "Open Daror Set...", Ctrl | Qt::Key_O, false},
    {"UntitledSeparator1", "-", {}, true},
    {"FileSave", "Save", Ctrl | Qt::Key_S, false},
    {"FileSaveAs", "Save As...", Ctrl | Qt::SHIFT | Qt::Key_S, false},
    {"FileDivRestoreReplaceLevels", "-", {}, false},
    {"FileRestoreOriginalLevels", "Restore Original Levels", {}, false},
    {"FileInstallReplacementLevels", "Install Replacement Levels...", {}, false},
    {"FileDivider", "-", {}, true, QAction::NoRole, 1},
    {"FileClose", "&Close", Ctrl | Qt::Key_W, false},
    {"FileDivider", "-", {}, true, QAction::NoRole, 2},
    {"FileQuit", "Quit", Ctrl | Qt::Key_Q, true, QAction::QuitRole},
};
// The EditDivider array starts at 0, unlike FileDivider. EditSpeech is an ordinary row here, and
// the submenu behind it is compared separately with kSpeech.
const std::vector<ExpectedItem> kEdit = {
    {"EditUndo", "&Undo", Ctrl | Qt::Key_Z, true},
    {"EditDivider", "-", {}, true, QAction::NoRole, 0},
    {"EditCut", "Cu&t", Ctrl | Qt::Key_X, true},
    {"EditCopy", "&Copy", Ctrl | Qt::Key_C, true},
    {"EditPaste", "&Paste", Ctrl | Qt::Key_V, true},
    {"EditClear", "&Delete", {}, true},
    {"EditSelectAll", "Select &All", Ctrl | Qt::Key_A, true},
    {"UntitledSeparator", "-", {}, true},
    {"EditSpeech", "Speech", {}, true},
    {"EditDivider", "-", {}, true, QAction::NoRole, 1},
    {"EditPreferences", "Preferences...", Ctrl | Qt::Key_Comma, false, QAction::PreferencesRole},
};
const std::vector<ExpectedItem> kSpeech = {
    {"SpeechStartSpeaking", "Start Speaking", {}, false},
    {"SpeechStopSpeaking", "Stop Speaking", {}, false},
};
const std::vector<ExpectedItem> kView = {
    {"ViewHideShowToolbar", "Show Toolbar", Ctrl | Qt::Key_Bar, false},
    {"ViewCustomizeToolbar", "Customize Toolbar...", {}, false},
};
// windowArray has an empty caption but is not a separator, since only "-" makes one. It stands
// last, and clones installed at run time follow it.
const std::vector<ExpectedItem> kWindow = {
    {"WindowMinimize", "Mi&nimize", Ctrl | Qt::Key_M, false},
    {"WindowZoom", "Zoom", {}, false},
    {"WindowDivider1", "-", {}, true},
    {"WindowBringAlltoFront", "Bring All to Front", {}, false},
    {"WindowDivider2", "-", {}, true},
    {"windowArray", "", {}, false, QAction::NoRole, 0},
};
// Two of the four separators carry the autoEnable flag and two do not, so the flag cannot be
// derived from the kind of item.
const std::vector<ExpectedItem> kHelp = {
    {"HelpHelp", "KRAX Daror Editor Help", Ctrl | Qt::Key_Question, false},
    {"OfficialHelpDivider", "-", {}, true, AppMenu},
    {"HelpReleaseNotes", "Release Notes", {}, false},
    {"HelpReportaBug", "Report a Bug...", {}, false},
    {"UntitledSeparator0", "-", {}, true},
    {"HelpAbout", "About KRAX Daror Editor", {}, false, AppMenu},
    {"HelpDivider2", "-", {}, false, AppMenu},
    {"HelpCheckForUpdates", "Check for Updates", {}, false, AppMenu},
    {"OfficialEndHelpDivider", "-", {}, false, AppMenu},
};

// A failed ASSERT leaves only this function, so after a mismatch in one menu the caller still goes
// on to compare the next.
void expectItems(const QMenu& menu, const std::vector<ExpectedItem>& expected)
{
    const QList<QAction*> items = menu.actions();
    // Checked before the loop, which runs over the expected rows and would otherwise read past the
    // end of a shorter menu.
    ASSERT_EQ(items.size(), qsizetype(expected.size())) << menu.objectName().toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const QAction& item = *items.at(qsizetype(i));
        const ExpectedItem& want = expected[i];
        SCOPED_TRACE(testing::Message()
                     << menu.objectName().toStdString() << " item " << i + 1 << " " << want.name);
        EXPECT_EQ(item.objectName(), want.name);
        // A "-" caption makes a separator, which shows no text.
        const bool separator = QLatin1String(want.caption) == QLatin1String("-");
        EXPECT_EQ(item.isSeparator(), separator);
        EXPECT_EQ(item.text(), separator ? QString() : QString::fromUtf8(want.caption));
        EXPECT_EQ(item.shortcut(), want.shortcut) << item.shortcut().toString().toStdString();
        // As with one menu bar for the whole program, a shortcut acts in any of its windows.
        if (!want.shortcut.isEmpty()) {
            // Qt's default is Qt::WindowShortcut, so the context has to be set explicitly on each
            // item with a shortcut.
            EXPECT_EQ(item.shortcutContext(), Qt::ApplicationShortcut);
        }
        // An item without the flag would be left alone by the menu update
        // instead of being switched by it.
        ASSERT_TRUE(item.property(kAutoEnableProperty).isValid());
        // A missing property also reads as false through toBool(), which is why its presence is
        // checked first.
        EXPECT_EQ(item.property(kAutoEnableProperty).toBool(), want.autoEnable);
        EXPECT_EQ(item.menuRole(), want.kind);
        const QVariant index = item.property(kIndexProperty);
        // toInt() on a missing property would give 0 and look like a real first member such as
        // EditDivider 0, so a missing index is mapped to -1.
        EXPECT_EQ(index.isValid() ? index.toInt() : -1, want.index);
        // Every item starts visible, unchecked, without tag or icon.
        EXPECT_TRUE(item.isVisible());
        EXPECT_FALSE(item.isChecked());
        EXPECT_FALSE(item.data().isValid());
        EXPECT_TRUE(item.icon().isNull());
    }
}

TEST_F(MenuTest, TheFiveMenusHoldEveryItemInOrderWithItsCaptionShortcutAndFlags)
{
    const QList<QAction*> top = menus->actions();
    QStringList names, captions;
    for (const QAction* menu : top) {
        names << menu->objectName();
        captions << menu->text();
        EXPECT_TRUE(menu->property(kAutoEnableProperty).toBool());
        EXPECT_TRUE(menu->shortcut().isEmpty());
        EXPECT_EQ(menu->menuRole(), QAction::NoRole);
    }
    EXPECT_EQ(names, QStringList({"FileMenu", "EditMenu", "ViewMenu", "WindowMenu", "HelpMenu"}));
    EXPECT_EQ(captions, QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
    // Fatal, unlike the checks above, because at(0) to at(4) need all five menus.
    ASSERT_EQ(top.size(), 5);

    expectItems(*top.at(0)->menu(), kFile);
    expectItems(*top.at(1)->menu(), kEdit);
    expectItems(*top.at(2)->menu(), kView);
    expectItems(*top.at(3)->menu(), kWindow);
    expectItems(*top.at(4)->menu(), kHelp);

    const QMenu* speech = item("EditSpeech")->menu();
    ASSERT_NE(speech, nullptr);
    // The way back from the submenu has to end at the same action, which shows that the item in
    // the Edit menu is the submenu's own.
    EXPECT_EQ(speech->menuAction(), item("EditSpeech"));
    expectItems(*speech, kSpeech);
}

TEST_F(MenuTest, ItemArraysAreFoundByNameAndIndex)
{
    struct Case
    {
        const char* name;
        int index;
        bool exists;
    };
    // Both ends of each divider array are tried: FileDivider has 1 and 2, EditDivider has 0 and 1.
    // FileSave exists but has no index, so asking for its index 0 must find nothing instead of
    // ignoring the index.
    for (const Case& c :
         {Case{"FileDivider", 0, false}, Case{"FileDivider", 1, true}, Case{"FileDivider", 2, true},
          Case{"FileDivider", 3, false}, Case{"EditDivider", 0, true}, Case{"EditDivider", 1, true},
          Case{"EditDivider", 2, false}, Case{"windowArray", 0, true}, Case{"FileSave", 0, false}}) {
        QAction* found = menus->FindItem(c.name, c.index);
        EXPECT_EQ(found != nullptr, c.exists) << c.name << " " << c.index;
        if (found) {
            EXPECT_EQ(found->objectName(), c.name);
            EXPECT_EQ(found->property(kIndexProperty).toInt(), c.index);
        }
    }
    EXPECT_NE(menus->FindItem("FileDivider", 1), menus->FindItem("FileDivider", 2));
    // A shared name cannot stand for one item in the registry of names.
    EXPECT_EQ(krax::platform::MenuItems::Find("FileDivider"), nullptr);
    EXPECT_EQ(krax::platform::MenuItems::Find("EditDivider"), nullptr);
}

TEST_F(MenuTest, AccessorsFindTheirItemsAnywhereInTheTree)
{
    using Accessor = QAction* (*)();
    // Pairing each name with its function lets one loop compare the accessor, the object name and
    // the registry. The captionless windowArray is missing because its accessor takes an index.
    const std::vector<std::pair<const char*, Accessor>> accessors = {
        {"FileDarorEditor", krax::app::FileDarorEditor},
        {"FileOpenDarorSet", krax::app::FileOpenDarorSet},
        {"FileSave", krax::app::FileSave},
        {"FileSaveAs", krax::app::FileSaveAs},
        {"FileRestoreOriginalLevels", krax::app::FileRestoreOriginalLevels},
        {"FileInstallReplacementLevels", krax::app::FileInstallReplacementLevels},
        {"FileClose", krax::app::FileClose},
        {"EditUndo", krax::app::EditUndo},
        {"EditSelectAll", krax::app::EditSelectAll},
        {"SpeechStartSpeaking", krax::app::SpeechStartSpeaking},
        {"SpeechStopSpeaking", krax::app::SpeechStopSpeaking},
        {"EditPreferences", krax::app::EditPreferences},
        {"ViewHideShowToolbar", krax::app::ViewHideShowToolbar},
        {"ViewCustomizeToolbar", krax::app::ViewCustomizeToolbar},
        {"WindowMinimize", krax::app::WindowMinimize},
        {"WindowZoom", krax::app::WindowZoom},
        {"WindowBringAlltoFront", krax::app::WindowBringAlltoFront},
        {"HelpHelp", krax::app::HelpHelp},
        {"HelpReleaseNotes", krax::app::HelpReleaseNotes},
        {"HelpReportaBug", krax::app::HelpReportaBug},
        {"OfficialHelpDivider", krax::app::OfficialHelpDivider},
        {"HelpAbout", krax::app::HelpAbout},
        {"HelpCheckForUpdates", krax::app::HelpCheckForUpdates},
        {"OfficialEndHelpDivider", krax::app::OfficialEndHelpDivider},
    };
    for (const auto& [name, accessor] : accessors) {
        QAction* found = accessor();
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->objectName(), name);
        // The other subsystems find the same item through the registry of names.
        EXPECT_EQ(krax::platform::MenuItems::Find(name), found) << name;
    }
    EXPECT_EQ(krax::app::windowArray(0), menus->FindItem("windowArray", 0));
    // The menu starts with member 0 alone; an index beyond the last member gives null.
    EXPECT_EQ(krax::app::windowArray(1), nullptr);

    // Each answers its item of the kind the item is.
    const QStringList applicationMenuItems = {"OfficialHelpDivider", "HelpAbout", "HelpCheckForUpdates",
                                              "OfficialEndHelpDivider"};
    for (const auto& [name, accessor] : accessors) {
        QAction::MenuRole kind = QAction::NoRole;
        if (QLatin1String(name) == QLatin1String("EditPreferences"))
            kind = QAction::PreferencesRole;
        else if (applicationMenuItems.contains(QLatin1String(name)))
            kind = QAction::ApplicationSpecificRole;
        EXPECT_EQ(accessor()->menuRole(), kind) << name;
    }

    // The speech items sit in the Speech submenu and are found all the same.
    EXPECT_EQ(krax::app::SpeechStartSpeaking()->associatedObjects().constFirst(), item("EditSpeech")->menu());

    // Without a menu bar there is nothing to find.
    menus.reset();
    router.reset();
    // The accessors receive no menu bar, so they have to notice by themselves that it is gone.
    // They must answer null and not a pointer to a destroyed action, and the registry must have
    // let go of the names too.
    EXPECT_EQ(krax::app::FileSave(), nullptr);
    EXPECT_EQ(krax::app::windowArray(0), nullptr);
    EXPECT_EQ(krax::platform::MenuItems::Find("FileSave"), nullptr);
}

TEST_F(MenuTest, ARemovedItemIsFoundNoMore)
{
    menus->RemoveItem(*krax::app::HelpCheckForUpdates());

    EXPECT_EQ(krax::app::HelpCheckForUpdates(), nullptr);
    EXPECT_EQ(krax::platform::MenuItems::Find("HelpCheckForUpdates"), nullptr);
    // The item that followed the removed one is still there, so the removal took only what it was
    // given.
    EXPECT_NE(krax::app::OfficialEndHelpDivider(), nullptr);

    // Removing a menu's own item removes the menu with its items.
    menus->RemoveItem(*item("EditSpeech"));
    // One call removed three names: the Speech item and both items of its submenu. Each is asked
    // for by a different route.
    EXPECT_EQ(item("EditSpeech"), nullptr);
    EXPECT_EQ(krax::app::SpeechStartSpeaking(), nullptr);
    EXPECT_EQ(krax::platform::MenuItems::Find("SpeechStopSpeaking"), nullptr);
}

TEST_F(MenuTest, ACloneJoinsItsArrayAfterTheLastMemberWithTheNextIndex)
{
    // The object name is all that tells InstallClone() which array to join; the clone comes
    // without an index, and the bar assigns it.
    auto clone = [] {
        auto action = std::make_unique<QAction>();
        action->setObjectName("windowArray");
        return action;
    };
    // Ownership moves in with the unique_ptr. The plain pointer that comes back refers to the
    // installed action, whose parent is the Window menu, as checked below.
    QAction* first = menus->InstallClone(clone());
    QAction* second = menus->InstallClone(clone());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // With the built-in member at 0, the two clones receive 1 and 2.
    EXPECT_EQ(krax::app::windowArray(1), first);
    EXPECT_EQ(krax::app::windowArray(2), second);

    const QList<QAction*> window = item("WindowMenu")->menu()->actions();
    // The Window menu had six items with windowArray 0 at the end, so it now has eight, and mid(5)
    // yields the last three: the original and both clones in the order they were installed.
    EXPECT_EQ(window.mid(window.size() - 3), QList<QAction*>({krax::app::windowArray(0), first, second}));
    EXPECT_EQ(first->parent(), item("WindowMenu")->menu());

    // Members removed from the end make room for the next index again.
    menus->RemoveItem(*second);
    // Members 0 and 1 are left, so the next index is 2 again and not 3: it follows from the last
    // remaining member, not from a running count.
    EXPECT_EQ(menus->InstallClone(clone())->property(kIndexProperty).toInt(), 2);

    auto stray = std::make_unique<QAction>();
    stray->setObjectName("noSuchArray");
    // No item has this name, so there is no array to join and the answer is null.
    EXPECT_EQ(menus->InstallClone(std::move(stray)), nullptr);
}

TEST_F(MenuTest, ItemsAddedLaterAreRegisteredByName)
{
    QMenu* extra = new QMenu("Apps", menus.get());
    extra->menuAction()->setObjectName("AppsMenu");
    extra->addAction("One")->setObjectName("AppsOne");
    // The menu is named and filled before it joins the bar, so adding it has to register the item
    // it already holds as well as its own action.
    menus->addMenu(extra);
    EXPECT_EQ(krax::platform::MenuItems::Find("AppsMenu"), extra->menuAction());
    EXPECT_EQ(krax::platform::MenuItems::Find("AppsOne"), menus->FindItem("AppsOne"));

    // An item taken out of its menu but kept alive is no longer the named one.
    QAction* one = menus->FindItem("AppsOne");
    // removeAction() does not delete the action, so `one` is still a valid object. Being in the
    // tree, not being alive, is what makes an item findable.
    extra->removeAction(one);
    EXPECT_EQ(krax::platform::MenuItems::Find("AppsOne"), nullptr);
    EXPECT_EQ(menus->FindItem("AppsOne"), nullptr);
}

} // namespace
