#pragma once

#include <QToolBar>

namespace krax::windows {

class ButtonInterfaceTVX;
class CrossToolbarItemTVX;
class CrossToolbarTVX;

// The second back end of the window toolbar: a plain Qt toolbar placed in a
// window like any control, filled with one tool button per item description.
// The windows of this program do not use it; the window toolbar closes one it
// is handed and builds the native toolbar instead.
//
// A tool button is a QAction of the toolbar: its object name is the
// description's identifier, its data the tag, and kStyleProperty holds the
// style it was made with. A drop-down button carries a menu (QAction::menu)
// that its owner fills; a choice from it is reported as a drop-down menu
// action, a click on the button itself as a press.
class FrameworkToolbarTVX : public QToolBar
{
    Q_OBJECT

public:
    // The name of the dynamic property that holds a button's style code.
    static constexpr char kStyleProperty[] = "toolStyle";

    explicit FrameworkToolbarTVX(QWidget* parent = nullptr);
    ~FrameworkToolbarTVX() override;

    // Receives presses and menu choices; set by whoever places the toolbar,
    // and cleared by it before the receiver goes. While it is none, presses
    // and choices go nowhere.
    ButtonInterfaceTVX* ButtonInterface = nullptr;

    // Appends one button for the description. The window toolbar that calls
    // it is not used.
    void AddItemTVX(CrossToolbarTVX* toolbar, const CrossToolbarItemTVX& item);

private:
    void Action(QAction* item);
    void DropDownMenuAction(QAction* item, QAction* chosen);
};

} // namespace krax::windows
