#pragma once

#include "windows/WindowPrefs.h"

#include <QString>

namespace krax::windows {
class WindowTVX;
}

// A window's state from one run to the next: one dictionary preference per
// kind of window, written when the window closes and read when it opens.
namespace krax::app::CoreApplication {

// The preference keys of the two windows that keep their state.
inline const QString kWindowPreferencesKey = QStringLiteral("WindowPreferences");
inline const QString kWindowEditorKey = QStringLiteral("WindowEditor");

// Stores the window's state under the key, replacing whatever the key held
// before as a whole: the frame ("Width", "Height", "Top", "Left" as decimal
// text) unless the window is minimised, the toolbar's "ToolbarViewSize",
// "ToolbarViewMode" (integers) and "ToolbarVisible" (Boolean) when the window
// has a toolbar control, and "LastPanel" when `lastPanel` is not 0. Nothing is
// written for a null window.
void SetPrefsValue(const windows::WindowTVX* window, const QString& key, qint32 lastPanel);

// The saved state under the key as a new record; never fails. Entries that
// are missing, a store not loaded yet, or a stored value that is not a
// dictionary give the defaults: empty frame texts, toolbar size 1, mode 1,
// visible, and last panel 0.
windows::WindowPrefs GetPrefsWindowValue(const QString& key);

} // namespace krax::app::CoreApplication
