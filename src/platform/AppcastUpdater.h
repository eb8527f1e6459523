#pragma once

#include "platform/FolderItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The appcast-based updater framework, a macOS framework that the program
// loads at run time when it lies inside or beside the application bundle.
// It does not exist on Linux: FindFramework finds nothing, so the program
// takes its own version feed for every check. The interface is kept so that
// the program's side of the framework (its settings and the four events it
// answers) stays one piece of code, and tests play the framework.
namespace krax::platform {

// An exception raised by the framework, as it reaches the program.
class NSExceptionMBS : public std::exception
{
public:
    NSExceptionMBS(QString name, QString reason, QString message, QStringList stack);
    const char* what() const noexcept override { return m_what.constData(); }

    QString Name() const { return m_name; }
    QString Reason() const { return m_reason; }
    QString Message() const { return m_message; }
    QStringList Stack() const { return m_stack; }

private:
    QString m_name;
    QString m_reason;
    QString m_message;
    QStringList m_stack;
    QByteArray m_what;
};

// One release of the appcast feed.
struct SUAppcastItemMBS
{
    QString displayVersionString;
};

// A loaded appcast feed; `items` is none when the feed carries no item list.
struct SUAppcastMBS
{
    std::optional<QList<SUAppcastItemMBS>> items;
};

// What the framework reports back, on the GUI event loop.
class SUUpdaterEvents
{
public:
    virtual ~SUUpdaterEvents() = default;
    virtual void updaterDidNotFindUpdate() = 0;
    virtual void didFindValidUpdate(const SUAppcastItemMBS& item) = 0;
    virtual void didFinishLoadingAppcast(const SUAppcastMBS& appcast) = 0;
    virtual void updaterWillRelaunchApplication() = 0;
};

// The framework's updater of the running application. Any call may raise
// NSExceptionMBS.
class SUUpdaterMBS
{
public:
    virtual ~SUUpdaterMBS() = default;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    virtual void setFeedURL(const QString& address) = 0;
    virtual bool updateInProgress() const = 0;
    // The check with the framework's own windows.
    virtual void checkForUpdates() = 0;
    // The silent check: windows only when an update is found.
    virtual void checkForUpdatesInBackground() = 0;
};

// Finding and loading the framework; tests install a framework of their own.
struct AppcastFramework
{
    // The framework bundle of that name, or none.
    std::function<std::optional<FolderItem>(const QString& bundleName)> find;
    // Loads the bundle; answers whether it loaded. May raise NSExceptionMBS.
    std::function<bool(const FolderItem& bundle)> load;
    // The updater of the running application, reporting to `events`. May
    // raise NSExceptionMBS.
    std::function<std::unique_ptr<SUUpdaterMBS>(SUUpdaterEvents& events)> makeUpdater;

    // The installed framework, or this system's, which is never found.
    static const AppcastFramework& current();
    // Installs `framework` from now on; none restores this system's.
    static void install(std::optional<AppcastFramework> framework);
};

} // namespace krax::platform
