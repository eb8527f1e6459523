/*
 * Drives a level-set editor window through its toolbar, jump field, menus and close path, and
 * checks what it does to its levels, its changed flag and the files it writes. A shared fixture
 * builds windows holding levels with known times and answers the dialogs they open, so no test
 * waits for a user. Tests queue button captions and save-panel paths beforehand, trigger a
 * command, then compare the recorded questions and requests with the window's state. Many are
 * tables of cases run in a loop, each case with a freshly built window. The answers have to be
 * queued before the command, because the dialog handler consumes them while the command is still
 * running.
 */
#include "GameFixture.h"
#include "WithoutRootPowers.h"
#include "app/App.h"
#include "app/MenuMainItems.h"
#include "app/ProgramPicturesTesting.h"
#include "app/WindowStatePrefs.h"
#include "controls/text/TextFieldUndo.h"
#include "daror/DarorSetFile.h"
#include "daror/UpDownArrows.h"
#include "daror/wndDarorEditor.h"
#include "foundation/preferences/CorePreferences.h"
#include "platform/FolderItem.h"
#include "windows/toolbar/CrossToolbarTVX.h"
#include "windows/toolbar/NSToolbarItemTVX.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

using krax::daror::KRAXDaror;
using krax::daror::wndDarorEditor;
using krax::platform::FolderItem;
using krax::windows::CrossToolbarItemTVX;
namespace DarorSetFile = krax::daror::DarorSetFile;

namespace {

// A level told apart from the others by its time and its grid.
KRAXDaror markedLevel(qint32 time, char cell)
{
    // The marks let a test name a level without its index: markedLevel(102, 'b') has time 102 and
    // a grid made up of the letter b alone.
    KRAXDaror level;
    level.Time = time;
    level.GridDescString = QString(KRAXDaror::kCellCount, QLatin1Char(cell));
    // Both strings start equal, so the level counts as unedited: a test that clears the grid and
    // then resets it expects this same grid back.
    level.GridDescStringOriginalCopy = level.GridDescString;
    return level;
}

// Keeps the order of the set, so one comparison with a list such as {101, 102, 60, 103} shows both
// which levels are there and where a new one went in.
std::vector<qint32> timesOf(const wndDarorEditor& editor)
{
    std::vector<qint32> times;
    for (const KRAXDaror& level : editor.xLevels)
        times.push_back(level.Time);
    return times;
}

// An unknown identifier is recorded as a failure and then reported as disabled, so the test goes
// on without dereferencing a null item.
bool itemEnabled(const wndDarorEditor& editor, const char* identifier)
{
    const auto* item = editor.xToolbar()->GetToolbarItemMac(identifier);
    EXPECT_NE(item, nullptr) << identifier;
    return item && item->isEnabled();
}

// What the save question showed, and which button the script presses.
struct Question
{
    QString text;
    QString explanation;
    QStringList buttons;
    bool windowModal = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Counted over the buttons of the box at the moment the question came up, before one is
    // pressed.
    int buttonsWithIcon = 0;
};

class EditorCommandsTest : public krax::test::NoGameArtworkTest
{
protected:
    // The base set-up runs first, then the message box recorder installs its handler, and only
    // then is that handler wrapped by the one for the save question.
    void SetUp() override
    {
        NoGameArtworkTest::SetUp();
        krax::test::recordMessageBoxes(modal, messages);
        // Copied before the assignment below replaces it. The lambda holds this copy, so dialogs
        // that are not a QMessageBox still reach the recorder.
        const auto messageBoxes = modal.dialogHandler;
        // The save question is answered from `answers` (the caption of the
        // button to press; none left: the dialog is closed unanswered); every
        // other dialog is a message box.
        modal.dialogHandler = [this, messageBoxes](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (!box)
                return messageBoxes(dialog);
            Question question{box->text(),
                              box->informativeText(),
                              {},
                              box->windowModality() == Qt::WindowModal,
                              box->icon()};
            for (QAbstractButton* button : box->buttons()) {
                question.buttons.append(button->text());
                question.buttonsWithIcon += button->icon().isNull() ? 0 : 1;
            }
            // Recorded before an answer is looked for, so a question that is closed unanswered
            // still counts in the tests' totals.
            questions.append(question);
            // Runs while the editor is still inside the call that asked, which lets a test try a
            // second action at that moment.
            if (duringQuestion)
                duringQuestion();
            if (answers.isEmpty())
                return int(QDialog::Rejected);
            // Each answer serves one question. Captions are compared exactly, mnemonic included,
            // so "&Save" matches and "Save" does not.
            const QString answer = answers.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer) {
                    // A real click lets the message box set its own result and clicked button, as
                    // it would for a user.
                    button->click();
                    return box->result();
                }
            }
            // A caption that matches no button fails the test but still returns, so the editor
            // sees a dismissed dialog and does not hang.
            ADD_FAILURE() << "no button " << answer.toStdString();
            return int(QDialog::Rejected);
        };
    }

    // A set-up window with the levels (times 101, 102, ...), unchanged, on level `shown` (0-based).
    std::unique_ptr<wndDarorEditor> editorWith(int levels, int shown = 0)
    {
        // The caller owns the window. For levels = 3 and shown = 1 it gets times 101, 102 and 103,
        // grids of a, b and c, and stands on the level with time 102.
        auto editor = std::make_unique<wndDarorEditor>();
        // With this attribute left on, closing would delete the window that the unique_ptr also
        // deletes. Turned off, a closed window can still be inspected.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        editor->SetupWindow(std::nullopt, false);
        // Set-up without a file leaves one default level, which has to go before the marked ones
        // are put in.
        editor->xLevels.clear();
        for (int i = 0; i < levels; ++i)
            editor->xLevels.push_back(markedLevel(101 + i, char('a' + i)));
        // The field counts from 1 and `shown` from 0. Going through the field and the button makes
        // the editor display the new levels, since writing to xLevels alone does not refresh it.
        editor->txtJumpToDaror()->setText(QString::number(shown + 1));
        editor->btnDisplay()->click();
        // Done last, so the window starts unchanged whatever the steps above did to the flag.
        editor->setWindowModified(false);
        return editor;
    }

    // Enters at the toolbar, so the path from the toolbar to the editor is tested too. The table
    // of level commands calls the editor's click handler directly instead.
    static void press(wndDarorEditor& editor, const char* identifier)
    {
        editor.xToolbar()->ButtonPressed(QString::fromLatin1(identifier));
    }

    QString path(const QString& name) const { return homePath() + "/" + name; }

    QStringList messages;
    // In the order asked. Tests that loop over cases clear it themselves at the start of a case.
    QList<Question> questions;
    QStringList answers;
    // Empty unless a test sets it, and an empty std::function is skipped.
    std::function<void()> duringQuestion;
};

