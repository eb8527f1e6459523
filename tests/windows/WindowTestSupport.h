#pragma once

#include "PreferencesTest.h"
#include "PumpUntil.h"
#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "windows/TimerWindowResizeRefresh.h"
#include "windows/WindowTVX.h"

#include <QApplication>
#include <QStringList>

#include <utility>

namespace krax::test {

// A window that writes down each of its events, with the state the base
// class had set by then.
class RecordingWindow : public windows::WindowTVX
{
public:
    explicit RecordingWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : WindowTVX(parent, flags)
    {}

    QStringList events;
    bool cancelClose = false;
    QList<bool> quittingFlags;
    // Whether the resize-refresh timer was running when each Resized came.
    QList<bool> refreshRunningAtResized;

    // The events seen so far, then forgotten.
    QStringList take() { return std::exchange(events, {}); }

protected:
    void Open() override { events << QStringLiteral("Open"); }
    void Activate() override { events << QStringLiteral("Activate(active=%1)").arg(IsActive()); }
    void Deactivate() override { events << QStringLiteral("Deactivate(active=%1)").arg(IsActive()); }
    void Maximize() override { events << QStringLiteral("Maximize(maximized=%1)").arg(IsMaximizedTVX()); }
    void Restore() override { events << QStringLiteral("Restore(maximized=%1)").arg(IsMaximizedTVX()); }
    void Resized() override
    {
        events << QStringLiteral("Resized");
        refreshRunningAtResized << ResizeRefreshTimer()->isActive();
    }
    void EnableMenuItems() override { events << QStringLiteral("EnableMenuItems"); }
    void PositioningComplete() override { events << QStringLiteral("PositioningComplete"); }
    bool CancelClose(bool appQuitting) override
    {
        events << QStringLiteral("CancelClose");
        quittingFlags << appQuitting;
        return cancelClose;
    }
    void Close() override { events << QStringLiteral("Close(closed=%1)").arg(ClosedForSureTVX()); }
};

// Shows the window and waits until the window system has activated it.
inline bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return pumpUntil([&window] { return window.isActiveWindow(); });
}

// Lets the events that are already queued run.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace krax::test
