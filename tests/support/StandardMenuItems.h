#pragma once

#include "platform/MenuItems.h"

#include <QAction>

#include <memory>
#include <vector>

namespace krax::test {

// The five items of the menu bar that the standard window commands use,
// registered under their names for as long as this object lives. Like the
// menu bar, it disables them before each enabling pass.
class StandardMenuItems
{
public:
    static constexpr const char* kNames[] = {"WindowMinimize", "WindowZoom", "FileClose",
                                             "ViewHideShowToolbar", "ViewCustomizeToolbar"};

    StandardMenuItems()
    {
        for (const char* name : kNames) {
            auto action = std::make_unique<QAction>(QString::fromLatin1(name));
            platform::MenuItems::Register(QString::fromLatin1(name), action.get());
            m_actions.push_back(std::move(action));
        }
        item("ViewCustomizeToolbar")->setVisible(false);
        item("ViewHideShowToolbar")->setText("Toolbar");
    }
    ~StandardMenuItems() { platform::MenuItems::Clear(); }

    StandardMenuItems(const StandardMenuItems&) = delete;
    StandardMenuItems& operator=(const StandardMenuItems&) = delete;

    QAction* item(const char* name) const { return platform::MenuItems::Find(QString::fromLatin1(name)); }

    // The enabling pass of a window (a windows::WindowTVX).
    template <typename Window>
    void runPass(Window& window)
    {
        for (const auto& action : m_actions)
            action->setEnabled(false);
        window.HandleEnableMenuItems();
    }

private:
    std::vector<std::unique_ptr<QAction>> m_actions;
};

} // namespace krax::test
