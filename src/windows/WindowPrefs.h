#pragma once

#include <QString>

namespace krax::windows {

// The saved state of one window on its way from the preferences to the
// window that restores it: the frame as decimal texts (empty when not saved),
// the toolbar's state and the panel shown last. A new record holds the empty
// value of each field; the application's reader fills every field, with its
// own values for entries that were not saved.
struct WindowPrefs
{
    QString Top;
    QString Left;
    QString Width;
    QString Height;
    bool ToolbarVisible = false;
    // The toolbar's display mode and size mode codes, as the window toolbar keeps them.
    qint32 ToolbarViewMode = 0;
    qint32 LastPanel = 0;
    qint32 ToolbarViewSize = 0;

    friend bool operator==(const WindowPrefs&, const WindowPrefs&) = default;
};

} // namespace krax::windows