// --- The toolbar ---

TEST_F(EditorCommandsTest, TheToolbarHoldsTheElevenItemsInOrderEachWithItsOwnPictures)
{
    // Each toolbar picture of its own colour, its double twin a shade apart.
    const QString resources = homePath() + "/program/share/krax-daror-editor";
    // The position in this list is the link between a file, its colour and the `picture` column
    // below, so reordering it means renumbering that column.
    const QStringList pictures = {"picToolbarExport",    "picToolbarImport",       "picToolbarRevert",
                                  "picIconEraser",       "picToolbarDeleteButton", "picToolbarPreviousDaror",
                                  "picToolbarAddButton", "picToolbarNextDaror"};
    for (int i = 0; i < pictures.size(); ++i) {
        QImage normal(16, 16, QImage::Format_ARGB32);
        // The index is coded in red and the size in green: picture 3 is (30, 0, 0) and its double
        // (30, 1, 0), so a swapped picture or a swapped size both show up.
        normal.fill(QColor(10 * i, 0, 0));
        ASSERT_TRUE(normal.save(resources + "/" + pictures[i] + ".png"));
        QImage doubled(32, 32, QImage::Format_ARGB32);
        doubled.fill(QColor(10 * i, 1, 0));
        ASSERT_TRUE(doubled.save(resources + "/" + pictures[i] + "@2x.png"));
    }
    // Has to come after the files are written and before the window is built, so that no picture
    // kept from earlier stands in for the new ones.
    krax::app::ProgramPictures::testing::ForgetPictures();

    const auto editor = editorWith(1);
    struct Item
    {
        const char* identifier;
        const char* caption;
        qint32 style;
        int picture; // index in `pictures`, -1 for none
    };
    const QList<Item> expected = {
        {"btnSave", "Save Levels", CrossToolbarItemTVX::StylePushButton, 0},
        {"btnLoad", "Load Levels", CrossToolbarItemTVX::StylePushButton, 1},
        {"", "", CrossToolbarItemTVX::StyleSeparator, -1},
        {"btnResetDaror", "Reset Daror", CrossToolbarItemTVX::StylePushButton, 2},
        {"", "", CrossToolbarItemTVX::StyleFlexibleSpace, -1},
        {"btnClearDaror", "Clear Daror", CrossToolbarItemTVX::StylePushButton, 3},
        {"btnDeleteDaror", "Delete Daror", CrossToolbarItemTVX::StylePushButton, 4},
        {"", "", CrossToolbarItemTVX::StyleSeparator, -1},
        {"btnPrevDaror", "Previous Daror", CrossToolbarItemTVX::StylePushButton, 5},
        {"btnAddDaror", "Add Daror", CrossToolbarItemTVX::StylePushButton, 6},
        {"btnNextDaror", "Next Daror", CrossToolbarItemTVX::StylePushButton, 7},
    };
    const auto& items = editor->xToolbar()->xItems();
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(items.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const CrossToolbarItemTVX& item = *items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.Identifier, expected[i].identifier);
        EXPECT_EQ(item.Caption, expected[i].caption);
        EXPECT_EQ(item.Style, expected[i].style);
        EXPECT_TRUE(item.Enabled);
        EXPECT_FALSE(item.Pushed);
        EXPECT_FALSE(item.Tag.isValid());
        // Separators and flexible spaces have no picture, so the icon checks that follow would
        // dereference null for them.
        if (expected[i].picture < 0) {
            EXPECT_EQ(item.Icon, nullptr);
            continue;
        }
        ASSERT_NE(item.Icon, nullptr);
        ASSERT_NE(item.Icon->Pic, nullptr);
        ASSERT_NE(item.Icon->Pic2x, nullptr);
        // One pixel is enough because each picture was filled with a single colour.
        EXPECT_EQ(item.Icon->Pic->image().pixelColor(0, 0), QColor(10 * expected[i].picture, 0, 0));
        EXPECT_EQ(item.Icon->Pic2x->image().pixelColor(0, 0), QColor(10 * expected[i].picture, 1, 0));
    }
}

