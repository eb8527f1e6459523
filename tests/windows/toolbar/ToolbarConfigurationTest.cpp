/*
 * Checks how a toolbar's arrangement, display mode and size mode are saved, read back and edited.
 * Most tests build the editor toolbar, change it through its setters or a scripted customisation
 * dialog, and compare what it shows with the preference file on disk. A stored configuration is
 * read while the toolbar is created, so a test that needs one must write it first. The last group
 * drives the dialog alone, through its item lists and modes.
 */
#include "windows/toolbar/ToolbarConfiguration.h"

#include "ScriptedModalSeam.h"
#include "ToolbarTestWindow.h"
#include "platform/AppIdentity.h"
#include "platform/PlistValue.h"
#include "platform/PreferenceDomain.h"
#include "platform/XdgPaths.h"
#include "windows/toolbar/NativeToolbar.h"
#include "windows/toolbar/ToolbarCustomizationDialog.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using windows::NativeToolbar;
using windows::NativeToolbarItem;
using windows::ToolbarConfiguration;
using windows::ToolbarCustomizationDialog;

QString domainFile()
{
    return platform::XdgPaths::preferencesFile(platform::AppIdentity::bundleIdentifier());
}

// The preference file as it is on disk, not as this process remembers it.
platform::PlistValue storedOnDisk(const QString& toolbarIdentifier)
{
    QFile file(domainFile());
    // A file that cannot be opened gives a default value, so callers can test for "nothing stored"
    // without first asking whether the file exists.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::PlistValue::fromBytes(file.readAll())
        .entry(ToolbarConfiguration::PreferenceKey(toolbarIdentifier));
}

// Replaces the preference file, as another run of the program would.
void writeDomainFile(const platform::PlistValue& contents)
{
    QSaveFile file(domainFile());
    // A failed ASSERT leaves only this helper, not the test that called it. QSaveFile replaces the
    // real file at commit(), so a write that breaks off leaves the old contents.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents.toXml());
    ASSERT_TRUE(file.commit());
}

// Eleven entries whose positions matter: tests remove index 0, "btnSave", or index 1, "btnLoad",
// and expect ten to remain.
QStringList editorDefaultIdentifiers()
{
    return {"btnSave",        "btnLoad", kSpace,         "btnResetDaror", kFlexibleSpace, "btnClearDaror",
            "btnDeleteDaror", kSpace,    "btnPrevDaror", "btnAddDaror",   "btnNextDaror"};
}

class ToolbarConfigurationTest : public ToolbarTest
{
protected:
    // A second editor window, as made after the first has gone.
    CrossToolbarTVX* reopen(qint32 mode = 1, qint32 size = 1, bool autosave = true)
    {
        // The new window is made before the assignment destroys the old one. Callers go on with
        // the returned control, which belongs to the new window.
        window = std::make_unique<QMainWindow>();
        CrossToolbarTVX* control = makeToolbar(*window);
        control->CreateToolbar(nullptr, kEditorToolbar, true, autosave, mode, size, true, editorItems());
        return control;
    }

    // Stands in for the user: dialogHandler receives the dialog, works its controls and returns
    // the result code, and dialogClasses records which dialogs came up.
    ScriptedModalSeam modal;
};

// Follows one change all the way round: accepted in the dialog, shown by the toolbar, written to
// disk, then picked up by a new window.
TEST_F(ToolbarConfigurationTest, ACustomisedToolbarComesBackCustomised)
{
    buildEditorToolbar(*toolbar);
    modal.dialogHandler = [](QDialog& dialog) {
        auto* current = dialog.findChild<QListWidget*>("lstCurrentItems");
        current->setCurrentRow(1); // "Load Levels"
        dialog.findChild<QPushButton*>("btnRemove")->click();
        qobject_cast<ToolbarCustomizationDialog*>(&dialog)->setDisplayMode(
            NativeToolbar::DisplayModeIconOnly);
        return int(QDialog::Accepted);
    };

    toolbar->ShowCustomizationSheet();

    QStringList customised = editorDefaultIdentifiers();
    customised.removeAt(1);
    EXPECT_EQ(modal.dialogClasses, QStringList{"krax::windows::ToolbarCustomizationDialog"});
    EXPECT_EQ(shownIdentifiers(*toolbar), customised);
    EXPECT_EQ(toolbar->ViewMode(), NativeToolbar::DisplayModeIconOnly);
    EXPECT_EQ(toolbar->xMacToolbar()->qtToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);

    const platform::PlistValue saved = storedOnDisk(kEditorToolbar);
    ASSERT_EQ(saved.type(), PLIST_DICT) << "nothing saved under the toolbar's identifier";
    EXPECT_EQ(saved.entry("TB Display Mode").toInteger(), NativeToolbar::DisplayModeIconOnly);
    EXPECT_EQ(saved.entry("TB Item Identifiers").count(), customised.size());

    // The window goes, its state says icon and label; a new one is made.
    CrossToolbarTVX* again = reopen(NativeToolbar::DisplayModeIconAndLabel);

    EXPECT_EQ(shownIdentifiers(*again), customised);
    // The new window asked for icon and label, but the saved mode wins.
    EXPECT_EQ(again->ViewMode(), NativeToolbar::DisplayModeIconOnly);
    EXPECT_EQ(again->ViewSize(), NativeToolbar::SizeModeRegular);
    EXPECT_NE(again->GetToolbarItemMac("btnLoad"), nullptr) << "the removed item is still described";
}

