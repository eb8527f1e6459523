/*
 * Exercises an editable combo box that keeps its own history of whole-text snapshots, along with
 * its context menu, editing keys, speech and mouse handler. Typing alone records nothing: a
 * snapshot is taken when the focus leaves or when a check is forced, so the tests give and take
 * the focus around their typing. Undo is then chosen from a freshly built menu or sent as a key.
 * The clipboard is shared by the whole application, so tests that depend on it fill or clear it
 * themselves.
 */
#include "controls/text/ComboBoxUndo.h"

#include "QtPrinters.h"
#include "TextControlTestSupport.h"
#include "windows/WindowControls.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using krax::controls::ComboBoxUndo;

namespace {

// Each test gets a new combo box, whose history already holds the empty text. That is why the
// expected lengths are one more than the number of edits.
class ComboBoxUndoTest : public ::testing::Test
{
protected:
    ComboBoxUndoTest()
    {
        // Spoken text is collected in a list instead of being voiced, so a test can compare
        // exactly what was sent to the speaker.
        combo.SetSpeaker([this](const QString& text) { spoken.append(text); });
    }

    // Types into the combo box and leaves it, as a user moving on would.
    void typeAndLeave(const QString& text)
    {
        krax::test::giveFocus(combo);
        QTest::keyClicks(&combo, text);
        krax::test::takeFocus(combo);
    }

    // Builds the menu anew on each call, because items are enabled or disabled from the state at
    // that moment. A false result means the item couldn't be chosen, as with Undo when a single
    // snapshot is left.
    bool choose(const char* caption)
    {
        std::unique_ptr<QMenu> menu = combo.CreateContextMenu();
        return krax::test::chooseItem(*menu, QString::fromLatin1(caption));
    }

    void select(int start, int length) { combo.lineEdit()->setSelection(start, length); }

