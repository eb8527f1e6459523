#include "ChildTestRun.h"
#include "HeldThreadStarts.h"
#include "RefusedThreadStarts.h"
#include "ShownPage.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/HTMLViewerTVXTesting.h"
#include "platform/FontReads.h"
#include "platform/InstalledFonts.h"
#include "platform/ProcessEnd.h"

#include <QProcessEnvironment>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <optional>

using krax::controls::HTMLViewerTVX;
using krax::controls::HTMLViewerTVXTesting;
using krax::platform::InstalledFonts;
namespace FontReads = krax::platform::FontReads;

namespace {

// Set in the child that shows a page before the fonts are read, to the case.
constexpr char kFontsUnreadChild[] = "KRAX_FONTS_UNREAD_CHILD";

// How a view comes to the page it shows, on the interface thread.
enum class Way
{
    // A page of the program's own, read in as it is given.
    OwnPage,
    // A page from the network whose thread the system refused: rebuilt in
    // place, from the event loop.
    RebuiltInPlace,
    // The same, but the rebuild fails before it reads the fonts: its
    // closing line alone is shown.
    RebuildFailedInPlace,
};

// How the fonts stand meanwhile.
enum class Fonts
{
    // Nothing has begun to read them.
    NotRead,
    // A thread of their own reads them, held at its start.
    ReadHeld,
};

struct Case
{
    const char* name;
    Way way;
    Fonts fonts;
    const char* shown; // part of the text shown
};

const Case kCases[] = {
    {"own page, fonts not read", Way::OwnPage, Fonts::NotRead, "Levels load faster"},
    {"own page, read held", Way::OwnPage, Fonts::ReadHeld, "Levels load faster"},
    {"rebuilt in place, fonts not read", Way::RebuiltInPlace, Fonts::NotRead, "Levels load faster"},
    {"rebuilt in place, read held", Way::RebuiltInPlace, Fonts::ReadHeld, "Levels load faster"},
    {"rebuild failed in place, fonts not read", Way::RebuildFailedInPlace, Fonts::NotRead, "not shown"},
    {"rebuild failed in place, read held", Way::RebuildFailedInPlace, Fonts::ReadHeld, "not shown"},
};

// A notice with text in a script the default font may lack, which the view
// marks where the fonts are read.
const QString kPage = QStringLiteral("<h1>KRAX 2.1</h1><p>Levels load faster. \u0928\u092f\u093e "
                                     "\u4e2d\u6587 \u2d30\u2d31</p>");

// Shows the page the case's way, and waits until it is shown.
void show(HTMLViewerTVX& view, Way way)
{
    if (way == Way::OwnPage) {
        view.LoadTemporaryPageTVX(kPage);
        return;
    }
    // Before the rebuild reads the fonts.
    if (way == Way::RebuildFailedInPlace)
        HTMLViewerTVXTesting::SetRebuildHook(view, [](const std::atomic<bool>&) { throw std::bad_alloc(); });
    const krax::test::RefusedThreadStarts refused(krax::test::RefusedThreadStarts::AskedBy::ThisThread);
    view.LoadTemporaryPageTVX(kPage);
    ASSERT_TRUE(krax::test::waitForPage(view));
    EXPECT_GT(refused.refused(), 0);
}

} // namespace

TEST(FontsUnreadChild, ShowsAPageBeforeTheFontsAreRead)
{
    const QString name = qEnvironmentVariable(kFontsUnreadChild);
    if (name.isEmpty())
        GTEST_SKIP() << "only run as the child of FontsUnreadTest";
    const Case* found = nullptr;
    for (const Case& c : kCases) {
        if (name == QLatin1String(c.name))
            found = &c;
    }
    ASSERT_NE(found, nullptr) << name.toStdString();
    ASSERT_FALSE(InstalledFonts::IsRead());
    // Held no longer than a broken build takes to fail rather than hang.
    std::optional<krax::test::HeldThreadStarts> held;
    if (found->fonts == Fonts::ReadHeld) {
        held.emplace(std::chrono::minutes(2));
        ASSERT_TRUE(InstalledFonts::ReadAhead());
    }
    HTMLViewerTVX view(nullptr, found->way == Way::OwnPage ? HTMLViewerTVX::PageOrigin::Program
                                                           : HTMLViewerTVX::PageOrigin::Network);
    view.resize(522, 341);
    ASSERT_NO_FATAL_FAILURE(show(view, found->way));
    const FontReads::Counts shown = FontReads::SoFar();
    std::printf("asked unread: %d\nfonts read: %d\nread: %d\nshown: %s\n", shown.interfaceThreadAskedUnread,
                shown.fonts, int(InstalledFonts::IsRead()),
                qPrintable(view.document()->toPlainText().simplified()));
    if (held) {
        // Let go, the read ends; the interface thread never waited for it.
        EXPECT_EQ(held->reached(), 1);
        held->release();
        krax::platform::ProcessEnd::WaitForThreads();
        EXPECT_TRUE(InstalledFonts::IsRead());
        EXPECT_FALSE(held->outwaited());
    }
    std::fflush(stdout);
}

// The interface thread neither reads the fonts nor waits for them, whatever
// it shows before they are read: a page of the program's own (shown without
// its text no font has marked), a page rebuilt in place where the thread
// that would rebuild it is refused (rebuilt as where no font can be read,
// and drawn in the view's own font), or the closing line of such a page
// whose rebuild failed before it read them. Each case in a process of its
// own, where nothing has read the fonts yet.
TEST(FontsUnreadTest, PagesShownBeforeTheFontsAreReadNeitherReadNorWaitForThem)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFontsUnreadChild), QString::fromLatin1(c.name));
        const krax::test::ChildTestRun child =
            krax::test::runChildTests(QStringLiteral("FontsUnreadChild.*"), environment, 120000);
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        EXPECT_EQ(child.Value(QStringLiteral("asked unread")), QStringLiteral("0"))
            << child.output.toStdString();
        EXPECT_EQ(child.Value(QStringLiteral("fonts read")), QStringLiteral("0"))
            << child.output.toStdString();
        EXPECT_EQ(child.Value(QStringLiteral("read")), QStringLiteral("0")) << child.output.toStdString();
        EXPECT_TRUE(child.Value(QStringLiteral("shown")).contains(QLatin1String(c.shown)))
            << child.output.toStdString();
    }
}
