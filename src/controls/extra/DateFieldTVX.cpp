#include "controls/extra/DateFieldTVX.h"

#include "controls/text/EditKeys.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/values/CivilCalendar.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace krax::controls::extra {
namespace {

constexpr int kLastYear = 9999;

constexpr int kTab = 9;
constexpr int kEnter = 3;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kLeftArrow = 28;
constexpr int kRightArrow = 29;
constexpr int kUpArrow = 30;
constexpr int kDownArrow = 31;

// A number zero-filled to at least the width, the sign in front.
QString piece(int value, int width)
{
    const QString digits = QString::number(std::abs(qint64(value))).rightJustified(width, u'0');
    return value < 0 ? u'-' + digits : digits;
}

// A step past one end of the range lands on the other.
int wrapped(int value, int first, int last)
{
    return value > last ? first : value < first ? last : value;
}

// The number a text begins with, as a typed candidate: 0 when it begins with none.
int candidateValue(const QString& text)
{
    return foundation::UniversalExtension::toInt32(
        std::trunc(foundation::UniversalExtension::leadingNumber(text)));
}

// Selection start as the text control reports it: the caret when nothing is selected.
int selectionStartOf(const QLineEdit& field)
{
    return field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
}

} // namespace

DateFieldTVX::DateFieldTVX(QWidget* parent)
    : TextFieldUndo(parent)
{
    // Text can come in only through the date: no dropped or middle-click text.
    setAcceptDrops(false);
    TextFieldUndo::SetKeyDownHandler([this](const QString& key) { return KeyDown(key); });
    TextFieldUndo::SetMouseDownHandler([this](qint32 x, qint32 y) { return MouseDown(x, y); });
    // Connected before any holder can connect: the holder's opened() comes
    // after this control's own opening.
    connect(this, &TextFieldUndo::opened, this, &DateFieldTVX::OpenHandling);
    connect(this, &TextFieldUndo::gotFocus, this, [this] { UpdateDateDisplay(-1); });
    connect(this, &TextFieldUndo::lostFocus, this, [this] { UpdateDateDisplay(NoPart); });
    connect(this, &QLineEdit::selectionChanged, this, &DateFieldTVX::SelChange);
    connect(this, &QLineEdit::cursorPositionChanged, this, &DateFieldTVX::SelChange);
}