TEST_F(EditorCommandsTest,
       WithoutASavedRecordTheToolbarShowsIconsAndLabelsAtRegularSizeAndTheNextWindowTakesTheClosedOnesState)
{
    // Loaded before the first window exists, because the test is about what a window's toolbar
    // takes from the stored preferences.
    krax::foundation::CorePreferences::Load();
    auto first = editorWith(1);
    // The reference stays valid after the close below, since the closed window is not deleted
    // until `first` goes out of scope.
    krax::windows::CrossToolbarTVX& toolbar = *first->xToolbar();
    ASSERT_NE(toolbar.xMacToolbar(), nullptr);
    EXPECT_TRUE(toolbar.Visible());
    EXPECT_EQ(toolbar.ViewMode(), 1) << "icon and label";
    EXPECT_EQ(toolbar.ViewSize(), 1) << "regular size";
    EXPECT_TRUE(toolbar.IsCustomizable());

    // Closing stores the state; the next window's toolbar starts from it.
    toolbar.SetViewMode(3);
    // All three values differ from those the first window started with (visible, 1, 1), so the
    // second window cannot pass by falling back to them.
    toolbar.SetViewSize(2);
    toolbar.SetVisible(false);
    // The window is unchanged, so it closes without asking and no answer has to be queued.
    ASSERT_TRUE(first->RequestClose(false));
    // Reads the stored record itself, which separates a fault in storing from one in restoring.
    const krax::windows::WindowPrefs saved =
        krax::app::CoreApplication::GetPrefsWindowValue(krax::app::CoreApplication::kWindowEditorKey);
    EXPECT_FALSE(saved.ToolbarVisible);
    EXPECT_EQ(saved.ToolbarViewMode, 3);
    EXPECT_EQ(saved.ToolbarViewSize, 2);

    const auto second = editorWith(1);
    EXPECT_FALSE(second->xToolbar()->Visible());
    EXPECT_EQ(second->xToolbar()->ViewMode(), 3);
    EXPECT_EQ(second->xToolbar()->ViewSize(), 2);
}

// Previous needs a level before the shown one, Next one after it, and Delete at least two levels
// in the set.
TEST_F(EditorCommandsTest, PreviousNextAndDeleteAreEnabledByThePositionAndSaveByTheChangedFlag)
{
    struct Case
    {
        int levels;
        int shown;
        bool addFirst;
        bool previous, next, remove;
    };
    // In the second row Add turns one level into two and shows the second, so Previous and Delete
    // become available while Next stays off. Only the middle of three levels enables all three.
    for (const Case& c : {
             Case{1, 0, false, false, false, false},
             Case{1, 0, true, true, false, true}, // the added level 2 is shown
             Case{3, 0, false, false, true, true},
             Case{3, 1, false, true, true, true},
             Case{3, 2, false, true, false, true},
         }) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, on " + std::to_string(c.shown) +
                     (c.addFirst ? ", after Add" : ""));
        const auto editor = editorWith(c.levels, c.shown);
        EXPECT_FALSE(itemEnabled(*editor, "btnSave")) << "unchanged";
        if (c.addFirst)
            press(*editor, "btnAddDaror");
        EXPECT_EQ(itemEnabled(*editor, "btnPrevDaror"), c.previous);
        EXPECT_EQ(itemEnabled(*editor, "btnNextDaror"), c.next);
        EXPECT_EQ(itemEnabled(*editor, "btnDeleteDaror"), c.remove);
        // addFirst doubles as the expected changed flag, because Add is the only edit made in this
        // table.
        EXPECT_EQ(itemEnabled(*editor, "btnSave"), c.addFirst);
        for (const char* always : {"btnLoad", "btnResetDaror", "btnClearDaror", "btnAddDaror"})
            EXPECT_TRUE(itemEnabled(*editor, always)) << always;
    }
}

TEST_F(EditorCommandsTest, ANewWindowShowsItsOneDefaultLevelUnchangedWithSaveOffered)
{
    // Built by hand because editorWith would replace the default level and clear the changed flag,
    // the two things checked here.
    auto editor = std::make_unique<wndDarorEditor>();
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->SetupWindow(std::nullopt, false);
    ASSERT_EQ(editor->xLevels.size(), 1u);
    EXPECT_EQ(editor->xLevels[0].GridDescString, KRAXDaror::DefaultGrid());
    EXPECT_EQ(editor->CurrentDaror(), 0);
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(itemEnabled(*editor, "btnSave"));
    EXPECT_EQ(editor->GetWindowFileTVX(), std::nullopt);

    // The menus: Save only while changed, Save As always.
    QAction* save = krax::app::FileSave();
    QAction* saveAs = krax::app::FileSaveAs();
    ASSERT_NE(save, nullptr);
    ASSERT_NE(saveAs, nullptr);
    // Goes to changed and back, so that both enabling and disabling are seen.
    for (const bool changed : {false, true, false}) {
        editor->setWindowModified(changed);
        // Both actions are first set to the opposite of what is expected, so the checks pass only
        // if HandleEnableMenuItems really sets them.
        save->setEnabled(!changed);
        saveAs->setEnabled(false);
        editor->HandleEnableMenuItems();
        EXPECT_EQ(save->isEnabled(), changed);
        EXPECT_TRUE(saveAs->isEnabled());
        EXPECT_EQ(itemEnabled(*editor, "btnSave"), changed);
    }
}

// --- The level commands ---

