/*
 * Extends a rich text edit with undo, menu commands, selection styling and filtered keys and
 * presses. Undo takes one of two ways: a multi-line control leaves it to the document, while a
 * single-line one records a snapshot from the text-changed signal and puts the one before the
 * newest back. Opening, at the first show, starts whichever applies, so the multi-line and
 * read-only settings have to be made before it. Shortcut keys and the context menu both end in the
 * same command handler, which works on the current selection.
 */
#include "controls/text/TextAreaUndo.h"

#include "controls/text/EditContextMenu.h"
#include "controls/text/EditKeys.h"
#include "controls/text/LineEnds.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/MenuItems.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <optional>

namespace krax::controls {
namespace {

namespace UniversalExtension = foundation::UniversalExtension;

// A menu opening or the window losing activation takes the focus only for a while: the selection
// must survive it, and no loss of focus is reported.
bool staysInControl(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

void enableItem(const char* name, bool enabled)
{
    // An item that is not found is passed over.
    if (QAction* item = platform::MenuItems::Find(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

// An unknown code gives no value, and the callers then leave the paragraph as it is.
std::optional<Qt::Alignment> alignmentOfCode(qint32 code)
{
    switch (code) {
    case TextAreaUndo::LeftAlignment:
        return Qt::AlignLeft;
    case TextAreaUndo::CenterAlignment:
        return Qt::AlignHCenter;
    case TextAreaUndo::RightAlignment:
        return Qt::AlignRight;
    case TextAreaUndo::JustifyAlignment:
        return Qt::AlignJustify;
    default:
        return std::nullopt;
    }
}

// The selection's character format: that of its first character.
QTextCharFormat selectionFormat(const QTextCursor& selection)
{
    QTextCursor first(selection.document());
    // A cursor reports the format of the character before it, hence the step of one: for a
    // selection starting at 4, position 5 reads the character at 4. The selection must not be
    // empty, or the position could lie past the end; the callers test that first.
    first.setPosition(selection.selectionStart() + 1);
    return first.charFormat();
}

} // namespace

TextAreaUndo::TextAreaUndo(QWidget* parent)
    : QTextEdit(parent)
{
    // The document's own undo is for multi-line controls only, and they
    // switch it on when they open.
    setUndoRedoEnabled(false);
    // Edits by the user and by code both arrive through this signal, so the methods that change
    // the text need not record anything themselves.
    connect(this, &QTextEdit::textChanged, this, &TextAreaUndo::HandleTextChange);
}

TextAreaUndo::~TextAreaUndo() = default;

void TextAreaUndo::SetMultiLine(bool multiLine)
{
    // Changes wrapping and scroll bars at once, but does not switch the kind of undo; that is
    // settled in Open().
    m_multiLine = multiLine;
    setLineWrapMode(multiLine ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    const Qt::ScrollBarPolicy policy = multiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void TextAreaUndo::Open()
{
    if (m_open)
        return;
    // Set before the signal, so that a handler that opens the control again finds it open.
    m_open = true;
    // A multi-line control that is read-only falls to the other branch, where ResetHistory() does
    // nothing, and so it opens without any undo.
    if (m_multiLine && !isReadOnly())
        setUndoRedoEnabled(true);
    else
        ResetHistory();
    emit opened();
}

TextAreaUndo::Snapshot TextAreaUndo::CurrentSnapshot() const
{
    // The styled text stays empty for a control that is not styled. The alignments are kept beside
    // it, one code for each paragraph, and are put back separately on undo.
    return Snapshot{toPlainText(), Styled() ? toHtml() : QString(),
                    UniversalExtension::JoinIntegerArrayTVX(ParaghraphAlignments(), QStringLiteral(","))};
}

void TextAreaUndo::ResetHistory()
{
    if (m_multiLine || m_disableUndo)
        return;
    m_history.reset(CurrentSnapshot());
}

void TextAreaUndo::HandleTextChange()
{
    const QString current = toPlainText();
    // While an undo puts a snapshot back, nothing may be recorded, or the restored text would
    // become the newest entry. The comparison ignores letter case, and the signal also comes for
    // changes of format, so a change of case or style alone adds no snapshot.
    if (!m_disableUndo && !m_multiLine && !m_undoing &&
        current.compare(m_lastText, Qt::CaseInsensitive) != 0) {
        m_history.record(CurrentSnapshot());
        m_lastText = current;
    }

    if (!m_multiLine) {
        // A single-line control keeps no line end, however it got in, by pasting or by code: "abc"
        // with a line end becomes "abc".
        if (const qsizetype lineEnd = LineEnds::TrailingLength(current); lineEnd > 0) {
            // The line end alone goes; the styles of the text before it stay.
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, int(lineEnd));
            // The nested run sees the shortened text and emits textChange for it; the outer run
            // emits it once more at its end.
            end.removeSelectedText(); // runs this handling again, nested
            QTextCursor caret = textCursor();
            caret.movePosition(QTextCursor::End);
            setTextCursor(caret);
            verticalScrollBar()->setValue(0);
            // A line end that arrives with the text counts as the Return key does in
            // keyPressEvent().
            emit actionRaised();
        }
    }
    emit textChange();
}

void TextAreaUndo::UndoAction()
{
    if (isReadOnly() || m_disableUndo)
        return;
    if (m_multiLine) {
        undo();
        return;
    }
    // With a single snapshot the control already shows its oldest known state.
    if (!m_history.canUndo())
        return;

    // Read before the text is replaced, since that can move the scroll bar.
    const int scroll = verticalScrollBar()->value();
    m_undoing = true;
    // A copy, so that it stays whole if a handler of the signals sent below changes the history.
    // With the snapshots "a" and "ab", "a" is shown and "ab" dropped; "a" remains, and no further
    // step is possible.
    const Snapshot previous = m_history.beforeNewest();
    if (Styled()) {
        setHtml(previous.styled);
        // Applied after the HTML, as the paragraphs that take the codes exist only then.
        SetParaghraphAlignments(
            UniversalExtension::SplitIntegerArrayTVX(previous.alignments, QStringLiteral(",")));
    } else {
        SetText(previous.text);
    }
    m_history.dropNewest();
    QTextCursor caret = textCursor();
    caret.movePosition(QTextCursor::End);
    setTextCursor(caret);
    m_undoing = false;
    if (verticalScrollBar()->value() != scroll)
        verticalScrollBar()->setValue(scroll);
}

void TextAreaUndo::SetText(const QString& text)
{
    // This also empties the document's own undo history, so a multi-line control cannot undo past
    // it.
    setPlainText(text);
}

void TextAreaUndo::SetSelText(const QString& text)
{
    QTextCursor selection = textCursor();
    // Replaces the selection, or inserts at the caret when there is none; an empty text deletes
    // the selection. textCursor() gives a copy, so the moved cursor has to be set back for the
    // caret to follow.
    selection.insertText(text);
    setTextCursor(selection);
}

void TextAreaUndo::AppendText(const QString& text)
{
    // A cursor of its own, so the user's selection is not replaced by the added text.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void TextAreaUndo::Paste()
{
    paste();
}

qint32 TextAreaUndo::AlignmentCodeOf(Qt::Alignment alignment)
{
    // Vertical flags are masked off first. An alignment with none of the flags tested below counts
    // as left.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return CenterAlignment;
    if (horizontal & Qt::AlignJustify)
        return JustifyAlignment;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return RightAlignment;
    return LeftAlignment;
}

QList<qint32> TextAreaUndo::ParaghraphAlignments() const
{
    // Empty paragraphs get a code too, which keeps the list in step with the paragraphs when it is
    // applied again.
    QList<qint32> codes;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        codes.append(AlignmentCodeOf(block.blockFormat().alignment()));
    return codes;
}

void TextAreaUndo::SetParaghraphAlignments(const QList<qint32>& codes)
{
    QTextBlock block = document()->begin();
    // The shorter of the two ends the loop: surplus codes are ignored, and paragraphs without one
    // keep their alignment. An unknown code still uses up its paragraph, so the later codes stay
    // in place.
    for (qsizetype index = 0; block.isValid() && index < codes.size(); ++index, block = block.next()) {
        const std::optional<Qt::Alignment> alignment = alignmentOfCode(codes.at(index));
        if (!alignment)
            continue;
        // Holds the alignment alone, so merging it leaves the paragraph's margins and indents
        // untouched.
        QTextBlockFormat format;
        format.setAlignment(*alignment);
        QTextCursor paragraph(block);
        paragraph.mergeBlockFormat(format);
    }
}

bool TextAreaUndo::SelBold() const
{
    // The test for a selection must come first, as selectionFormat() needs one. Weights heavier
    // than bold count as bold.
    return textCursor().hasSelection() && selectionFormat(textCursor()).fontWeight() >= QFont::Bold;
}

void TextAreaUndo::SetSelBold(bool bold)
{
    if (!textCursor().hasSelection())
        return;
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    // The cursor is a copy, but it edits the shared document, so it need not be set back. Merging
    // changes the weight only and keeps the other styles.
    textCursor().mergeCharFormat(format);
}

bool TextAreaUndo::SelItalic() const
{
    // Judged by the first selected character alone, even when the rest differs.
    return textCursor().hasSelection() && selectionFormat(textCursor()).fontItalic();
}

void TextAreaUndo::SetSelItalic(bool italic)
{
    if (!textCursor().hasSelection())
        return;
    QTextCharFormat format;
    format.setFontItalic(italic);
    textCursor().mergeCharFormat(format);
}

bool TextAreaUndo::SelUnderline() const
{
    return textCursor().hasSelection() && selectionFormat(textCursor()).fontUnderline();
}

void TextAreaUndo::SetSelUnderline(bool underline)
{
    if (!textCursor().hasSelection())
        return;
    QTextCharFormat format;
    format.setFontUnderline(underline);
    textCursor().mergeCharFormat(format);
}

qint32 TextAreaUndo::SelAlignment() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return LeftAlignment;
    // The paragraph in which the selection starts decides, whatever others it reaches into.
    return AlignmentCodeOf(document()->findBlock(selection.selectionStart()).blockFormat().alignment());
}

void TextAreaUndo::SetSelAlignment(qint32 code)
{
    const std::optional<Qt::Alignment> alignment = alignmentOfCode(code);
    if (!textCursor().hasSelection() || !alignment)
        return;
    QTextBlockFormat format;
    format.setAlignment(*alignment);
    // Each paragraph the selection touches is aligned as a whole, even when only part of it is
    // selected.
    textCursor().mergeBlockFormat(format);
}

void TextAreaUndo::SaveSelectionTVX()
{
    const QTextCursor selection = textCursor();
    // Kept as plain numbers, which later edits do not shift. The side on which the caret stood is
    // not kept.
    m_savedSelStart = selection.selectionStart();
    m_savedSelLength = selection.selectionEnd() - selection.selectionStart();
}

void TextAreaUndo::RestoreSelectionTVX()
{
    const int last = int(toPlainText().size());
    // The text may have become shorter since: a selection saved at 8 with length 4 comes back as 8
    // to 10 in a text of 10 characters.
    const int start = std::clamp(m_savedSelStart, 0, last);
    const int end = std::clamp(m_savedSelStart + m_savedSelLength, 0, last);
    QTextCursor selection(document());
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

void TextAreaUndo::ReplaceAll(const QString& find, const QString& replacement, bool once)
{
    // An empty search text would match at every position.
    if (isReadOnly() || find.isEmpty())
        return;
    qsizetype from = 0;
    for (;;) {
        // The text is read afresh each time, because the replacement before may have moved what
        // follows.
        const qsizetype at = toPlainText().indexOf(find, from, Qt::CaseInsensitive);
        if (at < 0)
            return;
        QTextCursor match(document());
        match.setPosition(int(at));
        match.setPosition(int(at + find.size()), QTextCursor::KeepAnchor);
        // The match is made the control's selection, since SetSelText() works on that; afterwards
        // the caret stands behind the last replacement.
        setTextCursor(match);
        SetSelText(replacement);
        if (once)
            return;
        // The search goes on behind the inserted text, so a replacement that contains the search
        // text is not found again. Replacing "a" by "aa" in "aba" gives "aaba", goes on from 2,
        // finds 3 and ends with "aabaa".
        from = at + replacement.size();
    }
}

void TextAreaUndo::StyleReplace(const QString& find, const QString& replacement)
{
    ReplaceAll(find, replacement, true);
}

void TextAreaUndo::StyleReplaceAll(const QString& find, const QString& replacement)
{
    ReplaceAll(find, replacement, false);
}

void TextAreaUndo::CocoaBeginEditingTVX()
{
    // Only the outermost call makes the cursor; nested ones share it, so each edit block is ended
    // on the cursor that began it. The edits in between form one undo step of the document.
    if (m_batchDepth == 0)
        m_batch = QTextCursor(document());
    m_batch.beginEditBlock();
    ++m_batchDepth;
}

void TextAreaUndo::CocoaEndEditingTVX()
{
    // An end without a beginning is ignored, which keeps the depth from going below zero.
    if (m_batchDepth == 0)
        return;
    --m_batchDepth;
    m_batch.endEditBlock();
}

QString TextAreaUndo::SelectedPlainText() const
{
    // Taken through a fragment, which gives line feeds between paragraphs; the cursor's own
    // selectedText() would give Unicode paragraph separators.
    return textCursor().selection().toPlainText();
}

void TextAreaUndo::EnableMenuItems()
{
    if (!isReadOnly()) {
        const bool canUndo = m_multiLine ? document()->isUndoAvailable() : m_history.canUndo();
        // Undo is only ever switched on here, never off, as is the item that starts speaking;
        // Select All is set either way.
        if (canUndo)
            enableItem("EditUndo", true);
    }
    const QTextCursor selection = textCursor();
    const qsizetype selected = selection.selectionEnd() - selection.selectionStart();
    const QString text = toPlainText();
    // Off for an empty text and when everything is selected already, as with 5 characters selected
    // of 5.
    enableItem("EditSelectAll", selected != text.size() && !text.isEmpty());
    if (!text.isEmpty())
        enableItem("SpeechStartSpeaking", true);
    enableItem("SpeechStopSpeaking", true);
    emit menuItemsEnabled();
}

bool TextAreaUndo::MenuHandler(const QString& itemName)
{
    // A read-only control gives nothing up to Cut, Paste or Delete, whichever
    // way it keeps its undo.
    const bool editable = !isReadOnly();
    if (itemName == QLatin1String("EditUndo")) {
        UndoAction();
    } else if (itemName == QLatin1String("EditCut")) {
        if (m_multiLine) {
            // The base class does nothing here for a read-only text or without a selection.
            cut();
        } else if (editable) {
            // The selection goes even when there is no clipboard to take it.
            if (QClipboard* clipboard = m_clipboard ? m_clipboard() : QGuiApplication::clipboard())
                clipboard->setText(SelectedPlainText());
            SetSelText(QString());
        }
    } else if (itemName == QLatin1String("EditCopy")) {
        copy();
    } else if (itemName == QLatin1String("EditPaste")) {
        if (editable)
            Paste();
    } else if (itemName == QLatin1String("EditClear")) {
        if (editable && textCursor().hasSelection())
            SetSelText(QString());
    } else if (itemName == QLatin1String("EditSelectAll")) {
        selectAll();
    } else if (itemName == QLatin1String("SpeechStartSpeaking")) {
        // Without a selection the whole text is spoken.
        Speak(textCursor().hasSelection() ? SelectedPlainText() : toPlainText());
    } else if (itemName == QLatin1String("SpeechStopSpeaking")) {
        // A blank text stops the speech, and sending it this way makes the stop reach an installed
        // speaker as well.
        Speak(QStringLiteral(" "));
    } else {
        // Tells the caller that the name is no command of this control. A known command gives true
        // even if it had nothing to do.
        return false;
    }
    return true;
}

void TextAreaUndo::Speak(const QString& text)
{
    if (m_speaker)
        m_speaker(text);
    else
        SystemSpeech::Speak(text);
}

std::unique_ptr<QMenu> TextAreaUndo::CreateContextMenu()
{
    const bool editable = !isReadOnly();
    const QTextCursor selection = textCursor();
    const bool selected = selection.hasSelection();
    const QString text = toPlainText();
    EditContextMenu::Enabling enabling;
    enabling.undo =
        editable && !m_disableUndo && (m_multiLine ? document()->isUndoAvailable() : m_history.canUndo());
    enabling.cut = editable && selected;
    enabling.copy = selected;
    enabling.paste = editable && EditContextMenu::ClipboardHasText();
    enabling.clear = editable && selected;
    enabling.selectAll =
        selection.selectionEnd() - selection.selectionStart() != text.size() && !text.isEmpty();
    enabling.startSpeaking = !text.isEmpty();
    // Each item's object name is the command name that MenuHandler() compares. The menu calls back
    // into this control, so it must not be used after the control is gone.
    return EditContextMenu::Build(enabling, [this](QAction& item) { MenuHandler(item.objectName()); });
}

bool TextAreaUndo::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary press, which keyPressEvent()
    // turns into the command, instead of triggering a shortcut elsewhere in the window.
    if (event->type() == QEvent::ShortcutOverride &&
        !EditKeys::CommandForKey(static_cast<QKeyEvent&>(*event)).isEmpty()) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void TextAreaUndo::showEvent(QShowEvent* event)
{
    // Opened before the base class shows it, so the history starts with the text set up to then;
    // later shows change nothing.
    Open();
    QTextEdit::showEvent(event);
}

void TextAreaUndo::keyPressEvent(QKeyEvent* event)
{
    if (const QString command = EditKeys::CommandForKey(*event); !command.isEmpty()) {
        MenuHandler(command);
        event->accept();
        return;
    }
    const QString key = EditKeys::KeyText(*event);
    const int code = EditKeys::FirstCode(key);
    // In a single-line control these keys raise the action and are then swallowed, so no line end
    // is inserted.
    const bool lineEndKey = !m_multiLine && (code == 13 || code == 3);
    if (lineEndKey)
        emit actionRaised();
    // The key handler stands first so that it is asked about line end keys too; its true keeps the
    // key from the text edit.
    if ((m_keyDown && m_keyDown(key)) || lineEndKey) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool TextAreaUndo::HandlePress(const QMouseEvent& event)
{
    // Recorded before the handler is asked, so a press it takes still counts towards the timing of
    // the next one.
    const double previous = m_pressTicks.recordPress();
    // The event's position is relative to the viewport; handlers and signals get it relative to
    // the whole control.
    const QPoint at = viewport()->mapTo(this, event.position().toPoint());
    if (m_mouseDown && m_mouseDown(at.x(), at.y()))
        return true;
    if (m_pressTicks.completesDoubleClick(previous))
        emit doubleClick(at.x(), at.y());
    return false;
}

void TextAreaUndo::mousePressEvent(QMouseEvent* event)
{
    m_pressTaken = event->button() == Qt::LeftButton && HandlePress(*event);
    if (m_pressTaken)
        event->accept();
    else
        QTextEdit::mousePressEvent(event);
}

void TextAreaUndo::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so it has to go through the same handling
    // for the press times to be complete.
    m_pressTaken = event->button() == Qt::LeftButton && HandlePress(*event);
    if (m_pressTaken)
        event->accept();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

void TextAreaUndo::mouseMoveEvent(QMouseEvent* event)
{
    // After a press that was taken, the text edit must not see the drag either, as it never saw
    // its start.
    if (m_pressTaken)
        event->accept();
    else
        QTextEdit::mouseMoveEvent(event);
}

void TextAreaUndo::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressTaken) {
        QTextEdit::mouseReleaseEvent(event);
        return;
    }
    // The release ends the taken press, so later moves reach the text edit again.
    m_pressTaken = false;
    event->accept();
}

void TextAreaUndo::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // Still set when the focus returns from a menu or another window, so gotFocus is not repeated
    // for a loss that was never reported.
    if (m_hasFocus)
        return;
    m_hasFocus = true;
    emit gotFocus();
}

void TextAreaUndo::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    if (staysInControl(event->reason()))
        return;
    m_hasFocus = false;
    QTextCursor selection = textCursor();
    if (!m_keepSelectionOnLosingFocus && selection.hasSelection()) {
        // The selection collapses to its start, which leaves the caret there.
        selection.setPosition(selection.selectionStart());
        setTextCursor(selection);
    }
    emit lostFocus();
}

void TextAreaUndo::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    // Runs until the menu closes. The focus leaves for the popup meanwhile, and focusOutEvent()
    // keeps the selection so that the chosen command still finds it.
    menu->exec(event->globalPos());
    event->accept();
}

} // namespace krax::controls
