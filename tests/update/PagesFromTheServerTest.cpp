#include "HangWatchdog.h"
#include "OrdinaryNotices.h"
#include "QtPrinters.h"
#include "ScopedVariable.h"
#include "ShownPage.h"
#include "TextViewGestures.h"
#include "UpdateTestSupport.h"
#include "WatchedFifo.h"
#include "controls/text/HTMLViewerTVX.h"
#include "foundation/net/MakerServer.h"
#include "update/TarvioUpdates.h"
#include "update/TarvioWebNotices.h"
#include "update/wndUpdateAvailable.h"
#include "update/wndWebNotice.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <optional>
#include <string_view>

using krax::controls::HTMLViewerTVX;
using krax::test::LoopbackHttpServer;
using krax::update::TarvioUpdates;
using krax::update::wndUpdateAvailable;
using krax::update::wndWebNotice;

namespace {

// A page from the server as a window shows it.
struct ShownPage
{
    const char* what;
    HTMLViewerTVX* view;
};

// The release notes and the notice that the server sends come from outside:
// whatever they name on this machine must stay unread, however it is named
// and whatever kind of resource names it, and whatever they hold must show
// promptly.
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
    }
    void TearDown() override
    {
        // While the pipe is still there to release its watcher.
        fifo.reset();
        UpdateTest::TearDown();
        tempFolder.reset();
    }

    // The server answers with the message as its notice, and with a newer
    // version whose release notes are the notes (which the program puts into
    // a page of its own).
    void serve(const QString& message, const QString& notes)
    {
        const QByteArray notice =
            QStringLiteral("<notices><latestnotice><UUID>5</UUID><message><![CDATA[%1]]>"
                           "</message></latestnotice></notices>")
                .arg(message)
                .toUtf8();
        const QByteArray feed = QStringLiteral("<versions><dorirorovurerar><version>999.0.0</version>"
                                               "<macpath>https://downloads.test/x</macpath><releasenotes>"
                                               "<![CDATA[%1]]></releasenotes></dorirorovurerar></versions>")
                                    .arg(notes)
                                    .toUtf8();
        // Every page is one that the program takes.
        EXPECT_LE(notice.size(), krax::foundation::MakerServer::kMaximumAnswerBytes);
        EXPECT_LE(feed.size(), krax::foundation::MakerServer::kMaximumAnswerBytes);
        server.setResponder([notice, feed](const LoopbackHttpServer::Request& request) {
            LoopbackHttpServer::Response response;
            response.body = request.target.startsWith("/webnotices.php") ? notice : feed;
            return response;
        });
    }
    void serve(const QString& page) { serve(page, page); }

    // Checks for an update and for notices as the program does; the pages
    // of the two windows that open, as they show them.
    QList<ShownPage> showPages()
    {
        startUp();
        service.CreateWebNoticeChecker();
        service.ShowCheckForUpdates(false);
        EXPECT_TRUE(krax::test::pumpUntil([this] { return !service.xUpdateChecker()->IsConnected(); }));
        service.CheckForWebNotices();
        EXPECT_TRUE(krax::test::pumpUntil([this] { return !service.xWebNoticeChecker()->IsConnected(); }));
        QCoreApplication::processEvents();

        QList<ShownPage> shown;
        const QList<wndUpdateAvailable*> offers = openWindows<wndUpdateAvailable>();
        EXPECT_EQ(offers.size(), 1);
        if (offers.size() == 1)
            shown.append({"release notes", offers.first()->htmlReleaseNotes()});
        const QList<wndWebNotice*> notices = openWindows<wndWebNotice>();
        EXPECT_EQ(notices.size(), 1);
        if (notices.size() == 1)
            shown.append({"notice", notices.first()->htmlMessage()});
        for (const ShownPage& page : std::as_const(shown)) {
            EXPECT_TRUE(krax::test::waitForPage(*page.view)) << page.what;
            EXPECT_EQ(page.view->Origin(), HTMLViewerTVX::PageOrigin::Network) << page.what;
            EXPECT_TRUE(page.view->isVisible()) << page.what;
        }
        return shown;
    }

    std::optional<krax::test::ScopedVariable> tempFolder;
    std::optional<krax::test::WatchedFifo> fifo;
};