TEST_F(EditorCommandsTest, AddDeleteAndTheStepsChangeTheSetAndThePositionAsTheyShould)
{
    struct Case
    {
        const char* command;
        int levels;
        int shown;
        std::vector<qint32> times; // the set afterwards
        int shownAfter;
        bool changed;
    };
    // A new level, known by the default time 60, goes in right after the shown one: adding on
    // index 1 of 101, 102, 103 gives 101, 102, 60, 103 and shows index 2. Deleting keeps the
    // index, so the following level moves up into it; only deleting the last level steps back,
    // from 2 to 1.
    for (const Case& c : {
             Case{"btnAddDaror", 1, 0, {101, 60}, 1, true},
             Case{"btnAddDaror", 3, 1, {101, 102, 60, 103}, 2, true},
             Case{"btnAddDaror", 3, 2, {101, 102, 103, 60}, 3, true},
             Case{"btnDeleteDaror", 3, 0, {102, 103}, 0, true},
             Case{"btnDeleteDaror", 3, 1, {101, 103}, 1, true},
             Case{"btnDeleteDaror", 3, 2, {101, 102}, 1, true},
             // The last level stays, however the command arrives.
             Case{"btnDeleteDaror", 1, 0, {101}, 0, false},
             Case{"btnNextDaror", 3, 1, {101, 102, 103}, 2, false},
             Case{"btnNextDaror", 3, 2, {101, 102, 103}, 2, false},
             Case{"btnPrevDaror", 3, 1, {101, 102, 103}, 0, false},
             Case{"btnPrevDaror", 3, 0, {101, 102, 103}, 0, false},
             Case{"btnNoSuchItem", 3, 1, {101, 102, 103}, 1, false},
         }) {
        SCOPED_TRACE(std::string(c.command) + " on " + std::to_string(c.shown + 1) + " of " +
                     std::to_string(c.levels));
        const auto editor = editorWith(c.levels, c.shown);
        // Bypasses the toolbar, so commands whose buttons are disabled, such as Previous on the
        // first level, still arrive and have to be refused by the editor. An unknown identifier
        // must change nothing.
        editor->ToolbarHandleClickTVX(QString::fromLatin1(c.command));
        EXPECT_EQ(timesOf(*editor), c.times);
        EXPECT_EQ(editor->CurrentDaror(), c.shownAfter);
        EXPECT_EQ(editor->txtJumpToDaror()->text(), QString::number(c.shownAfter + 1));
        // Moving through the set is not an edit, so only Add and a Delete that took effect raise
        // the flag.
        EXPECT_EQ(editor->isWindowModified(), c.changed);
        // "[*]" is where the title bar shows the changed mark.
        EXPECT_TRUE(editor->windowTitle().endsWith(
            QStringLiteral("(Daror %1 of %2)[*]").arg(c.shownAfter + 1).arg(c.times.size())))
            << editor->windowTitle().toStdString();
    }
}

TEST_F(EditorCommandsTest, AnAddedLevelIsADefaultLevelAndPreviousReturnsToTheOneBefore)
{
    const auto editor = editorWith(3, 1);
    press(*editor, "btnAddDaror");
    // The editor stood on index 1, so the new level is at index 2. The reference holds because the
    // only later command, Previous, leaves the vector alone.
    const KRAXDaror& added = editor->xLevels[2];
    const KRAXDaror blank;
    EXPECT_EQ(added.GridDescString, KRAXDaror::DefaultGrid());
    EXPECT_EQ(added.GridDescStringOriginalCopy, KRAXDaror::DefaultGrid());
    EXPECT_EQ(std::tuple(added.BGPatternID, added.BorderID, added.BreakableBlockID, added.FixedBlockID),
              std::tuple(blank.BGPatternID, blank.BorderID, blank.BreakableBlockID, blank.FixedBlockID));
    press(*editor, "btnPrevDaror");
    EXPECT_EQ(editor->CurrentDaror(), 1);
    // The time field must follow the position: index 1 carries time 102.
    EXPECT_EQ(editor->txtTime()->text(), "102");
}

TEST_F(EditorCommandsTest, ClearEmptiesOnlyTheGridAndResetBringsBackTheGridLastReadOrSaved)
{
    // The file is written by a separate window that is gone before the one under test opens, so
    // the grid compared later really comes from the file.
    const QString file = path("set.plist");
    {
        const auto writer = editorWith(2);
        answers.clear();
        modal.savePanelAnswers.append(file);
        ASSERT_TRUE(writer->SaveDaror(false));
    }

    auto editor = std::make_unique<wndDarorEditor>();
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->SetupWindow(FolderItem(file), false);
    ASSERT_EQ(editor->xLevels.size(), 2u);
    editor->DisplayDaror(1);
    // Written straight into the level, which does not raise the changed flag. The two values
    // differ from each other, so a Clear that touched or swapped them would be noticed.
    editor->xLevels[1].BGPatternID = 5;
    editor->xLevels[1].BorderID = 6;
    const QString asRead = editor->xLevels[1].GridDescString;

    // Reset on an unchanged set changes nothing.
    press(*editor, "btnResetDaror");
    EXPECT_EQ(editor->xLevels[1].GridDescString, asRead);
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(itemEnabled(*editor, "btnSave"));

    press(*editor, "btnClearDaror");
    const KRAXDaror& level = editor->xLevels[1];
    EXPECT_EQ(level.GridDescString, QString(KRAXDaror::kCellCount, QLatin1Char('0')));
    // The time 102 came from the file and 5 and 6 were set above; Clear must leave all three as
    // they are.
    EXPECT_EQ(std::tuple(level.BGPatternID, level.BorderID, level.Time), std::tuple(5, 6, 102));
    EXPECT_EQ(editor->CurrentDaror(), 1);
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(itemEnabled(*editor, "btnSave"));

    press(*editor, "btnResetDaror");
    // Reset works on the level in place, so the reference taken before it shows the restored grid.
    EXPECT_EQ(level.GridDescString, asRead) << "the grid as read from the file";
    EXPECT_TRUE(editor->isWindowModified()) << "Reset leaves the flag";

    // After a save, Reset restores what was saved.
    editor->xLevels[1].SetCellAt(0, 0, QStringLiteral("X"));
    // This grid differs from the one first read, so the last check tells whether the save moved
    // the point that Reset returns to.
    const QString saved = editor->xLevels[1].GridDescString;
    // The window has a readable file, so the save goes there and no panel answer is queued.
    ASSERT_TRUE(editor->SaveDaror(false));
    press(*editor, "btnClearDaror");
    press(*editor, "btnResetDaror");
    EXPECT_EQ(editor->xLevels[1].GridDescString, saved);
}

