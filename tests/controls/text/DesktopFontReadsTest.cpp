#include "ChildTestRun.h"
#include "HardPages.h"
#include "ShownPage.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "platform/ProcessEnd.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QProcessEnvironment>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using krax::controls::HTMLViewerTVX;
using krax::fonts::InstalledFonts;
namespace FontReads = krax::fonts::FontReads;

namespace {

// Set in the child that counts what showing pages reads of a desktop's font set.
constexpr char kDesktopFontReadsChild[] = "KRAX_DESKTOP_FONT_READS_CHILD";

} // namespace

// As the program does: the views are made (their windows are, at launch)
// before anything has read the fonts, the fonts are read on a thread of
// their own, and pages from the network come to the views one after another:
// a plain notice, then notices of many scripts and the hard pages (whose
// clusters the interface thread asks about as it marks the text no font
// has, many of scripts the engine shapes only through OpenType tables).
TEST(DesktopFontReadsChild, ShowsPagesReadingEachFaceOnceOffTheInterfaceThread)
{
    if (qEnvironmentVariableIsEmpty(kDesktopFontReadsChild))
        GTEST_SKIP() << "only run as the child of DesktopFontReadsTest";
    HTMLViewerTVX notice(nullptr, HTMLViewerTVX::PageOrigin::Network);
    HTMLViewerTVX releaseNotes(nullptr, HTMLViewerTVX::PageOrigin::Network);
    releaseNotes.SetPageStyleSheet(QStringLiteral("p { margin: 0 }"));
    notice.resize(522, 341);
    notice.show();
    QCoreApplication::processEvents();
    // Made and shown, the views have read nothing, nor had anything read.
    EXPECT_FALSE(InstalledFonts::IsRead());
    const FontReads::Counts made = FontReads::SoFar();
    EXPECT_EQ(made.fonts, 0);
    EXPECT_EQ(made.faces, 0);
    EXPECT_EQ(made.interfaceThreadAskedUnread, 0);

    ASSERT_TRUE(InstalledFonts::ReadAhead());
    std::vector<QString> pages{
        QStringLiteral("<h1>Version 2.1 is out</h1><p>This release opens large level sets "
                       "faster and fixes a crash when saving.</p>")};
    for (const krax::test::NamedPage& ordinary : krax::test::ordinaryPages())
        pages.push_back(QString::fromUtf8(ordinary.page));
    std::vector<int> facesRead;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        HTMLViewerTVX& view = page % 2 == 0 ? notice : releaseNotes;
        view.LoadTemporaryPageTVX(pages[page]);
        ASSERT_TRUE(krax::test::waitForPage(view));
        facesRead.push_back(FontReads::SoFar().faces);
    }
    // Drawn in the default family, which came with the page.
    EXPECT_EQ(QFontInfo(notice.document()->defaultFont()).family(), InstalledFonts::DefaultFamily());
    EXPECT_EQ(QFontInfo(releaseNotes.document()->defaultFont()).family(), InstalledFonts::DefaultFamily());
    const FontReads::Counts shown = FontReads::SoFar();
    EXPECT_EQ(shown.fonts, 1);
    EXPECT_GT(shown.faces, 0);
    // Each face once for all the pages: none read again for a page.
    for (const int faces : facesRead)
        EXPECT_EQ(faces, shown.faces);
    EXPECT_EQ(shown.facesOnInterfaceThread, 0);
    // Those read for the forms of joined letters (the Arabic and Urdu
    // notices'), too, were read by the threads that rebuilt the pages.
    EXPECT_GT(shown.joiningFaces, 0);
    EXPECT_EQ(shown.joiningFacesOnInterfaceThread, 0);
    // The interface thread never waited for the fonts, nor read them.
    EXPECT_EQ(shown.interfaceThreadAskedUnread, 0);
    krax::platform::ProcessEnd::WaitForThreads();
    std::printf("pages shown: %zu\nfaces read: %d\nfaces read for joined letters: %d\n", pages.size(),
                shown.faces, shown.joiningFaces);
    std::fflush(stdout);
}

TEST(DesktopFontReadsTest, PagesAreShownWithEachFaceReadOnceOffTheInterfaceThread)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopFontReadsChild.*"), kDesktopFontReadsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_GT(child.Value(QStringLiteral("pages shown")).toInt(), 2) << child.output.toStdString();
    RecordProperty("faces_read", child.Value(QStringLiteral("faces read")).toStdString());
}
