#include "controls/text/HTMLViewerTVX.h"

#include "HangWatchdog.h"
#include "HardPages.h"
#include "HostilePages.h"
#include "OpenTempFolder.h"
#include "PathLookups.h"
#include "PumpUntil.h"
#include "QtPrinters.h"
#include "RebuiltPageShape.h"
#include "RecordingUrlOpener.h"
#include "RefusedThreadStarts.h"
#include "ScriptedModalSeam.h"
#include "ShownPage.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "TextViewGestures.h"
#include "WatchedFifo.h"
#include "WithoutRootPowers.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVXTesting.h"
#include "platform/UrlOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using krax::controls::HTMLViewerTVX;
using krax::controls::HTMLViewerTVXTesting;
using krax::controls::LayoutSteps;
using krax::foundation::Text;
using krax::foundation::TextEncoding;

namespace {

// Points the temporary folder somewhere of the test's own for as long as it lives.
class ScopedTempFolder
{
public:
    explicit ScopedTempFolder(const QString& path)
        : m_saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~ScopedTempFolder() { qputenv("TMPDIR", m_saved); }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

private:
    QByteArray m_saved;
};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

int modeOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

class HTMLViewerTVXTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        tempFolder = homePath() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(tempFolder));
        useTemp = std::make_unique<ScopedTempFolder>(tempFolder);
    }

    QString tempFolder;
    std::unique_ptr<ScopedTempFolder> useTemp;
    krax::test::ScriptedModalSeam modal;
};

TEST_F(HTMLViewerTVXTest, ShowsEachPageFromAPrivateFileOfItsOwnAndDeletesThemAllWhenDestroyed)
{
    QStringList pages;
    const QByteArray log = krax::test::captureStandardError([&] {
        HTMLViewerTVX view;
        view.LoadTemporaryPageTVX(QStringLiteral("<html><body><p>First notes</p></body></html>"));
        view.LoadTemporaryPageTVX(
            QStringLiteral("<html><head><title>Update Available</title></head>"
                           "<body bgcolor='#FFFFFF'><b>Second</b> notes</body></html>"));
        EXPECT_EQ(view.toPlainText(), QStringLiteral("Second notes"));
        EXPECT_EQ(view.documentTitle(), QStringLiteral("Update Available"));

        for (const auto& page : view.TemporaryPages()) {
            pages.append(page.path());
            EXPECT_EQ(QFileInfo(page.path()).absolutePath(), tempFolder);
            EXPECT_EQ(modeOf(page.path()), 0600);
        }
        EXPECT_EQ(pages.size(), 2);
        EXPECT_NE(pages.value(0), pages.value(1));
        EXPECT_EQ(filesIn(tempFolder).size(), 2) << "nothing else is left behind";
    });
    EXPECT_TRUE(filesIn(tempFolder).isEmpty());
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(HTMLViewerTVXTest, APageIsWrittenInItsOwnEncodingBehindAByteOrderMark)
{
    HTMLViewerTVX view;
    const QString html = QStringLiteral("<html><body>Gr\u00fc\u00dfe \u2603</body></html>");
    view.LoadTemporaryPageTVX(Text::fromString(html, TextEncoding::UTF16LE));
    ASSERT_EQ(view.TemporaryPages().size(), 1);
    QFile page(view.TemporaryPages().first().path());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Gr\u00fc\u00dfe \u2603"));
}

TEST_F(HTMLViewerTVXTest, AFileRemovedByOthersIsPassedOverSilently)
{
    const QByteArray log = krax::test::captureStandardError([&] {
        HTMLViewerTVX view;
        view.LoadTemporaryPageTVX(QStringLiteral("<p>gone</p>"));
        ASSERT_TRUE(QFile::remove(view.TemporaryPages().first().path()));
    });
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
}

TEST_F(HTMLViewerTVXTest, AFileThatCannotBeDeletedIsLoggedAndTheOthersStillGo)
{
    // Folders that the unprivileged user can reach: one that lets it delete, one that does not.
    const krax::test::OpenTempFolder outside(QStringLiteral("krax-html-test"));
    ASSERT_TRUE(outside.isValid());
    const QString open = outside.path() + QStringLiteral("/open");
    const QString locked = outside.path() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QDir().mkpath(locked));
    ::chmod(QFile::encodeName(open).constData(), 0777);

    auto view = std::make_unique<HTMLViewerTVX>();
    {
        ScopedTempFolder inOpen(open);
        view->LoadTemporaryPageTVX(QStringLiteral("<p>one</p>"));
    }
    {
        ScopedTempFolder inLocked(locked);
        view->LoadTemporaryPageTVX(QStringLiteral("<p>two</p>"));
    }
    ASSERT_EQ(view->TemporaryPages().size(), 2);
    const QString stuck = view->TemporaryPages().at(1).path();
    ::chmod(QFile::encodeName(locked).constData(), 0555);

    QByteArray log;
    {
        krax::test::WithoutRootPowers unprivileged;
        ASSERT_FALSE(krax::test::WithoutRootPowers::canCreateIn(locked));
        // The capture's own file must be one the unprivileged user can make.
        ScopedTempFolder captureInOpen(open);
        log = krax::test::captureStandardError([&] { view.reset(); });
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);

    EXPECT_EQ(log.count("Failed to delete"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(("Failed to delete temporary HTML file at: " + stuck).toUtf8()))
        << log.toStdString();
    EXPECT_TRUE(filesIn(open).isEmpty());
    EXPECT_EQ(filesIn(locked), QStringList{QFileInfo(stuck).fileName()});
}

TEST_F(HTMLViewerTVXTest, WithoutATemporaryFolderTheUserIsToldAndThePageStays)
{
    HTMLViewerTVX view;
    view.LoadTemporaryPageTVX(QStringLiteral("<p>shown before</p>"));
    {
        ScopedTempFolder missing(homePath() + QStringLiteral("/no-such-folder"));
        view.LoadTemporaryPageTVX(QStringLiteral("<p>never shown</p>"));
    }
    ASSERT_EQ(modal.plainMessages.size(), 1);
    EXPECT_EQ(
        modal.plainMessages.first(),
        QStringLiteral("Could not load temporary HTML page because a temporary item could not be allocated "
                       "on the startup disk.\n\nPlease ensure you have permission to write to this disk."));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("shown before"));
    EXPECT_EQ(view.TemporaryPages().size(), 1);
}

TEST_F(HTMLViewerTVXTest, LoadsLocalResourcesButNothingFromTheNetwork)
{
    HTMLViewerTVX view;
    const QString picture = tempFolder + QStringLiteral("/dot.png");
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(picture));
    EXPECT_TRUE(view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());

    for (const char* remote : {"http://127.0.0.1:9/x.png", "https://example.com/x.png", "ftp://example.com/x",
                               "file://otherhost/etc/x.png", "//otherhost/x.png"}) {
        SCOPED_TRACE(remote);
        EXPECT_FALSE(
            view.loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(remote))).isValid());
    }
}

// Whether any pixel of the picture is pure red.
bool anyRed(const QImage& drawn)
{
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == qRgb(255, 0, 0))
                return true;
        }
    }
    return false;
}

// Whether any pixel of the view as drawn is pure red.
bool showsRed(HTMLViewerTVX& view)
{
    view.resize(400, 300);
    return anyRed(view.grab().toImage());
}

