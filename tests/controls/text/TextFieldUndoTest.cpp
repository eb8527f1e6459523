/*
 * Drives the text field as a user or a window would, with synthetic key, mouse and focus events
 * and with menu command names, and compares its text, history length, signals and handler calls
 * with what is expected. The field is not shown at any point, so focus and shortcut claims are
 * tested through events sent straight to it. Many tests put a starting text in the field and then
 * call Open(), which leaves that text as the only snapshot; changes made after it are what Undo
 * can step back through. Cases that need a history of their own build a local field instead of
 * using the shared one.
 */
#include "controls/text/TextFieldUndo.h"

#include "QtPrinters.h"
#include "TextControlTestSupport.h"
#include "windows/WindowControls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using krax::controls::TextFieldUndo;
using krax::test::EditMenuItems;

namespace {

// Holds one field whose speech and link opening end in string lists, so a test can check what
// would have been spoken or opened without either happening.
class TextFieldUndoTest : public ::testing::Test
{
protected:
    TextFieldUndoTest()
    {
        field.SetSpeaker([this](const QString& text) { spoken.append(text); });
        // Addresses are recorded fully encoded, so that an expected value such as "%40" is
        // compared as it is passed on, not in a decoded form that would hide the escaping.
        field.SetLinkOpener([this](const QUrl& url) {
            opened.append(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }

    // Undo as chosen from the Edit menu.
    void undo() { ASSERT_TRUE(field.MenuHandler(QStringLiteral("EditUndo"))); }

    // Declared before the field: members are built in order and destroyed in reverse, so the menu
    // items are registered before the field exists and stay so until it is gone.
    EditMenuItems items;
    TextFieldUndo field;
    QStringList spoken;
    QStringList opened;
};

TEST_F(TextFieldUndoTest, UndoStepsBackThroughTypedTextFromTheMenuAndTheKeyboard)
{
    // Both routes to Undo must give the same steps, each on a fresh field so that the second pass
    // does not start with the first one's history.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Ctrl+Z" : "EditUndo");
        TextFieldUndo typed;
        typed.Open();
        QTest::keyClicks(&typed, QStringLiteral("abc"));
        ASSERT_EQ(typed.text(), QStringLiteral("abc"));
        EXPECT_EQ(typed.UndoHistoryLength(), 4) << "the empty text, a, ab, abc";

        QStringList shown;
        for (int step = 0; step < 3; ++step) {
            // Asked before each of the three steps: the item must stay on while an older snapshot
            // is left, and go off only once the empty text is back.
            EXPECT_TRUE(items.enabledBy(typed).contains(QStringLiteral("EditUndo")));
            if (byKey)
                QTest::keyClick(&typed, Qt::Key_Z, Qt::ControlModifier);
            else
                typed.MenuHandler(QStringLiteral("EditUndo"));
            shown.append(typed.text());
        }
        EXPECT_EQ(shown, (QStringList{QStringLiteral("ab"), QStringLiteral("a"), QString()}));
        EXPECT_FALSE(items.enabledBy(typed).contains(QStringLiteral("EditUndo")));

        // Nothing is left to undo, and the line edit's own undo is never reached.
        QTest::keyClick(&typed, Qt::Key_Z, Qt::ControlModifier);
        typed.MenuHandler(QStringLiteral("EditUndo"));
        EXPECT_EQ(typed.text(), QString());
        // The present text counts as a snapshot and is not removed, so the length stops at 1, not
        // 0.
        EXPECT_EQ(typed.UndoHistoryLength(), 1);
    }
}

TEST_F(TextFieldUndoTest, TheHistoryKeepsTheNewest21Snapshots)
{
    field.Open();
    // The empty text and 25 changes make 26 snapshots. With room for 21, the five oldest go: the
    // empty text and t1 to t4.
    for (int change = 1; change <= 25; ++change)
        field.setText(QStringLiteral("t%1").arg(change));
    EXPECT_EQ(field.UndoHistoryLength(), TextFieldUndo::kHistoryCapacity);

    // Going from t25 to t5 takes 20 steps; the other ten find nothing older and must leave t5.
    // Since undo() asserts the handler's answer, they also show that the command is still claimed
    // then.
    for (int step = 0; step < 30; ++step)
        undo();
    EXPECT_EQ(field.text(), QStringLiteral("t5")) << "the 21 newest: t5 to t25";
}

TEST_F(TextFieldUndoTest, AChangeOfLetterCaseAloneTakesNoSnapshot)
{
    field.setText(QStringLiteral("abc"));
    field.Open();
    // Typing over the selected "a" changes "abc" to "Abc" in one edit, which differs from the only
    // snapshot in case alone. The text changes but the history length stays 1.
    field.setSelection(0, 1);
    QTest::keyClicks(&field, QStringLiteral("A"));
    EXPECT_EQ(field.text(), QStringLiteral("Abc"));
    EXPECT_EQ(field.UndoHistoryLength(), 1);
}

TEST_F(TextFieldUndoTest, TrailingLineEndsAreCutOffAndReportedOncePerLineEnd)
{
    struct Case
    {
        // Set before Open(), so it is the oldest snapshot and the text the last Undo must show.
        const char* start;
        const char* written;
        // How often actionRaised is expected: CR LF together count as one line end, two LFs as
        // two, and a CR inside the text as none.
        int actions;
        QStringList undoSteps; // the text after each Undo until nothing is left
    };
    const Case cases[] = {
        // The snapshot keeps the line end; undoing it shows the text without, once more.
        {"abc", "abc\r", 1, {"abc"}},
        {"", "abc\r\n", 1, {"abc", ""}},
        {"", "abc\n", 1, {"abc", ""}},
        // Each nested run compares with the text before the outer change, so
        // "x" plus LF takes a snapshot of its own on the way down.
        {"x", "x\n\n", 2, {"x", "x"}},
        {"", "a\rb", 0, {""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(QString::fromLatin1(test.written).toStdString());
        TextFieldUndo control;
        control.setText(QString::fromLatin1(test.start));
        control.Open();
        QSignalSpy actions(&control, &TextFieldUndo::actionRaised);
        control.setText(QString::fromLatin1(test.written));
        QString expected = QString::fromLatin1(test.written);
        // Works out the expected text by taking off line ends at the end only, so "a\rb" stays as
        // written while "x\n\n" becomes "x".
        while (expected.endsWith(u'\n') || expected.endsWith(u'\r'))
            expected.chop(1);
        EXPECT_EQ(control.text(), expected);
        // Counted before the undo loop below, so that only signals raised by the one setText are
        // included.
        EXPECT_EQ(actions.count(), test.actions);

        QStringList steps;
        // Ends when only the present text is left. It relies on each Undo shortening the history
        // by at least one; "x\n\n" over "x" takes two rounds, both showing "x".
        while (control.UndoHistoryLength() > 1) {
            control.MenuHandler(QStringLiteral("EditUndo"));
            steps.append(control.text());
        }
        QStringList expectedSteps;
        for (const QString& step : test.undoSteps)
            expectedSteps.append(step);
        EXPECT_EQ(steps, expectedSteps);
    }
}

TEST_F(TextFieldUndoTest, CuttingATrailingLineEndShowsTheTextFromItsStart)
{
    const QString longText = QStringLiteral("A line of text far longer than the narrow field is wide");
    // How the field looks scrolled to its start, and to its end.
    const auto rendered = [&longText](int caret) {
        TextFieldUndo field;
        field.resize(90, field.sizeHint().height());
        field.setText(longText);
        field.setCursorPosition(caret);
        return field.grab().toImage();
    };
    const QImage atStart = rendered(0);
    const QImage atEnd = rendered(int(longText.size()));
    // If both renderings were equal, the comparison at the end would pass wherever the field was
    // scrolled to.
    ASSERT_NE(atStart, atEnd) << "the field must be too narrow for the text";

    TextFieldUndo control;
    control.resize(90, control.sizeHint().height());
    control.Open();
    control.setText(longText);
    control.end(false);
    // Makes sure the field is scrolled to its end first, so that the start seen later can only
    // come from cutting the line end.
    ASSERT_EQ(control.grab().toImage(), atEnd);

    control.setText(longText + QStringLiteral("\r\n"));
    EXPECT_EQ(control.text(), longText);
    EXPECT_EQ(control.grab().toImage(), atStart);
}

TEST_F(TextFieldUndoTest, ReturnAndEnterFollowTheModesAndTheHolder)
{
    struct Case
    {
        const char* name;
        // The first two are modes of the field; the third is what the key handler answers for
        // Return. Currency mode outweighs capture: with both on, the key goes on to the line edit
        // and no action is raised.
        bool capture;
        bool currency;
        bool holderTakesReturn;
        Qt::Key key;
        int actions;
        int returnPressed; // the key reached the line edit
    };
    const Case cases[] = {
        {"plain field", false, false, false, Qt::Key_Return, 0, 1},
        {"capture, Return", true, false, false, Qt::Key_Return, 1, 0},
        {"capture, Enter", true, false, false, Qt::Key_Enter, 1, 0},
        {"capture, the holder takes Return", true, false, true, Qt::Key_Return, 0, 0},
        {"capture and currency", true, true, false, Qt::Key_Return, 0, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TextFieldUndo control;
        control.Open();
        control.SetCaptureEnterKey(test.capture);
        control.SetCurrencyField(test.currency);
        QStringList keys;
        // Records each key before answering, so the test sees what was offered even where the
        // holder declines it.
        control.SetKeyDownHandler([&](const QString& key) {
            keys.append(key);
            return test.holderTakesReturn && key == QStringLiteral("\r");
        });
        QSignalSpy actions(&control, &TextFieldUndo::actionRaised);
        QSignalSpy returns(&control, &QLineEdit::returnPressed);
        QTest::keyClick(&control, test.key);
        EXPECT_EQ(actions.count(), test.actions);
        EXPECT_EQ(returns.count(), test.returnPressed);
        // The handler is asked exactly once in each case, in a plain field too, and can tell the
        // keys apart: Return arrives as "\r", Enter as "\x03".
        EXPECT_EQ(keys,
                  QStringList{test.key == Qt::Key_Return ? QStringLiteral("\r") : QStringLiteral("\x03")});
    }
}

TEST_F(TextFieldUndoTest, CurrencyModeTakesDigitsAndOnePointAndWritesTwoDecimalsOnLeaving)
{
    field.SetCurrencyField(true);
    field.Open();
    // The second point, the letter, the blank and the minus sign are refused, leaving "12.5".
    QTest::keyClicks(&field, QStringLiteral("12.5.x -"));
    EXPECT_EQ(field.text(), QStringLiteral("12.5"));
    QTest::keyClick(&field, Qt::Key_Left);
    // The caret stands between the point and the 5, so a working Delete would give "12.".
    // Backspace from the same place then removes the point, giving "125".
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), QStringLiteral("12.5")) << "forward delete is swallowed";
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("125"));

    // These are written with setText, which the filter on typed keys does not see, so leaving must
    // cope with text that is no number ("abc" gives "0.00") and drop the sign of a negative zero.
    const std::pair<const char*, const char*> leaving[] = {
        {"12.5", "12.50"}, {"", "0.00"}, {"abc", "0.00"}, {"7", "7.00"}, {"3.14159", "3.14"}, {"-0", "0.00"},
    };
    for (const auto& [text, formatted] : leaving) {
        SCOPED_TRACE(text);
        field.setText(QString::fromLatin1(text));
        krax::test::giveFocus(field);
        // A new spy for each text, so the count of 1 belongs to this leaving alone.
        QSignalSpy lost(&field, &TextFieldUndo::lostFocus);
        krax::test::takeFocus(field);
        EXPECT_EQ(field.text(), QString::fromLatin1(formatted));
        EXPECT_EQ(lost.count(), 1);
    }
}

TEST_F(TextFieldUndoTest, APressWithinOneSecondOfTheLastIsADoubleClick)
{
    krax::test::TickClock clock;
    // The source reads the clock through a pointer, so setting clock.now is enough to move the
    // field's time; nothing waits for real time.
    field.SetTickSource(clock.source());
    field.Open();
    QSignalSpy doubles(&field, &TextFieldUndo::doubleClick);
    const auto pressAt = [&](double ticks) {
        clock.now = ticks;
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    };

    // The limit is inclusive: 60 ticks still make a double click, 61 do not.
    pressAt(1000);
    pressAt(1060);
    EXPECT_EQ(doubles.count(), 1) << "60 ticks apart";
    // Only 10 ticks after the last press, but that press completed a double click and cannot also
    // begin another.
    pressAt(1070);
    EXPECT_EQ(doubles.count(), 1) << "a third quick press is no second double click";
    pressAt(2000);
    pressAt(2061);
    EXPECT_EQ(doubles.count(), 1) << "61 ticks apart";

    // A holder that takes the press stops the test, but the time is kept.
    field.SetMouseDownHandler([](qint32, qint32) { return true; });
    // Although the holder takes this press, its time is stored, so the press at 3030 is 30 ticks
    // later and makes a double click.
    pressAt(3000);
    EXPECT_EQ(field.LastMouseDownTicks(), 3000.0);
    field.SetMouseDownHandler({});
    pressAt(3030);
    EXPECT_EQ(doubles.count(), 2);
    EXPECT_EQ(doubles.last(), (QList<QVariant>{5, 5}));
}

TEST_F(TextFieldUndoTest, ACtrlClickOpensOnlyWebAndMailAddresses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"example.com/page", "http://example.com/page"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://example.com", "http://example.com"},
        {"john@example.com", "mailto:john%40example.com"},
        // The whole text is the address: nothing in it becomes a header or an attachment.
        {"a@b.example?attach=/etc/passwd", "mailto:a%40b.example%3Fattach%3D%2Fetc%2Fpasswd"},
        {"file:///etc/passwd", nullptr},
        {"smb://server/share", nullptr},
        {"javascript://%0Aalert(1)", nullptr},
        {"vnd.ms-word:ofe|u|file://x", nullptr},
    };
    for (const auto& [text, address] : cases) {
        SCOPED_TRACE(text);
        opened.clear();
        TextFieldUndo link;
        link.SetLinkOpener([this](const QUrl& url) {
            opened.append(url.toString(QUrl::FullyEncoded));
            return true;
        });
        link.SetURLField(true);
        link.setText(QString::fromLatin1(text));
        link.Open();
        EXPECT_EQ(link.palette().color(QPalette::Text), QColor(0, 0, 255));
        EXPECT_TRUE(link.font().underline());

        QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(opened.isEmpty()) << "a plain click places the caret";

        // Press and release are sent apart, so that the red shown while the button is held can be
        // seen before the release turns it blue again. The colour changes for refused addresses
        // too.
        QTest::mousePress(&link, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        EXPECT_EQ(link.palette().color(QPalette::Text), QColor(255, 0, 0));
        QTest::mouseRelease(&link, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        EXPECT_EQ(link.palette().color(QPalette::Text), QColor(0, 0, 255));
        EXPECT_EQ(opened, address ? QStringList{QString::fromLatin1(address)} : QStringList());
    }

    // An empty link field has nothing to open: the press places the caret.
    opened.clear();
    TextFieldUndo empty;
    empty.SetLinkOpener([this](const QUrl& url) {
        opened.append(url.toString(QUrl::FullyEncoded));
        return true;
    });
    empty.SetURLField(true);
    empty.Open();
    QTest::mousePress(&empty, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    // Still blue while the button is down: without text the press is not treated as one on a link.
    EXPECT_EQ(empty.palette().color(QPalette::Text), QColor(0, 0, 255));
    QTest::mouseRelease(&empty, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(TextFieldUndoTest, MenuEnablingFollowsTextSelectionAndReadOnly)
{
    field.Open();
    // Stopping speech needs no text, so it is the one item on in an empty field.
    EXPECT_EQ(items.enabledBy(field), QStringList{QStringLiteral("SpeechStopSpeaking")}) << "empty field";

    field.setText(QStringLiteral("hello"));
    EXPECT_EQ(items.enabledBy(field),
              (QStringList{QStringLiteral("EditUndo"), QStringLiteral("EditSelectAll"),
                           QStringLiteral("SpeechStartSpeaking"), QStringLiteral("SpeechStopSpeaking")}));
    field.selectAll();
    EXPECT_FALSE(items.enabledBy(field).contains(QStringLiteral("EditSelectAll"))) << "all selected already";

    field.setReadOnly(true);
    const QStringList readOnly = items.enabledBy(field);
    EXPECT_FALSE(readOnly.contains(QStringLiteral("EditUndo")));
    // The helper also asserts that the command is claimed, so a read-only field takes Undo and
    // does nothing with it.
    undo();
    EXPECT_EQ(field.text(), QStringLiteral("hello")) << "a read-only field is not undone";
    field.MenuHandler(QStringLiteral("EditSelectAll"));
    field.MenuHandler(QStringLiteral("SpeechStartSpeaking"));
    EXPECT_EQ(spoken, QStringList{QStringLiteral("hello")}) << "select all and speech still work";
}

TEST_F(TextFieldUndoTest, SpeechSpeaksTheSelectionOrTheWholeTextAndStopsWithABlank)
{
    field.setText(QStringLiteral("abcdef"));
    field.MenuHandler(QStringLiteral("SpeechStartSpeaking"));
    // Three characters from position 2, "cde"; before this nothing was selected, so the whole text
    // was spoken.
    field.setSelection(2, 3);
    field.MenuHandler(QStringLiteral("SpeechStartSpeaking"));
    field.MenuHandler(QStringLiteral("SpeechStopSpeaking"));
    EXPECT_EQ(spoken, (QStringList{QStringLiteral("abcdef"), QStringLiteral("cde"), QStringLiteral(" ")}));
}

TEST_F(TextFieldUndoTest, TheContextualMenuOffersTheEditCommandsAndRoutesThemToTheHandlers)
{
    field.setText(QStringLiteral("one two"));
    field.Open();
    field.setText(QStringLiteral("one two three"));
    // Each part of this set-up turns something on: the second setText gives Undo a step, the
    // selected "one" gives Cut, Copy and Delete something to act on, and the clipboard text allows
    // Paste.
    field.setSelection(0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));

    std::unique_ptr<QMenu> menu = field.CreateContextMenu();
    EXPECT_EQ(krax::test::describeMenu(*menu),
              (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All", "-", "Speech",
                           "  Start Speaking", "  Stop Speaking"}));

    // The caption is "Cut", so the item is found by its object name, which is the command name. A
    // disabled item would make chooseItem answer false.
    ASSERT_TRUE(krax::test::chooseItem(*menu, QStringLiteral("EditCut")));
    EXPECT_EQ(field.text(), QStringLiteral(" two three"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    ASSERT_TRUE(krax::test::chooseItem(*menu, QStringLiteral("EditUndo")));
    EXPECT_EQ(field.text(), QStringLiteral("one two three")) << "the cut was recorded like typing";
    ASSERT_TRUE(krax::test::chooseItem(*menu, QStringLiteral("SpeechStopSpeaking")));
    EXPECT_EQ(spoken, QStringList{QStringLiteral(" ")});

    field.deselect();
    field.setText(QString());
    field.ResetHistory();
    // The clipboard is shared by the whole process and still holds the cut text, so it has to be
    // emptied for Paste to go off.
    QGuiApplication::clipboard()->clear();
    menu = field.CreateContextMenu();
    EXPECT_EQ(krax::test::describeMenu(*menu),
              (QStringList{"Undo (off)", "-", "Cut (off)", "Copy (off)", "Paste (off)", "Delete (off)", "-",
                           "Select All (off)", "-", "Speech", "  Start Speaking (off)", "  Stop Speaking"}));
}

TEST_F(TextFieldUndoTest, TheEditingKeysGoThroughTheHandlers)
{
    field.setText(QStringLiteral("hello world"));
    field.Open();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), QStringLiteral("hello world"));
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QString());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("hello worldhello world"));
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    // One Undo takes back one of the two pastes, so each paste is a step of its own.
    EXPECT_EQ(field.text(), QStringLiteral("hello world"));
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field.text(), QStringLiteral("hello world")) << "there is no redo";

    // The Edit menu's shortcuts of the same keys do not get them first.
    for (const Qt::Key key : {Qt::Key_Z, Qt::Key_A, Qt::Key_X, Qt::Key_C, Qt::Key_V})
        EXPECT_TRUE(krax::test::claimsBeforeShortcuts(field, key, Qt::ControlModifier)) << key;
    // A key the field has no use for must stay unclaimed, or the window's own shortcut for it
    // would stop working.
    EXPECT_FALSE(krax::test::claimsBeforeShortcuts(field, Qt::Key_Q, Qt::ControlModifier));
}

TEST_F(TextFieldUndoTest, LeavingCollapsesTheSelectionToItsStartButAContextualMenuDoesNot)
{
    field.setText(QStringLiteral("abcdef"));
    krax::test::giveFocus(field);
    EXPECT_TRUE(field.HasFocus());
    field.setSelection(1, 3);
    // Opening a contextual menu takes the focus with this reason. The selection must survive it,
    // since the menu's commands act on it, and the field still counts as focused.
    krax::test::takeFocus(field, Qt::PopupFocusReason);
    EXPECT_EQ(field.selectedText(), QStringLiteral("bcd"));
    EXPECT_TRUE(field.HasFocus());

    krax::test::takeFocus(field);
    EXPECT_FALSE(field.hasSelectedText());
    // The selection ran from 1 to 4 with the caret at its end; leaving puts the caret at 1.
    EXPECT_EQ(field.cursorPosition(), 1);
    EXPECT_FALSE(field.HasFocus());
}

TEST_F(TextFieldUndoTest, FindAndReplaceWorkThroughTheSelectionEachAStepOfItsOwn)
{
    field.setText(QStringLiteral("a-A-a"));
    field.Open();
    field.StyleReplaceAll(QStringLiteral("a"), QStringLiteral("aa"));
    EXPECT_EQ(field.text(), QStringLiteral("aa-aa-aa")) << "ignoring case, never matching a replacement";
    // The starting text and one snapshot for each of the three replacements, so Undo takes them
    // back one at a time.
    EXPECT_EQ(field.UndoHistoryLength(), 4);

    field.StyleReplace(QStringLiteral("-"), QStringLiteral("+"));
    EXPECT_EQ(field.text(), QStringLiteral("aa+aa-aa"));
    // An empty search text and one that does not occur both leave the text as it is.
    field.StyleReplaceAll(QString(), QStringLiteral("x"));
    field.StyleReplace(QStringLiteral("zzz"), QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("aa+aa-aa"));

    field.setReadOnly(true);
    field.StyleReplaceAll(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(field.text(), QStringLiteral("aa+aa-aa"));
}

TEST_F(TextFieldUndoTest, PasswordKeepsTheReadOnlyAndFocusRingSettings)
{
    field.setReadOnly(true);
    // Both settings are made before the switch to password mode, so the checks below show whether
    // the switch disturbs them.
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
    field.SetPassword(true);
    EXPECT_TRUE(field.Password());
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_FALSE(field.testAttribute(Qt::WA_MacShowFocusRect));
}

TEST_F(TextFieldUndoTest, AMaskedEntryKeepsItsTextFromCutAndCopy)
{
    field.setText(QStringLiteral("secret"));
    field.Open();
    field.SetPassword(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Without a selection Cut and Copy would have nothing to act on, and the checks would pass
    // whether or not the mask holds the text back.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    field.MenuHandler(QStringLiteral("EditCut"));
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("secret")) << "nothing thrown away";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing given away";

    // The same key on the same text now cuts it, which shows that the mask was what stopped it
    // before.
    field.SetPassword(false);
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("secret"));
}

TEST_F(TextFieldUndoTest, TheWindowsUndoResetMakesThePresentTextTheOnlySnapshot)
{
    field.Open();
    field.setText(QStringLiteral("one"));
    field.setText(QStringLiteral("two"));
    // Three snapshots, the empty text, "one" and "two", shrink to "two" alone, so the Undo that
    // follows changes nothing.
    krax::windows::WindowControls::ResetUndoHistories({&field});
    EXPECT_EQ(field.UndoHistoryLength(), 1);
    undo();
    EXPECT_EQ(field.text(), QStringLiteral("two"));
}

} // namespace