TEST_F(PagesFromTheServerTest, ReleaseNotesAndNoticesShowWithoutReadingAnythingOfThisMachine)
{
    const QStringList names{fifo->path(),
                            QStringLiteral("pipe"),
                            QStringLiteral("./pipe"),
                            QUrl::fromLocalFile(fifo->path()).toString(),
                            QStringLiteral("/dev/zero"),
                            QStringLiteral("file:///etc/passwd")};
    QString page;
    for (const QString& name : names)
        page += QStringLiteral("<link rel='stylesheet' href='%1'><img src='%1'>"
                               "<p style='background-image: url(%1)'>x</p>")
                    .arg(name);
    page = QStringLiteral("<body background='pipe'><p>Read me.</p>") + page + QStringLiteral("</body>");
    serve(QStringLiteral("<html><head><link rel='stylesheet' href='/etc/passwd'></head>%1</html>").arg(page),
          page);
    // The windows are shown promptly: reading /dev/zero would never end.
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place, "Showing the server's pages");
    const QList<ShownPage> shown = showPages();
    ASSERT_EQ(shown.size(), 2);
    for (const ShownPage& page : shown) {
        SCOPED_TRACE(page.what);
        HTMLViewerTVX& view = *page.view;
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
    watchdog.reset();
    EXPECT_EQ(fifo->readersSeen(), 0);
    EXPECT_EQ(server.requests().size(), 2);
}

// Texts of a page with titles that are markup naming the pipe and an
// endless device; Qt would render such a title in a tooltip of its own.
QList<std::pair<QString, QString>> titledTexts(const QString& fifo)
{
    return {{QStringLiteral("Over the division"), QStringLiteral("<img src=\"%1\">").arg(fifo)},
            {QStringLiteral("Over the link"), QStringLiteral("<img src=\"/dev/zero\"> and more")},
            {QStringLiteral("Over the cell"),
             QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>").arg(fifo)},
            {QStringLiteral("Over the emphasis"),
             QStringLiteral("<p style=\"background-image: url(/dev/zero)\">x</p>")}};
}

TEST_F(PagesFromTheServerTest, NoTooltipOfTheirsRendersMarkupOrReadsAFile)
{
    const QList<std::pair<QString, QString>> titled = titledTexts(fifo->path());
    QStringList escaped;
    for (const auto& [text, title] : titled)
        escaped.append(title.toHtmlEscaped());
    serve(QStringLiteral("<div title=\"%1\">Over the division</div>"
                         "<p><a href=\"https://www.tarvio.example/news\" title=\"%2\">Over the link</a></p>"
                         "<table><tr><td title=\"%3\">Over the cell</td></tr></table>"
                         "<p><em title=\"%4\">Over the emphasis</em></p>")
              .arg(escaped.at(0), escaped.at(1), escaped.at(2), escaped.at(3)));
    // Opening the pipe or reading the device would block the program for good.
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place,
                                                     "Showing the tooltips of the server's pages");
    const QList<ShownPage> shown = showPages();
    ASSERT_EQ(shown.size(), 2);
    for (const ShownPage& page : shown) {
        SCOPED_TRACE(page.what);
        for (const auto& [text, title] : titled) {
            SCOPED_TRACE(text.toStdString());
            krax::test::restMouseOn(*page.view, text);
            // No tooltip at all, or the title as it was written.
            if (QToolTip::isVisible()) {
                EXPECT_EQ(krax::test::toolTipAsShown(), title);
            }
        }
    }
    QCoreApplication::processEvents();
    watchdog.reset();
    EXPECT_EQ(fifo->readersSeen(), 0);
}