// A page that names, in every way the view knows, red things beside it.
QString redPage(const QString& folder, const QStringList& more = {})
{
    QString page;
    QTextStream html(&page);
    html << "<html><head><link rel='stylesheet' type='text/css' href='red.css'>"
         << "<link rel='stylesheet' href='" << QUrl::fromLocalFile(folder + "/red.css").toString() << "'>"
         << "<style>@import url('red.css');</style></head><body background='red.png'>"
         << "<p>text</p><p style='background-image: url(red.png)'>more</p>"
         << "<table background='red.png'><tr><td>cell</td></tr></table>"
         << "<img src='red.png'><img src='" << folder << "/red.png'>";
    for (const QString& name : more)
        html << "<img src='" << name << "'><p style='background-image: url(" << name << ")'>x</p>"
             << "<link rel='stylesheet' href='" << name << "'>";
    html << "</body></html>";
    return page;
}

TEST_F(HTMLViewerTVXTest, APageFromTheNetworkReadsNothingOfThisMachineWhileTheProgramsOwnMay)
{
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(tempFolder + QStringLiteral("/red.png")));
    QFile redFile(tempFolder + QStringLiteral("/red.png"));
    ASSERT_TRUE(redFile.open(QIODevice::ReadOnly));
    const QByteArray redData = redFile.readAll();
    QFile css(tempFolder + QStringLiteral("/red.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p, td { background-color: #ff0000; }");
    css.close();

    // The program's own pages show what lies beside them.
    {
        HTMLViewerTVX own;
        own.LoadTemporaryPageTVX(redPage(tempFolder));
        ASSERT_EQ(own.Origin(), HTMLViewerTVX::PageOrigin::Program);
        EXPECT_TRUE(showsRed(own));
    }

    // A reader of the pipe would block for good; this one lets it go at once.
    krax::test::WatchedFifo fifo(tempFolder + QStringLiteral("/pipe"));
    ASSERT_TRUE(fifo.made());
    const QStringList names{fifo.path(),
                            QStringLiteral("pipe"),
                            QUrl::fromLocalFile(fifo.path()).toString(),
                            QStringLiteral("/dev/zero"),
                            QStringLiteral("file:///etc/passwd"),
                            QStringLiteral("qrc:/qt-project.org/styles/commonstyle/images/file-16.png"),
                            QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"),
                            QStringLiteral("data:image/png;base64,") +
                                QString::fromLatin1(redData.toBase64())};
    // Reading /dev/zero would never end.
    const krax::test::HangWatchdog watchdog("Showing a page from the network");
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.LoadTemporaryPageTVX(redPage(tempFolder, names));
    ASSERT_TRUE(krax::test::waitForPage(view));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("cell")));
    EXPECT_FALSE(showsRed(view));

    // Only the page that the view itself was given is read.
    EXPECT_TRUE(view.loadResource(QTextDocument::HtmlResource, view.source()).toByteArray().contains("cell"));
    QStringList everything = names;
    everything << QStringLiteral("red.png") << QStringLiteral("red.css")
               << tempFolder + QStringLiteral("/red.png")
               << QUrl::fromLocalFile(tempFolder + QStringLiteral("/red.css")).toString();
    for (const QString& name : std::as_const(everything)) {
        SCOPED_TRACE(name.toStdString());
        const QUrl address(name);
        // Every kind gets an answer that holds nothing (no answer at all
        // would let the text engine read the file itself) ...
        for (const int type : {int(QTextDocument::HtmlResource), int(QTextDocument::ImageResource),
                               int(QTextDocument::StyleSheetResource), int(QTextDocument::MarkdownResource),
                               int(QTextDocument::UserResource)}) {
            const QVariant answer = view.loadResource(type, address);
            EXPECT_FALSE(answer.isNull()) << type;
            EXPECT_TRUE(answer.toByteArray().isEmpty()) << type;
        }
        // ... and a picture is one, which shows nothing.
        const QImage picture =
            qvariant_cast<QImage>(view.loadResource(QTextDocument::ImageResource, address));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(1, 1));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    }
    EXPECT_EQ(fifo.readersSeen(), 0);
}

// The working folder of the process, for as long as the object lives.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const QString& path)
        : m_saved(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~ScopedWorkingFolder() { QDir::setCurrent(m_saved); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    QString m_saved;
};

// Runs at ratio 1 as well: the view is also drawn on a canvas of ratio 2.
TEST_F(HTMLViewerTVXTest, PicturesOfAPageFromTheNetworkAreLookedForNowhereAtDoubleScale)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const char* name : {"/red.png", "/red@2x.png", "/plain", "/plain@2x"})
        ASSERT_TRUE(red.save(tempFolder + QLatin1String(name), "PNG"));
    krax::test::WatchedFifo pipe(tempFolder + QStringLiteral("/pipe"));
    krax::test::WatchedFifo pipeAtDouble(tempFolder + QStringLiteral("/pipe@2x"));
    ASSERT_TRUE(pipe.made());
    ASSERT_TRUE(pipeAtDouble.made());
    // Relative names would be looked for from the working folder.
    const ScopedWorkingFolder working(tempFolder);
    const QStringList names{tempFolder + QStringLiteral("/red.png"),
                            QStringLiteral("red.png"),
                            QStringLiteral("plain"),
                            QUrl::fromLocalFile(tempFolder + QStringLiteral("/red.png")).toString(),
                            pipe.path(),
                            QStringLiteral("pipe"),
                            QStringLiteral("/dev/zero"),
                            QStringLiteral("~/.ssh/id_rsa")};
    QString page = QStringLiteral("<p>Pictures:</p>");
    for (const QString& name : names)
        page += QStringLiteral("<p><img src='%1'> <img src='%1' width='20' height='10'></p>").arg(name);

    // The page as the view's text engine draws it on a screen of ratio 2.
    const auto drawnAtDouble = [](QTextEdit& view) {
        QImage canvas(view.viewport()->size() * 2, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(2);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        view.document()->drawContents(&painter);
        return canvas;
    };
    // Rebuilt from the network, and whatever the view holds, however it came there.
    const std::pair<const char*, std::function<void(HTMLViewerTVX&)>> ways[] = {
        {"as a page",
         [&](HTMLViewerTVX& view) {
             view.LoadTemporaryPageTVX(page);
             ASSERT_TRUE(krax::test::waitForPage(view));
         }},
        {"as markup set directly", [&](HTMLViewerTVX& view) { view.setHtml(page); }},
    };
    for (const auto& [how, give] : ways) {
        SCOPED_TRACE(how);
        const krax::test::HangWatchdog watchdog(std::string("Showing the pictures of a page ") + how);
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view.resize(400, 600);
        view.show();
        QStringList lookedUp;
        {
            const krax::test::PathLookups lookups;
            give(view);
            EXPECT_FALSE(anyRed(view.grab().toImage()));
            EXPECT_FALSE(anyRed(drawnAtDouble(view)));
            // What the recording sees of a look-up made on purpose.
            EXPECT_FALSE(QFileInfo::exists(tempFolder + QStringLiteral("/probe")));
            lookedUp = lookups.paths();
        }
        ASSERT_TRUE(lookedUp.contains(tempFolder + QStringLiteral("/probe"))) << "the recording sees nothing";
        EXPECT_TRUE(view.toPlainText().startsWith(QStringLiteral("Pictures:")));
        // No name of the page's, nor any variant of one, is asked about.
        for (const QString& path : std::as_const(lookedUp)) {
            EXPECT_FALSE(path.contains(QLatin1String("@2x"))) << path.toStdString();
            for (const QString& name : names) {
                EXPECT_FALSE(path == name || QUrl::fromLocalFile(path).toString() == name ||
                             QFileInfo(path).fileName() == QFileInfo(name).fileName())
                    << path.toStdString() << " from " << name.toStdString();
            }
        }
    }
    EXPECT_EQ(pipe.readersSeen(), 0);
    EXPECT_EQ(pipeAtDouble.readersSeen(), 0);
}

