#include "app/TarvioAppMenuItemTVX.h"

#include "app/DesktopEntryFile.h"
#include "app/MenuRouter.h"
#include "graphics/ExtensionMenu.h"
#include "graphics/PictureTVX.h"

#include <QFileInfo>
#include <QIcon>
#include <QProcess>

namespace krax::app {
namespace {

constexpr int kIconSize = 16;

// The entry's icon at 16 points (and its twin at 32), or none.
std::optional<graphics::PictureTVX> iconOf(const QString& iconName)
{
    if (iconName.isEmpty())
        return std::nullopt;
    const QIcon icon = QFileInfo(iconName).isAbsolute() ? QIcon(iconName) : QIcon::fromTheme(iconName);
    if (icon.isNull())
        return std::nullopt;
    graphics::PictureRef normal = graphics::Picture::fromImage(icon.pixmap(kIconSize, kIconSize).toImage());
    if (!normal)
        return std::nullopt;
    return graphics::PictureTVX(
        std::move(normal), graphics::Picture::fromImage(icon.pixmap(2 * kIconSize, 2 * kIconSize).toImage()));
}

} // namespace

TarvioAppMenuItemTVX::TarvioAppMenuItemTVX(const MakerApplication& application, QObject* parent)
    : QAction(parent)
    , m_bundleUID(application.identifier)
    , m_isRunningProgram(application.isRunningProgram)
{
    // A name is shown as it is: an "&" in it marks no access key.
    QString caption = application.caption;
    setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
    setData(application.desktopFile);
    const std::optional<graphics::PictureTVX> icon = iconOf(application.iconName);
    graphics::ExtensionMenu::SetIconTVX(*this, icon ? &*icon : nullptr);
    setCheckable(m_isRunningProgram);
    setChecked(m_isRunningProgram);
    // Choosing a checked entry must not take its check mark away.
    connect(this, &QAction::toggled, this, [this] { setChecked(m_isRunningProgram); });
    // The entry enables itself at every menu update.
    setProperty(graphics::ExtensionMenu::kAutoEnableProperty, true);
    setEnabled(true);
    MenuRouter::SetItemHandler(*this, [this] { return Action(); });
}

bool TarvioAppMenuItemTVX::Action()
{
    // The desktop entry is read again: the application may have changed since the menu was built.
    if (const std::optional<DesktopEntryFile> entry = DesktopEntryFile::Read(ApplicationFile())) {
        if (const std::optional<QStringList> command = entry->Command())
            QProcess::startDetached(command->first(), command->mid(1), entry->Value(QStringLiteral("Path")));
    }
    return false;
}

} // namespace krax::app
