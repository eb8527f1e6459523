#pragma once

#include "TempHomeTest.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"

namespace krax::test {

// A fresh home with the preferences loaded, so that a test can switch
// debugging mode and the other settings.
class PreferencesTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        foundation::CorePreferences::internal::resetForTesting();
        foundation::CorePreferences::Load();
    }
    void TearDown() override { foundation::CorePreferences::internal::resetForTesting(); }

    static void setDebugging(bool on)
    {
        foundation::CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), on, false);
    }
};

} // namespace krax::test
