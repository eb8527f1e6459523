#pragma once

#include "controls/text/SnapshotHistory.h"
#include "controls/text/SystemSpeech.h"
#include "windows/UndoHistoryControl.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QMenu;

namespace krax::controls {

// An editable combo box that keeps an undo history of whole-text snapshots,
// taken when focus leaves it (or on request), not on every change; the
// history has no cap. Its own contextual menu offers Undo, Cut, Copy, Paste,
// Delete, Select All and the two speech commands, handled by caption, and
// the editing shortcuts reach the same actions, so the line edit's own undo
// is never used.
class ComboBoxUndo : public QComboBox, public windows::UndoHistoryControl
{
    Q_OBJECT

public:
    using MouseDownHandler = std::function<bool(qint32 x, qint32 y)>;

    explicit ComboBoxUndo(QWidget* parent = nullptr);
    ~ComboBoxUndo() override;

    // The present text becomes the history's only snapshot.
    void ResetHistory() override;
    Kind UndoControlKind() const override { return Kind::ComboBox; }
    // Records the text and reports textChanged() when it differs from the
    // text at the last check (ignoring letter case).
    void ForceCheckTextChanged() override;
    qsizetype UndoHistoryLength() const { return m_history.size(); }

    // Adds a row at the end and tags it.
    void AddRowWithTagTVX(const QString& text, const QVariant& tag);

    // The contextual menu for the present state.
    std::unique_ptr<QMenu> CreateContextMenu();

    bool HasFocus() const { return m_hasFocus; }

    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }
    void SetSpeaker(SystemSpeech::Speaker speaker) { m_speaker = std::move(speaker); }

signals:
    void lostFocus();
    void gotFocus();
    // For every change of the text, and again when a check finds it changed.
    void textChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Selection
    {
        QString before;
        QString selected;
        QString after;
        int start = 0;
    };

    Selection CurrentSelection() const;
    bool ItemEnabled(const QString& caption) const;
    void HandleItem(const QString& caption);
    void UndoAction();
    bool HandlePress(const QMouseEvent& event, const QPoint& at);
    void ShowContextMenu(const QPoint& globalPosition);
    void Speak(const QString& text);

    SnapshotHistory<QString> m_history{std::nullopt};
    bool m_undoing = false;
    bool m_hasFocus = false;
    QString m_lastChangedText;
    MouseDownHandler m_mouseDown;
    SystemSpeech::Speaker m_speaker;
};

} // namespace krax::controls
