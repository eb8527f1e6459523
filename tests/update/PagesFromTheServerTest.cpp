#include "HangWatchdog.h"
#include "ScopedVariable.h"
#include "UpdateTestSupport.h"
#include "WatchedFifo.h"
#include "controls/text/HTMLViewerTVX.h"
#include "update/TarvioUpdates.h"
#include "update/TarvioWebNotices.h"
#include "update/wndUpdateAvailable.h"
#include "update/wndWebNotice.h"

#include <QDir>
#include <QImage>
#include <QTextDocument>

#include <optional>

using krax::controls::HTMLViewerTVX;
using krax::test::LoopbackHttpServer;
using krax::update::wndUpdateAvailable;
using krax::update::wndWebNotice;

namespace {

// The release notes and the notice that the server sends come from outside:
// whatever they name on this machine must stay unread, however it is named
// and whatever kind of resource names it.
class PagesFromTheServerTest : public krax::test::UpdateTest
{
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        // The pages are written beside the pipe, so that a bare name reaches it too.
        const QString temp = homePath() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(temp));
        tempFolder.emplace("TMPDIR", QFile::encodeName(temp));
        fifo.emplace(temp + QStringLiteral("/pipe"));
        ASSERT_TRUE(fifo->made());
        names = QStringList{fifo->path(),
                            QStringLiteral("pipe"),
                            QStringLiteral("./pipe"),
                            QUrl::fromLocalFile(fifo->path()).toString(),
                            QStringLiteral("/dev/zero"),
                            QStringLiteral("file:///etc/passwd")};

        QString page;
        for (const QString& name : std::as_const(names))
            page += QStringLiteral("<link rel='stylesheet' href='%1'><img src='%1'>"
                                   "<p style='background-image: url(%1)'>x</p>")
                        .arg(name);
        page = QStringLiteral("<body background='pipe'><p>Read me.</p>") + page + QStringLiteral("</body>");
        server.setResponder([page](const LoopbackHttpServer::Request& request) {
            LoopbackHttpServer::Response response;
            if (request.target.startsWith("/webnotices.php"))
                response.body = QStringLiteral("<notices><latestnotice><UUID>5</UUID><message><![CDATA[<html>"
                                               "<head><link rel='stylesheet' href='/etc/passwd'></head>%1"
                                               "</html>]]></message></latestnotice></notices>")
                                    .arg(page)
                                    .toUtf8();
            else
                response.body = QStringLiteral("<versions><dorirorovurerar><version>999.0.0</version>"
                                               "<macpath>https://downloads.test/x</macpath><releasenotes>"
                                               "<![CDATA[%1]]></releasenotes></dorirorovurerar></versions>")
                                    .arg(page)
                                    .toUtf8();
            return response;
        });
    }
    void TearDown() override
    {
        // While the pipe is still there to release its watcher.
        fifo.reset();
        UpdateTest::TearDown();
        tempFolder.reset();
    }

    // The view as shown, drawn, with what its page named.
    void expectNothingRead(HTMLViewerTVX& view)
    {
        EXPECT_EQ(view.Origin(), HTMLViewerTVX::PageOrigin::Network);
        EXPECT_TRUE(view.isVisible());
        EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Read me.")));
        EXPECT_FALSE(view.grab().isNull());
        QStringList named = names;
        named << QStringLiteral("/etc/passwd");
        for (const QString& name : std::as_const(named)) {
            SCOPED_TRACE(name.toStdString());
            QTextDocument& document = *view.document();
            EXPECT_TRUE(
                document.resource(QTextDocument::StyleSheetResource, QUrl(name)).toByteArray().isEmpty());
            const QImage picture =
                qvariant_cast<QImage>(document.resource(QTextDocument::ImageResource, QUrl(name)));
            EXPECT_EQ(picture.size(), QSize(1, 1));
        }
    }

    std::optional<krax::test::ScopedVariable> tempFolder;
    std::optional<krax::test::WatchedFifo> fifo;
    QStringList names;
};

TEST_F(PagesFromTheServerTest, ReleaseNotesAndNoticesShowWithoutReadingAnythingOfThisMachine)
{
    startUp();
    service.CreateWebNoticeChecker();
    // The windows are shown promptly: reading /dev/zero would never end.
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place, "Showing the server's pages");

    service.ShowCheckForUpdates(false);
    ASSERT_TRUE(krax::test::pumpUntil([this] { return !service.xUpdateChecker()->IsConnected(); }));
    service.CheckForWebNotices();
    ASSERT_TRUE(krax::test::pumpUntil([this] { return !service.xWebNoticeChecker()->IsConnected(); }));
    QCoreApplication::processEvents();

    const QList<wndUpdateAvailable*> offers = openWindows<wndUpdateAvailable>();
    ASSERT_EQ(offers.size(), 1);
    {
        SCOPED_TRACE("release notes");
        expectNothingRead(*offers.first()->htmlReleaseNotes());
    }
    const QList<wndWebNotice*> notices = openWindows<wndWebNotice>();
    ASSERT_EQ(notices.size(), 1);
    {
        SCOPED_TRACE("notice");
        expectNothingRead(*notices.first()->htmlMessage());
    }
    watchdog.reset();
    EXPECT_EQ(fifo->readersSeen(), 0);
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
