#include "CharacterNoFontHas.h"
#include "ChildTestRun.h"
#include "HeldThreadStarts.h"
#include "RefusedThreadStarts.h"
#include "ShownPage.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/HTMLViewerTVXTesting.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"
#include "fonts/ScriptTable.h"
#include "platform/ProcessEnd.h"

#include <QProcessEnvironment>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

using krax::controls::HTMLViewerTVX;
using krax::controls::HTMLViewerTVXTesting;
using krax::fonts::InstalledFonts;
using krax::fonts::MissingGlyphFont;
namespace FontReads = krax::fonts::FontReads;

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

// Set in that child to a letter that the default family lacks and another
// installed family has, and that family, told apart by a space; and to a
// character no installed font has, by its code point.
constexpr char kLaterLetter[] = "KRAX_FONTS_UNREAD_LATER_LETTER";
constexpr char kLaterBox[] = "KRAX_FONTS_UNREAD_LATER_BOX";

// The families that a page of the program's own, shown now, names for each
// of its texts, to draw them from alone (none where they are left to the
// text engine): the plain words of the page, and each text given.
QStringList familiesDrawing(const QStringList& texts)
{
    HTMLViewerTVX later(nullptr, HTMLViewerTVX::PageOrigin::Program);
    later.resize(522, 341);
    later.LoadTemporaryPageTVX(QStringLiteral("<p>Later %1 page.</p>").arg(texts.join(u' ')));
    const QStringList named = QStringList{QStringLiteral("Later")} + texts;
    QStringList families(named.size());
    for (QTextBlock block = later.document()->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (qsizetype text = 0; text < named.size(); ++text) {
                if (it.fragment().text().contains(named[text]) &&
                    (format.fontStyleStrategy() & QFont::NoFontMerging))
                    families[text] = format.fontFamilies().toStringList().join(u',');
            }
        }
    }
    return families;
}

// A letter that the default family lacks and another installed family has,
// a space, and that family; none where no such family is installed.
QString letterOfAnotherFamily()
{
    for (char32_t c = 0x0370; c < 0x20000; ++c) {
        const int family = InstalledFonts::FirstWith(c);
        // Of a script the engine takes any family for: the first that has
        // the letter draws it.
        if (QChar::isLetter(c) && family > 0 && !QChar::requiresSurrogates(c) &&
            !krax::fonts::ScriptTable::Needs(QChar::script(c), krax::fonts::ScriptTable::Need::TakenByGsub))
            return QString::fromUcs4(&c, 1) + u' ' + InstalledFonts::Family(family);
    }
    return {};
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
    // The view's font changed (a zoom) over the page shown meanwhile.
    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() + 1);
    view.setFont(larger);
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
    } else if (InstalledFonts::ReadAhead()) {
        // Read later in the run.
        krax::platform::ProcessEnd::WaitForThreads();
    }
    // A page shown once the fonts are read has its text drawn from the
    // families installed, whatever was shown before they were: its plain
    // words from the view's own font, text no font has as boxes, and a
    // letter of another family's from that family.
    const QString letter = qEnvironmentVariable(kLaterLetter).section(u' ', 0, 0);
    const char32_t box = qEnvironmentVariable(kLaterBox).toUInt(nullptr, 16);
    QStringList texts{QString::fromUcs4(&box, 1)};
    if (!letter.isEmpty())
        texts.append(letter);
    const QStringList families = familiesDrawing(texts);
    std::printf("later plain drawn from: %s\nlater box drawn from: %s\n", qPrintable(families[0]),
                qPrintable(families[1]));
    if (!letter.isEmpty())
        std::printf("later drawn from: %s\n", qPrintable(families[2]));
    std::fflush(stdout);
}

