/*
 * Scans the installed desktop entries for ids with the maker's prefix and builds a menu from the
 * usable ones. applicationOf filters an entry and fills its record, FindMakerApplications collects
 * and sorts the records, BuildMenu makes the items, and StandardInitialize_CreateTarvioMenu hands
 * the menu to the menu bar. The bar must exist before that last function is called, which
 * otherwise gives up before scanning.
 */
#include "app/MakerApplicationsMenu.h"

#include "app/DesktopEntryFile.h"
#include "app/DesktopEntryFolders.h"
#include "app/TarvioAppMenuItemTVX.h"
#include "app/menuMain.h"
#include "graphics/ExtensionMenu.h"
#include "platform/AppIdentity.h"

#include <QMenu>

#include <algorithm>

namespace krax::app::MakerApplicationsMenu {
namespace {

const QString kMenuCaption = QStringLiteral("Tarvio");

std::optional<MakerApplication> applicationOf(const QString& id, const QString& file)
{
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::Read(file);
    // The null test has to come first, because the tests after it dereference the entry.
    if (!entry || entry->Value(QStringLiteral("Type")) != QLatin1String("Application") ||
        entry->BooleanValue(QStringLiteral("Hidden")) || entry->BooleanValue(QStringLiteral("NoDisplay")) ||
        !entry->TryExecFound() || !entry->Command())
        return std::nullopt;
    MakerApplication application;
    application.identifier = id;
    application.caption = entry->Value(QStringLiteral("Name"));
    // The caption falls back to the id and the display name to the caption, so an entry without
    // any name shows and sorts by its id.
    if (application.caption.isEmpty())
        application.caption = id;
    application.displayName = entry->LocalizedValue(QStringLiteral("Name"));
    if (application.displayName.isEmpty())
        application.displayName = application.caption;
    application.desktopFile = file;
    application.iconName = entry->Value(QStringLiteral("Icon"));
    application.isRunningProgram =
        id.compare(platform::AppIdentity::bundleIdentifier(), Qt::CaseInsensitive) == 0;
    return application;
}

} // namespace

QList<MakerApplication> FindMakerApplications()
{
    const QString prefix = platform::AppIdentity::makerPrefix();
    QList<MakerApplication> applications;
    for (const auto& [id, file] : DesktopEntryFolders::InstalledEntries()) {
        if (!id.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        if (std::optional<MakerApplication> application = applicationOf(id, file))
            applications.append(std::move(*application));
    }
    // Being stable, the sort keeps applications with equal display names in the order
    // InstalledEntries gave them.
    std::stable_sort(applications.begin(), applications.end(),
                     [](const MakerApplication& left, const MakerApplication& right) {
                         return left.displayName.localeAwareCompare(right.displayName) < 0;
                     });
    return applications;
}

std::unique_ptr<QMenu> BuildMenu(const QList<MakerApplication>& applications)
{
    if (applications.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(kMenuCaption);
    // MenuRouter::UpdateMenus reads this property on the tree's items and enables those where it
    // is true.
    menu->menuAction()->setProperty(graphics::ExtensionMenu::kAutoEnableProperty, true);
    menu->setEnabled(true);
    for (const MakerApplication& application : applications)
        menu->addAction(new TarvioAppMenuItemTVX(application, menu.get()));
    return menu;
}

QMenu* StandardInitialize_CreateTarvioMenu()
{
    menuMain* bar = menuMain::Instance();
    if (!bar)
        return nullptr;
    std::unique_ptr<QMenu> menu = BuildMenu(FindMakerApplications());
    if (!menu)
        return nullptr;
    // The flags are passed along because setParent with a parent alone resets them, and without
    // its popup flag the menu would become an embedded child of the bar. The bar has to own the
    // menu before release() gives up the local ownership.
    menu->setParent(bar, menu->windowFlags());
    QMenu* appended = menu.release();
    bar->addMenu(appended);
    return appended;
}

} // namespace krax::app::MakerApplicationsMenu