TEST_F(PagesFromTheServerTest, CopyingAndDraggingTheirTextReadsNoPicture)
{
    // The copy of a selection is a document of its own, without the page's
    // address: a relative name there means a file from the working folder.
    const QString fromAnywhere = QStringLiteral("../").repeated(40) + fifo->path().mid(1);
    serve(
        QStringLiteral("<p>Before the pictures <img src='%1'><img src='%2'><img src='pipe'> after them, and "
                       "<a href='%1'>a link</a>.</p>")
            .arg(fromAnywhere, QUrl::fromLocalFile(fifo->path()).toString()));
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place, "Copying from the server's pages");
    const QList<ShownPage> shown = showPages();
    ASSERT_EQ(shown.size(), 2);
    QClipboard& clipboard = *QGuiApplication::clipboard();
    for (const ShownPage& page : shown) {
        SCOPED_TRACE(page.what);
        HTMLViewerTVX& view = *page.view;
        // What the Edit menu's Select All and Copy do.
        view.selectAll();
        view.copy();
        ASSERT_NE(clipboard.mimeData(), nullptr);
        QMap<QString, QByteArray> copied = krax::test::everyFormat(*clipboard.mimeData());
        EXPECT_EQ(copied.keys(), QStringList{QStringLiteral("text/plain")});
        EXPECT_TRUE(copied.value(QStringLiteral("text/plain")).startsWith("Before the pictures"));
        EXPECT_TRUE(copied.value(QStringLiteral("text/plain")).contains("after them, and a link."));

        const QMap<QString, QByteArray> dragged = krax::test::dragSelection(view, QStringLiteral("pictures"));
        EXPECT_EQ(dragged, copied);
    }
    QCoreApplication::processEvents();
    watchdog.reset();
    EXPECT_EQ(fifo->readersSeen(), 0);
}

// An ordinary notice and ordinary release notes, shown just as the program
// would show them as its own pages.
TEST_F(PagesFromTheServerTest, OrdinaryPagesLookAsTheyWouldUntouched)
{
    const QString notice = QStringLiteral(
        "<html><head><title>News</title></head><body><h1>Our new game</h1>"
        "<p>It is <b>out</b> now, with <i>twelve</i> new levels.</p><p>Second paragraph.</p>"
        "<ul><li>New enemies</li><li>New sounds</li></ul>"
        "<p>Read <a href='https://www.tarvio.example/news'>the news</a>.</p>"
        "<table><tr><td>Levels</td><td>12</td></tr><tr><td>Price</td><td>Free</td></tr></table>"
        "</body></html>");
    const QString notes = QStringLiteral(
        "<h2>Version 999</h2><p>Saving is <b>faster</b>.</p><ol><li>One fix</li><li>Another fix</li></ol>"
        "<p>See <a href='https://www.tarvio.example/notes'>all notes</a>.</p>"
        "<table><tr><td>Size</td><td>4 MB</td></tr></table>");
    serve(notice, notes);
    const QList<ShownPage> shown = showPages();
    ASSERT_EQ(shown.size(), 2);
    const QStringList asSent{TarvioUpdates::ReleaseNotesPage(notes), notice};
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown.at(i).what);
        HTMLViewerTVX& view = *shown.at(i).view;
        // The page as sent, in a view of the program's own in the same place.
        HTMLViewerTVX untouched(view.parentWidget());
        untouched.setFrameStyle(view.frameStyle());
        untouched.setGeometry(view.geometry());
        // With the scroll bar that a view of pages from the network keeps.
        untouched.setVerticalScrollBarPolicy(view.verticalScrollBarPolicy());
        untouched.LoadTemporaryPageTVX(asSent.at(i));
        untouched.show();
        EXPECT_EQ(view.toPlainText(), untouched.toPlainText());
        const QImage drawn = view.grab().toImage();
        EXPECT_FALSE(drawn.isNull());
        EXPECT_TRUE(drawn == untouched.grab().toImage());
    }
}

// An English notice holding emoji sequences (a family of four, a
// subdivision flag, a kiss, a flag, a keycap) and a Devanagari conjunct
// with a joiner: both windows show every character of it.
TEST_F(PagesFromTheServerTest, EmojiSequencesAndConjunctsAreShownWhole)
{
    const std::vector<krax::test::OrdinaryNotice> notices = krax::test::ordinaryNoticesInManyScripts();
    const auto found =
        std::find_if(notices.begin(), notices.end(), [](const krax::test::OrdinaryNotice& each) {
            return each.name == "english-emoji-and-conjuncts.html";
        });
    ASSERT_NE(found, notices.end());
    const QString notice = QString::fromUtf8(found->page);
    serve(notice);
    const QList<ShownPage> shown = showPages();
    ASSERT_EQ(shown.size(), 2);
    const QStringList asSent{TarvioUpdates::ReleaseNotesPage(notice), notice};
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown.at(i).what);
        HTMLViewerTVX& view = *shown.at(i).view;
        HTMLViewerTVX untouched(view.parentWidget());
        untouched.LoadTemporaryPageTVX(asSent.at(i));
        // Character for character, but the white space after the last paragraph.
        EXPECT_EQ(view.toPlainText(), untouched.toPlainText().trimmed());
        EXPECT_TRUE(view.toPlainText().contains(
            QStringLiteral("\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468")));
    }
}