// Requests outside the set are brought to its nearest end: with five levels, "99999999" shows
// index 4, while "0" and an empty field show index 0.
TEST_F(EditorCommandsTest, TheJumpFieldItsKeysItsArrowsAndDisplayShowTheRequestedLevelWithinTheSet)
{
    struct Case
    {
        const char* what;
        int shown;
        // Null and empty mean different things here: "" empties the field before the action, while
        // QString() leaves the number that is displayed.
        QString typed; // the field's text before the action (null: as displayed)
        std::function<void(wndDarorEditor&)> act;
        int shownAfter;
    };
    // Builds the action for one key. The key is captured by value because the returned lambda
    // outlives this call.
    const auto key = [](Qt::Key k) {
        return [k](wndDarorEditor& e) { QTest::keyClick(e.txtJumpToDaror(), k); };
    };
    const auto display = [](wndDarorEditor& e) { e.btnDisplay()->click(); };
    // Emits the arrows' own signal, so the test does not depend on where the two buttons are
    // drawn. Up leads to the higher level number.
    const auto up = [](wndDarorEditor& e) { emit e.udDaror()->up(); };
    const auto down = [](wndDarorEditor& e) { emit e.udDaror()->down(); };
    for (const Case& c : {
             Case{"3 and Return", 0, "3", key(Qt::Key_Return), 2},
             Case{"3 and Enter", 0, "3", key(Qt::Key_Enter), 2},
             Case{"4 and Display", 0, "4", display, 3},
             Case{"0 and Display", 2, "0", display, 0},
             Case{"nothing and Return", 2, "", key(Qt::Key_Return), 0},
             Case{"past the end and Return", 1, "99999999", key(Qt::Key_Return), 4},
             Case{"up arrow key", 2, QString(), key(Qt::Key_Up), 3},
             Case{"up arrow key on the last", 4, QString(), key(Qt::Key_Up), 4},
             Case{"down arrow key", 2, QString(), key(Qt::Key_Down), 1},
             Case{"down arrow key on the first", 0, QString(), key(Qt::Key_Down), 0},
             Case{"up button", 2, QString(), up, 3},
             Case{"up button on the last", 4, QString(), up, 4},
             Case{"down button", 2, QString(), down, 1},
             Case{"down button on the first", 0, QString(), down, 0},
         }) {
        SCOPED_TRACE(c.what);
        const auto editor = editorWith(5, c.shown);
        // Comparing with isEmpty() here would skip the case that tests an empty field.
        if (!c.typed.isNull())
            editor->txtJumpToDaror()->setText(c.typed);
        c.act(*editor);
        EXPECT_EQ(editor->CurrentDaror(), c.shownAfter);
        // Out-of-range text has to be corrected as well: after "99999999" the field must read "5".
        EXPECT_EQ(editor->txtJumpToDaror()->text(), QString::number(c.shownAfter + 1))
            << "the field shows the level shown";
        EXPECT_FALSE(editor->isWindowModified());
    }

    // Other keys are the field's own.
    const auto editor = editorWith(5, 0);
    editor->txtJumpToDaror()->clear();
    // Typing alone must not move the editor. The number 42 lies beyond the five levels and stays
    // in the field as typed, because nothing has confirmed it.
    QTest::keyClicks(editor->txtJumpToDaror(), "42");
    EXPECT_EQ(editor->txtJumpToDaror()->text(), "42");
    EXPECT_EQ(editor->CurrentDaror(), 0);
}

TEST_F(EditorCommandsTest, LoadLevelsAsksForAFileAndCancellingDoesNothing)
{
    const auto editor = editorWith(2, 1);
    // No file is queued for the open panel, so the request is recorded and comes back as
    // cancelled.
    press(*editor, "btnLoad");
    ASSERT_EQ(modal.openRequests.size(), 1);
    EXPECT_EQ(timesOf(*editor), (std::vector<qint32>{101, 102}));
    EXPECT_EQ(editor->CurrentDaror(), 1);
    EXPECT_FALSE(editor->isWindowModified());
}

// --- Saving ---