TEST_F(HTMLViewerTVXTest, APageFromTheNetworkIsShownRebuiltHoweverItIsGiven)
{
    // A hundred nested tables: laid out as they came, they would take ages.
    const auto page = [](const QString& head) {
        return QStringLiteral("<html><head>%1</head><body><p>Gr\u00fc\u00dfe</p>").arg(head) +
               QStringLiteral("<table><tr><td>").repeated(100) + QStringLiteral("Words at the heart") +
               QStringLiteral("</td></tr></table>").repeated(100) + QStringLiteral("</body></html>");
    };
    const QString file = tempFolder + QStringLiteral("/given.html");
    const auto giveFile = [&file](HTMLViewerTVX& view, const QByteArray& bytes) {
        QFile given(file);
        ASSERT_TRUE(given.open(QIODevice::WriteOnly | QIODevice::Truncate));
        given.write(bytes);
        given.close();
        view.LoadPage(krax::platform::FolderItem(file));
    };
    const std::pair<const char*, std::function<void(HTMLViewerTVX&)>> ways[] = {
        {"as a string", [&](HTMLViewerTVX& view) { view.LoadTemporaryPageTVX(page(QString())); }},
        {"as UTF-16 text",
         [&](HTMLViewerTVX& view) {
             view.LoadTemporaryPageTVX(Text::fromString(page(QString()), TextEncoding::UTF16LE));
         }},
        {"as a file in the charset it names",
         [&](HTMLViewerTVX& view) {
             giveFile(view, page(QStringLiteral("<meta charset='iso-8859-1'>")).toLatin1());
         }},
        {"as a file in UTF-8 that names none",
         [&](HTMLViewerTVX& view) { giveFile(view, page(QString()).toUtf8()); }},
    };
    for (const auto& [how, give] : ways) {
        SCOPED_TRACE(how);
        const krax::test::HangWatchdog watchdog(std::string("Showing a page given ") + how);
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view.resize(400, 300);
        view.show();
        give(view);
        ASSERT_TRUE(krax::test::waitForPage(view));
        EXPECT_GT(view.document()->size().height(), 0);
        EXPECT_TRUE(view.toPlainText().startsWith(QStringLiteral("Gr\u00fc\u00dfe")));
        EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Words at the heart")));
        // What is shown is the rebuilt page, from a file of the view's own.
        ASSERT_EQ(view.TemporaryPages().size(), 1);
        const QString shown = view.TemporaryPages().first().path();
        EXPECT_EQ(view.source(), QUrl::fromLocalFile(shown));
        QFile written(shown);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("<html><head><meta charset=\"utf-8\"></head><body"));
    }
}

// The size of the view in the web-notice window.
constexpr QSize kNoticeViewSize(522, 341);

// Shows the page as the notice window does, up to its first paint.
void showAsNotice(HTMLViewerTVX& view, const QByteArray& page)
{
    view.resize(kNoticeViewSize);
    view.show();
    view.LoadTemporaryPageTVX(Text(page));
    ASSERT_TRUE(krax::test::waitForPage(view));
    view.grab();
}

// Turns the event loop until the view's page is laid out whole, then a few
// turns more for what the layout reports (the scroll bars set): as many
// turns as that takes, however busy the machine.
void turnUntilLaidOut(const HTMLViewerTVX& view)
{
    ASSERT_TRUE(krax::test::pumpUntil([&] { return LayoutSteps::LaidOutWhole(*view.document()); }));
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// The text the view shows, without the line that ends a page cut short,
// and whether it was cut; a page cut to no text at all is that line alone.
std::pair<QString, bool> shownText(const HTMLViewerTVX& view)
{
    static const QRegularExpression notShown(
        QStringLiteral("(^|\\n)The rest of this page \\([\\d,]+ KB\\) is not shown\\.$"));
    // A picture stands in the text as an object; a reader sees no character there.
    QString text = view.toPlainText().remove(QChar::ObjectReplacementCharacter);
    const qsizetype at = text.indexOf(notShown);
    if (at < 0)
        return {krax::test::normalisedText(text), false};
    return {krax::test::normalisedText(text.left(at)), true};
}

TEST_F(HTMLViewerTVXTest, APageBuiltToHoldTheViewShowsItsTextInOrderWithinTheCaps)
{
    for (const krax::test::HostilePage& hostile : krax::test::hostilePages()) {
        SCOPED_TRACE(hostile.name);
        // Far beyond what rebuilding and showing any page takes, even under a
        // sanitizer, so that a page that holds the view for ever stops the
        // tests; the benchmark holds the budget.
        const krax::test::HangWatchdog watchdog(std::string("Showing ") + hostile.name,
                                                std::chrono::seconds(60));
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        showAsNotice(view, hostile.page);
        const auto [text, cut] = shownText(view);
        EXPECT_TRUE(krax::test::isShownInOrder(text, hostile.text, cut))
            << text.left(200).toStdString() << " ... " << text.right(200).toStdString();
        // What the view was given: the rebuilt page, within every cap.
        ASSERT_EQ(view.TemporaryPages().size(), 1);
        QFile written(view.TemporaryPages().first().path());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(written.readAll());
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.capExceeded(), QString());
        EXPECT_EQ(shape.notShownKB > 0, cut);
    }
}

// Paragraphs of words, numbered in order: "p0w0 p0w1 ...".
QString numberedParagraphs(int count, int wordsEach)
{
    QString page;
    for (int paragraph = 0; paragraph < count; ++paragraph) {
        QStringList words;
        for (int word = 0; word < wordsEach; ++word)
            words.append(QStringLiteral("p%1w%2").arg(paragraph).arg(word));
        page += QStringLiteral("<p>") + words.join(u' ') + QStringLiteral("</p>");
    }
    return page;
}

QString plainTextOf(const QString& page)
{
    return krax::test::normalisedText(QTextDocumentFragment::fromHtml(page).toPlainText());
}

// A rebuild held on its thread until it is released or cancelled, with the
// number of rebuilds that reached it and that went on past it. One held for
// good is a hang, which the test's watchdog ends.
struct HeldRebuild
{
    std::shared_ptr<std::atomic<int>> reached = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> passed = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);

    void operator()(const std::atomic<bool>& cancelled) const
    {
        ++*reached;
        while (!*released && !cancelled)
            QThread::msleep(1);
        ++*passed;
    }
    bool started() const { return *reached > 0; }
    void release() const { *released = true; }
};

