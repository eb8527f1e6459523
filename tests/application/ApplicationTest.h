#pragma once

#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "app/App.h"
#include "app/BugReporterServices.h"
#include "app/CoreApplicationWindowsTesting.h"
#include "app/DarorEditingServices.h"
#include "app/SetupAssistantServices.h"
#include "app/Startup.h"
#include "app/StartupTesting.h"
#include "app/UpdateServices.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/preferences/LocalPreferencesHooks.h"
#include "foundation/util/ExceptionMessage.h"
#include "platform/FolderItem.h"
#include "platform/MenuItems.h"
#include "platform/UrlOpener.h"
#include "platform/WindowRegistry.h"
#include "windows/ModalWindowHost.h"
#include "windows/WindowTVX.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace krax::test {

inline QString describe(const std::optional<platform::FolderItem>& file)
{
    return file ? file->path() : QStringLiteral("none");
}

// Every service the shell calls above itself, as one recording stand-in: each
// call is written to `calls` as the service's operation with its arguments.
// The level-editing answers are set per test; the locate step stores
// `locatedBundle` in the application object as the real dialog would.
class RecordingServices : public app::DarorEditingServices,
                          public app::BugReporterServices,
                          public app::UpdateServices,
                          public app::SetupAssistantServices
{
public:
    QStringList calls;

    LocateOutcome locateOutcome = LocateOutcome::Located;
    std::optional<platform::FolderItem> locatedBundle;
    bool supportMade = true;
    // What the support step reports through AppInitFailed before it answers false.
    QString supportFailure;
    bool imagesLoaded = true;
    const QWidget* preparedEditor = nullptr;
    // Runs while the locate dialog would be up.
    std::function<void()> whileLocating;
    // Runs while the first-run assistant would be up; setup then counts as completed.
    std::function<void()> whileSettingUp;
    // Runs as an editor window is made, before the call is noted; it may
    // throw as making a real window can.
    std::function<void()> whileMakingWindow;

    LocateOutcome LocateKRAX() override
    {
        calls.append(QStringLiteral("LocateKRAX"));
        if (whileLocating)
            whileLocating();
        if (locatedBundle)
            app::App::Instance()->SetKRAXApp(locatedBundle);
        return locateOutcome;
    }
    bool CreateKRAXSupport() override
    {
        calls.append(QStringLiteral("CreateKRAXSupport"));
        if (!supportMade && !supportFailure.isEmpty())
            app::App::Instance()->AppInitFailed(supportFailure);
        return supportMade;
    }
    bool LoadKRAXImages() override
    {
        calls.append(QStringLiteral("LoadKRAXImages"));
        return imagesLoaded;
    }
    void NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels) override
    {
        if (whileMakingWindow)
            whileMakingWindow();
        calls.append(
            QStringLiteral("NewMainWindow(%1, %2)")
                .arg(describe(file), isGameLevels ? QStringLiteral("true") : QStringLiteral("false")));
    }
    void RestoreKRAXLevels(const std::optional<platform::FolderItem>& file) override
    {
        calls.append(QStringLiteral("RestoreKRAXLevels(%1)").arg(describe(file)));
    }
    bool IsPreparedEditorWindow(const QWidget& window) const override { return &window == preparedEditor; }

    void Initialize() override {}
    void CrashLogCheck() override {}
    // Death tests match this line on standard error.
    void HandleCrash(const QString& kind, std::exception_ptr error,
                     const std::optional<platform::FolderItem>&, const QString&) override
    {
        const QString what = error ? foundation::exceptionMessage(error).value_or(QStringLiteral("unknown"))
                                   : QStringLiteral("none");
        std::fprintf(stderr, "crash reported: %s: %s\n", qPrintable(kind), qPrintable(what));
        std::fflush(stderr);
    }
    void ShowInteractiveBugReporter(bool general, qint32 featureId, const QString& featureName) override
    {
        calls.append(QStringLiteral("ShowInteractiveBugReporter(%1, %2, \"%3\")")
                         .arg(general ? QStringLiteral("true") : QStringLiteral("false"))
                         .arg(featureId)
                         .arg(featureName));
    }

    void StandardInitialize_ConfigureSU() override {}
    void ShowCheckForUpdates(bool manual) override
    {
        calls.append(QStringLiteral("ShowCheckForUpdates(%1)")
                         .arg(manual ? QStringLiteral("true") : QStringLiteral("false")));
    }
    bool HasAppcastUpdater() const override { return false; }
    void SetAppcastAutomaticChecks(bool) override {}
    void CreateWebNoticeChecker() override {}
    void CheckForWebNotices() override {}

    bool RunInitialSetupAssistant() override
    {
        if (whileSettingUp)
            whileSettingUp();
        return true;
    }
};