TEST_F(EditorCommandsTest, SaveWritesTheWindowsFileSaveAsAlwaysAsksAndTheFileReadsBackAsTheSameLevels)
{
    const auto editor = editorWith(3, 2);
    editor->xLevels[1].Time = 9999999;
    editor->xLevels[2].BreakableBlockID = 28;
    // The direct writes above do not pass through the editor, so the flag is raised by hand to
    // offer Save.
    editor->setWindowModified(true);

    // Untitled: Save asks, proposing the default name.
    const QString first = path("first.plist");
    modal.savePanelAnswers.append(first);
    press(*editor, "btnSave");
    // The request counts in this test add up: one for this first save, still one after the second,
    // two after Save As.
    ASSERT_EQ(modal.saveRequests.size(), 1);
    EXPECT_EQ(modal.saveRequests[0].title, "Save Daror");
    EXPECT_EQ(modal.saveRequests[0].suggestedName, "KRAX Levels.plist");
    EXPECT_EQ(editor->GetWindowFileTVX(), FolderItem(first));
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(itemEnabled(*editor, "btnSave"));
    EXPECT_TRUE(editor->windowTitle().startsWith("first.plist")) << editor->windowTitle().toStdString();

    // Reads the file without the editor, so the comparison covers what was written and not what
    // the window remembers.
    const DarorSetFile::ReadResult read = DarorSetFile::LoadLevelsFromFile(FolderItem(first));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.levels->size(), 3);
    for (int i = 0; i < 3; ++i) {
        const KRAXDaror& a = editor->xLevels[static_cast<size_t>(i)];
        const KRAXDaror& b = (*read.levels)[i];
        // The original-grid copy is left out of the comparison; only the ids, the time and the
        // grid are checked for the round trip.
        EXPECT_EQ(std::tuple(a.BGPatternID, a.BorderID, a.BreakableBlockID, a.FixedBlockID, a.Time,
                             a.GridDescString),
                  std::tuple(b.BGPatternID, b.BorderID, b.BreakableBlockID, b.FixedBlockID, b.Time,
                             b.GridDescString))
            << i;
    }

    // Titled and writable: Save writes without a question.
    press(*editor, "btnAddDaror");
    press(*editor, "btnSave");
    EXPECT_EQ(modal.saveRequests.size(), 1);
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_EQ(DarorSetFile::LoadLevelsFromFile(FolderItem(first)).levels->size(), 4);

    // Save As asks even when unchanged, proposing the file's name; cancelled, nothing changes.
    const QByteArray before = krax::test::fileBytes(first);
    // True means that the command was handled, not that a file was written: no path is queued, so
    // the panel is cancelled.
    EXPECT_TRUE(editor->MenuHandler("FileSaveAs"));
    ASSERT_EQ(modal.saveRequests.size(), 2);
    EXPECT_EQ(modal.saveRequests[1].suggestedName, "first.plist");
    EXPECT_EQ(editor->GetWindowFileTVX(), FolderItem(first));
    EXPECT_EQ(krax::test::fileBytes(first), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(EditorCommandsTest, AWindowWhoseFileCouldNotBeReadSavesThroughTheSaveDialogUntilSavedOnce)
{
    const QString mine = path("mine.plist");
    // Any text that is not a level set will do; its exact bytes are compared later to prove that
    // the file was left alone.
    krax::test::writeFileBytes(mine, "my notes, not a level set");
    auto editor = std::make_unique<wndDarorEditor>();
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->SetupWindow(FolderItem(mine), false);
    EXPECT_EQ(messages.size(), 1);
    ASSERT_EQ(editor->xLevels.size(), 1u) << "the default level stays";
    // The window keeps the file's name although reading failed, which is why Save must not simply
    // write to it.
    EXPECT_EQ(editor->GetWindowFileTVX(), FolderItem(mine));

    press(*editor, "btnClearDaror");
    // Cancelled: the unreadable file is left alone.
    EXPECT_TRUE(editor->MenuHandler("FileSave"));
    ASSERT_EQ(modal.saveRequests.size(), 1);
    EXPECT_EQ(modal.saveRequests[0].suggestedName, "mine.plist");
    EXPECT_EQ(krax::test::fileBytes(mine), "my notes, not a level set");
    EXPECT_TRUE(editor->isWindowModified());

    // The user chooses the file itself: then it is written, and later saves go straight to it.
    modal.savePanelAnswers.append(mine);
    // The cancelled attempt did not count as a save, so this call asks again and takes the queued
    // path.
    EXPECT_TRUE(editor->SaveDaror(false));
    EXPECT_TRUE(DarorSetFile::LoadLevelsFromFile(FolderItem(mine)).ok());
    press(*editor, "btnAddDaror");
    EXPECT_TRUE(editor->SaveDaror(false));
    // One cancelled and one answered request. The save after Add asked nothing, because by then
    // the window had written the file once.
    EXPECT_EQ(modal.saveRequests.size(), 2);
    // The default level plus the one added.
    EXPECT_EQ(DarorSetFile::LoadLevelsFromFile(FolderItem(mine)).levels->size(), 2);
}

TEST_F(EditorCommandsTest, TheGamesOwnLevelsOpenUntitledAndSaveAsksForAPlace)
{
    const QString game = path("KRAX Levels.plist");
    {
        const auto writer = editorWith(2);
        modal.savePanelAnswers.append(game);
        ASSERT_TRUE(writer->SaveDaror(true));
    }
    const QByteArray original = krax::test::fileBytes(game);
    auto editor = std::make_unique<wndDarorEditor>();
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    // The second argument marks the file as the game's own: its levels are loaded, but the window
    // keeps no file, so Save cannot overwrite it.
    editor->SetupWindow(FolderItem(game), true);
    EXPECT_EQ(editor->xLevels.size(), 2u);
    EXPECT_EQ(editor->GetWindowFileTVX(), std::nullopt);
    press(*editor, "btnClearDaror");
    press(*editor, "btnSave");
    // The first request came from the writer above and the second from this window. The second has
    // no answer queued and is cancelled.
    ASSERT_EQ(modal.saveRequests.size(), 2);
    EXPECT_EQ(modal.saveRequests[1].suggestedName, "KRAX Levels.plist");
    EXPECT_EQ(krax::test::fileBytes(game), original);
}

TEST_F(EditorCommandsTest, AFailedSaveKeepsTheChangesAndResetDoesNotPretendTheyWereSaved)
{
    // The save below runs without root powers, so the folders leading to the target must be open
    // to other users. Otherwise it could fail for the wrong reason.
    openHomeToOthers();
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0555 allows the folder to be listed and entered but no file to be created in it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // Also runs when the test is skipped or stops early, so the folder can be removed afterwards.
    // Being declared outside the inner block, it acts after the root powers are back.
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0755); });

    const auto editor = editorWith(2, 1);
    const QString before = editor->xLevels[1].GridDescString;
    press(*editor, "btnClearDaror");
    // Starts as true, so the check below passes only if the save ran and reported failure.
    bool saved = true;
    {
        // Root ignores the folder's mode and the save would succeed. The block keeps the loss of
        // powers as short as possible.
        krax::test::WithoutRootPowers unprivileged;
        if (krax::test::WithoutRootPowers::canCreateIn(locked))
            GTEST_SKIP() << "permission checks do not apply here, even as the user nobody";
        modal.savePanelAnswers.append(locked + "/set.plist");
        saved = editor->SaveDaror(false);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(modal.plainMessages.size(), 1) << "the save says why itself";
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(itemEnabled(*editor, "btnSave"));
    EXPECT_EQ(editor->GetWindowFileTVX(), std::nullopt);
    // A failed save must not move the point that Reset returns to; otherwise the cleared grid
    // would come back here.
    press(*editor, "btnResetDaror");
    EXPECT_EQ(editor->xLevels[1].GridDescString, before) << "the grid before the failed save";
}

