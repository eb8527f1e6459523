/*
 * Translates key events in two independent ways: into a command name through the platform's
 * standard shortcuts, and into text whose first code can be compared. The second way takes two
 * steps, KeyText() and then FirstCode(), so the left arrow ends as 28. Nothing but a constant
 * table is kept between calls.
 */
#include "controls/text/EditKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <array>
#include <utility>

namespace krax::controls::EditKeys {

QString CommandForKey(const QKeyEvent& event)
{
    // Matched by role, not by key code, so each binding the platform gives a command counts; the
    // first match wins.
    static const std::array<std::pair<QKeySequence::StandardKey, const char*>, 6> kCommands = {{
        {QKeySequence::Undo, "EditUndo"},
        {QKeySequence::Redo, "EditRedo"},
        {QKeySequence::Cut, "EditCut"},
        {QKeySequence::Copy, "EditCopy"},
        {QKeySequence::Paste, "EditPaste"},
        {QKeySequence::SelectAll, "EditSelectAll"},
    }};
    for (const auto& [key, command] : kCommands) {
        if (event.matches(key))
            return QString::fromLatin1(command);
    }
    return {};
}

QString KeyText(const QKeyEvent& event)
{
    // Chosen by key code alone, whatever the modifiers: Shift+Tab arrives as Key_Backtab and still
    // gives 9.
    switch (event.key()) {
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    default:
        return event.text();
    }
}

int FirstCode(const QString& keyText)
{
    // This is a UTF-16 unit: a character beyond U+FFFF gives its high surrogate.
    return keyText.isEmpty() ? -1 : keyText.at(0).unicode();
}

} // namespace krax::controls::EditKeys
