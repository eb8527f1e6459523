#pragma once

#include "ScriptedModalSeam.h"
#include "TempHomeTest.h"
#include "app/App.h"
#include "app/ProgramPictures.h"
#include "app/ProgramPicturesTesting.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "daror/KRAXCoreImagesTesting.h"
#include "platform/PlistValue.h"
#include "windows/ModalWindowHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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

// Makes the scripted seam dismiss every message box of the program and
// record its text (heading, blank line, explanation) in `shown`.
inline void recordMessageBoxes(ScriptedModalSeam& modal, QStringList& shown)
{
    modal.dialogHandler = [&shown](QDialog& dialog) {
        auto* host = qobject_cast<windows::ModalWindowHost*>(&dialog);
        auto* box = host ? qobject_cast<app::wndMsgBox*>(host->HostedWindow()) : nullptr;
        if (!box)
            return int(QDialog::Rejected);
        const app::ccMsgBox& panel = box->ctnMsgBox();
        shown.append(panel.lblHeader()->text() + "\n\n" + panel.lblDescription()->text());
        panel.btnDismiss()->click();
        return dialog.result();
    };
}

// Runs the action inside a running event loop: a start-up failure ends the
// program, which inside a loop is only a request to the loop, so the test
// goes on.
inline void runInsideEventLoop(const std::function<void()>& action)
{
    QTimer::singleShot(0, [&] {
        action();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

inline void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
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

// No game located, the program's error picture (a magenta square) in a
// resources folder of the test's own, and none of the game's artwork loaded,
// before the test and after it.
class NoGameArtworkTest : public NoGameLocatedTest
{
protected:
    void SetUp() override
    {
        NoGameLocatedTest::SetUp();
        const QString resources = homePath() + "/program/share/krax-daror-editor";
        ASSERT_TRUE(QDir().mkpath(resources));
        QImage cube(32, 32, QImage::Format_ARGB32);
        cube.fill(Qt::magenta);
        ASSERT_TRUE(cube.save(resources + "/picErrorCube.png"));
        app::ProgramPictures::testing::UseResourcesFolder(resources);
        app::ProgramPictures::testing::ForgetPictures();
        daror::KRAXCore::testing::ForgetImages();
        ASSERT_NE(app::ProgramPictures::picErrorCube(), nullptr);
    }
    void TearDown() override
    {
        daror::KRAXCore::testing::ForgetImages();
        app::ProgramPictures::testing::UseResourcesFolder(std::nullopt);
        app::ProgramPictures::testing::ForgetPictures();
        NoGameLocatedTest::TearDown();
    }
};

} // namespace krax::test