TEST_F(ToolbarConfigurationTest, AConfigurationWrittenByAnEarlierRunIsTakenWithCare)
{
    platform::PlistValue identifiers = platform::PlistValue::array();
    // Of the eight stored entries four survive. "BTNNEXTDAROR" counts as a repeat of
    // "btnNextDaror" because letter case is ignored, and the number appended below is skipped.
    for (const QString& identifier : QStringList{"btnNextDaror", "btnBogus", "BTNNEXTDAROR", kFlexibleSpace,
                                                 kFlexibleSpace, "NSToolbarSeparatorItem", "btnSave"})
        identifiers.append(platform::PlistValue::string(identifier));
    identifiers.append(platform::PlistValue::integer(7)); // not a name at all
    platform::PlistValue configuration = platform::PlistValue::dictionary();
    configuration.setEntry("TB Item Identifiers", identifiers);
    configuration.setEntry("TB Display Mode", platform::PlistValue::integer(3));
    configuration.setEntry("TB Size Mode", platform::PlistValue::string("small")); // the wrong kind
    platform::PlistValue contents = platform::PlistValue::dictionary();
    contents.setEntry(ToolbarConfiguration::PreferenceKey(kEditorToolbar), configuration);
    writeDomainFile(contents);

    // The stored display mode 3 replaces the 1 given here. The stored size has the wrong type, so
    // the 2 given here stands.
    buildEditorToolbar(*toolbar, 1, 2);

    // Unknown and repeated items are dropped; a separator this toolbar does
    // not offer is too; spaces may repeat.
    EXPECT_EQ(shownIdentifiers(*toolbar),
              (QStringList{"btnNextDaror", kFlexibleSpace, kFlexibleSpace, "btnSave"}));
    EXPECT_EQ(toolbar->ViewMode(), 3);
    EXPECT_EQ(toolbar->ViewSize(), 2);
}

// With a string where a dictionary belongs, the whole entry is ignored: the default items appear
// and both modes come from the call.
TEST_F(ToolbarConfigurationTest, AStoredValueThatIsNoConfigurationGivesTheDefaultSet)
{
    platform::PlistValue contents = platform::PlistValue::dictionary();
    contents.setEntry(ToolbarConfiguration::PreferenceKey(kEditorToolbar),
                      platform::PlistValue::string("junk"));
    writeDomainFile(contents);

    buildEditorToolbar(*toolbar, 2, 2);

    EXPECT_EQ(shownIdentifiers(*toolbar), editorDefaultIdentifiers());
    EXPECT_EQ(toolbar->ViewMode(), 2);
    EXPECT_EQ(toolbar->ViewSize(), 2);
}

TEST_F(ToolbarConfigurationTest, AToolbarThatDoesNotSaveLeavesNothingStored)
{
    const qint32 toggle = CrossToolbarItemTVX::StyleToggleButton;
    // The two false flags switch off customising and saving. The setters below still run, but none
    // of them may reach the preferences.
    toolbar->CreateToolbar(
        nullptr, kPreferencesToolbar, false, false, 1, 1, true,
        {button("General", "General", toggle), button("Update", "Software Update", toggle)});
    modal.dialogHandler = [](QDialog&) { return int(QDialog::Accepted); };

    toolbar->SetViewMode(2);
    toolbar->SetViewSize(2);
    toolbar->SetVisible(false);
    toolbar->SetButtonPushed("Update", true);
    toolbar->ShowCustomizationSheet();

    EXPECT_FALSE(toolbar->IsCustomizable());
    EXPECT_TRUE(modal.dialogClasses.isEmpty()) << "a toolbar that may not be customised was";
    // Asks both the preference domain and the disk, so a value held in memory but not yet written
    // would also be noticed.
    EXPECT_TRUE(platform::PreferenceDomain(platform::AppIdentity::bundleIdentifier())
                    .copyValue(ToolbarConfiguration::PreferenceKey(kPreferencesToolbar))
                    .isNull());
    EXPECT_FALSE(QFile::exists(domainFile()));
}

