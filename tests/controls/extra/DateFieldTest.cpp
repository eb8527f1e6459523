/*
 * Drives a date field with key, mouse, focus and input-method events and checks the date it holds,
 * the part selected, the text shown and how often DateChanged is raised. The fixture puts the
 * field in a shown, active window next to a line edit, which gives the focus somewhere to go. A
 * typical test sets a date, selects a part by clicking, presses keys and compares the outcome.
 * That order matters: the click position is worked out from the text on display, so the date has
 * to be set first. The last tests build their own fields, or none, since they look at opening and
 * at the calendar alone.
 */
#include "QtPrinters.h"
#include "controls/extra/DateFieldTVX.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using krax::controls::extra::DateFieldTVX;
using krax::foundation::Date;
using krax::platform::ShortDateFormat;
using Part = DateFieldTVX::Part;

namespace {

// Only the calendar fields, so that comparing two of these leaves the time of day and the offset
// out of account.
struct Ymd
{
    int year;
    int month;
    int day;
    bool operator==(const Ymd&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails; without it the
// message would show the raw bytes of the struct.
[[maybe_unused]] void PrintTo(const Ymd& date, std::ostream* out)
{
    *out << date.year << '-' << date.month << '-' << date.day;
}

// At a fixed offset, so that no time zone moves the fields.
Date dateOf(Ymd date)
{
    return Date::fromFields(date.year, date.month, date.day, 10, 30, 15, 0.0);
}

Ymd ymdOf(const Date& date)
{
    return {date.year(), date.month(), date.day()};
}

// Marked ok, so the field is expected to follow it; a test of the fallback has to clear the flag
// itself. The separator is read as UTF-8 and may be empty or longer than one character.
ShortDateFormat convention(const char* order, const char* separator, bool zeroDay, bool zeroMonth)
{
    ShortDateFormat format;
    format.ok = true;
    format.DateOrder = QString::fromLatin1(order);
    format.DateSeparator = QString::fromUtf8(separator);
    format.ShowLeadingZeroForDay = zeroDay;
    format.ShowLeadingZeroForMonth = zeroMonth;
    return format;
}

// Month, day and year, "/", no leading zeros: also the fallback convention.
const ShortDateFormat kUS = convention("mdy", "/", false, false);

// The text expected of the field, built apart from it. Only the year is padded, to four digits: 15
// June of year 0 gives "6/15/0000".
QString usText(Ymd date)
{
    return QStringLiteral("%1/%2/%3").arg(date.month).arg(date.day).arg(date.year, 4, 10, QLatin1Char('0'));
}

// One key as the tests send it. The text is used by send() alone, as press() leaves it to QTest to
// derive one from the key code; the name serves the failure messages. Both pointers refer to
// string literals, so copies of a Key stay valid.
struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    const char* name;
};

const Key kRight{Qt::Key_Right, {}, "", "Right"};
const Key kLeft{Qt::Key_Left, {}, "", "Left"};
const Key kUp{Qt::Key_Up, {}, "", "Up"};
const Key kDown{Qt::Key_Down, {}, "", "Down"};
const Key kTab{Qt::Key_Tab, {}, "\t", "Tab"};
// Going backwards can reach a widget in two forms, as Backtab or as Tab with the Shift modifier.
// This key and the next cover both, and the table of keys expects the same movement from them.
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier, "", "Shift-Tab"};
const Key kShiftTab{Qt::Key_Tab, Qt::ShiftModifier, "\t", "Tab with Shift"};
const Key kBackspace{Qt::Key_Backspace, {}, "\b", "Backspace"};
const Key kDelete{Qt::Key_Delete, {}, "\x7f", "Delete"};
const Key kEscape{Qt::Key_Escape, {}, "\x1b", "Escape"};
const Key kReturn{Qt::Key_Return, {}, "\r", "Return"};

// The value must be 0 to 9: it indexes the table unchecked. Qt's codes for the digit keys follow
// each other, so adding the value to Key_0 gives the right one.
Key digit(int value)
{
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return {Qt::Key(Qt::Key_0 + value), {}, kDigits[value], kDigits[value]};
}

// GoogleTest makes a new fixture for each test, so the date, selection and focus of one test do
// not reach the next. The clipboard belongs to the application and does outlive a test.
class DateFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(320, 90);
        field = new DateFieldTVX(&window);
        field->setGeometry(10, 10, 220, 26);
        // Created after the field, so it follows it in Qt's tab order. The two are the window's
        // only controls and the order is a ring, which is why both Tab from the last part and
        // Shift-Tab from the first end up here.
        next = new QLineEdit(&window);
        next->setGeometry(10, 50, 100, 26);
        // Comes before show(), because the field opens and first displays its date then; its first
        // text is to be in this convention already.
        use(kUS);
        window.show();
        // A widget has the keyboard focus only while its window is the active one, so this
        // precedes setFocus().
        QApplication::setActiveWindow(&window);
        field->setFocus();
        // A fatal failure here keeps the test body from running, where the key presses would give
        // misleading results.
        ASSERT_TRUE(field->HasFocus());
    }
    // Runs before the window is destroyed, so the application no longer counts it as active by
    // then.
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    // The lambda keeps its own copy of the format, so a temporary such as the result of
    // convention() may be passed in.
    void use(const ShortDateFormat& format)
    {
        field->SetDateFormatSource([format] { return format; });
    }

    // Press and release go straight to the field, wherever the focus is. The release therefore
    // still reaches the field when the press has moved the focus on.
    void press(const Key& key) { QTest::keyClick(field, key.key, key.modifiers); }

    // A key sent as the window system would, and whether the field or its window took it.
    bool send(const Key& key)
    {
        // QApplication offers a key press that a widget ignores to its parent, up to the window,
        // using the same event; the accepted flag at the end thus speaks for the whole chain. No
        // release is sent.
        QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, QString::fromLatin1(key.text));
        QApplication::sendEvent(field, &event);
        return event.isAccepted();
    }

    // The first x at which the caret position is the given one.
    int xAt(int position) const
    {
        // Tries each x along the middle line, so the result does not depend on the font or on how
        // far the right-aligned text is from the left edge.
        for (int x = 0; x < field->width(); ++x) {
            if (field->cursorPositionAt(QPoint(x, field->height() / 2)) == position)
                return x;
        }
        // Not an ASSERT, which needs a function returning void. The test is marked as failed and
        // goes on with 0.
        ADD_FAILURE() << "no x for position " << position;
        return 0;
    }

    void clickAt(int x) { QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(x, field->height() / 2)); }
    void clickPosition(int position) { clickAt(xAt(position)); }

    // Selects the part by clicking where it starts in the US display.
    void select(Part part)
    {
        // Works only while the text has "/" between its parts. The ASSERTs leave this helper, not
        // the test that called it, so a test goes on after a failure here.
        const QStringList pieces = field->text().split(QLatin1Char('/'));
        ASSERT_EQ(pieces.size(), 3) << field->text().toStdString();
        // For "12/25/2013" the starts are 0 for the month, 2 + 1 = 3 for the day and 2 + 2 + 2 = 6
        // for the year. The part begins just after its separator, where the caret position belongs
        // to that part alone.
        const int start = part == Part::MonthPart ? 0
                          : part == Part::DayPart ? int(pieces.at(0).size()) + 1
                                                  : int(pieces.at(0).size() + pieces.at(1).size()) + 2;
        clickPosition(start);
        ASSERT_EQ(field->SelectedPart(), part);
    }

    // Without a date this gives -1 in each field, which equals no date the tests expect, so a
    // comparison fails with a readable message instead of reading an empty optional.
    Ymd shown() const
    {
        const auto date = field->GetCurrentDate();
        return date ? ymdOf(*date) : Ymd{-1, -1, -1};
    }

    // Parent of both controls below and so their owner: they are deleted with it, and the plain
    // pointers must not be deleted by hand.
    QWidget window;
    DateFieldTVX* field = nullptr;
    QLineEdit* next = nullptr;
};

} // namespace