TEST_F(HTMLViewerTVXTest, WhatIsShownOfAPageFollowsFromItsBytesAloneInEitherView)
{
    // Pages the layout budget cuts, and one it leaves whole: each shown
    // again and again, in views of the notice's size and of the release
    // notes', after other pages and on its own, is the same to the character
    // every time, and is the rebuilt page.
    std::vector<krax::test::HostilePage> pages = krax::test::hostilePages();
    pages.resize(std::min<std::size_t>(pages.size(), 6));
    pages.push_back({"ordinary paragraphs", numberedParagraphs(20, 30).toUtf8(), {}});
    const QSize sizes[] = {kNoticeViewSize, {426, 215}};
    for (const krax::test::HostilePage& page : pages) {
        SCOPED_TRACE(page.name);
        const krax::test::HangWatchdog watchdog(std::string("Showing ") + page.name,
                                                std::chrono::seconds(60));
        const QByteArray rebuilt = krax::controls::NetworkPageRebuilder::Rebuild(QByteArrayView(page.page));
        std::optional<QString> first;
        for (const QSize size : sizes) {
            HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
            view.resize(size);
            view.show();
            for (int run = 0; run < 2; ++run) {
                view.LoadTemporaryPageTVX(Text(page.page));
                ASSERT_TRUE(krax::test::waitForPage(view));
                view.grab();
                QFile written(view.TemporaryPages().last().path());
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(rebuilt));
                const QString shown = view.toPlainText();
                if (!first)
                    first = shown;
                EXPECT_EQ(shown, *first);
            }
        }
    }
}

TEST_F(HTMLViewerTVXTest, TheViewsThreadNeverWaitsForAPageToBeRebuilt)
{
    const krax::test::HangWatchdog watchdog("Showing a page whose rebuild is held", std::chrono::seconds(60));
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    const HeldRebuild held;
    HTMLViewerTVXTesting::SetRebuildHook(view, held);
    view.resize(kNoticeViewSize);
    view.show();
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Shown first</p>"));
    // The rebuild is held until the view's thread, running its event loop,
    // lets it go: a view that waited for it would wait for ever.
    ASSERT_TRUE(krax::test::pumpUntil([&] { return held.started(); }));
    EXPECT_TRUE(view.PagePending());
    EXPECT_EQ(view.toPlainText(), QString());
    held.release();
    ASSERT_TRUE(krax::test::waitForPage(view));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Shown first"));
}

TEST_F(HTMLViewerTVXTest, APageGivenWhileAnotherIsRebuiltReplacesIt)
{
    const krax::test::HangWatchdog watchdog("Replacing a page being rebuilt", std::chrono::seconds(60));
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(kNoticeViewSize);
    view.show();
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Shown first</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    int shown = 0;
    QObject::connect(&view, &HTMLViewerTVX::PageShown, [&shown] { ++shown; });

    const HeldRebuild held;
    HTMLViewerTVXTesting::SetRebuildHook(view, held);
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Older</p>").repeated(40));
    ASSERT_TRUE(krax::test::pumpUntil([&] { return held.started(); }));
    // Until the page is rebuilt, the view shows what it showed.
    EXPECT_TRUE(view.PagePending());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Shown first"));

    HTMLViewerTVXTesting::SetRebuildHook(view, {});
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Newer</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Newer"));
    // The older page's rebuild was cancelled, and hands its page to no one.
    krax::test::waitForRebuilds();
    EXPECT_EQ(*held.passed, 1);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Newer"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(view.TemporaryPages().size(), 3);
}

