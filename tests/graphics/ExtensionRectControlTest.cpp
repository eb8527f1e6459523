/*
 * Checks helpers that ask questions about any widget: whether it is of a named class, its path
 * from the window, the height its text needs and the pixel scale of its window. They are free
 * functions that take the widget, so the tests build small widget trees and compare the answers.
 * Two window classes with a meta-object of their own give the paths a recognisable start. The
 * scale tests skip on a screen of another ratio.
 */
#include "graphics/ExtensionRectControl.h"

#include "QtPrinters.h"
#include "TestPictures.h"
#include "graphics/CanvasTVX.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QWidget>

#include <gtest/gtest.h>

namespace ExtensionRectControl = krax::graphics::ExtensionRectControl;
using krax::graphics::CanvasTVX;

namespace {

// A window class of its own, for the names in control paths.
class SettingsWindow : public QWidget
{
    Q_OBJECT
};

// Q_OBJECT gives the class a meta-object name of its own; without it the name would be that of
// QMainWindow.
class AboutWindow : public QMainWindow
{
    Q_OBJECT
};

} // namespace

TEST(ExtensionRectControlTest, MatchesTheClassAndEveryBaseClassIgnoringCase)
{
    CanvasTVX canvas;
    struct Case
    {
        const char* name;
        bool matches;
    };
    // The name may be given with or without its namespace and in any case, and base classes count
    // up to QObject. It has to be whole, though: Canvas is only the start of CanvasTVX and does
    // not match, nor does an empty name.
    const Case cases[] = {{"CanvasTVX", true}, {"krax::graphics::CanvasTVX", true},
                          {"canvastvx", true}, {"QWidget", true},
                          {"QObject", true},   {"QLabel", false},
                          {"Canvas", false},   {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionRectControl::ControlClassMatchesTVX(canvas, QString::fromLatin1(c.name)),
                  c.matches)
            << c.name;
}

TEST(ExtensionRectControlTest, APathRunsFromTheWindowClassToTheControl)
{
    SettingsWindow window;
    auto* group = new QGroupBox(&window);
    group->setObjectName(QStringLiteral("grpUpdates"));
    auto* check = new QCheckBox(group);
    check->setObjectName(QStringLiteral("chkDaily"));
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("lblTitle"));

    // The window is named by its class, as it has no object name here, and the controls by their
    // object names.
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(*check),
              QStringLiteral("SettingsWindow.grpUpdates.chkDaily"));
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(*label), QStringLiteral("SettingsWindow.lblTitle"));
}

TEST(ExtensionRectControlTest, LayoutWidgetsOnThePathAreNoPartOfIt)
{
    AboutWindow window;
    auto* content = new QWidget; // a main window's central widget has no name
    window.setCentralWidget(content);
    auto* title = new QLabel(content);
    title->setObjectName(QStringLiteral("lblAppName"));
    // This frame and the inner widget below have no object name; they stand between named controls
    // as layout containers do.
    auto* row = new QFrame(content);
    auto* group = new QGroupBox(row);
    group->setObjectName(QStringLiteral("grpCredits"));
    auto* inner = new QWidget(group);
    auto* check = new QCheckBox(inner);
    check->setObjectName(QStringLiteral("chkShowAgain"));

    // The real parents are the window, the content widget and the label, and the nameless one in
    // the middle is dropped.
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(*title), QStringLiteral("AboutWindow.lblAppName"));
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(*group), QStringLiteral("AboutWindow.grpCredits"));
    // Two nameless levels are dropped here, the row above the group and the inner widget below it,
    // while the group between them stays.
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(*check),
              QStringLiteral("AboutWindow.grpCredits.chkShowAgain"));
    // The path of a window itself is just its class name, without a dot.
    EXPECT_EQ(ExtensionRectControl::PathToControlTVX(window), QStringLiteral("AboutWindow"));
}

TEST(ExtensionRectControlTest, TheBestHeightCoversEveryWrappedLine)
{
    QLabel label(QStringLiteral("A rather long explanation that cannot fit on one narrow line of text."));
    label.setWordWrap(true);
    // Wide enough for the whole text on one line; the height of 10 is deliberately not the best
    // one.
    label.resize(1000, 10);
    const int oneLine = ExtensionRectControl::GetBestHeightTVX(label);
    EXPECT_GE(oneLine, label.fontMetrics().height());
    // Less than two lines of text, which leaves room for some margin but not for a second line.
    EXPECT_LT(oneLine, 2 * label.fontMetrics().height());

    // Only the width changes, so a larger result comes from the wrapping at 80 pixels.
    label.resize(80, 10);
    const int wrapped = ExtensionRectControl::GetBestHeightTVX(label);
    // The number of lines depends on the font, so the test asks for at least three and not for an
    // exact height.
    EXPECT_GE(wrapped, 3 * label.fontMetrics().lineSpacing());
    EXPECT_EQ(label.height(), 10) << "measuring changes nothing";
}

TEST(ExtensionRectControlTest, NoWindowHasScaleOne)
{
    // A null window is allowed and gets the normal scale.
    EXPECT_EQ(ExtensionRectControl::BackingScaleFactorTVX(nullptr), 1.0f);
}

TEST(ExtensionRectControlTest, AWindowOnANormalScreenHasScaleOne)
{
    if (!krax::test::screenHasScale(1))
        GTEST_SKIP() << "runs on a screen of device pixel ratio 1";
    QWidget window;
    // A child widget may be passed as well and gets the scale of its window.
    QWidget panel(&window);
    EXPECT_EQ(ExtensionRectControl::BackingScaleFactorTVX(&window), 1.0f);
    EXPECT_EQ(ExtensionRectControl::BackingScaleFactorTVX(&panel), 1.0f);
}

TEST(ExtensionRectControlAtDoubleScaleTest, AWindowAndItsPanelsHaveScaleTwo)
{
    if (!krax::test::screenHasScale(2))
        GTEST_SKIP() << "runs on a screen of device pixel ratio 2";
    QWidget window;
    QWidget panel(&window);
    // Sits two levels below the window, so the scale has to be found through the panel too.
    QWidget control(&panel);
    EXPECT_EQ(ExtensionRectControl::BackingScaleFactorTVX(&window), 2.0f);
    EXPECT_EQ(ExtensionRectControl::BackingScaleFactorTVX(&control), 2.0f);
}

#include "ExtensionRectControlTest.moc"
