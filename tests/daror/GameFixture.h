#pragma once

#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "app/App.h"
#include "platform/PlistValue.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace krax::test {

// Makes a game bundle "<folder>/KRAX.app" whose Info.plist names the
// identifier, with a levels file holding `levels` unless that is empty.
// Answers the bundle's path.
inline QString makeGameBundle(const QString& folder, const QString& identifier,
                              const QByteArray& levels = "levels")
{
    const QString bundle = QDir(folder).filePath("KRAX.app");
    EXPECT_TRUE(QDir().mkpath(bundle + "/Contents/Resources"));
    platform::PlistValue info = platform::PlistValue::dictionary();
    info.setEntry("CFBundleIdentifier", platform::PlistValue::string(identifier));
    QFile infoFile(bundle + "/Contents/Info.plist");
    EXPECT_TRUE(infoFile.open(QIODevice::WriteOnly));
    infoFile.write(info.toXml());
    if (!levels.isEmpty()) {
        QFile levelsFile(bundle + "/Contents/Resources/KRAX Levels.plist");
        EXPECT_TRUE(levelsFile.open(QIODevice::WriteOnly));
        levelsFile.write(levels);
    }
    return bundle;
}

// A fresh home, a scripted modal seam and no game located, before the test
// and after it.
class NoGameLocatedTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_NE(app::App::Instance(), nullptr);
        app::App::Instance()->SetKRAXApp(std::nullopt);
    }
    void TearDown() override { app::App::Instance()->SetKRAXApp(std::nullopt); }

    ScriptedModalSeam modal;
};

} // namespace krax::test
