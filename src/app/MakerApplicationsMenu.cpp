#include "app/MakerApplicationsMenu.h"

#include "app/DesktopEntryFile.h"
#include "app/TarvioAppMenuItemTVX.h"
#include "app/menuMain.h"
#include "graphics/ExtensionMenu.h"
#include "platform/AppIdentity.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace krax::app::MakerApplicationsMenu {
namespace {

const QString kMenuCaption = QStringLiteral("Tarvio");
const QString kDesktopSuffix = QStringLiteral(".desktop");

// The desktop entries under one folder as (id, file), ordered by id. The id
// of a file in a subfolder joins the folder names with "-".
QList<std::pair<QString, QString>> entriesIn(const QString& folder)
{
    QList<std::pair<QString, QString>> entries;
    const QDir root(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QString id = root.relativeFilePath(file);
        id.chop(kDesktopSuffix.size());
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        entries.append({id, file});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::optional<MakerApplication> applicationOf(const QString& id, const QString& file)
{
    const std::optional<DesktopEntryFile> entry = DesktopEntryFile::Read(file);
    if (!entry || entry->Value(QStringLiteral("Type")) != QLatin1String("Application") ||
        entry->BooleanValue(QStringLiteral("Hidden")) || entry->BooleanValue(QStringLiteral("NoDisplay")) ||
        !entry->TryExecFound() || !entry->Command())
        return std::nullopt;
    MakerApplication application;
    application.identifier = id;
    application.caption = entry->Value(QStringLiteral("Name"));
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

QStringList ApplicationFolders()
{
    QStringList folders{QDir(platform::XdgPaths::dataHome()).filePath(QStringLiteral("applications"))};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are not allowed there and are ignored.
        if (QDir::isAbsolutePath(dir))
            folders.append(QDir::cleanPath(QDir(dir).filePath(QStringLiteral("applications"))));
    }
    return folders;
}

QList<MakerApplication> FindMakerApplications()
{
    const QString prefix = platform::AppIdentity::makerPrefix();
    QList<MakerApplication> applications;
    QSet<QString> taken;
    for (const QString& folder : ApplicationFolders()) {
        for (const auto& [id, file] : entriesIn(folder)) {
            if (!id.startsWith(prefix, Qt::CaseInsensitive) || taken.contains(id))
                continue;
            taken.insert(id);
            if (std::optional<MakerApplication> application = applicationOf(id, file))
                applications.append(std::move(*application));
        }
    }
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
    menu->setParent(bar, menu->windowFlags());
    QMenu* appended = menu.release();
    bar->addMenu(appended);
    return appended;
}

} // namespace krax::app::MakerApplicationsMenu
