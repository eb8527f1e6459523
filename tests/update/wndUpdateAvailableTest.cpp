/*
 * Drives the window that offers a found update by key presses, clicks and emitted signals, and
 * checks what it opens, stores and reports. The offers come from the fixture's helper, which shows
 * a window on the heap that deletes itself after closing; tests that watch it go hold a QPointer
 * and flush the deferred deletion. Opened addresses, messages and stored preferences are read back
 * through the base fixture. Two tests measure the layout instead, at a larger font and at the
 * minimum size.
 */
#include "update/wndUpdateAvailable.h"

#include "LabelFitExpectations.h"
#include "ScopedApplicationFont.h"
#include "UpdateTestSupport.h"
#include "controls/networkpage/LineCharacters.h"
#include "controls/text/HTMLViewerTVX.h"
#include "preferences/ccSoftwareUpdate.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>

using krax::update::wndUpdateAvailable;

namespace {

class wndUpdateAvailableTest : public krax::test::UpdateTest
{
protected:
    // A window as the checker fills it, shown.
    static wndUpdateAvailable& offer(const QString& downloadURL = QString())
    {
        // Nobody deletes this window by hand: it goes by itself after it closes, so the returned
        // reference must not be used past that point.
        auto* window = new wndUpdateAvailable();
        window->downloadURL = downloadURL;
        window->foundVersion = "2.1";
        window->Show(true);
        // Keys reach the window's shortcuts only while it is the active window.
        window->activateWindow();
        // The wait ends as soon as the window is active, after 30 seconds at the latest. An ASSERT
        // cannot stand here, because it returns without a value and this function has to return
        // one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        return *window;
    }
};

TEST_F(wndUpdateAvailableTest, EveryLabelShowsItsWholeTextAtTheProgramsFont)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // The font must be in place before the window is built, so that the window is laid out
        // with it. Being declared first, it also outlives the window in each round.
        const krax::test::ScopedApplicationFont font(scale);
        wndUpdateAvailable window;
        window.lblCurrentVersion()->setText("What's new in version 12.10.3:");
        window.show();
        krax::test::expectLabelsFit(*window.centralWidget(), scale == 1.0);
        // A larger font may make the window taller than designed, but no font may make it shorter.
        EXPECT_GE(window.height(), wndUpdateAvailable::kDesignHeight);
    }
}

