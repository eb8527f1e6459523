/*
 * Runs a one-line input field whose undo, shortcuts, contextual menu, presses and focus changes
 * are handled here before the line edit gets its turn. Typed, pasted and code-set text all arrive
 * through textChanged, where HandleTextChange records a snapshot, cuts off a trailing line end and
 * tells the listeners; UndoAction sends an older snapshot down the same route with recording held
 * off. Editing commands from the keyboard and the contextual menu meet in MenuHandler, while other
 * keys pass the holder's handler and the currency or Enter-capture rules first. A left press is
 * decided once, and its drag and release follow that decision. Open, called at the latest when the
 * field is shown, starts the history afresh.
 */
#include "controls/text/TextFieldUndo.h"

#include "controls/text/EditContextMenu.h"
#include "controls/text/EditKeys.h"
#include "controls/text/LineEnds.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/MenuItems.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>

namespace krax::controls {
namespace {

const QColor kLinkColour(0, 0, 255);
const QColor kPressedLinkColour(255, 0, 0);

// Focus that moves to a pop-up (a contextual menu) or to another window
// leaves the control its window's focus, so neither counts as leaving it.
bool staysInControl(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// Accepts ASCII digits only, which QChar::isDigit would not ensure. The empty check is needed
// because all_of is true for an empty range.
bool allDigits(const QString& key)
{
    return !key.isEmpty() &&
           std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An item that Find does not return is passed over, so a menu without it is no error.
void enableItem(const char* name, bool enabled)
{
    if (QAction* item = platform::MenuItems::Find(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

} // namespace

TextFieldUndo::TextFieldUndo(QWidget* parent)
    : QLineEdit(parent)
{
    // textChanged also fires for setText from code, unlike textEdited, so those changes reach the
    // history too.
    connect(this, &QLineEdit::textChanged, this, &TextFieldUndo::HandleTextChange);
}

TextFieldUndo::~TextFieldUndo() = default;

void TextFieldUndo::Open()
{
    if (m_open)
        return;
    // Set before the work, so a listener to opened() that calls Open() or shows the field returns
    // at once instead of starting over.
    m_open = true;
    if (m_urlField) {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        SetTextColour(kLinkColour);
    }
    // Text set before opening was already recorded by HandleTextChange. Resetting here keeps Undo
    // from stepping back past the text the field opened with.
    ResetHistory();
    emit opened();
}

void TextFieldUndo::ResetHistory()
{
    m_history.reset(text());
}

void TextFieldUndo::HandleTextChange()
{
    const QString current = text();
    // A change of case alone, such as "abc" to "ABC", adds no snapshot, yet m_lastText below still
    // takes the new spelling.
    if (!m_undoing && current.compare(m_lastText, Qt::CaseInsensitive) != 0)
        m_history.record(current);

    // A line end has no place in a single line: it is what the user typed or
    // pasted to say "done", so it is cut off and reported.
    if (const qsizetype lineEnd = LineEnds::TrailingLength(current); lineEnd > 0) {
        setText(current.left(current.size() - lineEnd)); // runs this handling again, nested
        // The field then shows its text from the start. A line edit always
        // scrolls its caret into view, so the caret goes to the start too.
        setCursorPosition(0);
        emit actionRaised();
    }

    // Read afresh, because `current` is out of date once a line end was cut or a listener to
    // actionRaised() changed the text. The nested run sets m_lastText and emits textChange first,
    // so a cut line end gives listeners two textChange signals.
    m_lastText = text();
    emit textChange();
}

void TextFieldUndo::UndoAction()
{
    if (!m_history.canUndo() || isReadOnly())
        return;
    // While this is set, HandleTextChange records nothing but still updates m_lastText, so the
    // next edit is compared with the restored text. It covers the listeners as well: text they set
    // during the undo is not recorded either.
    m_undoing = true;
    const QString previous = m_history.beforeNewest();
    setText(previous);
    m_history.dropNewest();
    // Placed after setText because the text-change handling may have moved the caret to the start.
    setCursorPosition(int(text().size()));
    m_undoing = false;
}

void TextFieldUndo::StyleReplace(const QString& find, const QString& replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    const qsizetype at = text().indexOf(find, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    // Inserting over a selection replaces the match in one text change, so the text without the
    // match never shows up as a step of its own.
    setSelection(int(at), int(find.size()));
    insert(replacement);
}

void TextFieldUndo::StyleReplaceAll(const QString& find, const QString& replacement)
{
    if (isReadOnly() || find.isEmpty())
        return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text().indexOf(find, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        setSelection(int(at), int(find.size()));
        insert(replacement);
        // Continuing behind the inserted text is what ends the loop when the replacement contains
        // `find`. Replacing "a" with "aa" in "banana" matches at 1, 4 and 7, going on from 3, 6
        // and 9, and ends with "baanaanaa".
        from = at + replacement.size();
    }
}

bool TextFieldUndo::Password() const
{
    return echoMode() == QLineEdit::Password;
}

void TextFieldUndo::SetPassword(bool password)
{
    const bool focusRing = testAttribute(Qt::WA_MacShowFocusRect);
    const bool readOnly = isReadOnly();
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    setAttribute(Qt::WA_MacShowFocusRect, focusRing);
    setReadOnly(readOnly);
}

void TextFieldUndo::EnableMenuItems()
{
    // Nothing here turns Undo off: when the condition fails, the item keeps the state it had
    // before the call. The same holds for Start Speaking below.
    if (!isReadOnly() && m_history.canUndo())
        enableItem("EditUndo", true);
    enableItem("EditSelectAll", selectedText().size() != text().size() && !text().isEmpty());
    if (!text().isEmpty())
        enableItem("SpeechStartSpeaking", true);
    enableItem("SpeechStopSpeaking", true);
    emit menuItemsEnabled();
}

// The result tells whether the command is known, not whether it did anything: Paste in a read-only
// field changes nothing and still returns true.
bool TextFieldUndo::MenuHandler(const QString& itemName)
{
    if (itemName == QLatin1String("EditSelectAll"))
        HandleSelectAll();
    else if (itemName == QLatin1String("EditUndo"))
        HandleUndo();
    else if (itemName == QLatin1String("SpeechStartSpeaking"))
        HandleStartSpeaking();
    else if (itemName == QLatin1String("SpeechStopSpeaking"))
        HandleStopSpeaking();
    // Cut, Copy, Paste and Delete are the line edit's own, which leave the
    // recording to the text-change handling.
    else if (itemName == QLatin1String("EditCopy"))
        copy();
    else if (itemName == QLatin1String("EditCut")) {
        // A masked entry gives nothing up to the clipboard, so cutting it
        // would only throw the typed characters away.
        if (!isReadOnly() && echoMode() == QLineEdit::Normal)
            cut();
    } else if (itemName == QLatin1String("EditPaste")) {
        if (!isReadOnly())
            paste();
    } else if (itemName == QLatin1String("EditClear")) {
        // Without a selection del() would remove the character after the caret, so the command
        // needs one.
        if (!isReadOnly() && hasSelectedText())
            del();
    } else
        return false;
    return true;
}

void TextFieldUndo::HandleSelectAll()
{
    selectAll();
}

void TextFieldUndo::HandleUndo()
{
    UndoAction();
}

void TextFieldUndo::HandleStartSpeaking()
{
    Speak(hasSelectedText() ? selectedText() : text());
}

void TextFieldUndo::HandleStopSpeaking()
{
    // Stopping takes the same route as speaking, so a replacement speaker receives it as a request
    // to say a single space.
    Speak(QStringLiteral(" "));
}

void TextFieldUndo::Speak(const QString& text)
{
    if (m_speaker)
        m_speaker(text);
    else
        SystemSpeech::Speak(text);
}

std::unique_ptr<QMenu> TextFieldUndo::CreateContextMenu()
{
    const bool editable = !isReadOnly();
    const bool selection = hasSelectedText();
    const bool revealed = echoMode() == QLineEdit::Normal;
    EditContextMenu::Enabling enabling;
    // These conditions mirror the checks in UndoAction and MenuHandler; change them together, or
    // the menu will offer commands that do nothing. Clear does not ask for `revealed`, since it
    // puts nothing on the clipboard.
    enabling.undo = editable && m_history.canUndo();
    enabling.cut = editable && selection && revealed;
    enabling.copy = selection && revealed;
    enabling.paste = editable && EditContextMenu::ClipboardHasText();
    enabling.clear = editable && selection;
    enabling.selectAll = selectedText().size() != text().size() && !text().isEmpty();
    enabling.startSpeaking = !text().isEmpty();
    // Each item's object name serves as the command name. The callback holds `this`, so the menu
    // must not outlive the field.
    return EditContextMenu::Build(enabling, [this](QAction& item) { MenuHandler(item.objectName()); });
}

bool TextFieldUndo::event(QEvent* event)
{
    // The editing shortcuts belong to this control, not to the line edit's
    // own undo or to a window shortcut of the same keys.
    if (event->type() == QEvent::ShortcutOverride &&
        !EditKeys::CommandForKey(static_cast<QKeyEvent&>(*event)).isEmpty()) {
        // Accepting the override makes Qt deliver the keys as an ordinary key press, which
        // keyPressEvent turns into the command by the same lookup.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TextFieldUndo::showEvent(QShowEvent* event)
{
    Open();
    QLineEdit::showEvent(event);
}

void TextFieldUndo::keyPressEvent(QKeyEvent* event)
{
    // Commands come first, so the holder's key handler does not see the editing shortcuts. The key
    // is swallowed even when the command had nothing to do.
    if (const QString command = EditKeys::CommandForKey(*event); !command.isEmpty()) {
        MenuHandler(command);
        event->accept();
        return;
    }
    if (HandleKeyDown(EditKeys::KeyText(*event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// True swallows the key; false lets the line edit have it. The holder's handler is asked before
// the field's own modes.
bool TextFieldUndo::HandleKeyDown(const QString& key)
{
    if (m_keyDown && m_keyDown(key))
        return true;
    const int code = EditKeys::FirstCode(key);
    // Digits and control codes up to 31 pass. A "." passes in "12" but is swallowed in "12.5", and
    // a letter or a minus sign is swallowed. Each path returns, so Enter capture below applies
    // only outside currency mode. Pasting by command bypasses this filter.
    if (m_currencyField) {
        if (key.isEmpty() || allDigits(key) || code <= 31)
            return false;
        if (key == QLatin1String("."))
            return text().contains(u'.');
        return true;
    }
    if (m_captureEnterKey && (code == 13 || code == 3)) {
        emit actionRaised();
        return true;
    }
    return false;
}

bool TextFieldUndo::HandlePress(const QMouseEvent& event)
{
    // Timed before the holder is asked, so a press the holder takes still counts towards the
    // timing of the next one.
    const double previous = m_pressTicks.recordPress();
    const QPoint at = event.position().toPoint();
    if (m_mouseDown && m_mouseDown(at.x(), at.y()))
        return true;
    if (m_pressTicks.completesDoubleClick(previous))
        emit doubleClick(at.x(), at.y());
    if (m_urlField && !text().isEmpty() && event.modifiers().testFlag(Qt::ControlModifier)) {
        SetTextColour(kPressedLinkColour);
        return true;
    }
    return false;
}

void TextFieldUndo::mousePressEvent(QMouseEvent* event)
{
    m_pressTaken = event->button() == Qt::LeftButton && HandlePress(*event);
    if (m_pressTaken)
        event->accept();
    else
        QLineEdit::mousePressEvent(event);
}

// The second press of a quick pair comes as a double-click event.
void TextFieldUndo::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressTaken = event->button() == Qt::LeftButton && HandlePress(*event);
    if (m_pressTaken)
        event->accept();
    else
        QLineEdit::mouseDoubleClickEvent(event);
}

void TextFieldUndo::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressTaken)
        event->accept();
    else
        QLineEdit::mouseMoveEvent(event);
}

void TextFieldUndo::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressTaken) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    m_pressTaken = false;
    event->accept();
    if (m_urlField) {
        SetTextColour(kLinkColour);
        OpenLink();
    }
}

void TextFieldUndo::OpenLink()
{
    const QString address = text();
    QUrl url;
    if (address.contains(u'@'))
        url = QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address)));
    else if (address.contains(QLatin1String("://")))
        url = QUrl(address);
    else
        url = QUrl(QStringLiteral("http://") + address);
    ExternalLinks::Open(url, m_linkOpener);
}

void TextFieldUndo::SetTextColour(const QColor& colour)
{
    QPalette coloured = palette();
    // Without a colour group, setColor changes the role for the active, inactive and disabled
    // states alike.
    coloured.setColor(QPalette::Text, colour);
    setPalette(coloured);
}

void TextFieldUndo::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Still set when focus returns from a pop-up or another window, because focusOutEvent leaves
    // it alone then; gotFocus() is not repeated.
    if (m_hasFocus)
        return;
    m_hasFocus = true;
    emit gotFocus();
}

void TextFieldUndo::focusOutEvent(QFocusEvent* event)
{
    if (staysInControl(event->reason())) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    m_hasFocus = false;
    // Moving the caret drops the selection and leaves the caret where it began. The early return
    // above skips this for a contextual menu, whose commands need the selection.
    if (hasSelectedText())
        setCursorPosition(selectionStart());
    QLineEdit::focusOutEvent(event);
    if (m_currencyField) {
        // "+ 0.0" turns a negative zero into a plain one.
        const double amount = foundation::UniversalExtension::leadingNumber(text()) + 0.0;
        const QString formatted = QString::number(amount, 'f', 2);
        // setText runs the text-change handling, so "7" becoming "7.00" adds an undo snapshot and
        // emits textChange() before lostFocus().
        if (formatted != text())
            setText(formatted);
    }
    emit lostFocus();
}

void TextFieldUndo::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    // Blocks until the menu closes; the menu is destroyed when this method returns.
    menu->exec(event->globalPos());
    event->accept();
}

} // namespace krax::controls