// Customising is allowed here but saving is not, so the removal shows in the running toolbar while
// the next window, which does save, starts from the default set.
TEST_F(ToolbarConfigurationTest, ACustomisationThatIsNotSavedLastsAsLongAsTheToolbar)
{
    toolbar->CreateToolbar(nullptr, kEditorToolbar, true, false, 1, 1, true, editorItems());
    modal.dialogHandler = [](QDialog& dialog) {
        qobject_cast<ToolbarCustomizationDialog*>(&dialog)->removeItem(0);
        return int(QDialog::Accepted);
    };

    toolbar->ShowCustomizationSheet();
    EXPECT_EQ(shownIdentifiers(*toolbar).first(), "btnLoad");

    EXPECT_TRUE(storedOnDisk(kEditorToolbar).isNull());
    EXPECT_EQ(shownIdentifiers(*reopen(1, 1, true)), editorDefaultIdentifiers());
}

TEST_F(ToolbarConfigurationTest, ACancelledCustomisationChangesNothing)
{
    buildEditorToolbar(*toolbar);
    // The dialog edits its own copy, so a rejected result must leave the toolbar and the file as
    // they were.
    modal.dialogHandler = [](QDialog& dialog) {
        auto& customisation = *qobject_cast<ToolbarCustomizationDialog*>(&dialog);
        customisation.removeItem(0);
        customisation.setDisplayMode(NativeToolbar::DisplayModeLabelOnly);
        return int(QDialog::Rejected);
    };

    toolbar->ShowCustomizationSheet();

    EXPECT_EQ(shownIdentifiers(*toolbar), editorDefaultIdentifiers());
    EXPECT_EQ(toolbar->ViewMode(), 1);
    EXPECT_TRUE(storedOnDisk(kEditorToolbar).isNull());
}

// The number set is returned and stored unchanged even if it is not a known mode; only the look
// falls back. Mode -4 with size 99 reads back as such but looks like the default, text under icons
// of 32. Size 2 alone gives 24. The cases share one toolbar, so each must also undo the look of
// the one before.
TEST_F(ToolbarConfigurationTest, ModesReadBackAsTheCodesWritten)
{
    struct Case
    {
        qint32 mode;
        qint32 size;
        Qt::ToolButtonStyle look;
        int imageSide;
    };
    buildEditorToolbar(*toolbar);
    QToolBar* bar = toolbar->xMacToolbar()->qtToolBar();
    for (const Case& c :
         {Case{0, 0, Qt::ToolButtonTextUnderIcon, 32}, Case{1, 1, Qt::ToolButtonTextUnderIcon, 32},
          Case{2, 2, Qt::ToolButtonIconOnly, 24}, Case{3, 1, Qt::ToolButtonTextOnly, 32},
          Case{-4, 99, Qt::ToolButtonTextUnderIcon, 32}}) {
        toolbar->SetViewMode(c.mode);
        toolbar->SetViewSize(c.size);

        EXPECT_EQ(toolbar->ViewMode(), c.mode);
        EXPECT_EQ(toolbar->ViewSize(), c.size);
        EXPECT_EQ(bar->toolButtonStyle(), c.look) << "mode " << c.mode;
        EXPECT_EQ(bar->iconSize(), QSize(c.imageSide, c.imageSide)) << "size " << c.size;
        // Read from disk straight after the setters, so each change has to be written at once.
        const platform::PlistValue saved = storedOnDisk(kEditorToolbar);
        EXPECT_EQ(saved.entry("TB Display Mode").toInt32(), c.mode);
        EXPECT_EQ(saved.entry("TB Size Mode").toInt32(), c.size);
    }
}

TEST_F(ToolbarConfigurationTest, TheModesGivenAtCreationDoNotOverwriteASavedConfiguration)
{
    // Only the identifiers are filled in, so the stored entry has no modes. Creating the toolbar
    // with 3 and 2 uses those values but must not write them.
    ASSERT_TRUE(ToolbarConfiguration::Store(kEditorToolbar, {.itemIdentifiers = QStringList{"btnSave"}}));

    buildEditorToolbar(*toolbar, 3, 2);

    const platform::PlistValue saved = storedOnDisk(kEditorToolbar);
    EXPECT_FALSE(saved.hasEntry("TB Display Mode"));
    EXPECT_FALSE(saved.hasEntry("TB Size Mode"));
    EXPECT_EQ(shownIdentifiers(*toolbar), QStringList{"btnSave"});
    EXPECT_EQ(toolbar->ViewMode(), 3);
}

