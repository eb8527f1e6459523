#pragma once

#include "LabelFitExpectations.h"
#include "PreferencesTest.h"
#include "ScopedTranslations.h"
#include "platform/AppIdentity.h"
#include "platform/PlistValue.h"
#include "platform/PreferenceDomain.h"
#include "platform/XdgPaths.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace krax::test {

// A fresh home with the preferences store loaded, and what the store has
// written to its file on disk.
class PreferencesFileTest : public PreferencesTest
{
protected:
    static QString preferencesFile()
    {
        return platform::XdgPaths::preferencesFile(platform::AppIdentity::bundleIdentifier());
    }
    static QByteArray fileBytes()
    {
        QFile file(preferencesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The value under the key as the file on disk holds it; none when absent.
    static platform::PlistValue onDisk(const QString& key)
    {
        return platform::PlistValue::fromBytes(fileBytes()).entry(key);
    }
    // Stores a value straight into the file's domain, as another run would have.
    static void storeBefore(const QString& key, const platform::PlistValue& value)
    {
        platform::PreferenceDomain domain(platform::AppIdentity::bundleIdentifier());
        domain.setValue(key, platform::PlistValue::copyOf(value.get()));
        ASSERT_TRUE(domain.synchronize());
    }
};

} // namespace krax::test