// A page that no sound server sends, built to make Qt's layout take for ever.
struct HostilePage
{
    const char* name;
    QString (*page)();
};

void PrintTo(const HostilePage& page, std::ostream* out)
{
    *out << page.name;
}

// The words before, at the heart of and after the elements, each nested
// `depth` deep.
QString nestedPage(const QString& open, const QString& close, int depth)
{
    return QStringLiteral("<p>Words outside</p>") + open.repeated(depth) +
           QStringLiteral("Words at the heart") + close.repeated(depth) +
           QStringLiteral("<p>Words after</p>");
}

const HostilePage kHostilePages[] = {
    {"Tables24", [] { return nestedPage("<table><tr><td>", "</td></tr></table>", 24); }},
    {"Tables100", [] { return nestedPage("<table><tr><td>", "</td></tr></table>", 100); }},
    {"Tables1000", [] { return nestedPage("<table><tr><td>", "</td></tr></table>", 1000); }},
    {"Lists10000", [] { return nestedPage("<ul><li>", "</li></ul>", 10000); }},
    {"Quotes10000", [] { return nestedPage("<blockquote>", "</blockquote>", 10000); }},
    {"Fonts10000", [] { return nestedPage("<font color='#336699' size='2'>", "</font>", 10000); }},
    {"Cells100000",
     [] {
         return QStringLiteral("<p>Words outside</p><table>") +
                (QStringLiteral("<tr>") + QStringLiteral("<td>c").repeated(100)).repeated(1000) +
                QStringLiteral("</table><p>Words at the heart</p><p>Words after</p>");
     }},
};

class HostilePagesTest : public PagesFromTheServerTest, public ::testing::WithParamInterface<HostilePage>
{};

TEST_P(HostilePagesTest, ShowPromptlyWithTheirText)
{
    serve(GetParam().page());
    // Far beyond what showing them takes; broken, it takes minutes to ages.
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place, std::string("Showing ") + GetParam().name,
                                                     std::chrono::seconds(60));
    const QList<ShownPage> shown = showPages();
    ASSERT_EQ(shown.size(), 2);
    for (const ShownPage& page : shown) {
        SCOPED_TRACE(page.what);
        HTMLViewerTVX& view = *page.view;
        // The whole page laid out, and drawn.
        EXPECT_GT(view.document()->size().height(), 0);
        EXPECT_FALSE(view.grab().isNull());
        // The words in order; those past the layout's budget are not shown,
        // and the page's last line says so.
        const QString text = view.toPlainText();
        static const QRegularExpression notShown(
            QStringLiteral("\\nThe rest of this page \\([\\d,]+ KB\\) is not shown\\.$"));
        const bool cut = text.contains(notShown);
        qsizetype from = 0;
        for (const char* words : {"Words outside", "Words at the heart", "Words after"}) {
            const qsizetype at = text.indexOf(QLatin1String(words), from);
            EXPECT_TRUE(at >= 0 || (cut && std::string_view(words) != "Words outside")) << words;
            from = at >= 0 ? at : text.size();
        }
        // ... where a reader sees them: within the view's width (every level
        // of a list or a quotation indents further).
        const QTextCursor heart = view.document()->find(QStringLiteral("Words at the heart"));
        if (heart.isNull() && cut)
            continue;
        ASSERT_FALSE(heart.isNull());
        QTextCursor start(view.document());
        start.setPosition(heart.selectionStart());
        QTextCursor end(view.document());
        end.setPosition(heart.selectionEnd());
        EXPECT_LT(view.cursorRect(start).left(), view.viewport()->width());
        EXPECT_LE(view.cursorRect(end).right(), view.viewport()->width());
    }
    watchdog.reset();
}

INSTANTIATE_TEST_SUITE_P(Nested, HostilePagesTest, ::testing::ValuesIn(kHostilePages),
                         [](const ::testing::TestParamInfo<HostilePage>& info) { return info.param.name; });

} // namespace
