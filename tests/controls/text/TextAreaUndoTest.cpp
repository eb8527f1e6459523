/*
 * Drives a text area through simulated keys, mouse presses, menu commands and direct calls, then
 * checks its text, its signals and how many undo snapshots it holds. A single-line area keeps its
 * own list of snapshots, while a multi-line one relies on the undo stack of its QTextDocument, so
 * the same EditUndo command is tested along both paths. Areas are configured first and then
 * opened, because settings such as read-only take effect on undo at opening. The clipboard belongs
 * to the whole application and outlives a test, so tests that depend on its content fill it
 * themselves.
 */
#include "controls/text/TextAreaUndo.h"

#include "QtPrinters.h"
#include "TextControlTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using krax::controls::TextAreaUndo;
using krax::test::EditMenuItems;

namespace {

// A single-line area, as the windows place them for one line of input.
std::unique_ptr<TextAreaUndo> singleLine(bool styled, const QString& text = QString())
{
    // Mode, style flag and text are all set before Open, so text passed in is the starting
    // snapshot and not an undoable change. An area opened with "abcdef" therefore offers no undo
    // yet.
    auto area = std::make_unique<TextAreaUndo>();
    area->SetMultiLine(false);
    area->SetStyled(styled);
    area->SetText(text);
    area->Open();
    return area;
}

void select(TextAreaUndo& area, int start, int length)
{
    // The cursor is a separate object, so moving it changes nothing in the area until
    // setTextCursor hands it over. The anchor stays at start, and a length of 0 gives a bare caret
    // there.
    QTextCursor selection(area.document());
    selection.setPosition(start);
    selection.setPosition(start + length, QTextCursor::KeepAnchor);
    area.setTextCursor(selection);
}

bool boldAt(const TextAreaUndo& area, int position)
{
    // QTextCursor::charFormat describes the character before the cursor, hence the step of one: to
    // read character 0 the cursor stands at 1. The position must be that of an existing character.
    QTextCursor at(area.document());
    at.setPosition(position + 1);
    return at.charFormat().fontWeight() >= QFont::Bold;
}

class TextAreaUndoTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this helper carries nothing over from one
    // test to the next.
    EditMenuItems items;
};

TEST_F(TextAreaUndoTest, ASingleLineAreaUndoesTypedTextFromTheMenuAndTheKeyboard)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Ctrl+Z" : "EditUndo");
        auto area = singleLine(false);
        QTest::keyClicks(area.get(), QStringLiteral("abc"));
        // The starting text counts too: "", "a", "ab" and "abc" make four snapshots for three
        // keys.
        EXPECT_EQ(area->UndoHistoryLength(), 4);
        QStringList shown;
        for (int step = 0; step < 3; ++step) {
            // Asked before each step, since undo has to stay on offer until the starting text is
            // back.
            EXPECT_TRUE(items.enabledBy(*area).contains(QStringLiteral("EditUndo")));
            if (byKey)
                QTest::keyClick(area.get(), Qt::Key_Z, Qt::ControlModifier);
            else
                area->MenuHandler(QStringLiteral("EditUndo"));
            shown.append(area->toPlainText());
        }
        EXPECT_EQ(shown, (QStringList{QStringLiteral("ab"), QStringLiteral("a"), QString()}));
        // With only the starting snapshot left there is nothing earlier to return to, so the
        // command goes off.
        EXPECT_FALSE(items.enabledBy(*area).contains(QStringLiteral("EditUndo")));
        // The Edit menu's shortcut of the same keys does not get them first.
        EXPECT_TRUE(krax::test::claimsBeforeShortcuts(*area, Qt::Key_Z, Qt::ControlModifier));
    }
}

