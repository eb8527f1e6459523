#pragma once

namespace krax::windows {

// What a window or panel needs of a control that keeps its own undo history:
// the single-line and multi-line text controls and the combo box with undo
// implement it. A window's undo reset walks its controls and resets each one
// that implements this.
class UndoHistoryControl
{
public:
    // The three kinds of control, tested in this order by the undo reset.
    enum class Kind
    {
        TextField,
        TextArea,
        ComboBox,
    };

    virtual ~UndoHistoryControl() = default;

    virtual Kind UndoControlKind() const = 0;
    // Empties the history, keeping the control's present state as its only entry.
    virtual void ResetHistory() = 0;
    // Compares the present text with the last text the control saw, and
    // records and reports it when it differs. The reset asks only combo boxes.
    virtual void ForceCheckTextChanged() {}

protected:
    UndoHistoryControl() = default;
    UndoHistoryControl(const UndoHistoryControl&) = default;
    UndoHistoryControl& operator=(const UndoHistoryControl&) = default;
};

} // namespace krax::windows
