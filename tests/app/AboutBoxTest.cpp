/*
 * Tests the about box's texts, window traits, size, reuse and closing by key. The tests get the
 * box from ShowAboutWindow, which returns the open box if there is one, so a box left over from
 * one test would be handed to the next. The fixture therefore closes what is open after each test
 * and delivers the pending deletions itself. Tests that need the box gone do the same in their own
 * body.
 */
#include "AskedFontFamily.h"
#include "LabelFitExpectations.h"
#include "PumpUntil.h"
#include "QtPrinters.h"
#include "ScopedApplicationFont.h"
#include "app/wndAbout.h"
#include "platform/AppIdentity.h"
#include "platform/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

using krax::app::wndAbout;
using krax::platform::WindowRegistry;
using krax::test::ScopedApplicationFont;

namespace {

// Closes whatever about box a test left open.
class AboutBoxTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<wndAbout*>(widget))
                widget->close();
        }
        // The test body runs no event loop that would carry out a deferred deletion, so those
        // events are delivered by hand. Otherwise a closed box could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Counts visible boxes only, so one that is closed but not yet destroyed is left out.
    static QList<wndAbout*> aboutBoxes()
    {
        QList<wndAbout*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<wndAbout*>(widget); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    }
};

} // namespace

TEST_F(AboutBoxTest, ShowsTheProgramsNameVersionAndNoticeOfThisYear)
{
    // The year is read before and after the box is made, as it may change in between; the notice
    // may carry either.
    const int yearBefore = QDate::currentDate().year();
    wndAbout& about = wndAbout::ShowAboutWindow(false);
    const int yearAfter = QDate::currentDate().year();

    EXPECT_EQ(about.lblAppName()->text(), "KRAX Daror Editor");
    EXPECT_EQ(about.lblAppVersion()->text(), "Version " + krax::platform::AppIdentity::shortVersion());
    EXPECT_EQ(about.lblAppInfo()->text(), "Edit levels for the popular Macintosh game KRAX!");
    const QString notice = about.lblCopyright()->text();
    const QStringList lines = notice.split('\n');
    ASSERT_EQ(lines.size(), 2) << notice.toStdString();
    EXPECT_TRUE(lines.first() == QString("\u00A9 2012-%1 Tarvio Software").arg(yearBefore) ||
                lines.first() == QString("\u00A9 2012-%1 Tarvio Software").arg(yearAfter))
        << lines.first().toStdString();
    EXPECT_FALSE(notice.contains("[THIS_YEAR]"));

    EXPECT_FALSE(about.IncludeInWindowMenu());
    EXPECT_EQ(about.windowTitle(), "");
    EXPECT_TRUE(about.HasCloseBoxTVX());
    EXPECT_FALSE(about.HasMinimizeBoxTVX());
    EXPECT_FALSE(about.HasMaximizeBoxTVX());
    EXPECT_FALSE(about.ResizeableTVX());
    EXPECT_TRUE(about.lblAppName()->font().bold());
}

TEST_F(AboutBoxTest, IsOfItsDesignedSizeWhereItsTextsFitAndElseGrowsOnlyAsTheyNeed)
{
    // The pixel sizes below depend on the metrics of the font, so with another family they would
    // prove nothing.
    ASSERT_TRUE(krax::test::hasTheAskedFontFamily());
    for (const double scale : {1.0, 1.5}) {
        const ScopedApplicationFont font(scale);
        SCOPED_TRACE(std::to_string(scale) + " times the font");
        // A QPointer turns null when the box is destroyed, which the end of the loop checks.
        QPointer<wndAbout> about = &wndAbout::ShowAboutWindow(false);

        krax::test::expectLabelsFit(*about->centralWidget());
        EXPECT_EQ(about->width(), 284);
        // QRect::bottom() is the last row inside the label, hence the further 1. In a box 226
        // high, a label whose bottom is 205 leaves 226 - 205 - 1 = 20.
        EXPECT_EQ(about->height() - about->lblCopyright()->geometry().bottom() - 1, 20)
            << "the design's margin under the notice, and no more";
        // The design's heights of the labels, top to bottom.
        const std::array<std::pair<const QLabel*, int>, 4> designed{{{about->lblAppName(), 18},
                                                                     {about->lblAppVersion(), 13},
                                                                     {about->lblAppInfo(), 42},
                                                                     {about->lblCopyright(), 26}}};
        // The exact height is demanded only when each text, wrapped, fits its designed label. With
        // the larger font a text may need more, and then the width and the margin above are what
        // is checked.
        if (std::all_of(designed.begin(), designed.end(), [](const auto& label) {
                return krax::test::wrappedTextHeight(*label.first) <= label.second;
            })) {
            EXPECT_EQ(about->size(), QSize(284, 226));
        }
        // The box has to be gone before the next pass, or ShowAboutWindow would return this one
        // again, made under the former font.
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(about.isNull());
    }
}

TEST_F(AboutBoxTest, AskingAgainBringsTheOpenBoxForward)
{
    wndAbout& first = wndAbout::ShowAboutWindow(false);
    QWidget other;
    other.show();
    // Another window is brought to the front first, so that the box's return to index 0 is a
    // change the test can see.
    WindowRegistry::instance().bringToFront(other);
    ASSERT_EQ(WindowRegistry::instance().window(0), &other);

    wndAbout& second = wndAbout::ShowAboutWindow(false);

    EXPECT_EQ(&second, &first);
    EXPECT_EQ(aboutBoxes().size(), 1);
    EXPECT_TRUE(krax::test::pumpUntil([&first] { return WindowRegistry::instance().window(0) == &first; }))
        << "brought to the front";
}

TEST_F(AboutBoxTest, EscapeClosesTheBoxAndOtherKeysDoNot)
{
    QPointer<wndAbout> about = &wndAbout::ShowAboutWindow(false);
    QTest::keyClick(about.data(), Qt::Key_A);
    QTest::keyClick(about->lblAppName(), Qt::Key_Return);
    // Asserted, not just expected, because the next line goes through the pointer.
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());

    // Sent to a label rather than to the box, so the key has to take effect from a child widget as
    // well.
    QTest::keyClick(about->lblCopyright(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull()) << "closed and destroyed";

    // The next request makes a new one.
    EXPECT_EQ(aboutBoxes().size(), 0);
    wndAbout::ShowAboutWindow(false);
    EXPECT_EQ(aboutBoxes().size(), 1);
}