// The keys, with the fallback convention: each row starts from a focused
// field showing the date with the part selected, presses one key, and looks
// at the date, the selected part, the text and the number of DateChanged.
TEST_F(DateFieldTest, KeysMoveBetweenStepAndTypeIntoTheParts)
{
    // The date and part before the key, and what is expected after it. The count covers the key
    // press alone, not the setting up of the row.
    struct Row
    {
        Key key;
        Ymd before;
        Part partBefore;
        Ymd after;
        Part partAfter; // NoPart: the key moved the focus on
        int changes;
    };
    constexpr Part Y = Part::YearPart;
    constexpr Part M = Part::MonthPart;
    constexpr Part D = Part::DayPart;
    constexpr Part none = Part::NoPart;
    const Ymd xmas{2013, 12, 25};
    // In the typing rows a year keeps its first two digits: 9 typed on 2013 joins the 3 to 39 and
    // gives 2039. For a day the limit is the length of the month: 9 typed on 2 February makes 29,
    // which stands in 2012 but falls back to 9 in 2013. A 9 typed on 9999 leaves the date as it
    // was and still counts one change.
    const Row rows[] = {
        // Moving: arrows stop at the ends, Tab and Shift-Tab move the focus on there.
        {kRight, xmas, M, xmas, D, 0},
        {kRight, xmas, D, xmas, Y, 0},
        {kRight, xmas, Y, xmas, Y, 0},
        {kLeft, xmas, Y, xmas, D, 0},
        {kLeft, xmas, D, xmas, M, 0},
        {kLeft, xmas, M, xmas, M, 0},
        {kTab, xmas, M, xmas, D, 0},
        {kTab, xmas, D, xmas, Y, 0},
        {kTab, xmas, Y, xmas, none, 0},
        {kBacktab, xmas, Y, xmas, D, 0},
        {kShiftTab, xmas, D, xmas, M, 0},
        {kBacktab, xmas, M, xmas, none, 0},
        // Stepping wraps within the part's range.
        {kUp, {9999, 6, 15}, Y, {0, 6, 15}, Y, 1},
        {kDown, {0, 6, 15}, Y, {9999, 6, 15}, Y, 1},
        {kUp, xmas, M, {2013, 1, 25}, M, 1},
        {kDown, {2013, 1, 25}, M, xmas, M, 1},
        {kUp, {2013, 1, 31}, D, {2013, 1, 1}, D, 1},
        {kDown, {2013, 3, 1}, D, {2013, 3, 31}, D, 1},
        {kUp, {2013, 4, 30}, D, {2013, 4, 1}, D, 1},
        // Leap days: every fourth year, not a century unless it divides by 400; year 0 is one.
        {kUp, {2012, 2, 28}, D, {2012, 2, 29}, D, 1},
        {kUp, {2012, 2, 29}, D, {2012, 2, 1}, D, 1},
        {kUp, {2013, 2, 28}, D, {2013, 2, 1}, D, 1},
        {kUp, {1900, 2, 28}, D, {1900, 2, 1}, D, 1},
        {kUp, {2000, 2, 28}, D, {2000, 2, 29}, D, 1},
        {kUp, {0, 2, 28}, D, {0, 2, 29}, D, 1},
        {kDown, {0, 2, 1}, D, {0, 2, 29}, D, 1},
        {kUp, {2012, 2, 29}, Y, {2013, 2, 28}, Y, 1},
        {kDown, {2000, 2, 29}, Y, {1999, 2, 28}, Y, 1},
        {kUp, {0, 2, 29}, Y, {1, 2, 28}, Y, 1},
        {kDown, {0, 2, 29}, Y, {9999, 2, 28}, Y, 1},
        {kDown, {4, 2, 29}, Y, {3, 2, 28}, Y, 1},
        {kUp, {9999, 2, 28}, Y, {0, 2, 28}, Y, 1},
        // Month ends: the day is limited to the new month.
        {kUp, {2013, 1, 31}, M, {2013, 2, 28}, M, 1},
        {kUp, {2012, 1, 31}, M, {2012, 2, 29}, M, 1},
        {kDown, {2013, 3, 31}, M, {2013, 2, 28}, M, 1},
        {kUp, {2013, 8, 31}, M, {2013, 9, 30}, M, 1},
        {kDown, {2013, 1, 31}, M, {2013, 12, 31}, M, 1},
        {kUp, {0, 1, 31}, M, {0, 2, 29}, M, 1},
        // Typing: the last digit shown and the one typed, or the typed one
        // alone when the two overflow the part; 0 becomes 1 for days and months.
        {digit(3), {2013, 2, 25}, D, {2013, 2, 3}, D, 1},
        {digit(1), {2013, 2, 3}, D, {2013, 2, 1}, D, 1},
        {digit(1), xmas, D, {2013, 12, 1}, D, 1},
        {digit(2), {2013, 12, 1}, D, {2013, 12, 12}, D, 1},
        {digit(0), {2013, 12, 1}, D, {2013, 12, 10}, D, 1},
        {digit(0), {2013, 12, 10}, D, {2013, 12, 1}, D, 1},
        {digit(9), {2012, 2, 2}, D, {2012, 2, 29}, D, 1},
        {digit(9), {2013, 2, 2}, D, {2013, 2, 9}, D, 1},
        {digit(9), {1900, 2, 2}, D, {1900, 2, 9}, D, 1},
        {digit(9), {0, 2, 2}, D, {0, 2, 29}, D, 1},
        {digit(1), xmas, M, {2013, 1, 25}, M, 1},
        {digit(0), {2013, 1, 25}, M, {2013, 10, 25}, M, 1},
        {digit(0), {2013, 10, 25}, M, {2013, 1, 25}, M, 1},
        {digit(2), {2013, 10, 31}, M, {2013, 2, 28}, M, 1},
        {digit(2), {2012, 10, 31}, M, {2012, 2, 29}, M, 1},
        {digit(2), {2013, 12, 31}, M, {2013, 2, 28}, M, 1},
        {digit(9), xmas, Y, {2039, 12, 25}, Y, 1},
        {digit(8), {2039, 12, 25}, Y, {2098, 12, 25}, Y, 1},
        {digit(1), {2012, 2, 29}, Y, {2021, 2, 28}, Y, 1},
        {digit(6), {2021, 2, 28}, Y, {2016, 2, 28}, Y, 1},
        {digit(5), {0, 3, 1}, Y, {5, 3, 1}, Y, 1},
        {digit(0), {4, 2, 29}, Y, {40, 2, 29}, Y, 1},
        {digit(9), {9999, 1, 1}, Y, {9999, 1, 1}, Y, 1},
        // Everything else is swallowed; Escape passes on.
        {{Qt::Key_X, {}, "x", "x"}, xmas, D, xmas, D, 0},
        {{Qt::Key_Slash, {}, "/", "/"}, xmas, D, xmas, D, 0},
        {kBackspace, xmas, Y, xmas, Y, 0},
        {kDelete, xmas, M, xmas, M, 0},
        {kEscape, xmas, D, xmas, D, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.key.name << " on " << row.before.year << '-' << row.before.month << '-'
                     << row.before.day << " part " << int(row.partBefore));
        // An earlier row may have moved the focus to the line edit, so it is brought back before
        // the date is set and the part is clicked.
        field->setFocus();
        field->SetCurrentDate(dateOf(row.before));
        select(row.partBefore);
        // Created after the date is set and the part selected, since setting a date raises
        // DateChanged too and would be counted.
        QSignalSpy changes(field, &DateFieldTVX::DateChanged);

        press(row.key);

        EXPECT_EQ(shown(), row.after);
        EXPECT_EQ(field->SelectedPart(), row.partAfter);
        EXPECT_EQ(changes.count(), row.changes);
        EXPECT_EQ(field->text(), usText(row.after));
        EXPECT_EQ(field->hasFocus(), row.partAfter != Part::NoPart);
        // When the focus has moved on, the field is left with no selection and its caret at the
        // start, while date and text stay as they were.
        if (row.partAfter == Part::NoPart) {
            EXPECT_TRUE(next->hasFocus());
            EXPECT_FALSE(field->hasSelectedText());
            EXPECT_EQ(field->cursorPosition(), 0);
        } else {
            // The index follows the month, day, year order of the US text. The whole piece has to
            // be selected, also when its length has changed, as from "12" to "1".
            const QStringList pieces = usText(row.after).split(QLatin1Char('/'));
            const int index = row.partAfter == Part::MonthPart ? 0 : row.partAfter == Part::DayPart ? 1 : 2;
            EXPECT_EQ(field->selectedText(), pieces.at(index));
        }
    }
}

