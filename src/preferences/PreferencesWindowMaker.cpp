#include "preferences/PreferencesWindowMaker.h"

#include "preferences/wndPreferences.h"

namespace krax::preferences {

app::PreferencesWindowBase* PreferencesWindowMaker::NewPreferencesWindow()
{
    // Owned by itself: it is deleted when it closes.
    return new wndPreferences();
}

} // namespace krax::preferences
