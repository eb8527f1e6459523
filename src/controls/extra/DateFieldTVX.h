#pragma once

#include "controls/text/TextFieldUndo.h"
#include "foundation/values/Date.h"
#include "platform/ShortDateFormat.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QInputMethodEvent;

namespace krax::controls::extra {

// A text field that shows one calendar date as three parts, year, month and
// day, in the order and with the separator of the system's short-date
// convention, and lets the user change it one part at a time.
//
// While the field has the focus exactly one part is selected: digits typed
// go into it, Left and Right, Tab and Shift-Tab move to the neighbouring
// part, Up and Down step it, and a click selects the part under the mouse.
// The text is never edited freely: every change goes through the date, and
// the text is always written anew from it. Tab at the last part (Shift-Tab at
// the first) and a Tab in a field without a date move the focus on as usual.
//
// The holder reads and writes the date with GetCurrentDate() and
// SetCurrentDate() and learns of every change through DateChanged(). The
// text field's opened() is this control's Open event: it comes after the
// field has taken today's date and shown it.
class DateFieldTVX : public TextFieldUndo
{
    Q_OBJECT

public:
    // Part codes: in the display order, for the selected part and as requests
    // to the display update.
    enum Part : qint32
    {
        NoPart = 0,
        YearPart = 1,
        MonthPart = 2,
        DayPart = 3,
    };

    // The short-date convention; by default the system's, read afresh at
    // every display update.
    using DateFormatSource = std::function<platform::ShortDateFormat()>;

    explicit DateFieldTVX(QWidget* parent = nullptr);

    // A copy of the date shown, none when the field has no date.
    std::optional<foundation::Date> GetCurrentDate() const { return CurrentDate; }
    // Shows a copy of the date (or none: an empty, inert field) and raises
    // DateChanged() every time, before the text changes. The selected part
    // stays selected.
    void SetCurrentDate(const std::optional<foundation::Date>& date);

    // Step the selected part by one, wrapping around at its ends: the year
    // runs from 0 to 9999, the month from 1 to 12, the day through its month.
    // The day is then limited to the length of the resulting month. Nothing
    // happens without a date or a selected part.
    void Up();
    void Down();

    // The days of the month (28 to 31) in which the date lies.
    static qint32 DaysInMonth(const foundation::Date& date);

    // The part selected now; NoPart while the field shows a date without
    // having the focus. A field without a date keeps the part selected last,
    // and selects it again when a date comes.
    Part SelectedPart() const { return Part(iLastFrameType); }

    void SetDateFormatSource(DateFormatSource source) { mDateFormatSource = std::move(source); }

    // Cut, Paste and Clear are answered and do nothing; Select All does
    // nothing either. Copy and Undo stay the text field's: Undo shows the
    // text before, until the next key, click or focus change shows the date.
    bool MenuHandler(const QString& itemName) override;

signals:
    void DateChanged();

protected:
    void HandleSelectAll() override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The key and press handling is the field's own; a holder has no say.
    using TextFieldUndo::SetKeyDownHandler;
    using TextFieldUndo::SetMouseDownHandler;

    void OpenHandling();
    bool KeyDown(const QString& key);
    bool MouseDown(qint32 x, qint32 y);
    void SelChange();

    // Writes the text from the date and selects the requested part: a part
    // code, or -1 for the first part of the display order, -2 for the part
    // after the selected one, -3 for the one before it.
    void UpdateDateDisplay(qint32 request);
    void ReadDateConvention();
    QString GetSelectedText() const;
    void TypeDigit(int digit);
    void Step(int by);
    void SetFields(int year, int month, int day);
    // The part whose closed range start ... start + length holds the
    // position, tried in the order day, month, year; NoPart for none.
    qint32 PartAt(int position) const;
    // Where the part stands in the display order, -1 when it is not there.
    int PositionInOrder(qint32 part) const;

    std::optional<foundation::Date> CurrentDate;
    qint32 iPositionYearStart = 0;
    qint32 iPositionYearLength = 0;
    qint32 iPositionDayStart = 0;
    qint32 iPositionDayLength = 0;
    qint32 iPositionMonthStart = 0;
    qint32 iPositionMonthLength = 0;
    bool assigningSelection = false;
    qint32 iLastFrameType = NoPart;
    std::array<qint32, 3> FormatDateOrder{};
    QString FormatDateSep;
    bool FormatLeadingZeroDay = false;
    bool FormatLeadingZeroMonth = false;
    bool FormatShowCentury = false;

    // A date given before the field opened, which opening keeps.
    bool mDateGiven = false;
    // Shift was down with the key being handled.
    bool mShiftDown = false;
    DateFormatSource mDateFormatSource;
};

} // namespace krax::controls::extra