// The interface thread neither reads the fonts nor waits for them, whatever
// it shows before they are read, and whatever changes the view's font over
// it then: a page of the program's own (shown without its text no font has
// marked), a page rebuilt in place where the thread that would rebuild it
// is refused (rebuilt as where no font can be read, and drawn in the view's
// own font), or the closing line of such a page whose rebuild failed before
// it read them. Once they are read, a page
// shown after is drawn from them, however the one before was shown. Each
// case in a process of its own, where nothing has read the fonts yet.
TEST(FontsUnreadTest, PagesShownBeforeTheFontsAreReadNeitherReadNorWaitForThem)
{
    const QString later = letterOfAnotherFamily();
    const char32_t box = krax::test::characterNoFontHas();
    ASSERT_NE(box, 0u) << "every character is some installed font's";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFontsUnreadChild), QString::fromLatin1(c.name));
        environment.insert(QString::fromLatin1(kLaterLetter), later);
        environment.insert(QString::fromLatin1(kLaterBox), QString::number(box, 16));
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
        // What the interface thread asked without waiting while they were
        // unread, it asks of the fonts once they are read: a later page is
        // not drawn as though none were installed, on any machine.
        EXPECT_EQ(child.Value(QStringLiteral("later plain drawn from")), QString())
            << child.output.toStdString();
        EXPECT_EQ(child.Value(QStringLiteral("later box drawn from")), MissingGlyphFont::Family())
            << child.output.toStdString();
        if (!later.isEmpty()) {
            EXPECT_EQ(child.Value(QStringLiteral("later drawn from")), later.section(u' ', 1))
                << child.output.toStdString();
        }
    }
}

namespace {

// Set in the child whose view is closed before its page's rebuild reads the
// fonts, to the moment it is closed at.
constexpr char kClosedUnreadChild[] = "KRAX_CLOSED_UNREAD_CHILD";

// The moments of a rebuild at which its view is closed.
const char* const kClosedAt[] = {
    // Its thread made but held at its start, before it runs.
    "as its thread starts",
    // Its thread running, the page decoded, before the fonts are read.
    "before it reads the fonts",
};

} // namespace

TEST(FontsUnreadChild, ClosesAViewBeforeItsRebuildReadsTheFonts)
{
    const QString at = qEnvironmentVariable(kClosedUnreadChild);
    if (at.isEmpty())
        GTEST_SKIP() << "only run as the child of FontsUnreadTest";
    ASSERT_FALSE(InstalledFonts::IsRead());
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    std::optional<krax::test::HeldThreadStarts> held;
    std::atomic<bool> reached = false;
    if (at == QLatin1String(kClosedAt[0])) {
        held.emplace(std::chrono::minutes(2));
    } else {
        // Until the view gives it up; no longer than a broken build takes to
        // fail rather than hang.
        HTMLViewerTVXTesting::SetRebuildHook(*view, [&reached](const std::atomic<bool>& cancelled) {
            reached = true;
            for (int wait = 0; wait < 120000 && !cancelled.load(); ++wait)
                QThread::msleep(1);
        });
    }
    view->LoadTemporaryPageTVX(kPage);
    ASSERT_TRUE(krax::test::pumpUntil([&] { return held ? held->reached() > 0 : reached.load(); }));
    // The user closes the notice.
    view.reset();
    if (held)
        held->release();
    krax::test::waitForRebuilds();
    krax::platform::ProcessEnd::WaitForThreads();
    std::printf("fonts read: %d\nread: %d\n", FontReads::SoFar().fonts, int(InstalledFonts::IsRead()));
    std::fflush(stdout);
}

// A page given up before its rebuild reads the fonts (its notice closed)
// leaves them unread: no thread goes on reading them for a page no one
// shows, for the process to wait for as it ends.
TEST(FontsUnreadTest, APageGivenUpBeforeItsRebuildReadsTheFontsLeavesThemUnread)
{
    for (const char* at : kClosedAt) {
        SCOPED_TRACE(at);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kClosedUnreadChild), QString::fromLatin1(at));
        const krax::test::ChildTestRun child =
            krax::test::runChildTests(QStringLiteral("FontsUnreadChild.*"), environment, 120000);
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        EXPECT_EQ(child.Value(QStringLiteral("fonts read")), QStringLiteral("0"))
            << "the fonts were read for a page given up\n"
            << child.output.toStdString();
        EXPECT_EQ(child.Value(QStringLiteral("read")), QStringLiteral("0")) << child.output.toStdString();
    }
}
