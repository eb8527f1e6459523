#include "platform/AppcastUpdater.h"

#include <utility>

namespace krax::platform {
namespace {

AppcastFramework systemFramework()
{
    AppcastFramework framework;
    framework.find = [](const QString&) -> std::optional<FolderItem> { return std::nullopt; };
    framework.load = [](const FolderItem&) { return false; };
    framework.makeUpdater = [](SUUpdaterEvents&) -> std::unique_ptr<SUUpdaterMBS> { return nullptr; };
    return framework;
}

std::optional<AppcastFramework>& installed()
{
    static std::optional<AppcastFramework> framework;
    return framework;
}

} // namespace

// m_what is built from the members, as the parameters are already moved from; this needs m_what
// declared after m_name and m_reason.
NSExceptionMBS::NSExceptionMBS(QString name, QString reason, QString message, QStringList stack)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_message(std::move(message))
    , m_stack(std::move(stack))
    , m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8())
{}

const AppcastFramework& AppcastFramework::current()
{
    static const AppcastFramework system = systemFramework();
    const std::optional<AppcastFramework>& framework = installed();
    return framework ? *framework : system;
}

// Replaces the object current() may have returned, so don't keep that reference across this call.
void AppcastFramework::install(std::optional<AppcastFramework> framework)
{
    installed() = std::move(framework);
}

} // namespace krax::platform
