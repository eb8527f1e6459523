/*
 * An editable combo box whose editing commands (undo, cut, copy, paste, select all, speech) all
 * run through one dispatcher, HandleItem, keyed by menu caption. The contextual menu and the
 * keyboard shortcuts both lead there, and ItemEnabled decides for both whether a command may run.
 * Every edit signals textChanged at once, but the undo history gains an entry only when
 * ForceCheckTextChanged finds a difference, which happens here on real loss of focus. Presses on
 * the inner line edit are caught by an event filter and treated like presses on the control
 * itself.
 */
#include "controls/text/ComboBoxUndo.h"

#include "controls/text/EditContextMenu.h"
#include "controls/text/EditKeys.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace krax::controls {
namespace {

// Opening a popup, such as the contextual menu, or switching windows takes the focus only for a
// while. Such a loss commits no text and leaves m_hasFocus set, so the returning focus does not
// emit gotFocus a second time.
bool staysInControl(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// The caption of the contextual-menu item that an editing shortcut stands for.
QString captionForCommand(const QString& command)
{
    if (command == QLatin1String("EditUndo"))
        return QStringLiteral("Undo");
    if (command == QLatin1String("EditCut"))
        return QStringLiteral("Cut");
    if (command == QLatin1String("EditCopy"))
        return QStringLiteral("Copy");
    if (command == QLatin1String("EditPaste"))
        return QStringLiteral("Paste");
    if (command == QLatin1String("EditSelectAll"))
        return QStringLiteral("Select All");
    return {};
}

bool isCaption(const QString& caption, const char* expected)
{
    return caption.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace

ComboBoxUndo::ComboBoxUndo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Typed text is the control's value; it does not become a row of its own.
    setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box is editable, so setEditable must come first.
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::editTextChanged, this, [this] { emit textChanged(); });
    m_lastChangedText = currentText();
    ResetHistory();
}

ComboBoxUndo::~ComboBoxUndo() = default;

void ComboBoxUndo::ResetHistory()
{
    m_history.reset(currentText());
}

// Commits the current text as one undo step, however many edits led to it. The comparison ignores
// case: going from "Rock" to "rock" records nothing, emits nothing and leaves the remembered text
// as "Rock".
void ComboBoxUndo::ForceCheckTextChanged()
{
    const QString current = currentText();
    if (current.compare(m_lastChangedText, Qt::CaseInsensitive) == 0)
        return;
    if (!m_undoing)
        m_history.record(current);
    // Updated before the signal, so a handler that calls back into this method finds no difference
    // and the recursion ends.
    m_lastChangedText = current;
    emit textChanged();
}

void ComboBoxUndo::AddRowWithTagTVX(const QString& text, const QVariant& tag)
{
    addItem(text);
    setItemData(count() - 1, tag);
}

void ComboBoxUndo::UndoAction()
{
    if (!m_history.canUndo())
        return;
    // setEditText emits textChanged synchronously. If a listener then calls ForceCheckTextChanged,
    // this flag keeps the restored text from being recorded as a new step.
    m_undoing = true;
    const QString previous = m_history.beforeNewest();
    setEditText(previous);
    m_history.dropNewest();
    lineEdit()->setCursorPosition(int(currentText().size()));
    m_undoing = false;
}

// Splits the text around the selection, or around the cursor when nothing is selected. With "cd"
// selected in "abcdef" the start is 2 and the parts are "ab", "cd" and "ef"; with just the cursor
// at 2 they are "ab", "" and "cdef".
ComboBoxUndo::Selection ComboBoxUndo::CurrentSelection() const
{
    const QLineEdit* edit = lineEdit();
    const QString text = currentText();
    Selection selection;
    selection.start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const qsizetype length = edit->hasSelectedText() ? edit->selectedText().size() : 0;
    selection.before = text.left(selection.start);
    selection.selected = text.mid(selection.start, length);
    selection.after = text.mid(selection.start + length);
    return selection;
}

bool ComboBoxUndo::ItemEnabled(const QString& caption) const
{
    const QLineEdit* edit = lineEdit();
    const QString text = currentText();
    if (isCaption(caption, "Undo"))
        return m_history.canUndo();
    if (isCaption(caption, "Cut") || isCaption(caption, "Copy") || isCaption(caption, "Delete"))
        return edit->hasSelectedText();
    if (isCaption(caption, "Paste"))
        return EditContextMenu::ClipboardHasText();
    // Offered only while it would change something: there is text and not all of it is selected.
    if (isCaption(caption, "Select All"))
        return edit->selectedText().size() != text.size() && !text.isEmpty();
    if (isCaption(caption, "Start Speaking"))
        return !text.isEmpty();
    return true;
}

std::unique_ptr<QMenu> ComboBoxUndo::CreateContextMenu()
{
    EditContextMenu::Enabling enabling;
    enabling.undo = ItemEnabled(QStringLiteral("Undo"));
    // One answer serves all three, since each depends only on there being a selection.
    enabling.cut = enabling.copy = enabling.clear = ItemEnabled(QStringLiteral("Cut"));
    enabling.paste = ItemEnabled(QStringLiteral("Paste"));
    enabling.selectAll = ItemEnabled(QStringLiteral("Select All"));
    enabling.startSpeaking = ItemEnabled(QStringLiteral("Start Speaking"));
    return EditContextMenu::Build(enabling, [this](QAction& item) { HandleItem(item.text()); });
}

// Does not check ItemEnabled itself; the menu's enabling and keyPressEvent do that beforehand.
void ComboBoxUndo::HandleItem(const QString& caption)
{
    QLineEdit* edit = lineEdit();
    // Taken before any edit, because setEditText replaces the whole text and loses the selection
    // and cursor position.
    const Selection selection = CurrentSelection();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (isCaption(caption, "Undo")) {
        UndoAction();
    } else if (isCaption(caption, "Cut")) {
        if (clipboard)
            clipboard->setText(selection.selected);
        setEditText(selection.before + selection.after);
        edit->setCursorPosition(selection.start);
    } else if (isCaption(caption, "Copy")) {
        if (clipboard)
            clipboard->setText(selection.selected);
    } else if (isCaption(caption, "Paste")) {
        const QString pasted = clipboard ? clipboard->text() : QString();
        setEditText(selection.before + pasted + selection.after);
        // Puts the cursor behind the pasted text: "XYZ" pasted over "cd" in "abcdef" gives
        // "abXYZef" with the cursor at 2 + 3 = 5.
        edit->setCursorPosition(selection.start + int(pasted.size()));
    } else if (isCaption(caption, "Delete")) {
        setEditText(selection.before + selection.after);
        edit->setCursorPosition(selection.start);
    } else if (isCaption(caption, "Select All")) {
        edit->setSelection(0, int(currentText().size()));
    } else if (isCaption(caption, "Start Speaking")) {
        Speak(selection.selected.isEmpty() ? currentText() : selection.selected);
    } else if (isCaption(caption, "Stop Speaking")) {
        Speak(QStringLiteral(" "));
    }
}

void ComboBoxUndo::Speak(const QString& text)
{
    if (m_speaker)
        m_speaker(text);
    else
        SystemSpeech::Speak(text);
}

bool ComboBoxUndo::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary key press, so keyPressEvent
    // gets it instead of a matching window or menu shortcut.
    if (event->type() == QEvent::ShortcutOverride &&
        !EditKeys::CommandForKey(static_cast<QKeyEvent&>(*event)).isEmpty()) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void ComboBoxUndo::keyPressEvent(QKeyEvent* event)
{
    // The editing shortcuts act as the contextual menu's items would, and
    // only when those items could be chosen.
    if (const QString command = EditKeys::CommandForKey(*event); !command.isEmpty()) {
        const QString caption = captionForCommand(command);
        if (!caption.isEmpty() && ItemEnabled(caption))
            HandleItem(caption);
        // Consumed even when the command is disabled or has no caption, so the line edit's
        // built-in handling never acts on these keys.
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// Returns true when the press is used up. Otherwise, including when no m_mouseDown callback is
// set, the caller lets normal handling go on.
bool ComboBoxUndo::HandlePress(const QMouseEvent& event, const QPoint& at)
{
    if (!m_hasFocus)
        setFocus(Qt::MouseFocusReason);
    // The contextual menu follows as a contextual-menu event.
    if (event.button() == Qt::RightButton)
        return true;
    return m_mouseDown && m_mouseDown(at.x(), at.y());
}

void ComboBoxUndo::mousePressEvent(QMouseEvent* event)
{
    if (HandlePress(*event, event->position().toPoint()))
        event->accept();
    else
        QComboBox::mousePressEvent(event);
}

bool ComboBoxUndo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        // The second press of a quick pair comes as a double-click event.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto& press = static_cast<QMouseEvent&>(*event);
            // Mapped to the combo box's coordinates, so the callback sees the same system as for
            // presses arriving through mousePressEvent.
            return HandlePress(press, lineEdit()->mapTo(this, press.position().toPoint()));
        }
        case QEvent::ContextMenu:
            ShowContextMenu(static_cast<QContextMenuEvent&>(*event).globalPos());
            // Stops the event here, so the line edit does not show its own standard menu.
            return true;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBoxUndo::contextMenuEvent(QContextMenuEvent* event)
{
    ShowContextMenu(event->globalPos());
    event->accept();
}

void ComboBoxUndo::ShowContextMenu(const QPoint& globalPosition)
{
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(globalPosition);
}

void ComboBoxUndo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (m_hasFocus)
        return;
    m_hasFocus = true;
    emit gotFocus();
}

void ComboBoxUndo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (staysInControl(event->reason()))
        return;
    m_hasFocus = false;
    // Runs before lostFocus, so listeners to that signal find the text already committed.
    ForceCheckTextChanged();
    emit lostFocus();
}

} // namespace krax::controls