    ComboBoxUndo combo;
    QStringList spoken;
};

TEST_F(ComboBoxUndoTest, ASnapshotIsTakenWhenFocusLeavesAndUndoShowsTheOneBefore)
{
    QSignalSpy changes(&combo, &ComboBoxUndo::textChanged);
    typeAndLeave(QStringLiteral("abc"));
    EXPECT_EQ(combo.UndoHistoryLength(), 2) << "the empty text and abc, nothing per key";
    EXPECT_EQ(changes.count(), 4) << "three typed changes and the one found on leaving";

    // Undo drops the newest snapshot, "abc", and shows the empty text beneath it. That one remains
    // as the last, so a second Undo is not available.
    ASSERT_TRUE(choose("Undo"));
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_FALSE(choose("Undo")) << "one snapshot left";
}

TEST_F(ComboBoxUndoTest, TheHistoryHasNoCapAndLeavingWithoutAChangeRecordsNothing)
{
    for (int edit = 0; edit < 30; ++edit)
        typeAndLeave(QStringLiteral("x"));
    // The initial empty text plus one snapshot for each of the 30 edits makes 31.
    EXPECT_EQ(combo.UndoHistoryLength(), 31);

    QSignalSpy changes(&combo, &ComboBoxUndo::textChanged);
    krax::test::giveFocus(combo);
    krax::test::takeFocus(combo);
    EXPECT_EQ(combo.UndoHistoryLength(), 31);
    EXPECT_EQ(changes.count(), 0);

    // A contextual menu takes the focus for a moment without the combo box losing it.
    krax::test::giveFocus(combo);
    // The typed letter stays unrecorded because the popup reason doesn't count as leaving.
    QTest::keyClicks(&combo, QStringLiteral("y"));
    krax::test::takeFocus(combo, Qt::PopupFocusReason);
    EXPECT_EQ(combo.UndoHistoryLength(), 31);
    EXPECT_TRUE(combo.HasFocus());
}

TEST_F(ComboBoxUndoTest, AnUndoneTextIsRecordedAgainAtTheNextCheck)
{
    typeAndLeave(QStringLiteral("one"));
    ASSERT_TRUE(choose("Undo"));
    // After the undo only the empty text is left in the history. The check still treats the undone
    // text as new and records it, so the next Undo goes from one empty text to the other.
    combo.ForceCheckTextChanged();
    EXPECT_EQ(combo.UndoHistoryLength(), 2) << "the empty text twice";
    ASSERT_TRUE(choose("Undo"));
    EXPECT_EQ(combo.currentText(), QString());
}

TEST_F(ComboBoxUndoTest, TheWindowsUndoResetOfAChangedTextRecordsItTwiceAndReportsIt)
{
    krax::test::giveFocus(combo);
    QTest::keyClicks(&combo, QStringLiteral("abc"));
    // The spy is created after the typing, so the one change it counts comes from the reset.
    QSignalSpy changes(&combo, &ComboBoxUndo::textChanged);
    krax::windows::WindowControls::ResetUndoHistories({&combo});
    EXPECT_EQ(combo.UndoHistoryLength(), 2);
    EXPECT_EQ(changes.count(), 1);
    // The reset replaced the old history with "abc" twice. Undo removes one copy and shows the
    // other; the empty text can no longer be reached.
    ASSERT_TRUE(choose("Undo"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("abc"));
}

TEST_F(ComboBoxUndoTest, MenuItemsAreEnabledByTheSelectionClipboardAndHistory)
{
    // An empty clipboard is what turns Paste off here; text left by another test would enable it.
    // Stop Speaking is on in both menus, whatever the state.
    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu = combo.CreateContextMenu();
    EXPECT_EQ(krax::test::describeMenu(*menu),
              (QStringList{"Undo (off)", "-", "Cut (off)", "Copy (off)", "Paste (off)", "Delete (off)", "-",
                           "Select All (off)", "-", "Speech", "  Start Speaking (off)", "  Stop Speaking"}));

    typeAndLeave(QStringLiteral("hello"));
    // Selects "el". A partial selection enables Cut, Copy and Delete and still leaves Select All
    // something to do.
    select(1, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    menu = combo.CreateContextMenu();
    EXPECT_EQ(krax::test::describeMenu(*menu),
              (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All", "-", "Speech",
                           "  Start Speaking", "  Stop Speaking"}));

    select(0, 5);
    menu = combo.CreateContextMenu();
    EXPECT_FALSE(krax::test::chooseItem(*menu, QStringLiteral("Select All"))) << "all selected already";
}

TEST_F(ComboBoxUndoTest, TheItemsEditAroundTheSelection)
{
    struct Case
    {
        const char* caption;
        const char* result;
        // Expected caret position, or -1 where it isn't checked.
        int caret;
        const char* clipboard;
    };
    // The selection is "ll", at positions 2 and 3. Paste gives "he" + "CLIP" + "o world" with the
    // caret behind the inserted text, at 2 + 4 = 6. Cut and Delete leave the same text and differ
    // only in the clipboard.
    const Case cases[] = {
        {"Cut", "heo world", 2, "ll"},
        {"Copy", "hello world", -1, "ll"},
        {"Paste", "heCLIPo world", 6, "CLIP"},
        {"Delete", "heo world", 2, "CLIP"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.caption);
        ComboBoxUndo edited;
        edited.setEditText(QStringLiteral("hello world"));
        // Filled again for each case, since Cut and Copy leave "ll" behind.
        QGuiApplication::clipboard()->setText(QStringLiteral("CLIP"));
        edited.lineEdit()->setSelection(2, 2);
        std::unique_ptr<QMenu> menu = edited.CreateContextMenu();
        ASSERT_TRUE(krax::test::chooseItem(*menu, QString::fromLatin1(test.caption)));
        EXPECT_EQ(edited.currentText(), QString::fromLatin1(test.result));
        if (test.caret >= 0) {
            EXPECT_EQ(edited.lineEdit()->cursorPosition(), test.caret);
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(test.clipboard));
    }
}

TEST_F(ComboBoxUndoTest, SpeechSpeaksExactlyTheSelectedCharacters)
{
    combo.setEditText(QStringLiteral("abcdefg"));
    // Three characters from position 2 are "cde". With an empty selection the whole text is
    // spoken, and stopping sends a single space to the speaker.
    select(2, 3);
    ASSERT_TRUE(choose("Start Speaking"));
    select(0, 0);
    ASSERT_TRUE(choose("Start Speaking"));
    ASSERT_TRUE(choose("Stop Speaking"));
    EXPECT_EQ(spoken, (QStringList{QStringLiteral("cde"), QStringLiteral("abcdefg"), QStringLiteral(" ")}));
}

TEST_F(ComboBoxUndoTest, TheEditingKeysReachTheSnapshotHistoryNotTheLineEditsOwnUndo)
{
    typeAndLeave(QStringLiteral("first"));
    krax::test::giveFocus(combo);
    QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("first"));
    QTest::keyClick(&combo, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(combo.currentText(), QString());
    QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo.currentText(), QStringLiteral("first"));
    // The history holds the empty text and "first"; cutting and pasting added nothing, as the
    // focus never left. Undo therefore drops "first" and shows the empty text.
    QTest::keyClick(&combo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(combo.currentText(), QString()) << "back to the snapshot before the newest";
    // Cutting with nothing selected must leave the clipboard alone rather than empty it.
    QTest::keyClick(&combo, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first")) << "nothing to cut";
}

TEST_F(ComboBoxUndoTest, AContextualClickIsNoMouseDownForTheHolder)
{
    int presses = 0;
    combo.SetMouseDownHandler([&](qint32, qint32) {
        ++presses;
        return true;
    });
    QTest::mousePress(combo.lineEdit(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(presses, 0);
    QTest::mousePress(combo.lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(presses, 1);

    // The second press of a quick pair is a press like any other.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(3, 3),
                       combo.lineEdit()->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    // Qt delivers the second press of a quick pair as a double-click event instead of a press, so
    // a combo box that watched only for presses would miss it.
    QCoreApplication::sendEvent(combo.lineEdit(), &second);
    EXPECT_EQ(presses, 2);
}

TEST_F(ComboBoxUndoTest, RowsAreAddedWithTheirTags)
{
    // Qt makes the first row added to an empty combo box the current one, which is why the text
    // reads "zero" at the end. The tag is read back as the item's user data.
    combo.addItem(QStringLiteral("zero"));
    combo.addItem(QStringLiteral("one"));
    combo.AddRowWithTagTVX(QStringLiteral("two"), QStringLiteral("tag"));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("two"));
    EXPECT_EQ(combo.itemData(2), QVariant(QStringLiteral("tag")));
    EXPECT_EQ(combo.currentText(), QStringLiteral("zero")) << "typed text never becomes a row of its own";
}

} // namespace
