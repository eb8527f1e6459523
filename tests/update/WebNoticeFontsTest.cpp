#include "ChildTestRun.h"
#include "ShownPage.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "platform/ProcessEnd.h"
#include "update/wndWebNotice.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>

using krax::fonts::InstalledFonts;
using krax::update::wndWebNotice;
namespace FontReads = krax::fonts::FontReads;

namespace {

// Set in the child that opens a notice in a process that has read no font.
constexpr char kWebNoticeFontsChild[] = "KRAX_WEB_NOTICE_FONTS_CHILD";

} // namespace

TEST(WebNoticeFontsChild, OpensANoticeWithoutReadingTheFontsOnTheInterfaceThread)
{
    if (qEnvironmentVariableIsEmpty(kWebNoticeFontsChild))
        GTEST_SKIP() << "only run as the child of WebNoticeFontsTest";
    // As the program launches: the fonts are read on a thread of their own,
    // and a notice may come at once.
    ASSERT_TRUE(InstalledFonts::ReadAhead());
    // Deletes itself when it closes.
    const QPointer<wndWebNotice> window = new wndWebNotice();
    window->htmlMessage()->LoadTemporaryPageTVX(
        QStringLiteral("<h1>Version 2.1 is out</h1><p>It opens large level sets faster.</p>"));
    window->show();
    ASSERT_TRUE(krax::test::waitForPage(*window->htmlMessage()));
    EXPECT_EQ(window->htmlMessage()->toPlainText().trimmed().left(7), QStringLiteral("Version"));
    EXPECT_EQ(QFontInfo(window->htmlMessage()->document()->defaultFont()).family(),
              InstalledFonts::DefaultFamily());
    const FontReads::Counts shown = FontReads::SoFar();
    EXPECT_EQ(shown.fonts, 1);
    EXPECT_EQ(shown.facesOnInterfaceThread, 0);
    EXPECT_EQ(shown.interfaceThreadAskedUnread, 0);
    // Another notice, in a window of its own, reads nothing more.
    const QPointer<wndWebNotice> another = new wndWebNotice();
    another->htmlMessage()->LoadTemporaryPageTVX(QStringLiteral("<p>Servers are down tonight.</p>"));
    ASSERT_TRUE(krax::test::waitForPage(*another->htmlMessage()));
    EXPECT_EQ(FontReads::SoFar().faces, shown.faces);
    EXPECT_EQ(FontReads::SoFar().fonts, 1);
    another->close();
    krax::platform::ProcessEnd::WaitForThreads();
    window->close();
    std::printf("notice shown\n");
    std::fflush(stdout);
}

TEST(WebNoticeFontsChild, TheWindowIsMadeWithoutTheFonts)
{
    if (qEnvironmentVariableIsEmpty(kWebNoticeFontsChild))
        GTEST_SKIP() << "only run as the child of WebNoticeFontsTest";
    ASSERT_FALSE(InstalledFonts::IsRead());
    const QPointer<wndWebNotice> window = new wndWebNotice();
    window->show();
    QCoreApplication::processEvents();
    // Nothing asked of the fonts: none read, on any thread.
    EXPECT_FALSE(InstalledFonts::IsRead());
    EXPECT_EQ(FontReads::SoFar().fonts, 0);
    EXPECT_EQ(FontReads::SoFar().interfaceThreadAskedUnread, 0);
    window->close();
    std::printf("window made\n");
    std::fflush(stdout);
}

// A notice opened at launch, before the fonts are read (with a desktop's
// hundreds of families that takes a good part of a second), costs the
// interface thread no read of the fonts and no wait for one: its window is
// made without them, and the page comes to it with what it needs of them.
TEST(WebNoticeFontsTest, ANoticeIsOpenedAndShownWithoutTheInterfaceThreadReadingTheFonts)
{
    // Each in a process of its own, which has read no font yet.
    const struct
    {
        const char* test;
        const char* said;
    } cases[] = {{"TheWindowIsMadeWithoutTheFonts", "window made"},
                 {"OpensANoticeWithoutReadingTheFontsOnTheInterfaceThread", "notice shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const krax::test::ChildTestRun child = krax::test::runChildTestsAs(
            QStringLiteral("WebNoticeFontsChild.") + QLatin1String(c.test), kWebNoticeFontsChild, 120000);
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        EXPECT_TRUE(child.output.contains(QLatin1String(c.said))) << child.output.toStdString();
    }
}