TEST_F(wndUpdateAvailableTest, DownloadOpensOnlySecureWebAddressesElseTheHomePageAndClosesTheWindow)
{
    struct Row
    {
        QString downloadURL;
        QString opened; // empty: nothing opens
    };
    // The maker's home page is the test's server on this machine.
    const QString home = server.url(QString());
    const Row rows[] = {
        {"https://downloads.test/editor.tar.gz", "https://downloads.test/editor.tar.gz"},
        {"http://downloads.test/editor", home},
        {"http://10.0.0.1/editor", home},
        {"http://localhost:8080/editor", "http://localhost:8080/editor"},
        {"http://127.0.0.1:9/editor", "http://127.0.0.1:9/editor"},
        {"", home},
        {"file:///etc/passwd", home},
        {"javascript:alert(1)", home},
        {"/usr/bin/xterm", home},
        {"smb://share/setup.exe", home},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.downloadURL.toStdString());
        opened.clear();
        QPointer<wndUpdateAvailable> window = &offer(row.downloadURL);
        // Return presses Download.
        QTest::keyClick(window.data(), Qt::Key_Return);
        // Comparing the whole list also catches a second address opened by the same key press.
        EXPECT_EQ(opened, QList<QUrl>{QUrl(row.opened)});
        // A deferred deletion waits for an event loop to get to it, and none runs here between the
        // steps. Sending it by hand makes the QPointer null at once if the window was really given
        // up for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }

    // A home page over plain http elsewhere is not opened either.
    pointServerAt("http://192.0.2.1:9");
    opened.clear();
    // Both choices fall away here: the offered address is plain http, and so is the home page, now
    // on a foreign host. The window must close all the same.
    QPointer<wndUpdateAvailable> window = &offer("http://downloads.test/editor");
    window->btnClose()->click();
    EXPECT_TRUE(opened.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(wndUpdateAvailableTest, AnAddressThatNoProgramOpensIsNamedInAMessageBox)
{
    const QUrl download("https://downloads.test/editor.tar.gz");
    const QUrl page("https://www.tarvio.example/notes/2.1");
    const QUrl mail("mailto:support@tarvio.example");
    const QString browser =
        "Failed to open the address in a web browser.\n\nNo web browser on this system is set "
        "up to open it. Please choose a default web browser in your desktop's settings and "
        "try again, or visit the address yourself: ";
    // The mail text ends in the bare address without its mailto: scheme, since the user is to
    // write to it, whereas the browser text ends in the whole URL.
    const QString mailer = "Failed to open the address in an e-mail program.\n\nNo e-mail program on this "
                           "system is set up to open it. Please choose a default e-mail program in your "
                           "desktop's settings and try again, or write to the address yourself: ";
    struct Row
    {
        const char* what;
        // Performs the user's step on the window. The link rows emit the viewer's signal directly,
        // so no rendered page with a link to click is needed.
        std::function<void(wndUpdateAvailable&)> act;
        QUrl address;
        QString message; // when no program takes the address
    };
    const Row rows[] = {
        {"Download", [](wndUpdateAvailable& window) { window.btnClose()->click(); }, download,
         browser + download.toString()},
        {"a link in the release notes",
         [&page](wndUpdateAvailable& window) { emit window.htmlReleaseNotes()->anchorClicked(page); }, page,
         browser + page.toString()},
        {"a mail link in the release notes",
         [&mail](wndUpdateAvailable& window) { emit window.htmlReleaseNotes()->anchorClicked(mail); }, mail,
         mailer + "support@tarvio.example"},
    };
    for (const bool taken : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (taken ? ", opened" : ", no program takes it"));
            handlerTakesIt = taken;
            opened.clear();
            messages.clear();
            QPointer<wndUpdateAvailable> window = &offer(download.toString());
            row.act(*window);
            // The address is handed over whether or not a program takes it; the two outcomes
            // differ only in the message.
            EXPECT_EQ(opened, QList<QUrl>{row.address});
            // The refusal is not known when the click returns, so the messages can be compared
            // only after this wait.
            awaitOpenersAnswer();
            EXPECT_EQ(messages, taken ? QStringList() : QStringList{row.message});
            // Download closes the window by itself and it may be deleted by now, while a followed
            // link leaves it to be closed here.
            if (window)
                window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(wndUpdateAvailableTest, EscapeIgnoresTheOfferAndStoresNothing)
{
    QPointer<wndUpdateAvailable> window = &offer("https://downloads.test/x");
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(opened.isEmpty());
    // Asks whether the key exists at all, since reading a value could not tell a default from a
    // stored one.
    EXPECT_FALSE(isStored("SoftwareUpdateIgnoreVersion"));
    EXPECT_FALSE(isStored("CheckUpdatesAtStartup"));
}

TEST_F(wndUpdateAvailableTest, TheRemindBoxStoresOrRemovesTheOfferedVersion)
{
    wndUpdateAvailable& window = offer();
    window.chkDoNotRemind()->click();
    // The box writes at the click, without waiting for the window to close. The value is the
    // version set by the helper; unticking removes the key, and a third click shows that it can be
    // stored again.
    EXPECT_EQ(stored("SoftwareUpdateIgnoreVersion"), "2.1");
    window.chkDoNotRemind()->click();
    EXPECT_FALSE(isStored("SoftwareUpdateIgnoreVersion"));
    window.chkDoNotRemind()->click();
    EXPECT_EQ(stored("SoftwareUpdateIgnoreVersion"), "2.1");
}

TEST_F(wndUpdateAvailableTest, TheLaunchBoxIsMirroredIntoAnOpenPreferencesWindowAndStored)
{
    wndUpdateAvailable& alone = offer();
    EXPECT_TRUE(alone.chkUpdates()->isChecked());
    alone.chkUpdates()->click();
    EXPECT_FALSE(krax::foundation::CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));

    // The preferences window is opened only after the first click, so its box has to start from
    // the stored false. The second offer then changes the setting while the panel is open, which
    // shows the mirroring.
    auto& panel = static_cast<krax::preferences::ccSoftwareUpdate&>(openPreferences().UpdateCheckPanel());
    EXPECT_FALSE(panel.chkSUCheckAtStartup()->isChecked());
    wndUpdateAvailable& window = offer();
    EXPECT_FALSE(window.chkUpdates()->isChecked());
    window.chkUpdates()->click();
    EXPECT_TRUE(panel.chkSUCheckAtStartup()->isChecked());
    EXPECT_TRUE(krax::foundation::CorePreferences::GetPrefsBoolValue("CheckUpdatesAtStartup"));
}

TEST_F(wndUpdateAvailableTest, AtItsMinimumSizeTheControlsKeepTheirEdges)
{
    wndUpdateAvailable& window = offer();
    const QSize designed = window.centralWidget()->size();
    window.resize(window.minimumSize());
    QCoreApplication::processEvents();
    const QSize now = window.centralWidget()->size();
    // The height the content loses must come wholly out of the release notes: if it shrinks by 40,
    // they go from 215 to 175.
    const int shrunk = designed.height() - now.height();
    EXPECT_EQ(window.minimumWidth(), wndUpdateAvailable::kMinimumWidth);
    EXPECT_EQ(window.htmlReleaseNotes()->size(), QSize(376, 215 - shrunk));
    // The narrowest the network view lays a page out at, which what a page
    // costs is counted by (LineCharacters).
    const krax::controls::HTMLViewerTVX& notes = *window.htmlReleaseNotes();
    // The wrap width includes the document's margin at both sides, so twice the margin comes off
    // to get the room left for text.
    EXPECT_GE(notes.lineWrapColumnOrWidth() - 2 * notes.document()->documentMargin(),
              krax::controls::LineCharacters::kNarrowestLine);
    // QRect's right() and bottom() name the last pixel inside, one less than position plus size.
    // An offset of 21 therefore means a gap of 20, and 86 a gap of 85.
    EXPECT_EQ(window.btnClose()->geometry().right(), now.width() - 21);
    EXPECT_EQ(window.btnIgnore()->geometry().bottom(), now.height() - 21);
    EXPECT_EQ(window.chkUpdates()->geometry().bottom(), now.height() - 86);
}

} // namespace