// Both windows start with eleven items and share one stored entry. The second saves ten, while the
// first still holds eleven in memory; its size change must update that one value, because writing
// its whole state would bring the removed item back.
TEST_F(ToolbarConfigurationTest, ASaveKeepsWhatItDoesNotChange)
{
    buildEditorToolbar(*toolbar);
    QMainWindow secondWindow;
    CrossToolbarTVX* second = makeToolbar(secondWindow);
    buildEditorToolbar(*second);
    modal.dialogHandler = [](QDialog& dialog) {
        qobject_cast<ToolbarCustomizationDialog*>(&dialog)->removeItem(0);
        return int(QDialog::Accepted);
    };

    second->ShowCustomizationSheet();
    // An older window of the same toolbar changes only its size afterwards.
    toolbar->SetViewSize(2);

    const platform::PlistValue saved = storedOnDisk(kEditorToolbar);
    EXPECT_EQ(saved.entry("TB Item Identifiers").count(), 10);
    EXPECT_EQ(saved.entry("TB Size Mode").toInt32(), 2);
}

class ToolbarCustomizationDialogTest : public TempHomeTest
{
protected:
    // The arguments are the items on offer, the default set, the current set, the display mode and
    // the size mode. The flag that ends each offered item marks the spaces, which may be used more
    // than once.
    ToolbarCustomizationDialog dialog{nullptr,
                                      {{"btnSave", "Save", {}, false},
                                       {"btnLoad", "Load", {}, false},
                                       {"btnNext", "Next", {}, false},
                                       {kSpace, "Space", {}, true},
                                       {kFlexibleSpace, "Flexible Space", {}, true}},
                                      {"btnSave", kSpace, "btnLoad"},
                                      {"btnLoad", kSpace},
                                      0,
                                      1};
};

// The available list is what is on offer minus what the toolbar already holds, with spaces always
// kept. The first index counts in that list, the second is the place in the toolbar, and 99 is cut
// back to the end.
TEST_F(ToolbarCustomizationDialogTest, ItemsAreOfferedOnceAndSpacesAlways)
{
    EXPECT_EQ(dialog.availableIdentifiers(), (QStringList{"btnSave", "btnNext", kSpace, kFlexibleSpace}));

    dialog.addAvailableItem(2, 0);  // a space before "Load"
    dialog.addAvailableItem(1, 99); // "Next" at the end
    EXPECT_EQ(dialog.itemIdentifiers(), (QStringList{kSpace, "btnLoad", kSpace, "btnNext"}));
    EXPECT_EQ(dialog.availableIdentifiers(), (QStringList{"btnSave", kSpace, kFlexibleSpace}));

    // Index 1 is now "btnLoad". It returns to its offered place between "btnSave" and the spaces,
    // while "btnNext" stays in use.
    dialog.removeItem(1);
    EXPECT_EQ(dialog.availableIdentifiers(), (QStringList{"btnSave", "btnLoad", kSpace, kFlexibleSpace}));
    EXPECT_EQ(dialog.findChild<QListWidget*>("lstAvailableItems")->count(), 4);
}

TEST_F(ToolbarCustomizationDialogTest, ItemsMoveWithinTheToolbarAndTheDefaultSetComesBack)
{
    // The second argument is a distance, not a target: moving index 0 by 1 swaps the two items.
    dialog.moveItem(0, 1);
    EXPECT_EQ(dialog.itemIdentifiers(), (QStringList{kSpace, "btnLoad"}));
    dialog.moveItem(1, 1); // past the end: nothing
    // This and the next two calls name rows that do not exist and must be ignored.
    dialog.moveItem(5, -1);
    dialog.removeItem(-1);
    dialog.addAvailableItem(9, 0);
    EXPECT_EQ(dialog.itemIdentifiers(), (QStringList{kSpace, "btnLoad"}));

    dialog.findChild<QPushButton*>("btnDefaultSet")->click();
    EXPECT_EQ(dialog.itemIdentifiers(), (QStringList{"btnSave", kSpace, "btnLoad"}));
}

TEST_F(ToolbarCustomizationDialogTest, ModesChangeOnlyWhenTheUserChoosesThem)
{
    EXPECT_EQ(dialog.displayMode(), 0) << "the default look is kept until a mode is chosen";
    EXPECT_EQ(dialog.sizeMode(), 1);

    // Clearing the small size when it is not set keeps 1; setting it gives 2, and clearing it
    // again returns to 1.
    dialog.setSmallSize(false);
    EXPECT_EQ(dialog.sizeMode(), 1);
    dialog.setSmallSize(true);
    EXPECT_EQ(dialog.sizeMode(), 2);
    dialog.setSmallSize(false);
    EXPECT_EQ(dialog.sizeMode(), 1);

    dialog.setDisplayMode(3);
    EXPECT_EQ(dialog.displayMode(), 3);
    // Compares the data attached to the chosen entry, which holds the mode number, so the order of
    // the entries does not matter.
    EXPECT_EQ(dialog.findChild<QComboBox*>("cboDisplayMode")->currentData().toInt(), 3);
}

} // namespace
} // namespace krax::test