TEST_F(HTMLViewerTVXTest, ClosingAViewGivesUpTheRebuildOfItsPageWithoutWaitingForIt)
{
    const krax::test::HangWatchdog watchdog("Closing a view whose page is rebuilt", std::chrono::seconds(60));
    const HeldRebuild held;
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view->resize(kNoticeViewSize);
    // Held until released, and released only once the view is gone: a view
    // that waited for its rebuild as it closes would wait for ever.
    HTMLViewerTVXTesting::SetRebuildHook(*view, [held](const std::atomic<bool>&) {
        static const std::atomic<bool> notCancelled = false;
        held(notCancelled);
    });
    view->LoadTemporaryPageTVX(QStringLiteral("<p>Block</p>").repeated(200));
    ASSERT_TRUE(krax::test::pumpUntil([&] { return held.started(); }));
    const QString file = view->TemporaryPages().first().path();
    view.reset();
    EXPECT_FALSE(QFileInfo::exists(file));
    held.release();
    // The rebuild ends, and hands its page to no one.
    krax::test::waitForRebuilds();
    EXPECT_EQ(*held.passed, 1);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(HTMLViewerTVXTest, TheProgramEndsWithoutWaitingForAPageStillRebuilt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The rebuild is held until it is cancelled: the program, as it ends,
    // cancels it, rather than wait for it. One that waited would wait for
    // good, and its watchdog would end it with a failure.
    const auto leaveAPageRebuilt = [] {
        const HeldRebuild held;
        // Left open, as a window may be when the program ends.
        auto* view = new HTMLViewerTVX(nullptr, HTMLViewerTVX::PageOrigin::Network);
        HTMLViewerTVXTesting::SetRebuildHook(*view, held);
        view->LoadTemporaryPageTVX(QStringLiteral("<p>Block</p>").repeated(200));
        if (!krax::test::pumpUntil([&] { return held.started(); }))
            std::_Exit(2);
    };
    // The program quits: its event loop ends, then main.
    EXPECT_EXIT(
        {
            leaveAPageRebuilt();
            const krax::test::HangWatchdog watchdog("Quitting with a page still rebuilt");
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
            static_cast<QApplication*>(QCoreApplication::instance())->~QApplication();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The end of main alone: the application goes, the page still rebuilt.
    EXPECT_EXIT(
        {
            leaveAPageRebuilt();
            const krax::test::HangWatchdog watchdog("Ending main with a page still rebuilt");
            static_cast<QApplication*>(QCoreApplication::instance())->~QApplication();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HTMLViewerTVXTest, ARebuildHeldUntilItIsCancelledEndsAsItsViewClosesOrIsGivenANewerPage)
{
    // Held until it is cancelled, and never released: only the cancel lets
    // the thread end, which the test waits for. A view that did not cancel
    // it would leave it held, and the watchdog would end the test.
    const std::pair<const char*, std::function<void(std::unique_ptr<HTMLViewerTVX>&)>> ways[] = {
        {"the view closed", [](std::unique_ptr<HTMLViewerTVX>& view) { view.reset(); }},
        {"a newer page given",
         [](std::unique_ptr<HTMLViewerTVX>& view) {
             HTMLViewerTVXTesting::SetRebuildHook(*view, {});
             view->LoadTemporaryPageTVX(QStringLiteral("<p>Newer</p>"));
         }},
    };
    for (const auto& [how, cancel] : ways) {
        SCOPED_TRACE(how);
        const krax::test::HangWatchdog watchdog(std::string("A held rebuild given up as ") + how,
                                                std::chrono::seconds(60));
        auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view->resize(kNoticeViewSize);
        int shown = 0;
        QObject::connect(view.get(), &HTMLViewerTVX::PageShown, [&shown] { ++shown; });
        const HeldRebuild held;
        HTMLViewerTVXTesting::SetRebuildHook(*view, held);
        view->LoadTemporaryPageTVX(QStringLiteral("<p>Older</p>"));
        ASSERT_TRUE(krax::test::pumpUntil([&] { return held.started(); }));
        cancel(view);
        // Every rebuilding thread ends: the older one too, held as it was.
        krax::test::waitForRebuildsWithoutEvents();
        EXPECT_EQ(*held.passed, 1);
        QCoreApplication::processEvents();
        if (view) {
            ASSERT_TRUE(krax::test::waitForPage(*view));
            EXPECT_EQ(view->toPlainText(), QStringLiteral("Newer"));
            EXPECT_EQ(shown, 1);
        } else {
            EXPECT_EQ(shown, 0);
        }
        krax::test::waitForRebuilds();
        EXPECT_TRUE(krax::test::rebuildingThreads().isEmpty());
    }
}

TEST_F(HTMLViewerTVXTest, WhereTheThreadIsRefusedARebuildNotBegunIsGivenUpAsItsViewClosesOrIsGivenANewerPage)
{
    // The rebuild then runs on the view's own thread, once the event loop
    // comes to it: a view closed, or given a newer page, before then has it
    // given up without a page rebuilt for no one.
    const krax::test::HangWatchdog watchdog("Rebuilds in place given up", std::chrono::seconds(60));
    const krax::test::RefusedThreadStarts refused(krax::test::RefusedThreadStarts::AskedBy::ThisThread);
    const HeldRebuild counted;
    counted.release();
    {
        auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
        HTMLViewerTVXTesting::SetRebuildHook(*view, counted);
        view->LoadTemporaryPageTVX(QStringLiteral("<p>Closed with its view</p>"));
        const QString file = view->TemporaryPages().first().path();
        view.reset();
        krax::test::waitForRebuilds();
        EXPECT_EQ(*counted.reached, 0);
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(kNoticeViewSize);
    int shown = 0;
    QObject::connect(&view, &HTMLViewerTVX::PageShown, [&shown] { ++shown; });
    HTMLViewerTVXTesting::SetRebuildHook(view, counted);
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Older</p>"));
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Newer</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    krax::test::waitForRebuilds();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Newer"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(*counted.reached, 1);
    EXPECT_GE(refused.refused(), 3);
    EXPECT_TRUE(krax::test::rebuildingThreads().isEmpty());
}

TEST_F(HTMLViewerTVXTest, APageOnItsWayWhenItsViewClosesIsDeliveredToNoOne)
{
    const krax::test::HangWatchdog watchdog("A page rebuilt for a view closed", std::chrono::seconds(60));
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view->resize(kNoticeViewSize);
    view->show();
    view->LoadTemporaryPageTVX(QStringLiteral("<p>Rebuilt for no one</p>"));
    const QString file = view->TemporaryPages().first().path();
    // Rebuilt, and its page on its way to the view: the event loop has not
    // run since. The view goes before it does.
    krax::test::waitForRebuildsWithoutEvents();
    view.reset();
    ASSERT_FALSE(QFileInfo::exists(file));
    krax::test::waitForRebuilds();
    QCoreApplication::processEvents();
    // Nothing wrote the page for the view gone (under the sanitizer, nothing
    // touched it either).
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(krax::test::rebuildingThreads().isEmpty());
}

TEST_F(HTMLViewerTVXTest, NoConnectionToAPageStillRebuiltOutlivesTheViewOrThePageReplaced)
{
    // The thread answers whenever it is done, on a thread of its own. Once
    // the view's own destructor is done, what its slot reads is gone while
    // the rest of the widget is still torn down, and Qt drops the view's
    // connections only at the very end of that: the view lets go of the
    // thread itself, as it cancels it. The widget deletes its children in
    // between, and a child sees it so. A page replaced is let go of at once
    // too.
    using krax::controls::RebuildingThread;
    using krax::controls::RebuildingThreadTesting;
    const krax::test::HangWatchdog watchdog("Connections to rebuilds given up", std::chrono::seconds(60));
    const HeldRebuild held;
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view->resize(kNoticeViewSize);
    HTMLViewerTVXTesting::SetRebuildHook(*view, held);
    const auto heldThread = [&]() -> QPointer<RebuildingThread> {
        if (!krax::test::pumpUntil([&] { return held.started(); }))
            return nullptr;
        const QList<RebuildingThread*> threads = krax::test::rebuildingThreads();
        return threads.size() == 1 ? threads.first() : nullptr;
    };

    view->LoadTemporaryPageTVX(QStringLiteral("<p>Replaced</p>"));
    const QPointer<RebuildingThread> replaced = heldThread();
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(RebuildingThreadTesting::PageAwaited(*replaced));
    *held.reached = 0;
    view->LoadTemporaryPageTVX(QStringLiteral("<p>Rebuilt for no one</p>"));
    // Cancelled, ended, and not deleted yet: the event loop has not run.
    // (The watchdog above is all that bounds the wait.)
    replaced->wait();
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(RebuildingThreadTesting::PageAwaited(*replaced));
    ASSERT_TRUE(krax::test::pumpUntil([&] { return !replaced; }));

    const QPointer<RebuildingThread> thread = heldThread();
    ASSERT_TRUE(thread);
    EXPECT_TRUE(RebuildingThreadTesting::PageAwaited(*thread));
    std::optional<bool> awaitedAsTheViewWent;
    QObject::connect(new QObject(view.get()), &QObject::destroyed,
                     [&] { awaitedAsTheViewWent = thread && RebuildingThreadTesting::PageAwaited(*thread); });
    view.reset();
    ASSERT_TRUE(thread);
    ASSERT_TRUE(awaitedAsTheViewWent.has_value());
    EXPECT_FALSE(*awaitedAsTheViewWent);
    EXPECT_FALSE(RebuildingThreadTesting::PageAwaited(*thread));
    krax::test::waitForRebuildsWithoutEvents();
    EXPECT_EQ(*held.passed, 2);
    EXPECT_TRUE(krax::test::pumpUntil([] { return krax::test::rebuildingThreads().isEmpty(); }));
}

TEST_F(HTMLViewerTVXTest, ARebuildHoldsNoThreadThatTheGuiThreadsPicturesWaitFor)
{
    // Qt splits the conversion and smooth scaling of a picture on the GUI
    // thread across its global pool and waits for it: a pool of one thread,
    // as on one processor, under a limit on tasks or early at start.
    QThreadPool& shared = *QThreadPool::globalInstance();
    const int threads = shared.maxThreadCount();
    shared.setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { shared.setMaxThreadCount(threads); });
    const krax::test::HangWatchdog watchdog("A picture converted while a page is rebuilt",
                                            std::chrono::seconds(60));
    const HeldRebuild held;
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(kNoticeViewSize);
    HTMLViewerTVXTesting::SetRebuildHook(view, held);
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Block</p>").repeated(200));
    ASSERT_TRUE(krax::test::pumpUntil([&] { return held.started(); }));

    // A task given to the pool now runs while the page is still rebuilt.
    std::atomic<bool> rebuilding = false;
    shared.start([&rebuilding] {
        const QList<krax::controls::RebuildingThread*> threads = krax::test::rebuildingThreads();
        rebuilding = std::any_of(threads.begin(), threads.end(),
                                 [](const QThread* thread) { return thread->isRunning(); });
    });
    EXPECT_TRUE(shared.waitForDone(30'000));
    EXPECT_TRUE(rebuilding);
    EXPECT_TRUE(view.PagePending());
    held.release();
    EXPECT_TRUE(krax::test::waitForPage(view));
}

TEST_F(HTMLViewerTVXTest, APageIsShownRebuiltAndWholeWhereTheSystemRefusesTheThreadThatWouldRebuildIt)
{
    // Under a limit on tasks: the thread that rebuilds the page is refused.
    // The page holds what its rebuild leaves out or reshapes (a script, a
    // style, an event handler, tables nested past their cap), around
    // paragraphs shown whole.
    const QString paragraphs = numberedParagraphs(6, 20);
    const QString page =
        QStringLiteral("<html><head><style>p { color: red }</style>"
                       "<script>document.write('Written by a script')</script></head><body>") +
        paragraphs + QStringLiteral("<p onclick=\"steal()\" style=\"font-size: 90px\">Handled</p>") +
        QStringLiteral("<table><tr><td>").repeated(12) + QStringLiteral("Deep") +
        QStringLiteral("</td></tr></table>").repeated(12) + QStringLiteral("</body></html>");
    const QByteArray rebuilt = krax::controls::NetworkPageRebuilder::Rebuild(QByteArrayView(page.toUtf8()));
    ASSERT_NE(rebuilt, page.toUtf8());
    const krax::test::HangWatchdog watchdog("The rebuilding thread refused", std::chrono::seconds(60));
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(kNoticeViewSize);
    {
        const krax::test::RefusedThreadStarts refused(krax::test::RefusedThreadStarts::AskedBy::ThisThread);
        view.LoadTemporaryPageTVX(page);
        ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(30)));
        EXPECT_GT(refused.refused(), 0);
    }
    // What the view was given is the rebuilt page.
    ASSERT_EQ(view.TemporaryPages().size(), 1);
    QFile written(view.TemporaryPages().first().path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(rebuilt));
    const auto [text, cut] = shownText(view);
    EXPECT_FALSE(cut);
    EXPECT_EQ(text, plainTextOf(paragraphs) + QStringLiteral(" Handled Deep"));
}

TEST_F(HTMLViewerTVXTest, APageWhoseRebuildRunsOutOfMemoryShowsItsClosingLineAndTheProgramGoesOn)
{
    const krax::test::HangWatchdog watchdog("A rebuild that fails", std::chrono::seconds(60));
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(kNoticeViewSize);
    // On the thread that rebuilds the page, memory runs out.
    HTMLViewerTVXTesting::SetRebuildHook(view, [](const std::atomic<bool>&) { throw std::bad_alloc(); });
    const QString page = numberedParagraphs(40, 30);
    const QByteArray logged = krax::test::captureStandardError([&] {
        view.LoadTemporaryPageTVX(page);
        ASSERT_TRUE(krax::test::waitForPage(view));
    });
    const auto [text, cut] = shownText(view);
    EXPECT_TRUE(cut);
    EXPECT_EQ(text, QString());
    // The line counts the page as it came.
    EXPECT_TRUE(
        view.toPlainText().contains(QStringLiteral("(%1 KB)").arg((page.toUtf8().size() + 1023) / 1024)))
        << view.toPlainText().toStdString();
    EXPECT_TRUE(logged.contains("could not be rebuilt")) << logged.toStdString();
    // The view goes on showing what it is given.
    HTMLViewerTVXTesting::SetRebuildHook(view, {});
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Next</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Next"));
}

TEST_F(HTMLViewerTVXTest, APageRebuiltAlreadyIsDroppedWhenAnotherIsGivenBeforeItArrives)
{
    const krax::test::HangWatchdog watchdog("A page rebuilt and replaced", std::chrono::seconds(60));
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(kNoticeViewSize);
    int shown = 0;
    QObject::connect(&view, &HTMLViewerTVX::PageShown, [&shown] { ++shown; });
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Older</p>"));
    // Rebuilt, and its page on its way to the view: the event loop has not
    // run since.
    krax::test::waitForRebuildsWithoutEvents();
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Newer</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    krax::test::waitForRebuilds();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Newer"));
    EXPECT_EQ(shown, 1);
}

TEST_F(HTMLViewerTVXTest, ResizingTheViewLaysItsPageOutOncePerSize)
{
    // A page taller than the view at its size, that fits once the view is
    // wide: the scroll bar goes as it is widened, and comes back as it is
    // made narrow again.
    QString page;
    for (int paragraph = 0; paragraph < 12; ++paragraph)
        page += QStringLiteral("<p>") + QStringLiteral("Forty new levels for KRAX. ").repeated(4) +
                QStringLiteral("</p>");
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    showAsNotice(view, page.toUtf8());
    ASSERT_NO_FATAL_FAILURE(turnUntilLaidOut(view));
    ASSERT_TRUE(view.verticalScrollBar()->isVisible());

    // The widths the page is laid out at, one for each layout of it.
    QList<qreal> widths;
    QObject::connect(view.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     [&] { widths.append(view.document()->pageSize().width()); });
    const QSize sizes[] = {{1802, 946}, kNoticeViewSize, {1920, 1080}, {700, 341}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        widths.clear();
        view.resize(size);
        ASSERT_NO_FATAL_FAILURE(turnUntilLaidOut(view));
        view.grab();
        ASSERT_FALSE(widths.isEmpty());
        // The size may change more than once as a layout goes on, its width never.
        for (const qreal width : std::as_const(widths))
            EXPECT_EQ(width, widths.first());
        // The page is laid out at the width of the view beside its scroll
        // bar, as it says it lays pages out, and the view shows all of its
        // width.
        EXPECT_EQ(widths.first(), view.viewport()->width());
        EXPECT_TRUE(view.verticalScrollBar()->isVisible());
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    }
}

// The characters of the document before the first block the layout has yet
// to reach.
int laidOutCharacters(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.isVisible() && block.layout()->lineCount() == 0)
            return block.position();
    }
    return document.characterCount();
}

// What the layout of the view's page did as the event loop turned, until it
// reached the page's end or the turns ran out.
struct LayoutTurns
{
    bool whole = false; // reached the page's end
    int turns = 0;
    int most = 0; // the most characters laid out in one turn
    // Turns before the end at which the scroll bar's range changed.
    int rangeChanges = 0;
    // The heights the layout reported as it went.
    std::vector<qreal> reported;
};

LayoutTurns layOutInTurns(HTMLViewerTVX& view)
{
    // Some tens of steps lay the page out at any of the test's widths.
    constexpr int kMostTurns = 300;
    const QTextDocument& document = *view.document();
    const QScrollBar& bar = *view.verticalScrollBar();
    LayoutTurns turns;
    const QMetaObject::Connection reports =
        QObject::connect(document.documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                         [&](const QSizeF& size) { turns.reported.push_back(size.height()); });
    int before = laidOutCharacters(document);
    int range = bar.maximum();
    const krax::test::HangWatchdog watchdog("the layout of a long page", std::chrono::seconds(120));
    for (; turns.turns < kMostTurns && !LayoutSteps::LaidOutWhole(document); ++turns.turns) {
        QCoreApplication::processEvents();
        const int now = laidOutCharacters(document);
        turns.most = std::max(turns.most, now - before);
        before = now;
        if (bar.maximum() != std::exchange(range, bar.maximum()) && !LayoutSteps::LaidOutWhole(document))
            ++turns.rangeChanges;
    }
    turns.whole = LayoutSteps::LaidOutWhole(document);
    QObject::disconnect(reports);
    return turns;
}

TEST_F(HTMLViewerTVXTest, ALongPageIsLaidOutInShortStepsAsItIsReadAndAtEachNewWidth)
{
    // A page of many short paragraphs, which the text engine by itself lays
    // out in steps that double at each turn, up to 200,000 characters.
    const QByteArray page = krax::test::plainEnglishPage(256 * 1024);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    showAsNotice(view, page);
    const int length = view.document()->characterCount();
    ASSERT_GT(length, 200'000);
    // A turn holds a step and the lines the engine lays out past it before
    // it rests, which it does only every 2000 px of lines: 8,000-10,000
    // characters of this page at the notice's width, some 22,000 at a large
    // screen's, more where a desktop's font is narrower: twice that is
    // room enough. The engine's own last step on this page passes it by far,
    // and so would a step of 16 times ours.
    constexpr int kMostInATurn = 48'000;
    const QScrollBar& bar = *view.verticalScrollBar();
    const auto expectLaidOutInSteps = [&] {
        const LayoutTurns turns = layOutInTurns(view);
        EXPECT_TRUE(turns.whole) << "not laid out whole in " << turns.turns << " turns";
        EXPECT_LE(turns.most, kMostInATurn);
        // The scroll bar's range follows the layout as it goes, as with the
        // engine's own steps: the view takes the page's height to be that of
        // the part laid out, over the part of the text it holds.
        EXPECT_GE(turns.rangeChanges, 3);
        EXPECT_GE(turns.reported.size(), 3u);
        EXPECT_TRUE(std::is_sorted(turns.reported.begin(), turns.reported.end()));
        // Laid out whole, its height is known to the scroll bar.
        EXPECT_EQ(bar.maximum() + bar.pageStep(), qRound(view.document()->size().height()));
    };
    expectLaidOutInSteps();
    for (const QSize size : {QSize(462, 341), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        view.resize(size);
        EXPECT_LE(laidOutCharacters(*view.document()), kMostInATurn) << "laid out at once as it was resized";
        expectLaidOutInSteps();
    }
}

TEST_F(HTMLViewerTVXTest, AnOrdinaryPageShowsItsTextAsABrowserWould)
{
    const QString address = QStringLiteral("https://www.tarvio.example/downloads/") +
                            QString(200, QLatin1Char('x')) + QStringLiteral(".dmg");
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    showAsNotice(view, (QStringLiteral("<p>Get it at ") + address +
                        QStringLiteral(" today, don&#146;t wait.</p>"
                                       "<p>Was <s>$30</s> <del>$25</del> <strike>$20</strike>, now $10.</p>"
                                       "<ol start=3><li>Third step</li><li>Fourth step</li></ol>"
                                       "<dl><dt>Term</dt><dd>Meaning</dd></dl>"
                                       "<p><img src=logo.png alt=\"Company logo\"></p>"
                                       "<pre>first\rsecond\r\nthird</pre>"))
                           .toUtf8());
    const QString plain = view.toPlainText();

    // A long address wraps where it must, and is copied as it came.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    view.selectAll();
    view.copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Get it at ") + address + QStringLiteral(" today")))
        << copied.left(300).toStdString();

    EXPECT_TRUE(plain.contains(QStringLiteral("don\u2019t wait."))) << plain.toStdString();
    for (const QString& struck : {QStringLiteral("$30"), QStringLiteral("$25"), QStringLiteral("$20")}) {
        QTextCursor at = view.document()->find(struck);
        ASSERT_FALSE(at.isNull()) << struck.toStdString();
        at.setPosition(at.selectionEnd());
        EXPECT_TRUE(at.charFormat().fontStrikeOut()) << struck.toStdString();
    }
    QTextCursor now = view.document()->find(QStringLiteral("now $10"));
    now.setPosition(now.selectionEnd());
    EXPECT_FALSE(now.charFormat().fontStrikeOut());

    // The list counts from where the page says, and shows no numbers of its own.
    const QTextBlock third = view.document()->find(QStringLiteral("Third step")).block();
    EXPECT_EQ(third.text(), QStringLiteral("3. Third step"));
    ASSERT_NE(third.textList(), nullptr);
    EXPECT_EQ(third.textList()->format().style(), QTextListFormat::ListStyleUndefined);
    EXPECT_EQ(third.next().text(), QStringLiteral("4. Fourth step"));

    // Terms and their meanings, and lines of preformatted text, each on a line of their own.
    for (const char* line : {"Term", "Meaning", "first", "second", "third"}) {
        const QTextCursor found =
            view.document()->find(QString::fromLatin1(line), 0, QTextDocument::FindCaseSensitively);
        EXPECT_EQ(found.block().text(), QString::fromLatin1(line));
    }
    // A picture shows nothing, but its text.
    EXPECT_TRUE(plain.contains(QStringLiteral("Company logo"))) << plain.toStdString();
}

TEST_F(HTMLViewerTVXTest, TextNoFontHasIsDrawnWithoutLookingThroughEveryFontForIt)
{
    // A private use character: no font of a desktop has it.
    const QString none = QString::fromUcs4(U"\U0010FFFD");
    const auto pageNamed = [&](const QString& name) {
        return (QStringLiteral("<h2>") + name + QStringLiteral(" ") + none +
                QStringLiteral("</h2><p>Hello ") + none + none + QStringLiteral(" world</p>"))
            .toUtf8();
    };
    const auto drawnAlone = [](const HTMLViewerTVX& view, const QString& text) {
        QTextCursor found = view.document()->find(text, 0, QTextDocument::FindCaseSensitively);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        found.setPosition(found.selectionEnd());
        return bool(found.charFormat().fontStyleStrategy() & QFont::NoFontMerging);
    };

    for (const HTMLViewerTVX::PageOrigin origin :
         {HTMLViewerTVX::PageOrigin::Network, HTMLViewerTVX::PageOrigin::Program}) {
        SCOPED_TRACE(origin == HTMLViewerTVX::PageOrigin::Network ? "a page from the network"
                                                                  : "the program's own page");
        HTMLViewerTVX view(nullptr, origin);
        // Marked after the page was laid out, its text would have been looked
        // for through every font first: each change to the document (reading
        // the page in, marking it) comes before its first line.
        int linesAtAChange = 0;
        QObject::connect(view.document(), &QTextDocument::contentsChange, &view, [&] {
            linesAtAChange = std::max(linesAtAChange, view.document()->begin().layout()->lineCount());
        });
        const auto expectShownMarked = [&](const QString& name) {
            EXPECT_TRUE(drawnAlone(view, name + QStringLiteral(" ") + none)) << name.toStdString();
            EXPECT_TRUE(drawnAlone(view, none + none));
            EXPECT_FALSE(drawnAlone(view, QStringLiteral("Hello")));
            EXPECT_FALSE(drawnAlone(view, QStringLiteral("world")));
            EXPECT_EQ(linesAtAChange, 0) << name.toStdString();
            // Laid out, at the view's width.
            EXPECT_GT(view.document()->begin().layout()->lineCount(), 0);
            EXPECT_GT(view.document()->textWidth(), 0);
        };
        for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
            showAsNotice(view, pageNamed(name));
            expectShownMarked(name);
        }
        // However a page is read in again: from the history, or reloaded.
        view.backward();
        expectShownMarked(QStringLiteral("First"));
        view.forward();
        expectShownMarked(QStringLiteral("Second"));
        view.reload();
        expectShownMarked(QStringLiteral("Second"));
    }
}

TEST_F(HTMLViewerTVXTest, ManyBreakOpportunitiesLeaveWhatFollowsThemItsStructure)
{
    const auto pages = krax::test::hostilePages();
    const auto page = std::find_if(pages.begin(), pages.end(), [](const krax::test::HostilePage& each) {
        return std::string_view(each.name) == "62 break opportunities in one block";
    });
    ASSERT_NE(page, pages.end());
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    QStringList opened;
    view.SetLinkOpener([&](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    showAsNotice(view, page->page);
    EXPECT_EQ(view.document()->find(QStringLiteral("Heading")).block().blockFormat().headingLevel(), 2);
    EXPECT_NE(view.document()->find(QStringLiteral("Item")).block().textList(), nullptr);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      krax::test::whereShown(view, QStringLiteral("Link")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.tarvio.example/")});
}

TEST_F(HTMLViewerTVXTest, TooltipsOfAPageFromTheNetworkShowAsTextWhileTheProgramsOwnKeepTheirMarkup)
{
    krax::test::WatchedFifo fifo(tempFolder + QStringLiteral("/pipe"));
    ASSERT_TRUE(fifo.made());
    const QString title = QStringLiteral("<img src=\"%1\"> and <b>bold</b>").arg(fifo.path());
    // What shows afterwards is then the view's, not a tooltip left from before.
    const auto hideToolTip = [] {
        QToolTip::hideText();
        return krax::test::pumpUntil([] { return !QToolTip::isVisible(); });
    };
    // Opening the pipe would block for good.
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place, "Showing a tooltip");
    {
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        // Whatever the view holds, and however it came there.
        view.setHtml(
            QStringLiteral("<p><span title=\"%1\">Over the words</span></p>").arg(title.toHtmlEscaped()));
        view.show();
        ASSERT_TRUE(hideToolTip());
        krax::test::restMouseOn(view, QStringLiteral("Over the words"));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(krax::test::toolTipAsShown(), title);
    }
    watchdog.reset();
    EXPECT_EQ(fifo.readersSeen(), 0);

    HTMLViewerTVX own;
    own.LoadTemporaryPageTVX(QStringLiteral("<p><span title='<b>Bold</b> words'>Over the words</span></p>"));
    own.show();
    ASSERT_TRUE(hideToolTip());
    krax::test::restMouseOn(own, QStringLiteral("Over the words"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<b>Bold</b> words"));
}

TEST_F(HTMLViewerTVXTest, APageFromTheNetworkIsCopiedAndDraggedAsItsTextAlone)
{
    krax::test::WatchedFifo fifo(tempFolder + QStringLiteral("/pipe"));
    ASSERT_TRUE(fifo.made());
    // The copy of a selection is a document of its own, without the page's
    // address: a relative name there means a file from the working folder.
    const QString fromAnywhere = QStringLiteral("../").repeated(40) + fifo.path().mid(1);
    const QString fifoAddress = QUrl::fromLocalFile(fifo.path()).toString();
    const QString page = QStringLiteral("<p>Before the pictures <img src='%1'><img src='%2'> after them, and "
                                        "<a href='%2'>a link</a>.</p>")
                             .arg(fromAnywhere, fifoAddress);
    QClipboard& clipboard = *QGuiApplication::clipboard();
    const auto clipboardHolds = [&clipboard] {
        return clipboard.mimeData() ? krax::test::everyFormat(*clipboard.mimeData())
                                    : QMap<QString, QByteArray>();
    };
    const QString plain = QStringLiteral("text/plain");
    // Reading the pipe would block for good.
    std::optional<krax::test::HangWatchdog> watchdog(std::in_place, "Copying from a page");
    {
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        // Whatever the view holds, and however it came there: here a page beside the pipe.
        view.document()->setBaseUrl(QUrl::fromLocalFile(tempFolder + QStringLiteral("/page.html")));
        view.setHtml(page);
        view.show();
        view.selectAll();
        view.copy();
        const QMap<QString, QByteArray> copied = clipboardHolds();
        EXPECT_EQ(copied.keys(), QStringList{plain});
        EXPECT_TRUE(copied.value(plain).startsWith("Before the pictures"));
        EXPECT_TRUE(copied.value(plain).endsWith("after them, and a link."));

        // The context menu's Copy, and its Copy Link Location, which gives the address as text.
        const std::unique_ptr<QMenu> menu(
            view.createStandardContextMenu(krax::test::whereShown(view, QStringLiteral("a link"))));
        clipboard.clear();
        QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        EXPECT_EQ(clipboardHolds(), copied);
        QAction* copyLink = menu->findChild<QAction*>(QStringLiteral("link-copy"));
        ASSERT_NE(copyLink, nullptr);
        copyLink->trigger();
        EXPECT_EQ(clipboardHolds(), (QMap<QString, QByteArray>{{plain, fifoAddress.toUtf8()}}));

        EXPECT_EQ(krax::test::dragSelection(view, QStringLiteral("pictures")), copied);
        QCoreApplication::processEvents();
    }
    watchdog.reset();
    EXPECT_EQ(fifo.readersSeen(), 0);

    // The program's own pages are copied as Qt copies rich text.
    HTMLViewerTVX own;
    own.LoadTemporaryPageTVX(QStringLiteral("<p>Own <b>words</b></p>"));
    own.selectAll();
    own.copy();
    ASSERT_NE(clipboard.mimeData(), nullptr);
    EXPECT_TRUE(clipboard.mimeData()->hasHtml());
    EXPECT_EQ(clipboard.mimeData()->text(), QStringLiteral("Own words"));
}

TEST_F(HTMLViewerTVXTest, ClickedLinksLeaveOnlyForWebAndMailAddresses)
{
    HTMLViewerTVX view;
    QStringList opened;
    view.SetLinkOpener([&](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    view.LoadTemporaryPageTVX(QStringLiteral("<p><a name='top'>top</a></p>"));
    const QString page = view.source().toString();
    for (const char* link : {"https://example.com/notes", "http://example.com", "mailto:help@example.com",
                             "file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "#top"}) {
        emit view.anchorClicked(QUrl(QString::fromLatin1(link)));
    }
    emit view.anchorClicked(QUrl(page + QStringLiteral("#top")));
    EXPECT_EQ(opened,
              (QStringList{"https://example.com/notes", "http://example.com", "mailto:help@example.com"}));
    EXPECT_EQ(view.source().toString(), page) << "no link replaces the page";
}

TEST_F(HTMLViewerTVXTest, WithoutAnOpenerOfItsOwnALinkGoesToTheProgramsUrlOpener)
{
    const krax::test::RecordingUrlOpener opener;
    HTMLViewerTVX view;

    emit view.anchorClicked(QUrl("https://example.com/notes"));
    emit view.anchorClicked(QUrl("file:///etc/passwd"));

    EXPECT_EQ(opener.handed(), QList<QUrl>{QUrl("https://example.com/notes")});
}

} // namespace