TEST_F(TextAreaUndoTest, TheHistoryKeepsTheNewest21Snapshots)
{
    auto area = singleLine(true);
    // With the empty starting text this makes 26 snapshots, five more than are kept, so "" and
    // "t1" to "t4" drop out at the old end.
    for (int change = 1; change <= 25; ++change)
        area->SetText(QStringLiteral("t%1").arg(change));
    EXPECT_EQ(area->UndoHistoryLength(), TextAreaUndo::kHistoryCapacity);
    // More steps than there are snapshots: 21 of them allow 20 steps, from "t25" back to "t5", and
    // the remaining ten must leave the text alone.
    for (int step = 0; step < 30; ++step)
        area->MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("t5"));
}

TEST_F(TextAreaUndoTest, OnlyATextThatDiffersFromTheLastSnapshotTakesOne)
{
    auto area = singleLine(false);
    QTest::keyClicks(area.get(), QStringLiteral("abc"));
    ASSERT_EQ(area->UndoHistoryLength(), 4);

    // A change of letter case alone is no change.
    select(*area, 0, 1);
    // Typing over the selected "a" changes the text on screen to "Abc", but the comparison with
    // the last snapshot ignores case, so the count stays at 4.
    QTest::keyClicks(area.get(), QStringLiteral("A"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Abc"));
    EXPECT_EQ(area->UndoHistoryLength(), 4);

    // An undo leaves the last snapshot's text as the one to differ from, so
    // typing the undone text again takes no snapshot.
    area->MenuHandler(QStringLiteral("EditUndo"));
    ASSERT_EQ(area->toPlainText(), QStringLiteral("ab"));
    QTest::keyClicks(area.get(), QStringLiteral("c"));
    // The undo dropped "abc" and left "", "a" and "ab". The retyped "abc" equals the text still
    // remembered for comparison, so the count does not go back to 4.
    EXPECT_EQ(area->UndoHistoryLength(), 3);
    // The screen shows "abc" but the newest snapshot is "ab", so this step goes straight to "a"
    // and "ab" is never shown.
    area->MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("a"));
}

TEST_F(TextAreaUndoTest, APastedLineEndIsCutOffAndUndoneInTwoSteps)
{
    auto area = singleLine(false);
    QSignalSpy actions(area.get(), &TextAreaUndo::actionRaised);
    // In a single-line area a line end acts like Return: it is removed from the text and raises
    // actionRaised, even when it arrives by paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc\r"));
    area->MenuHandler(QStringLiteral("EditPaste"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(area->UndoHistoryLength(), 3) << "the empty text, abc with the line end, abc";

    // The step restores "abc" with its line end, which is cut off and reported again, so the
    // visible text stays the same while the action count rises to 2. That cut adds no snapshot,
    // which is why the next undo reaches the empty text.
    area->MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("abc")) << "the restored line end goes again";
    EXPECT_EQ(actions.count(), 2);
    area->MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(area->toPlainText(), QString());
}

TEST_F(TextAreaUndoTest, ReturnReportsActionInASingleLineAreaAndTypesALineInAMultiLineOne)
{
    auto area = singleLine(false, QStringLiteral("ab"));
    QSignalSpy actions(area.get(), &TextAreaUndo::actionRaised);
    QStringList heard; // the holder hears each key right after its Action
    area->SetKeyDownHandler([&](const QString& key) {
        heard.append(QStringLiteral("%1 after %2 actions").arg(key.at(0).unicode()).arg(actions.count()));
        // Returning false lets the area go on handling the key itself.
        return false;
    });
    // Return reaches the handler as character 13 and the keypad's Enter as character 3. Each
    // string also records the action count at that moment, which proves the signal comes before
    // the handler.
    QTest::keyClick(area.get(), Qt::Key_Return);
    QTest::keyClick(area.get(), Qt::Key_Enter);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(heard,
              (QStringList{QStringLiteral("13 after 1 actions"), QStringLiteral("3 after 2 actions")}));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("ab"));

    // Without a call to SetMultiLine an area is multi-line.
    TextAreaUndo multi;
    multi.Open();
    QSignalSpy multiActions(&multi, &TextAreaUndo::actionRaised);
    QTest::keyClicks(&multi, QStringLiteral("ab"));
    QTest::keyClick(&multi, Qt::Key_Return);
    QTest::keyClicks(&multi, QStringLiteral("c"));
    EXPECT_EQ(multi.toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_EQ(multiActions.count(), 0);
}

TEST_F(TextAreaUndoTest, AStyledUndoBringsBackStylesAndAlignmentsWithTheText)
{
    auto area = singleLine(true, QStringLiteral("bold"));
    select(*area, 0, 4);
    area->SetSelBold(true);
    area->SetSelAlignment(TextAreaUndo::CenterAlignment);
    // Makes the bold, centred text the only snapshot, so that the undo below has exactly this
    // state to return to.
    area->ResetHistory();

    // New text takes the present format; the styles changed afterwards are
    // no text change and take no snapshot of their own.
    area->SetText(QStringLiteral("plain"));
    select(*area, 0, 5);
    area->SetSelBold(false);
    area->SetSelAlignment(TextAreaUndo::LeftAlignment);
    ASSERT_FALSE(boldAt(*area, 0));
    // Two snapshots are the reset state and the new text. A third would mean that a style or
    // alignment change had been recorded, and the undo would then stop at "plain".
    ASSERT_EQ(area->UndoHistoryLength(), 2);
    area->MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("bold"));
    EXPECT_TRUE(boldAt(*area, 0));
    EXPECT_EQ(area->ParaghraphAlignments(), QList<qint32>{TextAreaUndo::CenterAlignment});
}

TEST_F(TextAreaUndoTest, AMultiLineAreaLeavesUndoToTheDocument)
{
    TextAreaUndo area;
    area.Open();
    EXPECT_FALSE(items.enabledBy(area).contains(QStringLiteral("EditUndo")));
    QTest::keyClicks(&area, QStringLiteral("one"));
    EXPECT_TRUE(items.enabledBy(area).contains(QStringLiteral("EditUndo")));
    // The reset concerns snapshots only. The document's own undo stack survives it, as the next
    // undo still takes back the typing.
    area.ResetHistory();
    EXPECT_EQ(area.UndoHistoryLength(), 0) << "no snapshots at all";

    area.MenuHandler(QStringLiteral("EditUndo"));
    // The document joins keys typed in a row into one step, so a single undo removes all of "one",
    // where a single-line area would need three.
    EXPECT_EQ(area.toPlainText(), QString());
    EXPECT_FALSE(items.enabledBy(area).contains(QStringLiteral("EditUndo")));

    area.SetText(QStringLiteral("two words"));
    select(area, 0, 4);
    area.MenuHandler(QStringLiteral("EditCut"));
    EXPECT_EQ(area.toPlainText(), QStringLiteral("words"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two "));
    area.MenuHandler(QStringLiteral("EditSelectAll"));
    // Clear removes "words" without copying it, so the paste below still brings the "two " from
    // the cut.
    area.MenuHandler(QStringLiteral("EditClear"));
    EXPECT_EQ(area.toPlainText(), QString());
    area.MenuHandler(QStringLiteral("EditPaste"));
    EXPECT_EQ(area.toPlainText(), QStringLiteral("two "));
}

TEST_F(TextAreaUndoTest, UndoIsOffForReadOnlyAndDisabledAreas)
{
    TextAreaUndo readOnly;
    readOnly.setReadOnly(true);
    readOnly.Open();
    // Lifting read-only after Open lets the keys through but does not bring undo back, because
    // that was settled at opening.
    readOnly.setReadOnly(false);
    QTest::keyClicks(&readOnly, QStringLiteral("typed"));
    EXPECT_FALSE(readOnly.document()->isUndoAvailable())
        << "not switched on for an area read-only at opening";

    auto disabled = std::make_unique<TextAreaUndo>();
    disabled->SetMultiLine(false);
    disabled->SetDisableUndo(true);
    disabled->Open();
    QTest::keyClicks(disabled.get(), QStringLiteral("abc"));
    // With undo disabled not even the starting text is stored, so the count is 0 instead of the
    // usual 4.
    EXPECT_EQ(disabled->UndoHistoryLength(), 0);
    disabled->MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(disabled->toPlainText(), QStringLiteral("abc"));

    // A multi-line area leaves the enabling to the document, but does not undo.
    TextAreaUndo disabledMulti;
    disabledMulti.SetDisableUndo(true);
    disabledMulti.Open();
    QTest::keyClicks(&disabledMulti, QStringLiteral("abc"));
    EXPECT_TRUE(items.enabledBy(disabledMulti).contains(QStringLiteral("EditUndo")));
    // Key and menu command are both tried, since either could reach the document's undo by a path
    // of its own.
    QTest::keyClick(&disabledMulti, Qt::Key_Z, Qt::ControlModifier);
    disabledMulti.MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(disabledMulti.toPlainText(), QStringLiteral("abc"));

    auto frozen = singleLine(false);
    frozen->SetText(QStringLiteral("kept"));
    // Here read-only comes after Open, so a snapshot to go back to does exist and the refusal must
    // come from the present state.
    frozen->setReadOnly(true);
    EXPECT_FALSE(items.enabledBy(*frozen).contains(QStringLiteral("EditUndo")));
    // A selection is needed for this check to mean anything: without one, cut and clear would have
    // nothing to remove in any case.
    select(*frozen, 0, 2);
    for (const char* command : {"EditUndo", "EditCut", "EditPaste", "EditClear"})
        frozen->MenuHandler(QString::fromLatin1(command));
    EXPECT_EQ(frozen->toPlainText(), QStringLiteral("kept"));
    // Replacing through code is refused as well, although "kept" contains the searched letter.
    frozen->StyleReplaceAll(QStringLiteral("e"), QStringLiteral("x"));
    EXPECT_EQ(frozen->toPlainText(), QStringLiteral("kept"));
}

TEST_F(TextAreaUndoTest, ASingleLineCutRemovesTheSelectionEvenWithoutAClipboard)
{
    for (const bool withClipboard : {true, false}) {
        SCOPED_TRACE(withClipboard ? "clipboard" : "no clipboard");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        auto area = singleLine(false, QStringLiteral("one two"));
        // Stands in for a platform without a clipboard. The real one is still there, so its
        // unchanged "before" shows that nothing was written past this source.
        if (!withClipboard)
            area->SetClipboardSource([]() -> QClipboard* { return nullptr; });
        select(*area, 3, 4);
        // Characters 3 to 6 are " two", and the command reports itself handled whether or not a
        // clipboard took the text.
        EXPECT_TRUE(area->MenuHandler(QStringLiteral("EditCut")));
        EXPECT_EQ(area->toPlainText(), QStringLiteral("one"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  withClipboard ? QStringLiteral(" two") : QStringLiteral("before"));
        area->MenuHandler(QStringLiteral("EditUndo"));
        EXPECT_EQ(area->toPlainText(), QStringLiteral("one two"));
    }
}

TEST_F(TextAreaUndoTest, APressWithinOneSecondOfTheLastIsADoubleClick)
{
    krax::test::TickClock clock;
    TextAreaUndo area;
    // The clock is set by hand, so the gaps between presses are exact and do not depend on how
    // fast the test runs.
    area.SetTickSource(clock.source());
    area.SetText(QStringLiteral("some text"));
    area.Open();
    QSignalSpy doubles(&area, &TextAreaUndo::doubleClick);
    const auto pressAt = [&](double ticks) {
        clock.now = ticks;
        // Mouse events of a scrolling widget arrive at its viewport, not at the widget itself.
        QTest::mouseClick(area.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    };

    pressAt(1000);
    pressAt(1060);
    // The limit is inclusive: a gap of 60 ticks still counts and one of 61 does not.
    EXPECT_EQ(doubles.count(), 1) << "60 ticks apart";
    // Only 10 ticks after the last press, yet a pair that has made a double click is used up, so
    // the count starts afresh.
    pressAt(1070);
    EXPECT_EQ(doubles.count(), 1) << "a third quick press is no second double click";
    pressAt(2000);
    pressAt(2061);
    EXPECT_EQ(doubles.count(), 1) << "61 ticks apart";

    int held = 0;
    area.SetMouseDownHandler([&](qint32, qint32) {
        ++held;
        // Returning true claims the press for the handler.
        return true;
    });
    pressAt(3000);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(area.LastMouseDownTicks(), 3000.0) << "the press time is kept all the same";
    area.SetMouseDownHandler({});
    // Thirty ticks after the claimed press this makes a double click, so a press taken by the
    // handler still serves as the first of a pair.
    pressAt(3030);
    EXPECT_EQ(doubles.count(), 2);
}

TEST_F(TextAreaUndoTest, LeavingCollapsesTheSelectionUnlessAskedToKeepIt)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "collapsed");
        TextAreaUndo area;
        area.SetKeepSelectionOnLosingFocus(keep);
        area.SetText(QStringLiteral("abcdef"));
        krax::test::giveFocus(area);
        select(area, 1, 3);
        krax::test::takeFocus(area);
        EXPECT_EQ(area.textCursor().hasSelection(), keep);
        // Holds in both rounds: a kept selection starts at 1, and a collapsed one leaves the caret
        // at its start, not at its end, 4.
        EXPECT_EQ(area.textCursor().selectionStart(), 1);
        EXPECT_FALSE(area.HasFocus());
    }
}

TEST_F(TextAreaUndoTest, SelectionStylesAnswerOnlyForASelection)
{
    TextAreaUndo area;
    area.SetText(QStringLiteral("abc"));
    // These writes have no selection to act on. The reads after them give the neutral answers,
    // false and left, and selecting the text then shows that no format was left behind.
    area.SetSelBold(true);
    area.SetSelItalic(true);
    area.SetSelUnderline(true);
    area.SetSelAlignment(TextAreaUndo::RightAlignment);
    EXPECT_FALSE(area.SelBold());
    EXPECT_FALSE(area.SelItalic());
    EXPECT_FALSE(area.SelUnderline());
    EXPECT_EQ(area.SelAlignment(), TextAreaUndo::LeftAlignment);
    select(area, 0, 3);
    EXPECT_FALSE(area.SelBold()) << "writing with an empty selection changed nothing";
    EXPECT_EQ(area.SelAlignment(), TextAreaUndo::LeftAlignment);

    area.SetSelBold(true);
    area.SetSelItalic(true);
    area.SetSelAlignment(TextAreaUndo::RightAlignment);
    EXPECT_TRUE(area.SelBold());
    EXPECT_TRUE(area.SelItalic());
    // Underline was set only while nothing was selected, so bold and italic must not bring it
    // along.
    EXPECT_FALSE(area.SelUnderline());
    EXPECT_EQ(area.SelAlignment(), TextAreaUndo::RightAlignment);
}

TEST_F(TextAreaUndoTest, AssignedAlignmentsReachOnlyTheParagraphsThereAreValuesFor)
{
    TextAreaUndo area;
    area.SetText(QStringLiteral("one\ntwo\nthree"));
    // Two values for three paragraphs: the third keeps its left alignment.
    area.SetParaghraphAlignments({TextAreaUndo::RightAlignment, TextAreaUndo::CenterAlignment});
    EXPECT_EQ(area.ParaghraphAlignments(),
              (QList<qint32>{TextAreaUndo::RightAlignment, TextAreaUndo::CenterAlignment,
                             TextAreaUndo::LeftAlignment}));
    // Five values for three paragraphs: the surplus two are ignored and add no paragraphs.
    area.SetParaghraphAlignments({1, 1, 1, 3, 3});
    EXPECT_EQ(area.ParaghraphAlignments(), (QList<qint32>{1, 1, 1}));
}

TEST_F(TextAreaUndoTest, ARestoredSelectionIsTheSavedOneAsFarAsTheTextReaches)
{
    TextAreaUndo area;
    area.SetText(QStringLiteral("abcdefgh"));
    select(area, 5, 2);
    // With nothing saved the restore does not keep the current selection of 5 to 7 but puts the
    // caret at 0.
    area.RestoreSelectionTVX();
    EXPECT_EQ(area.textCursor().selectionStart(), 0) << "before any save";
    EXPECT_FALSE(area.textCursor().hasSelection());

    select(area, 2, 4);
    area.SaveSelectionTVX();
    select(area, 0, 0);
    area.RestoreSelectionTVX();
    EXPECT_EQ(area.textCursor().selectedText(), QStringLiteral("cdef"));

    area.SetText(QStringLiteral("abc"));
    // The saved range of 2 to 6 outlives both the first restore and the new text. In three
    // characters it is cut to 2 to 3, which leaves "c".
    area.RestoreSelectionTVX();
    EXPECT_EQ(area.textCursor().selectedText(), QStringLiteral("c"));
}

TEST_F(TextAreaUndoTest, ABatchEditIsHandledOnceAtItsEnd)
{
    TextAreaUndo area;
    area.Open();
    QSignalSpy changes(&area, &TextAreaUndo::textChange);
    area.CocoaBeginEditingTVX();
    area.AppendText(QStringLiteral("one "));
    area.AppendText(QStringLiteral("two"));
    // Changes are held back until the batch ends, so two appends give one textChange.
    EXPECT_EQ(changes.count(), 0);
    area.CocoaEndEditingTVX();
    area.CocoaEndEditingTVX(); // an end without a beginning does nothing
    EXPECT_EQ(changes.count(), 1);
    area.MenuHandler(QStringLiteral("EditUndo"));
    EXPECT_EQ(area.toPlainText(), QString()) << "one step of the document's undo";
}

TEST_F(TextAreaUndoTest, SpeechAndContextualMenuServeTheSameCommands)
{
    auto area = singleLine(false, QStringLiteral("abcdef"));
    QStringList spoken;
    area->SetSpeaker([&](const QString& text) { spoken.append(text); });
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    // Characters 2 to 4, "cde", are what Cut, Copy and Delete in the menu apply to and what is
    // spoken first.
    select(*area, 2, 3);
    std::unique_ptr<QMenu> menu = area->CreateContextMenu();
    EXPECT_EQ(krax::test::describeMenu(*menu),
              (QStringList{"Undo (off)", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All", "-",
                           "Speech", "  Start Speaking", "  Stop Speaking"}));
    ASSERT_TRUE(krax::test::chooseItem(*menu, QStringLiteral("SpeechStartSpeaking")));
    ASSERT_TRUE(krax::test::chooseItem(*menu, QStringLiteral("EditClear")));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("abf"));
    // Clearing has removed the selection, so the whole text is spoken now. Stopping sends a single
    // space to the speaker, which accounts for the last entry below.
    area->MenuHandler(QStringLiteral("SpeechStartSpeaking"));
    area->MenuHandler(QStringLiteral("SpeechStopSpeaking"));
    EXPECT_EQ(spoken, (QStringList{QStringLiteral("cde"), QStringLiteral("abf"), QStringLiteral(" ")}));
}

TEST_F(TextAreaUndoTest, FindAndReplaceNeverMatchesItsOwnReplacement)
{
    auto area = singleLine(false, QStringLiteral("a-A-a"));
    // The search ignores case, so "A" is replaced too, and it goes on behind each inserted "aa".
    // Searching the insertion again would find "a" without end.
    area->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("aa"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("aa-aa-aa"));
    EXPECT_EQ(area->UndoHistoryLength(), 4) << "one snapshot per replacement";
    // StyleReplace changes the first match only, so one dash remains. The empty search text after
    // it matches nothing, and the call leaves the text as it is.
    area->StyleReplace(QStringLiteral("-"), QString());
    area->StyleReplaceAll(QString(), QStringLiteral("x"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("aaaa-aa"));
}

} // namespace
