#pragma once

#include "controls/text/MousePressTicks.h"
#include "controls/text/SnapshotHistory.h"
#include "controls/text/SystemSpeech.h"
#include "platform/MenuCommandTarget.h"
#include "windows/UndoHistoryControl.h"

#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <memory>

class QClipboard;
class QMenu;

namespace krax::controls {

// The text area of the windows and panels that take longer text.
//
// Undo works in one of two ways, chosen by MultiLine:
// - multi-line: the text document's own undo stack records and undoes the
//   edits (switched on when the control opens, unless it is read-only then);
// - single-line: the control keeps its own history of whole-state snapshots
//   (the text, its styled form and the paragraph alignments), at most
//   kHistoryCapacity of them, and the document's own undo stays off.
// The editing shortcuts and the contextual menu are routed through
// MenuHandler, so the keyboard, the contextual menu and the Edit menu reach
// the same commands.
//
// In a single-line control a line end at the end of the text is cut off and
// reported as actionRaised(), and Return and Enter raise actionRaised() as
// well; the keys themselves type nothing there.
class TextAreaUndo : public QTextEdit, public platform::MenuCommandTarget, public windows::UndoHistoryControl
{
    Q_OBJECT

public:
    static constexpr qsizetype kHistoryCapacity = 21;

    // Paragraph alignment codes; a paragraph without an alignment of its own is left-aligned.
    enum AlignmentCode : qint32
    {
        LeftAlignment = 1,
        CenterAlignment = 2,
        RightAlignment = 3,
        JustifyAlignment = 4,
    };

    using KeyDownHandler = std::function<bool(const QString& key)>;
    using MouseDownHandler = std::function<bool(qint32 x, qint32 y)>;
    // Where the single-line Cut puts the selected text; null when there is no clipboard.
    using ClipboardSource = std::function<QClipboard*()>;

    explicit TextAreaUndo(QWidget* parent = nullptr);
    ~TextAreaUndo() override;

    // Multi-line (the default) wraps its text; single-line keeps one line
    // without scroll bars. Set before the control opens.
    bool MultiLine() const { return m_multiLine; }
    void SetMultiLine(bool multiLine);
    // Styled text (the default) takes rich text and keeps its styles in
    // snapshots; a plain control takes plain text only.
    bool Styled() const { return acceptRichText(); }
    void SetStyled(bool styled) { setAcceptRichText(styled); }
    bool DisableUndo() const { return m_disableUndo; }
    void SetDisableUndo(bool disable) { m_disableUndo = disable; }
    bool KeepSelectionOnLosingFocus() const { return m_keepSelectionOnLosingFocus; }
    void SetKeepSelectionOnLosingFocus(bool keep) { m_keepSelectionOnLosingFocus = keep; }
    bool HasFocus() const { return m_hasFocus; }
    double LastMouseDownTicks() const { return m_pressTicks.lastPressTicks(); }
    void SetLastMouseDownTicks(double ticks) { m_pressTicks.setLastPressTicks(ticks); }

    // Makes the control ready: the document's own undo switched on for an
    // editable multi-line control, the history reset otherwise, then
    // opened(). Runs by itself before the control is first shown; runs once.
    void Open();
    bool IsOpen() const { return m_open; }

    // Single-line without DisableUndo: the present state becomes the
    // history's only snapshot. Otherwise nothing.
    void ResetHistory() override;
    Kind UndoControlKind() const override { return Kind::TextArea; }
    qsizetype UndoHistoryLength() const { return m_history.size(); }

    // The text's own writes: the plain text, the selection's replacement,
    // text added at the end, the clipboard's text at the selection.
    void SetText(const QString& text);
    void SetSelText(const QString& text);
    void AppendText(const QString& text);
    void Paste();

    // The alignment code of each paragraph, first to last. Assigning sets
    // paragraph i to value i while both exist; the rest stay as they are.
    QList<qint32> ParaghraphAlignments() const;
    void SetParaghraphAlignments(const QList<qint32>& codes);

    // The style of the selection: false (alignment 1) for an empty
    // selection, and writing changes nothing then.
    bool SelBold() const;
    void SetSelBold(bool bold);
    bool SelItalic() const;
    void SetSelItalic(bool italic);
    bool SelUnderline() const;
    void SetSelUnderline(bool underline);
    qint32 SelAlignment() const;
    void SetSelAlignment(qint32 code);

    // Saves the selection's start and length, and sets exactly those again
    // (as far as the present text reaches); before a save, start 0, length 0.
    void SaveSelectionTVX();
    void RestoreSelectionTVX();

    // Find and replace through the selection, ignoring letter case; nothing
    // while read-only or for an empty `find`.
    void StyleReplace(const QString& find, const QString& replacement);
    void StyleReplaceAll(const QString& find, const QString& replacement);

    // A batch of changes to the document: the text-change handling runs once,
    // at the matching end, and the batch is one step of the document's undo.
    void CocoaBeginEditingTVX();
    void CocoaEndEditingTVX();

    void EnableMenuItems() override;
    // Answers EditUndo, EditCut, EditCopy, EditPaste, EditClear,
    // EditSelectAll, SpeechStartSpeaking and SpeechStopSpeaking.
    bool MenuHandler(const QString& itemName) override;

    std::unique_ptr<QMenu> CreateContextMenu();

    void SetKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }
    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }

    // Replacements for the system's services (tests); empty restores each.
    void SetSpeaker(SystemSpeech::Speaker speaker) { m_speaker = std::move(speaker); }
    void SetTickSource(MousePressTicks::TickSource source) { m_pressTicks.setTickSource(std::move(source)); }
    void SetClipboardSource(ClipboardSource source) { m_clipboard = std::move(source); }

    // The alignment code of a paragraph alignment.
    static qint32 AlignmentCodeOf(Qt::Alignment alignment);

signals:
    void actionRaised();
    void textChange();
    void opened();
    void gotFocus();
    void lostFocus();
    void menuItemsEnabled();
    void doubleClick(qint32 x, qint32 y);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Snapshot
    {
        QString text;
        QString styled;     // the styled form; empty for a plain control
        QString alignments; // the alignment codes joined by ","
    };

    Snapshot CurrentSnapshot() const;
    void HandleTextChange();
    void UndoAction();
    bool HandlePress(const QMouseEvent& event);
    void Speak(const QString& text);
    QString SelectedPlainText() const;
    void ReplaceAll(const QString& find, const QString& replacement, bool once);

    SnapshotHistory<Snapshot> m_history{kHistoryCapacity};
    bool m_undoing = false;
    QString m_lastText;
    bool m_open = false;
    bool m_multiLine = true;
    bool m_disableUndo = false;
    bool m_keepSelectionOnLosingFocus = false;
    bool m_hasFocus = false;
    bool m_pressTaken = false;
    qint32 m_savedSelStart = 0;
    qint32 m_savedSelLength = 0;
    QTextCursor m_batch;
    int m_batchDepth = 0;
    MousePressTicks m_pressTicks;
    KeyDownHandler m_keyDown;
    MouseDownHandler m_mouseDown;
    SystemSpeech::Speaker m_speaker;
    ClipboardSource m_clipboard;
};

} // namespace krax::controls
