#include "app/WindowStatePrefs.h"

#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/VariantConversion.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/values/Dictionary.h"
#include "windows/WindowTVX.h"
#include "windows/toolbar/CrossToolbarTVX.h"


namespace krax::app::CoreApplication {

namespace {

using foundation::Dictionary;
using foundation::DictionaryPtr;
using foundation::Variant;
namespace VariantConversion = foundation::VariantConversion;

const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kToolbarViewSize = QStringLiteral("ToolbarViewSize");
const QString kToolbarViewMode = QStringLiteral("ToolbarViewMode");
const QString kToolbarVisible = QStringLiteral("ToolbarVisible");
const QString kLastPanel = QStringLiteral("LastPanel");

// An entry read as text; other kinds by their text form, so a number stored
// where text belongs still gives its digits. A missing entry is empty text.
QString textEntry(const Dictionary& entries, const QString& key)
{
    return VariantConversion::textForm(entries.value(key)).value_or(QString());
}

qint32 integerEntry(const Dictionary& entries, const QString& key, qint32 missing)
{
    if (!entries.hasKey(key))
        return missing;
    // A stored number beyond the 32-bit range saturates rather than wrapping.
    return foundation::UniversalExtension::toInt32(
        VariantConversion::readAsNumber(entries.value(key)).value_or(0));
}

bool booleanEntry(const Dictionary& entries, const QString& key, bool missing)
{
    return entries.hasKey(key) ? VariantConversion::toBoolean(entries.value(key)) : missing;
}

} // namespace

void SetPrefsValue(const windows::WindowTVX* window, const QString& key, qint32 lastPanel)
{
    // Without a window there is nothing to describe; the stored state stays as it was.
    if (!window)
        return;
    const DictionaryPtr entries = Dictionary::make();
    // A minimised window's frame is not the one the user arranged, so none is kept.
    if (!window->IsMinimizedTVX()) {
        entries->setValue(kWidth, QString::number(window->Width()));
        entries->setValue(kHeight, QString::number(window->Height()));
        entries->setValue(kTop, QString::number(window->Top()));
        entries->setValue(kLeft, QString::number(window->Left()));
    }
    if (const windows::CrossToolbarTVX* toolbar = window->GetToolbarTVX()) {
        entries->setValue(kToolbarViewSize, toolbar->ViewSize());
        entries->setValue(kToolbarViewMode, toolbar->ViewMode());
        entries->setValue(kToolbarVisible, toolbar->Visible());
    }
    // Panel 0 is where a window starts anyway, so it needs no entry.
    if (lastPanel != 0)
        entries->setValue(kLastPanel, lastPanel);
    // The new dictionary replaces the old one whole: an entry left out above is gone.
    foundation::CorePreferences::SetPrefsDictionaryValue(key, entries);
}

windows::WindowPrefs GetPrefsWindowValue(const QString& key)
{
    // Before the store is loaded its answers are not yet the user's, so the defaults apply.
    DictionaryPtr stored;
    if (foundation::CorePreferences::HasInitialized())
        stored = foundation::CorePreferences::GetPrefsDictionaryValue(key);
    // Only read from here on: the stored (or registered) dictionary is never changed.
    const Dictionary empty;
    const Dictionary& entries = stored ? *stored : empty;

    windows::WindowPrefs prefs;
    prefs.Top = textEntry(entries, kTop);
    prefs.Left = textEntry(entries, kLeft);
    prefs.Width = textEntry(entries, kWidth);
    prefs.Height = textEntry(entries, kHeight);
    prefs.ToolbarViewSize = integerEntry(entries, kToolbarViewSize, 1);
    prefs.ToolbarViewMode = integerEntry(entries, kToolbarViewMode, 1);
    prefs.ToolbarVisible = booleanEntry(entries, kToolbarVisible, true);
    prefs.LastPanel = integerEntry(entries, kLastPanel, 0);
    return prefs;
}

} // namespace krax::app::CoreApplication
