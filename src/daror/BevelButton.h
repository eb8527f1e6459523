#pragma once

#include <QToolButton>

namespace krax::daror {

// The square picture button of the editor's level-property buttons and tool
// chest: a bevelled button that shows one centred icon and takes no focus.
// A toggle button flips its pressed state with each click; a plain one keeps
// the state it was given, so that only code shows it pressed. The pressed
// state is the button's checked state either way. Members of a control set
// carry their index in the set, single buttons -1.
class BevelButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr qint32 kPlain = 0;
    static constexpr qint32 kToggle = 1;

    explicit BevelButton(qint32 index = -1, QWidget* parent = nullptr);

    qint32 Index() const { return m_index; }
    qint32 ButtonType() const { return m_type; }
    void SetButtonType(qint32 type);

protected:
    void nextCheckState() override;

private:
    qint32 m_index;
    qint32 m_type = kPlain;
};

} // namespace krax::daror