void DateFieldTVX::OpenHandling()
{
    // A date the holder gave before the field was first shown is kept: the
    // holder fills its controls before it shows them.
    if (!mDateGiven)
        CurrentDate = foundation::Date();
    setReadOnly(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UpdateDateDisplay(NoPart);
}

void DateFieldTVX::SetCurrentDate(const std::optional<foundation::Date>& date)
{
    CurrentDate = date;
    mDateGiven = true;
    emit DateChanged();
    UpdateDateDisplay(iLastFrameType);
}

qint32 DateFieldTVX::DaysInMonth(const foundation::Date& date)
{
    return foundation::CivilCalendar::DaysInMonth(date.year(), date.month());
}

void DateFieldTVX::Up()
{
    Step(1);
}

void DateFieldTVX::Down()
{
    Step(-1);
}

void DateFieldTVX::Step(int by)
{
    if (!CurrentDate || PositionInOrder(iLastFrameType) < 0)
        return;
    int year = CurrentDate->year();
    int month = CurrentDate->month();
    int day = CurrentDate->day();
    switch (iLastFrameType) {
    case YearPart:
        year = wrapped(year + by, 0, kLastYear);
        break;
    case MonthPart:
        month = wrapped(month + by, 1, 12);
        break;
    default:
        day = wrapped(day + by, 1, DaysInMonth(*CurrentDate));
        break;
    }
    SetFields(year, month, std::min(day, foundation::CivilCalendar::DaysInMonth(year, month)));
    emit DateChanged();
    UpdateDateDisplay(iLastFrameType);
}

void DateFieldTVX::SetFields(int year, int month, int day)
{
    // Moving the moment by whole days keeps its time of day and offset exactly.
    const qint64 days = foundation::CivilCalendar::DaysFromCivil(year, month, day) -
                        foundation::CivilCalendar::DaysFromCivil(CurrentDate->year(), CurrentDate->month(),
                                                                 CurrentDate->day());
    CurrentDate = foundation::Date::fromTotalSeconds(CurrentDate->totalSeconds() + double(days) * 86400.0,
                                                     CurrentDate->gmtOffset());
}

void DateFieldTVX::TypeDigit(int digit)
{
    // Undo may show an earlier text with a stretch of it selected; the digit
    // goes into the date's own piece, so the date is shown first.
    UpdateDateDisplay(iLastFrameType);
    if (PositionInOrder(iLastFrameType) < 0)
        return;
    const QString selected = GetSelectedText();
    const QString typed = QString::number(digit);
    int year = CurrentDate->year();
    int month = CurrentDate->month();
    int day = CurrentDate->day();
    switch (iLastFrameType) {
    case DayPart:
        // The last digit shown and the one typed; a day the month does not
        // have starts again from the digit typed.
        day = candidateValue(selected.right(1) + typed);
        if (day > DaysInMonth(*CurrentDate))
            day = digit;
        day = std::max(day, 1);
        break;
    case MonthPart:
        month = candidateValue(selected.right(1) + typed);
        if (month > 12)
            month = digit;
        month = std::max(month, 1);
        day = std::min(day, foundation::CivilCalendar::DaysInMonth(year, month));
        break;
    default:
        // The century stays; the digits typed roll through the last two.
        year = candidateValue(selected.left(2) + selected.right(1) + typed);
        if (year > kLastYear)
            year = digit;
        day = std::min(day, foundation::CivilCalendar::DaysInMonth(year, month));
        break;
    }
    SetFields(year, month, day);
    UpdateDateDisplay(iLastFrameType);
    emit DateChanged();
}

QString DateFieldTVX::GetSelectedText() const
{
    return text().mid(selectionStartOf(*this), selectionLength());
}

void DateFieldTVX::ReadDateConvention()
{
    const platform::ShortDateFormat format =
        mDateFormatSource ? mDateFormatSource() : platform::ShortDateFormat::System();
    std::array<qint32, 3> order{};
    bool usable = format.ok && format.DateOrder.size() == 3;
    if (usable) {
        FormatDateSep = format.DateSeparator;
        FormatLeadingZeroDay = format.ShowLeadingZeroForDay;
        FormatLeadingZeroMonth = format.ShowLeadingZeroForMonth;
        FormatShowCentury = format.ShowCentury;
        for (int position = 0; position < 3; ++position) {
            switch (format.DateOrder.at(position).toLower().unicode()) {
            case u'y':
                order[position] = YearPart;
                break;
            case u'm':
                order[position] = MonthPart;
                break;
            case u'd':
                order[position] = DayPart;
                break;
            default:
                break;
            }
        }
        // An order that does not name each part exactly once leaves a part
        // out or shows one twice, and moving between the parts loses its way.
        usable = std::is_permutation(order.cbegin(), order.cend(),
                                     std::array<qint32, 3>{YearPart, MonthPart, DayPart}.cbegin());
    }
    if (usable) {
        FormatDateOrder = order;
    } else {
        FormatDateSep = QStringLiteral("/");
        FormatLeadingZeroDay = false;
        FormatLeadingZeroMonth = false;
        FormatDateOrder = {MonthPart, DayPart, YearPart};
    }
    // The year is always written in full: its part must hold every year the
    // field reaches, and typing keeps its first two digits.
    FormatShowCentury = true;
}

void DateFieldTVX::UpdateDateDisplay(qint32 request)
{
    const bool previous = assigningSelection;
    assigningSelection = true;
    if (!CurrentDate) {
        setText(QString());
        assigningSelection = previous;
        return;
    }

    ReadDateConvention();
    const QString year = piece(CurrentDate->year(), 4);
    const QString month = piece(CurrentDate->month(), FormatLeadingZeroMonth ? 2 : 1);
    const QString day = piece(CurrentDate->day(), FormatLeadingZeroDay ? 2 : 1);

    QStringList pieces;
    qint32 offset = 0;
    for (int position = 0; position < 3; ++position) {
        QString shown;
        switch (FormatDateOrder.at(position)) {
        case YearPart:
            shown = year;
            iPositionYearStart = offset;
            iPositionYearLength = qint32(shown.size());
            break;
        case MonthPart:
            shown = month;
            iPositionMonthStart = offset;
            iPositionMonthLength = qint32(shown.size());
            break;
        case DayPart:
            shown = day;
            iPositionDayStart = offset;
            iPositionDayLength = qint32(shown.size());
            break;
        default:
            break;
        }
        pieces.append(shown);
        offset += qint32(shown.size());
        if (position < 2)
            offset += qint32(FormatDateSep.size());
    }
    setText(pieces.join(FormatDateSep));

    qint32 part = request;
    if (request == -1) {
        part = FormatDateOrder.at(0);
    } else if (request == -2 || request == -3) {
        // The key handling asks only while a part is selected and has that neighbour.
        const int selected = PositionInOrder(iLastFrameType);
        const int position = selected + (request == -2 ? 1 : -1);
        part = selected >= 0 && position >= 0 && position < 3 ? FormatDateOrder.at(position) : NoPart;
    }

    if (HasFocus() && part >= YearPart && part <= DayPart) {
        const qint32 start = part == YearPart    ? iPositionYearStart
                             : part == MonthPart ? iPositionMonthStart
                                                 : iPositionDayStart;
        const qint32 length = part == YearPart    ? iPositionYearLength
                              : part == MonthPart ? iPositionMonthLength
                                                  : iPositionDayLength;
        setSelection(start, length);
        iLastFrameType = part;
    } else {
        setCursorPosition(0);
        iLastFrameType = NoPart;
    }
    assigningSelection = previous;
}

int DateFieldTVX::PositionInOrder(qint32 part) const
{
    if (part < YearPart || part > DayPart)
        return -1;
    const auto found = std::find(FormatDateOrder.cbegin(), FormatDateOrder.cend(), part);
    return found == FormatDateOrder.cend() ? -1 : int(found - FormatDateOrder.cbegin());
}

qint32 DateFieldTVX::PartAt(int position) const
{
    const auto inRange = [position](qint32 start, qint32 length) {
        return position >= start && position <= start + length;
    };
    if (inRange(iPositionDayStart, iPositionDayLength))
        return DayPart;
    if (inRange(iPositionMonthStart, iPositionMonthLength))
        return MonthPart;
    if (inRange(iPositionYearStart, iPositionYearLength))
        return YearPart;
    return NoPart;
}

bool DateFieldTVX::KeyDown(const QString& key)
{
    int code = EditKeys::FirstCode(key);
    const bool fromTab = code == kTab;
    if (fromTab) {
        if (text().isEmpty())
            return false;
        code = mShiftDown ? kLeftArrow : kRightArrow;
    }
    if (code == kEscape || code == kEnter || code == kReturn)
        return false;

    const int position = PositionInOrder(iLastFrameType);
    if (iLastFrameType < YearPart || iLastFrameType > DayPart) {
        UpdateDateDisplay(NoPart);
        return true;
    }
    switch (code) {
    case kRightArrow:
        if (position == 0 || position == 1) {
            UpdateDateDisplay(-2);
            return true;
        }
        return !fromTab; // Tab at the last part moves the focus on
    case kLeftArrow:
        if (position == 1 || position == 2) {
            UpdateDateDisplay(-3);
            return true;
        }
        return !fromTab;
    case kUpArrow:
        Up();
        return true;
    case kDownArrow:
        Down();
        return true;
    default:
        break;
    }
    // Everything else but a digit is swallowed: letters, the separator,
    // Backspace and Delete would edit the text past the date.
    if (CurrentDate && code >= u'0' && code <= u'9')
        TypeDigit(code - u'0');
    return true;
}

bool DateFieldTVX::MouseDown(qint32 x, qint32 y)
{
    if (!HasFocus())
        setFocus(Qt::MouseFocusReason);
    UpdateDateDisplay(PartAt(cursorPositionAt(QPoint(x, y))));
    // The text control's own caret placement and drag selection never start.
    return true;
}

void DateFieldTVX::SelChange()
{
    if (assigningSelection)
        return;
    assigningSelection = true;
    qint32 start = 0;
    qint32 length = 0;
    if (!HasFocus()) {
        iLastFrameType = NoPart;
    } else {
        // Whatever the text control selects becomes one whole part.
        iLastFrameType = PartAt(selectionStartOf(*this));
        switch (iLastFrameType) {
        case YearPart:
            start = iPositionYearStart;
            length = iPositionYearLength;
            break;
        case MonthPart:
            start = iPositionMonthStart;
            length = iPositionMonthLength;
            break;
        case DayPart:
            start = iPositionDayStart;
            length = iPositionDayLength;
            break;
        default:
            break;
        }
    }
    if (selectionStartOf(*this) != start || selectionLength() != length) {
        if (length > 0)
            setSelection(start, length);
        else
            setCursorPosition(start);
    }
    assigningSelection = false;
}

bool DateFieldTVX::MenuHandler(const QString& itemName)
{
    if (itemName == QLatin1String("EditCut") || itemName == QLatin1String("EditPaste") ||
        itemName == QLatin1String("EditClear"))
        return true;
    return TextFieldUndo::MenuHandler(itemName);
}

void DateFieldTVX::HandleSelectAll() {}

bool DateFieldTVX::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        mShiftDown = key.modifiers().testFlag(Qt::ShiftModifier) || key.key() == Qt::Key_Backtab;
        // Tab would move the focus before the key handling saw it; it moves
        // between the parts first, and the focus only when the handling passes.
        const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
        if (tab && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            KeyDown(EditKeys::KeyText(key))) {
            key.accept();
            return true;
        }
    }
    return TextFieldUndo::event(event);
}

void DateFieldTVX::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button would paste the selection clipboard into the text.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    TextFieldUndo::mouseReleaseEvent(event);
}

void DateFieldTVX::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text never goes into the text as it is: each character
    // committed counts as that key typed.
    const QString committed = event->commitString();
    for (const QChar character : committed)
        KeyDown(QString(character));
    event->accept();
}

} // namespace krax::controls::extra
