#pragma once

#include "LoopbackHttpServer.h"
#include "PreferencesTest.h"
#include "PumpUntil.h"
#include "RequestLimits.h"
#include "ScriptedModalSeam.h"
#include "app/BugReporterServices.h"
#include "app/CoreApplicationWindows.h"
#include "app/PreferencesWindowServices.h"
#include "app/Startup.h"
#include "app/StartupTesting.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "platform/AppIdentity.h"
#include "platform/NetworkStatus.h"
#include "platform/UrlOpener.h"
#include "preferences/PreferencesWindowMaker.h"
#include "preferences/wndPreferences.h"
#include "update/UpdateCheckService.h"
#include "windows/ModalWindowHost.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace krax::test {

// Start-up's essentials set the crash reporter's reserve aside; nothing else
// of it matters here.
class SilentBugReporter : public app::BugReporterServices
{
public:
    void Initialize() override {}
    void CrashLogCheck() override {}
    void HandleCrash(const QString&, std::exception_ptr, const std::optional<platform::FolderItem>&,
                     const QString&) override
    {}
    void ShowInteractiveBugReporter(bool, qint32, const QString&) override {}
};

// A fresh home with the preferences loaded, a local server in the maker's
// place, a network that is there, a browser that only records (or, with
// handlerTakesIt false, is missing), and message
// boxes answered at once and recorded as "heading\n\nbody".
class UpdateTest : public PreferencesTest
{
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        ASSERT_TRUE(server.listen());
        pointServerAt(server.url(QString()));
        platform::NetworkStatus::install([this] { return networkConnected; });
        platform::UrlOpener::install([this](const QUrl& address) {
            opened.append(address);
            return handlerTakesIt;
        });
        app::BugReporterServices::Install(&bugReporter);
        app::PreferencesWindowServices::Install(&preferencesMaker);
        app::UpdateServices::Install(&service);
        modal.dialogHandler = [this](QDialog& dialog) {
            auto* host = qobject_cast<windows::ModalWindowHost*>(&dialog);
            auto* box = host ? qobject_cast<app::wndMsgBox*>(host->HostedWindow()) : nullptr;
            if (!box)
                return 0;
            const app::ccMsgBox& panel = box->ctnMsgBox();
            messages.append(panel.lblHeader()->text() + QStringLiteral("\n\n") +
                            panel.lblDescription()->text());
            if (whileMessageShows)
                whileMessageShows();
            panel.btnDismiss()->click();
            return dialog.result();
        };
        app::Startup::testing::reset();
    }
    void TearDown() override
    {
        service.Release();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::UpdateServices::Install(nullptr);
        app::PreferencesWindowServices::Install(nullptr);
        app::BugReporterServices::Install(nullptr);
        app::Startup::testing::reset();
        platform::UrlOpener::install({});
        platform::NetworkStatus::install({});
        qunsetenv("KRAX_EDITOR_SERVER_URL");
        PreferencesTest::TearDown();
    }

    static void pointServerAt(const QString& base) { qputenv("KRAX_EDITOR_SERVER_URL", base.toUtf8()); }

    // The desktop answers an address later, from the event loop: this lets
    // its answer come, which with handlerTakesIt false is a message box.
    void awaitOpenersAnswer()
    {
        if (!handlerTakesIt) {
            EXPECT_TRUE(pumpUntil([this] { return !messages.isEmpty(); })) << "no message box came";
        }
        QCoreApplication::processEvents();
    }

    // Start-up's essentials with update checking allowed (or not), then the
    // update set-up step.
    void startUp(bool updateCheckingAllowed = true, bool webNoticesAllowed = true)
    {
        app::StartupOptionsTVX options;
        options.UpdateCheckingAllowed = updateCheckingAllowed;
        options.WebNoticeCheckingAllowed = webNoticesAllowed;
        ASSERT_TRUE(app::Startup::LoadEssentials(options));
        service.StandardInitialize_ConfigureSU();
    }

    // The Preferences window as its menu command opens it.
    static preferences::wndPreferences& openPreferences()
    {
        app::CoreApplication::ShowPreferencesWindow(false);
        return *qobject_cast<preferences::wndPreferences*>(
            app::CoreApplication::OpenPreferencesWindows().first());
    }

    // Open windows of a class, front to back as Qt lists them.
    template <typename Window>
    static QList<Window*> openWindows()
    {
        QList<Window*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (window && window->isVisible())
                found.append(window);
        }
        return found;
    }

    static void closeAll(const QList<QWidget*>& windows)
    {
        for (QWidget* window : windows)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString stored(const char* key)
    {
        return foundation::CorePreferences::GetPrefsStrValue(QString::fromLatin1(key));
    }

    // Whether the key is stored at all, apart from its registered default.
    static bool isStored(const char* key)
    {
        return !foundation::CorePreferences::AppGetKeyTVX(platform::AppIdentity::bundleIdentifier(),
                                                          QString::fromLatin1(key))
                    .isNothing();
    }

    SilentBugReporter bugReporter;
    preferences::PreferencesWindowMaker preferencesMaker;
    update::UpdateCheckService service;
    LoopbackHttpServer server;
    ScriptedModalSeam modal;
    QStringList messages;
    std::function<void()> whileMessageShows;
    QList<QUrl> opened;
    // Whether the desktop has a program that takes the addresses opened.
    bool handlerTakesIt = true;
    bool networkConnected = true;
};

} // namespace krax::test
