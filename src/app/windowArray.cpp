#include "app/windowArray.h"

#include "app/menuMain.h"
#include "graphics/ExtensionMenu.h"

#include <memory>

namespace krax::app {

windowArray::windowArray()
{
    setObjectName(QStringLiteral("windowArray"));
    setProperty(graphics::ExtensionMenu::kAutoEnableProperty, false);
    setProperty(graphics::ExtensionMenu::kIndexProperty, 0);
}

windowArray* windowArray::Install()
{
    menuMain* bar = menuMain::Instance();
    if (!bar)
        return nullptr;
    // The bar answers the very item it was given, or null when it dropped it.
    return static_cast<windowArray*>(bar->InstallClone(std::make_unique<windowArray>()));
}

} // namespace krax::app
