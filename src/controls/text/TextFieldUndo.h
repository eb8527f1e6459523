#pragma once

#include "controls/text/ExternalLinks.h"
#include "controls/text/MousePressTicks.h"
#include "controls/text/SnapshotHistory.h"
#include "controls/text/SystemSpeech.h"
#include "platform/MenuCommandTarget.h"
#include "windows/UndoHistoryControl.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <memory>

class QMenu;

namespace krax::controls {

// The single-line text field of every window and panel that takes typed input.
//
// It keeps its own undo history of whole-text snapshots: every text change
// that differs from the text last seen (ignoring letter case) adds one, and
// at most kHistoryCapacity are kept. The line edit's own undo, its editing
// shortcuts and its contextual menu are taken over, so that Undo from the
// keyboard, the contextual menu and the Edit menu all step through this
// history alone.
//
// A line end that reaches the end of the text (typed, pasted or set from
// code) is cut off again and reported as actionRaised(). Further modes:
// Enter capture (Return and Enter raise actionRaised() and are swallowed),
// currency (only digits and one decimal point can be typed; the text is
// written with two decimals when focus leaves) and link (the text is shown
// blue and underlined, and a Ctrl-click opens it as a web or mail address).
class TextFieldUndo : public QLineEdit, public platform::MenuCommandTarget, public windows::UndoHistoryControl
{
    Q_OBJECT

public:
    static constexpr qsizetype kHistoryCapacity = 21;

    // Answered events: true means handled, and the key or press goes no further.
    using KeyDownHandler = std::function<bool(const QString& key)>;
    using MouseDownHandler = std::function<bool(qint32 x, qint32 y)>;

    explicit TextFieldUndo(QWidget* parent = nullptr);
    ~TextFieldUndo() override;

    // Makes the control ready for the user: the link style in link mode, the
    // present text as the history's only snapshot, then opened(). It runs by
    // itself just before the control is first shown; a holder that needs the
    // control ready earlier calls it. It runs once.
    void Open();
    bool IsOpen() const { return m_open; }

    // The present text becomes the history's only snapshot.
    void ResetHistory() override;
    Kind UndoControlKind() const override { return Kind::TextField; }
    // How many snapshots the history holds.
    qsizetype UndoHistoryLength() const { return m_history.size(); }

    // Replace the first, or every, occurrence of `find` (ignoring letter case)
    // through the selection, each replacement a text change of its own. Text
    // inside a replacement is never matched again. Nothing happens while the
    // field is read-only or `find` is empty.
    void StyleReplace(const QString& find, const QString& replacement);
    void StyleReplaceAll(const QString& find, const QString& replacement);

    // Masked entry; switching it keeps the focus-ring and read-only settings.
    bool Password() const;
    void SetPassword(bool password);

    bool HasFocus() const { return m_hasFocus; }
    bool CaptureEnterKey() const { return m_captureEnterKey; }
    void SetCaptureEnterKey(bool capture) { m_captureEnterKey = capture; }
    bool CurrencyField() const { return m_currencyField; }
    void SetCurrencyField(bool currency) { m_currencyField = currency; }
    // Link mode; its style is applied when the control opens.
    bool URLField() const { return m_urlField; }
    void SetURLField(bool link) { m_urlField = link; }
    double LastMouseDownTicks() const { return m_pressTicks.lastPressTicks(); }
    void SetLastMouseDownTicks(double ticks) { m_pressTicks.setLastPressTicks(ticks); }

    // While the control has the focus: turns on Undo, Start Speaking and Stop
    // Speaking when they can act, and sets Select All either way.
    void EnableMenuItems() override;
    // Answers EditUndo, EditSelectAll, SpeechStartSpeaking and
    // SpeechStopSpeaking, and the line edit's own EditCut, EditCopy, EditPaste
    // and EditClear.
    bool MenuHandler(const QString& itemName) override;

    // The contextual menu for the present state; its items call MenuHandler.
    std::unique_ptr<QMenu> CreateContextMenu();

    void SetKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }
    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }

    // Replacements for the system's services (tests); empty restores each.
    void SetSpeaker(SystemSpeech::Speaker speaker) { m_speaker = std::move(speaker); }
    void SetLinkOpener(ExternalLinks::Opener opener) { m_linkOpener = std::move(opener); }
    void SetTickSource(MousePressTicks::TickSource source) { m_pressTicks.setTickSource(std::move(source)); }

signals:
    // At the end of every text-change handling.
    void textChange();
    // At the end of the menu enabling.
    void menuItemsEnabled();
    void opened();
    void gotFocus();
    void lostFocus();
    // A trailing line end was cut off, or Return or Enter was pressed in Enter-capture mode.
    void actionRaised();
    // A press followed the one before within one second.
    void doubleClick(qint32 x, qint32 y);

protected:
    // The menu handlers, for subclasses that serve a command differently.
    virtual void HandleSelectAll();
    virtual void HandleUndo();
    virtual void HandleStartSpeaking();
    virtual void HandleStopSpeaking();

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
    void HandleTextChange();
    void UndoAction();
    bool HandleKeyDown(const QString& key);
    bool HandlePress(const QMouseEvent& event);
    void OpenLink();
    void SetTextColour(const QColor& colour);
    void Speak(const QString& text);

    SnapshotHistory<QString> m_history{kHistoryCapacity};
    bool m_undoing = false;
    QString m_lastText;
    bool m_open = false;
    bool m_hasFocus = false;
    bool m_captureEnterKey = false;
    bool m_urlField = false;
    bool m_currencyField = false;
    // The present press was taken by the control or its holder, so the line
    // edit sees neither it nor its drag and release.
    bool m_pressTaken = false;
    MousePressTicks m_pressTicks;
    KeyDownHandler m_keyDown;
    MouseDownHandler m_mouseDown;
    SystemSpeech::Speaker m_speaker;
    ExternalLinks::Opener m_linkOpener;
};

} // namespace krax::controls