// Counts the saves of the preferences store (its save hook runs once per save).
class SaveCounter : public foundation::LocalPreferencesHooks
{
public:
    int saves = 0;
    void SaveLocalPreferences() override { ++saves; }
};

// A document window whose user answers the save question with Cancel while
// it has unsaved changes.
class DocumentWindow : public windows::WindowTVX
{
public:
    explicit DocumentWindow(const QString& title) { setWindowTitle(title); }

    // The appQuitting argument of each close question.
    QList<bool> closeQuestions;
    // Whether the session was ending at each close question.
    QList<bool> sessionEndings;

protected:
    bool CancelClose(bool appQuitting) override
    {
        closeQuestions.append(appQuitting);
        sessionEndings.append(app::App::Instance()->SessionEnding());
        return isWindowModified();
    }
};

// Each test starts with no start-up state, unloaded preferences, the
// recording services and a scripted seam that answers every message box with
// "OK" after noting it as heading, blank line, body.
class ApplicationTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        foundation::CorePreferences::internal::resetForTesting();
        app::Startup::testing::reset();
        app::CoreApplication::testing::reset();
        app::DarorEditingServices::Install(&services);
        app::BugReporterServices::Install(&services);
        app::UpdateServices::Install(&services);
        app::SetupAssistantServices::Install(&services);
        foundation::LocalPreferencesHooks::install(&preferences);
        platform::UrlOpener::install([this](const QUrl& url) {
            openedUrls.append(url);
            return true;
        });
        application().SetKRAXApp(std::nullopt);
        modal.dialogHandler = [this](QDialog& dialog) {
            auto* host = qobject_cast<windows::ModalWindowHost*>(&dialog);
            auto* box = host ? qobject_cast<app::wndMsgBox*>(host->HostedWindow()) : nullptr;
            if (!box)
                return int(QDialog::Rejected);
            const app::ccMsgBox& panel = box->ctnMsgBox();
            messages.append(panel.lblHeader()->text() + QStringLiteral("\n\n") +
                            panel.lblDescription()->text());
            if (onMessage)
                onMessage();
            panel.btnDismiss()->click();
            return dialog.result();
        };
    }

    void TearDown() override
    {
        // Start-up counts as running again first, so that the windows closed
        // here do not quit the program for the next test.
        app::Startup::testing::reset();
        for (QWidget* window : platform::WindowRegistry::instance().windows()) {
            window->setWindowModified(false);
            window->close();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::UrlOpener::install(nullptr);
        foundation::LocalPreferencesHooks::install(nullptr);
        app::DarorEditingServices::Install(nullptr);
        app::BugReporterServices::Install(nullptr);
        app::UpdateServices::Install(nullptr);
        app::SetupAssistantServices::Install(nullptr);
        app::CoreApplication::testing::reset();
        foundation::CorePreferences::internal::resetForTesting();
    }

    static app::App& application() { return *app::App::Instance(); }

    // Ends start-up as the start-up sequence does (it replays the held documents).
    static void endStartUp() { app::Startup::Finalize(); }

    // Runs `action` inside the program's event loop, as the program's own
    // code runs, and then lets the loop take what the action queued; answers
    // whether the program was told to quit meanwhile. Quitting without a
    // running loop would end the test process.
    static bool quitsWhile(const std::function<void()>& action)
    {
        return exitStatusWhile(action).has_value();
    }

    // As quitsWhile, but answers the status the program was told to end
    // with, or none when it was not told to quit.
    static std::optional<int> exitStatusWhile(const std::function<void()>& action)
    {
        bool finished = false;
        bool quit = false;
        // Whatever the loop has not taken when it ends is dropped with this scope.
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            action();
            QTimer::singleShot(0, &scope, [&] {
                finished = true;
                quit = quitRequested();
                // Told to quit already, the loop keeps the status it was given.
                if (!quit)
                    QCoreApplication::exit(0);
            });
        });
        const int status = QCoreApplication::exec();
        // A loop told to quit during the action ends before it gets to the end of the test's part.
        if (finished && !quit)
            return std::nullopt;
        return status;
    }

    // Whether the program has been told to quit: no event loop starts then.
    static bool quitRequested()
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        return probe.exec() != 0;
    }

    RecordingServices services;
    SaveCounter preferences;
    ScriptedModalSeam modal;
    QStringList messages;
    QList<QUrl> openedUrls;
    // Runs while a message box is up, before "OK" is pressed.
    std::function<void()> onMessage;
};

} // namespace krax::test