// --- Closing and quitting ---

TEST_F(EditorCommandsTest, TheSaveQuestionDecidesWhetherAChangedWindowClosesAndWhatIsWritten)
{
    const QString titled = path("titled.plist");
    struct Case
    {
        const char* what;
        bool hasFile;
        QStringList answers; // the question's button, then any save panel's path
        bool closed;
        bool written;
        bool changedAfter;
    };
    // Only a completed save clears the changed flag. After "Don't Save" the window closes with the
    // flag still set, so that row expects closed and changed together.
    for (const Case& c : {
             Case{"Cancel", true, {"Cancel"}, false, false, true},
             Case{"closed unanswered", true, {}, false, false, true},
             Case{"Don't Save", true, {"&Don't Save"}, true, false, true},
             Case{"Save", true, {"&Save"}, true, true, false},
             Case{"Save on an untitled window, dialog cancelled", false, {"&Save"}, false, false, true},
             Case{"Save on an untitled window, place chosen",
                  false,
                  {"&Save", "titled.plist"},
                  true,
                  true,
                  false},
         }) {
        SCOPED_TRACE(c.what);
        // Removes what an earlier case wrote, so each row starts without the file. A missing file
        // is no error here.
        QFile::remove(titled);
        questions.clear();
        messages.clear();
        modal.saveRequests.clear();
        auto editor = editorWith(2);
        if (c.hasFile) {
            modal.savePanelAnswers.append(titled);
            // Gives the window its file and leaves two levels on disk; the Add below makes the
            // third, which only a written file contains.
            ASSERT_TRUE(editor->SaveDaror(true));
        }
        const QByteArray before = krax::test::fileBytes(titled);
        press(*editor, "btnAddDaror");
        // mid() gives an empty list for the row without answers, where indexing would be out of
        // bounds.
        answers = c.answers.mid(0, 1);
        if (c.answers.size() > 1)
            modal.savePanelAnswers.append(path(c.answers[1]));

        EXPECT_EQ(editor->RequestClose(false), c.closed);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(editor->isVisible(), !c.closed);
        EXPECT_EQ(editor->isWindowModified(), c.changedAfter);
        EXPECT_EQ(editor->xLevels.size(), 3u) << "the changes are still there";
        if (c.written)
            EXPECT_EQ(DarorSetFile::LoadLevelsFromFile(FolderItem(titled)).levels->size(), 3);
        else
            EXPECT_EQ(krax::test::fileBytes(titled), before);
        // Only an untitled window needs a place to save to. In the other rows the single recorded
        // request belongs to the set-up.
        if (!c.hasFile && !c.answers.isEmpty()) {
            ASSERT_EQ(modal.saveRequests.size(), 1);
            EXPECT_EQ(modal.saveRequests[0].suggestedName, "KRAX Levels.plist");
            EXPECT_EQ(modal.saveRequests[0].typeName, "Property List") << "the type by its name";
        }
        // Keeps a path that was not used from answering a panel in the next case.
        modal.savePanelAnswers.clear();
    }

    // The list is cleared for each case, so this is the question of the last row; its wording does
    // not depend on the row.
    const Question& q = questions.first();
    EXPECT_EQ(q.text, "Do you want to save changes to this level set before closing?");
    EXPECT_EQ(q.explanation, "If you don't save, your changes will be lost. ");
    EXPECT_TRUE(q.windowModal) << "a sheet on the window";
    EXPECT_EQ(q.icon, QMessageBox::Warning);
    EXPECT_TRUE(q.buttons.contains("&Save"));
    EXPECT_TRUE(q.buttons.contains("&Don't Save"));
    EXPECT_TRUE(q.buttons.contains("Cancel") || q.buttons.contains("&Cancel"));
}