TEST_F(DateFieldTest, TheTimeOfDayAndOffsetTravelThroughEveryChange)
{
    // At five hours behind UTC this moment is already 04:59:58 on the 26th in UTC. A change worked
    // out in UTC instead of the date's own offset would show up as a wrong day or hour.
    const Date start = Date::fromFields(2013, 12, 25, 23, 59, 58, -5.0);
    field->SetCurrentDate(start);
    select(Part::YearPart);
    press(kDown);    // 2012
    // The 2 of 2012 and the 0 typed make 20, and the century stays, hence 2020.
    press(digit(0)); // 2020
    press(kLeft);
    press(kUp); // the 26th
    const Date result = *field->GetCurrentDate();
    EXPECT_EQ(ymdOf(result), (Ymd{2020, 12, 26}));
    EXPECT_EQ(result.gmtOffset(), -5.0);
    EXPECT_EQ(result.sqlDateTime(), QStringLiteral("2020-12-26 23:59:58"));
}

// Orders, separators and leading zeros of the convention, and the fallback
// when it is unusable; focus selects the first part, Right walks the rest.
TEST_F(DateFieldTest, ThePartsFollowTheConventionsOrderAndSeparator)
{
    // Complete and usable but for the flag, so that the flag alone accounts for the US text
    // expected below.
    ShortDateFormat notOk = convention("dmy", ".", true, true);
    notOk.ok = false;
    // The text is for 5 March 2013, whose day and month have one digit each, so leading zeros
    // show. An order with a letter repeated or with four letters counts as unusable, and the
    // expected text is then that of the fallback with its own separator and zeros.
    const struct
    {
        const char* name;
        ShortDateFormat format;
        const char* text;
        QStringList selected; // the first part, then after each Right
    } cases[] = {
        {"month day year", kUS, "3/5/2013", {"3", "5", "2013"}},
        {"day month year", convention("dmy", ".", true, true), "05.03.2013", {"05", "03", "2013"}},
        {"year month day", convention("ymd", "-", true, true), "2013-03-05", {"2013", "03", "05"}},
        {"letters in any case", convention("DmY", "/", false, true), "5/03/2013", {"5", "03", "2013"}},
        {"two-character separator", convention("ymd", ". ", false, false), "2013. 3. 5", {"2013", "3", "5"}},
        {"no separator", convention("dmy", "", true, true), "05032013", {"05", "03", "2013"}},
        {"the system says not ok", notOk, "3/5/2013", {"3", "5", "2013"}},
        {"a part twice", convention("yyd", ".", true, true), "3/5/2013", {"3", "5", "2013"}},
        {"four letters", convention("ymdy", ".", true, true), "3/5/2013", {"3", "5", "2013"}},
        {"from a German locale",
         ShortDateFormat::FromLocale(QLocale(QLocale::German, QLocale::Germany)),
         "05.03.2013",
         {"05", "03", "2013"}},
        {"from a Swedish locale",
         ShortDateFormat::FromLocale(QLocale(QLocale::Swedish, QLocale::Sweden)),
         "2013-03-05",
         {"2013", "03", "05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.format);
        // Takes the focus away, so that the text can be checked without a selection and the later
        // setFocus() is a real entry into the field. On a field that already had the focus it
        // would do nothing.
        next->setFocus();
        field->SetCurrentDate(dateOf({2013, 3, 5}));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
        EXPECT_FALSE(field->hasSelectedText()) << "unfocused";
        field->setFocus();
        // Read before any key: entering the field must select the first part by itself.
        QStringList selected{field->selectedText()};
        press(kRight);
        selected.append(field->selectedText());
        press(kRight);
        selected.append(field->selectedText());
        EXPECT_EQ(selected, c.selected);
    }
}

// Positions are caret positions in the text; each part owns its closed range.
TEST_F(DateFieldTest, AClickSelectsThePartUnderIt)
{
    // Without a separator 5 March 2013 reads "201335" in year, month, day order: the year owns 0
    // to 4, the month 4 to 5 and the day 5 to 6. Position 4 is shared by year and month and goes
    // to the month; 5 is shared by month and day and goes to the day. In "05032013" position 2
    // goes to the day, though the month starts there.
    const struct
    {
        ShortDateFormat format;
        Ymd date;
        int position;
        Part part;
    } cases[] = {
        // "12/25/2013": a separator's left side belongs to the part before it.
        {kUS, {2013, 12, 25}, 0, Part::MonthPart},
        {kUS, {2013, 12, 25}, 2, Part::MonthPart},
        {kUS, {2013, 12, 25}, 3, Part::DayPart},
        {kUS, {2013, 12, 25}, 5, Part::DayPart},
        {kUS, {2013, 12, 25}, 6, Part::YearPart},
        {kUS, {2013, 12, 25}, 10, Part::YearPart},
        // "2013. 3. 5": between the full stop and the space is no part.
        {convention("ymd", ". ", false, false), {2013, 3, 5}, 5, Part::NoPart},
        {convention("ymd", ". ", false, false), {2013, 3, 5}, 6, Part::MonthPart},
        // Without a separator a shared boundary goes to the day, else to the month.
        {convention("ymd", "", false, false), {2013, 3, 5}, 4, Part::MonthPart},
        {convention("ymd", "", false, false), {2013, 3, 5}, 5, Part::DayPart},
        {convention("dmy", "", true, true), {2013, 3, 5}, 2, Part::DayPart},
        {convention("dmy", "", true, true), {2013, 3, 5}, 4, Part::MonthPart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format.DateOrder.toStdString() << " at " << c.position);
        use(c.format);
        // The click has to bring the focus in itself. Entering selects the first part, and the
        // part under the mouse must win over that.
        next->setFocus();
        field->SetCurrentDate(dateOf(c.date));
        QSignalSpy changes(field, &DateFieldTVX::DateChanged);
        clickPosition(c.position);
        EXPECT_TRUE(field->hasFocus()) << "a click focuses the field first";
        EXPECT_EQ(field->SelectedPart(), c.part);
        // A click between the parts also drops the first part that the arriving focus selected.
        if (c.part == Part::NoPart) {
            EXPECT_FALSE(field->hasSelectedText());
            EXPECT_EQ(field->cursorPosition(), 0);
            // With no part selected Tab is taken and only refreshes the display.
            press(kTab);
            EXPECT_TRUE(field->hasFocus());
            EXPECT_EQ(field->SelectedPart(), Part::NoPart);
            EXPECT_EQ(field->cursorPosition(), 0);
        }
        // Covers the click and, where no part was hit, the Tab as well: neither changes the date.
        EXPECT_EQ(changes.count(), 0);
    }

    // Right of the text: the last part; the text is right-aligned, so left of it: the first.
    use(kUS);
    field->Open();
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    clickAt(field->width() - 2);
    EXPECT_EQ(field->selectedText(), QStringLiteral("2013"));
    clickAt(2);
    EXPECT_EQ(field->selectedText(), QStringLiteral("12"));
}

TEST_F(DateFieldTest, FocusSelectsTheFirstPartAndLeavingItSelectsNone)
{
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    // Starting from the middle part, the first Tab stays inside the field and only the second
    // leaves it.
    select(Part::DayPart);
    QSignalSpy changes(field, &DateFieldTVX::DateChanged);

    QTest::keyClick(field, Qt::Key_Tab); // day to year
    QTest::keyClick(field, Qt::Key_Tab); // on to the next control
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(field->SelectedPart(), Part::NoPart);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(field->cursorPosition(), 0);

    // Sent to the line edit, which has the focus now; the field comes before it in the tab order.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier); // back into the field
    EXPECT_TRUE(field->hasFocus());
    // Entering backwards also selects the first part, not the last one.
    EXPECT_EQ(field->SelectedPart(), Part::MonthPart);
    EXPECT_EQ(field->selectedText(), QStringLiteral("12"));
    EXPECT_EQ(field->text(), QStringLiteral("12/25/2013"));
    EXPECT_EQ(changes.count(), 0);
}

// What the platform selects (a caret put down, a stretch across parts)
// becomes one whole part; what the field's own updates select is not taken
// for the user's.
TEST_F(DateFieldTest, AnySelectionSnapsToTheWholePartItStartsIn)
{
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    // Six characters from position 1 reach from inside the month across the day into the year. The
    // start decides, so the month is selected.
    field->setSelection(1, 6);
    EXPECT_EQ(field->SelectedPart(), Part::MonthPart);
    EXPECT_EQ(field->selectedText(), QStringLiteral("12"));
    // Position 8 lies within the year, which owns 6 to 10; putting down a caret is enough to
    // select it whole.
    field->setCursorPosition(8);
    EXPECT_EQ(field->SelectedPart(), Part::YearPart);
    EXPECT_EQ(field->selectedText(), QStringLiteral("2013"));

    // Rewriting the text puts the caret at its end on the way; the day stays selected.
    select(Part::DayPart);
    // The new text is "1/2/2014", and its end lies in the year. Taking that passing caret position
    // for a user's choice would select the year instead of the day.
    field->SetCurrentDate(dateOf({2014, 1, 2}));
    EXPECT_EQ(field->SelectedPart(), Part::DayPart);
    EXPECT_EQ(field->selectedText(), QStringLiteral("2"));
}

TEST_F(DateFieldTest, DateChangedComesWithEverySetAndBeforeTheTextForStepsButAfterItForTyping)
{
    // Setting a date raises the signal before the text is rewritten, so the first text the handler
    // sees is still this one.
    const QString today = field->text(); // the field opened when its window was shown
    QStringList textsSeen;
    QObject::connect(field, &DateFieldTVX::DateChanged, field, [&] { textsSeen.append(field->text()); });
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    // The same date again raises DateChanged again; there is no comparison with the date held.
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    select(Part::DayPart);
    press(kUp);
    press(kDown);
    press(digit(7));
    // The two sets see the text before them. Up still sees the 25th and Down the 26th, each one
    // step behind the date. The 7 typed on 25 would make 57, so it stands alone, and its handler
    // already sees "12/7/2013".
    EXPECT_EQ(textsSeen, (QStringList{today, QStringLiteral("12/25/2013"), QStringLiteral("12/25/2013"),
                                      QStringLiteral("12/26/2013"), QStringLiteral("12/7/2013")}));

    // Moving, clicking and the focus raise nothing.
    textsSeen.clear();
    press(kRight);
    press(kLeft);
    clickPosition(7);
    next->setFocus();
    field->setFocus();
    EXPECT_TRUE(textsSeen.isEmpty());
}

TEST_F(DateFieldTest, WithoutADateTheFieldIsEmptyAndInert)
{
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    select(Part::DayPart);
    QSignalSpy changes(field, &DateFieldTVX::DateChanged);
    // Taking the date away counts as a change like any other and raises the signal once.
    field->SetCurrentDate(std::nullopt);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(field->GetCurrentDate());
    EXPECT_EQ(field->text(), QString());

    // These keys are taken although they have nothing to act on, so they do not reach the window.
    // send() is used because press() does not tell whether a key was accepted.
    for (const Key& key : {kUp, kDown, kLeft, kRight, digit(4), kBackspace}) {
        EXPECT_TRUE(send(key)) << key.name << " is swallowed";
        EXPECT_EQ(field->text(), QString());
    }
    // Calling the steps directly must be as harmless without a date as the arrow keys are; the
    // count stays at the one from clearing.
    field->Up();
    field->Down();
    EXPECT_EQ(changes.count(), 1);

    press(kTab);
    EXPECT_TRUE(next->hasFocus()) << "Tab passes on in an empty field";

    // A date again shows with the part that was selected before the date went.
    field->setFocus();
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    EXPECT_EQ(field->text(), QStringLiteral("12/25/2013"));
    EXPECT_EQ(field->SelectedPart(), Part::DayPart);
    EXPECT_EQ(field->selectedText(), QStringLiteral("25"));
}

TEST_F(DateFieldTest, EscapeAndReturnGoOnToTheWindow)
{
    // Installed on the window, this filter sees the key presses that the field ignored and
    // QApplication passed up.
    struct KeySeen : QObject
    {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                keys.append(static_cast<QKeyEvent*>(event)->key());
            // False lets the event go on to the window, so that watching does not change what
            // happens.
            return false;
        }
    } seen;
    window.installEventFilter(&seen);
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    select(Part::DayPart);
    send(kEscape);
    send(kReturn);
    // The counterpart to the two before: the field takes Up, so it must be missing from the list.
    send(kUp);
    EXPECT_EQ(seen.keys, (QList<int>{Qt::Key_Escape, Qt::Key_Return}));
    window.removeEventFilter(&seen);
}

TEST_F(DateFieldTest, TheEditCommandsCannotEditTheText)
{
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    select(Part::DayPart);
    // A date in the same form as the display, so that a paste that got through would plainly
    // change the text.
    QApplication::clipboard()->setText(QStringLiteral("7/4/1776"));
    for (const char* command : {"EditCut", "EditPaste", "EditClear", "EditSelectAll"}) {
        // True means the command counts as handled, even though it changes nothing. Select All,
        // too, leaves just the day selected.
        EXPECT_TRUE(field->MenuHandler(QString::fromLatin1(command))) << command;
        EXPECT_EQ(field->text(), QStringLiteral("12/25/2013")) << command;
        EXPECT_EQ(field->selectedText(), QStringLiteral("25")) << command;
    }
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_V, Qt::Key_A})
        QTest::keyClick(field, key, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("12/25/2013"));

    // Copying is the command that has an effect, and it takes the selected part alone, not the
    // whole date.
    EXPECT_TRUE(field->MenuHandler(QStringLiteral("EditCopy")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("25"));

    // Composed text counts key by key.
    QInputMethodEvent composed;
    // The x is dropped like any other letter. The 1 joins the 5 of 25 to 51, which no month has,
    // so the day becomes 1.
    composed.setCommitString(QStringLiteral("x1"));
    QApplication::sendEvent(field, &composed);
    EXPECT_EQ(field->text(), QStringLiteral("12/1/2013"));
}

TEST_F(DateFieldTest, UndoShowsTheTextBeforeUntilTheDateIsShownAgain)
{
    field->SetCurrentDate(dateOf({2013, 12, 25}));
    select(Part::MonthPart);
    // December wraps to January within the same year.
    press(kUp);
    ASSERT_EQ(field->text(), QStringLiteral("1/25/2013"));
    EXPECT_TRUE(field->MenuHandler(QStringLiteral("EditUndo")));
    EXPECT_EQ(field->text(), QStringLiteral("12/25/2013"));
    // Undo touches only the text; the date keeps the step. The click that follows displays the
    // date anew and so brings the text back in line with it.
    EXPECT_EQ(shown(), (Ymd{2013, 1, 25}));
    clickPosition(0);
    EXPECT_EQ(field->text(), QStringLiteral("1/25/2013"));
}

// A digit typed while Undo shows an earlier, shorter text goes into the
// date's own piece, not into whatever stretch of the earlier text is selected.
TEST_F(DateFieldTest, ADigitTypedAfterUndoGoesIntoTheShownDate)
{
    field->SetCurrentDate(dateOf({2013, 1, 25}));
    select(Part::MonthPart);
    press(kDown);
    ASSERT_EQ(field->text(), QStringLiteral("12/25/2013"));
    EXPECT_TRUE(field->MenuHandler(QStringLiteral("EditUndo")));
    ASSERT_EQ(field->text(), QStringLiteral("1/25/2013"));
    // In the text shown by Undo the year stands at 5 to 9, but in the text of the date at 6 to 10,
    // because the month there has two digits.
    ASSERT_EQ(field->SelectedPart(), Part::YearPart);

    QSignalSpy changes(field, &DateFieldTVX::DateChanged);
    press(digit(5));
    // The 3 of the date's own year 2013 and the 5 typed make 35, hence 2035; the month stays at
    // the date's 12 although the text showed 1.
    EXPECT_EQ(shown(), (Ymd{2035, 12, 25}));
    EXPECT_EQ(field->text(), QStringLiteral("12/25/2035"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("2035"));
    EXPECT_EQ(changes.count(), 1);
}

TEST(DateFieldOpening, OpeningShowsTodayUnlessTheHolderGaveADate)
{
    // Taken before and again after opening, so that the test also passes when midnight falls in
    // between.
    const QDate before = QDate::currentDate();
    DateFieldTVX field;
    field.SetDateFormatSource([] { return kUS; });
    QSignalSpy changes(&field, &DateFieldTVX::DateChanged);
    QString textAtOpen;
    // Keeps the text as it is while the signal is being delivered, which tells whether the first
    // display came before it.
    QObject::connect(&field, &DateFieldTVX::opened, &field, [&] { textAtOpen = field.text(); });
    // Set the other way on purpose: Open() has to make the field writable again.
    field.setReadOnly(true);
    field.Open();
    const QDate after = QDate::currentDate();
    const Ymd today = ymdOf(*field.GetCurrentDate());
    EXPECT_TRUE(today == (Ymd{before.year(), before.month(), before.day()}) ||
                today == (Ymd{after.year(), after.month(), after.day()}));
    EXPECT_EQ(textAtOpen, usText(today)) << "the holder hears of the opening after the first display";
    // Filling in today's date at opening is no change as far as the holder is concerned.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_TRUE(field.alignment() & Qt::AlignRight);

    // A holder fills its controls before they are shown; opening keeps what it gave.
    DateFieldTVX given;
    given.SetDateFormatSource([] { return kUS; });
    given.SetCurrentDate(dateOf({1999, 12, 31}));
    given.Open();
    EXPECT_EQ(ymdOf(*given.GetCurrentDate()), (Ymd{1999, 12, 31}));
    EXPECT_EQ(given.text(), QStringLiteral("12/31/1999"));
    DateFieldTVX empty;
    // Setting no date is also a choice of the holder's: opening must tell it from a date never set
    // and not put today in its place.
    empty.SetCurrentDate(std::nullopt);
    empty.Open();
    EXPECT_FALSE(empty.GetCurrentDate());
}

// DaysInMonth is static and needs no field. Year 0 divides by 400 and so counts as a leap year
// like 2000, while 1900 does not.
TEST(DateFieldDays, DaysInMonthCountsLeapYearsIncludingYearZero)
{
    const struct
    {
        Ymd date;
        int days;
    } cases[] = {{{2013, 1, 15}, 31}, {{2013, 4, 1}, 30},  {{2013, 2, 1}, 28}, {{2012, 2, 1}, 29},
                 {{1900, 2, 1}, 28},  {{2000, 2, 29}, 29}, {{0, 2, 10}, 29},   {{9999, 12, 31}, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DateFieldTVX::DaysInMonth(dateOf(c.date)), c.days) << c.date.year << '-' << c.date.month;
}