// A style that, like some desktops', gives the standard dialog buttons icons.
class ButtonIconsStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Changes one hint and passes the rest on to the wrapped style, so the dialogs otherwise look
    // as before.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(EditorCommandsTest, TheSaveQuestionShowsNoIconOnAnyOfItsButtons)
{
    // Taken as a name because setStyle deletes the previous style object; a kept pointer would
    // dangle.
    const QString styleName = QApplication::style()->name();
    // The proxy owns the newly created base style and the application owns the proxy, so neither
    // is deleted here.
    QApplication::setStyle(new ButtonIconsStyle(QStyleFactory::create(styleName)));
    const auto restore = qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(styleName)); });

    const auto editor = editorWith(1);
    press(*editor, "btnAddDaror");
    answers = {"Cancel"};
    EXPECT_FALSE(editor->RequestClose(false));
    ASSERT_EQ(questions.size(), 1);
    // Makes sure that there were buttons to look at, since a count of zero icons would also hold
    // for an empty box.
    EXPECT_EQ(questions.first().buttons.size(), 3);
    EXPECT_EQ(questions.first().buttonsWithIcon, 0) << "the desktop's icon on Cancel alone";
}

TEST_F(EditorCommandsTest, AnUnchangedWindowClosesWithoutAQuestionAndAWindowAskingRefusesASecondClose)
{
    const auto unchanged = editorWith(1);
    EXPECT_TRUE(unchanged->RequestClose(true));
    EXPECT_TRUE(questions.isEmpty());

    const auto changed = editorWith(1);
    press(*changed, "btnClearDaror");
    // Starts as true, so the check below fails if the callback did not run or the second close was
    // granted.
    bool secondClose = true;
    // Called from the dialog handler, so this close is nested inside the first one, which is still
    // waiting for its answer.
    duringQuestion = [&] { secondClose = changed->RequestClose(true); };
    answers = {"Cancel"};
    EXPECT_FALSE(changed->RequestClose(false));
    EXPECT_FALSE(secondClose) << "refused while the question is up";
    // The refused close must not put up a question of its own.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(changed->isWindowModified());
}

// Here two dialogs follow each other: the question is answered with Save, then the panel gives a
// path in a folder that cannot be written. The failure has to travel back and stop the close.
TEST_F(EditorCommandsTest, AFailingSaveFromTheQuestionKeepsTheWindowOpenWithItsChanges)
{
    openHomeToOthers();
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0755); });

    const auto editor = editorWith(1);
    press(*editor, "btnAddDaror");
    answers = {"&Save"};
    modal.savePanelAnswers.append(locked + "/set.plist");
    bool closed = true;
    {
        krax::test::WithoutRootPowers unprivileged;
        if (krax::test::WithoutRootPowers::canCreateIn(locked))
            GTEST_SKIP() << "permission checks do not apply here, even as the user nobody";
        // The window was built and changed before the powers were dropped, so only the question,
        // the save and the close run without them.
        closed = editor->RequestClose(false);
    }
    EXPECT_FALSE(closed);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isWindowModified());
    // The first level and the added one are both still there.
    EXPECT_EQ(editor->xLevels.size(), 2u);
    EXPECT_EQ(modal.plainMessages.size(), 1);
}

TEST_F(EditorCommandsTest, QuittingAsksEachChangedWindowAndACancelStopsTheQuit)
{
    struct Case
    {
        const char* what;
        QStringList answers;
        bool quit;
        // The number of questions put, which is smaller than the number of windows when the first
        // one is cancelled.
        int asked;
        int stillOpen;
    };
    // In the last row the first window asked has already closed when the second cancels: two
    // questions, one window left open and no quit.
    for (const Case& c : {
             Case{"both discarded", {"&Don't Save", "&Don't Save"}, true, 2, 0},
             Case{"the first asked cancels", {"Cancel"}, false, 1, 2},
             Case{"the second asked cancels", {"&Don't Save", "Cancel"}, false, 2, 1},
         }) {
        SCOPED_TRACE(c.what);
        questions.clear();
        answers = c.answers;
        // Both windows are destroyed at the end of each case, so the quit in the next one finds
        // only its own two.
        const auto one = editorWith(1);
        const auto two = editorWith(1);
        press(*one, "btnAddDaror");
        press(*two, "btnClearDaror");

        EXPECT_EQ(krax::app::App::Instance()->PerformAlmostQuit(), c.quit);
        EXPECT_EQ(questions.size(), c.asked);
        // Counts the open windows without saying which they are, so the test does not depend on
        // the order in which they are asked.
        EXPECT_EQ(int(one->isVisible()) + int(two->isVisible()), c.stillOpen);
        for (const wndDarorEditor* window : {one.get(), two.get()}) {
            if (window->isVisible()) {
                EXPECT_TRUE(window->isWindowModified()) << "its changes are kept";
            }
        }
        // Discarding closes the window but does not undo the edit, so the added level is there in
        // all three cases.
        EXPECT_EQ(one->xLevels.size(), 2u);
    }
}

} // namespace
