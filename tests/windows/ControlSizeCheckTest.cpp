/*
 * Tests the debugging check that compares a control's height with the one expected for its kind
 * and font, and writes a line to standard error when they differ. Tests build a control with
 * placed, run the check on it through checkOf, which captures the output, and compare that with
 * the ending heightLine builds. The fixture turns debugging on before each test, because outside
 * that mode the check stays silent. The last test calls no check itself: it lets the opening of
 * the window run it over the controls placed before.
 */
#include "StandardErrorCapture.h"
#include "WindowTestSupport.h"
#include "graphics/CanvasTVX.h"
#include "graphics/ExtensionRectControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using krax::test::RecordingWindow;
using krax::windows::WindowTVX;

namespace {

// The program's font a few sizes smaller: the small system font.
QFont smallFont()
{
    QFont font = QApplication::font();
    // The size is relative, so the application font must be set in points and be larger than 3: Qt
    // reports -1 for a font sized in pixels.
    font.setPointSizeF(font.pointSizeF() - 3);
    return font;
}

QFont largeFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() + 3);
    return font;
}

// The window becomes the control's parent and owns it, so callers hold a plain pointer. setUp may
// be left out, as an empty function tests false. It runs before the resize, so the requested
// height is applied last, after any font or text change.
template <typename Control>
Control* placed(QWidget& window, const char* name, int height, std::function<void(Control&)> setUp = {})
{
    auto* control = new Control(&window);
    control->setObjectName(QString::fromLatin1(name));
    if (setUp)
        setUp(*control);
    control->resize(80, height);
    return control;
}

// Returns the captured text as written, including any line end, which is why callers trim it
// before comparing endings. An empty result means that the check had nothing to report.
QString checkOf(QWidget& control)
{
    return QString::fromUtf8(
        krax::test::captureStandardError([&control] { WindowTVX::DebugCheckControlHeightsMacTVX(control); }));
}

// Builds the end of the report: heightLine(18, 20, "chk18") gives "Invalid Control Height (is: 18;
// should be: 20) on WindowTVX.chk18". Callers compare with endsWith, so whatever stands before it
// on the line does not matter. Name and suffix are filled in by one arg call, so a percent sign in
// the name cannot be taken for the suffix's place.
QString heightLine(int present, int expected, const char* name, const QString& suffix = {})
{
    return QStringLiteral("Invalid Control Height (is: %1; should be: %2) on WindowTVX.%3%4")
        .arg(present)
        .arg(expected)
        .arg(QString::fromLatin1(name), suffix);
}

} // namespace

class ControlSizeCheckTest : public krax::test::PreferencesTest
{
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        setDebugging(true);
    }

    // GoogleTest makes a new fixture for each test, so no control or recorded event carries over.
    RecordingWindow window;
};

TEST_F(ControlSizeCheckTest, AStandardControlOfTheWrongHeightIsReportedWithItsPath)
{
    struct Case
    {
        QWidget* control;
        QString line; // empty: nothing is written
    };
    const auto small = [](QWidget& control) { control.setFont(smallFont()); };
    const auto editable = [](QComboBox& box) { box.setEditable(true); };
    const auto editableSmall = [](QComboBox& box) {
        box.setEditable(true);
        box.setFont(smallFont());
    };
    // The expected height depends on more than the class. An editable combo box passes at 19 and
    // at 20 in the normal font, but in the small font 20 is reported against 19. A small tool
    // button passes at 31 while it is empty and is expected to be 20 once it has text. A canvas
    // and a label showing a pixmap pass even at 5.
    const Case cases[] = {
        {placed<QCheckBox>(window, "chk18", 18), heightLine(18, 20, "chk18")},
        {placed<QCheckBox>(window, "chk20", 20), {}},
        {placed<QRadioButton>(window, "rad18", 18), heightLine(18, 20, "rad18")},
        {placed<QPushButton>(window, "btnPlain", 31), {}},
        {placed<QPushButton>(window, "btnSmall22", 22, small), heightLine(22, 19, "btnSmall22")},
        {placed<QPushButton>(window, "btnSmall19", 19, small), {}},
        {placed<QToolButton>(window, "bevSmallEmpty", 31, small), {}},
        {placed<QToolButton>(window, "bevSmall", 31,
                             [](QToolButton& b) {
                                 b.setFont(smallFont());
                                 b.setText("Go");
                             }),
         heightLine(31, 20, "bevSmall")},
        {placed<QComboBox>(window, "cmb19", 19, editable), {}},
        {placed<QComboBox>(window, "cmb20", 20, editable), {}},
        {placed<QComboBox>(window, "cmb22", 22, editable), heightLine(22, 19, "cmb22")},
        {placed<QComboBox>(window, "cmbSmall20", 20, editableSmall), heightLine(20, 19, "cmbSmall20")},
        {placed<QComboBox>(window, "popSmall20", 20, small), heightLine(20, 19, "popSmall20")},
        {placed<QComboBox>(window, "pop20", 20), {}},
        {placed<QSlider>(window, "sld20", 20), heightLine(20, 23, "sld20")},
        {placed<QSlider>(window, "sld23", 23), {}},
        {placed<krax::graphics::CanvasTVX>(window, "cnvAny", 5), {}},
        {placed<QLabel>(window, "imgWell", 5, [](QLabel& l) { l.setPixmap(QPixmap(4, 4)); }), {}},
    };
    for (const Case& c : cases) {
        const QString written = checkOf(*c.control).trimmed();
        // Any text ends with an empty string, so the silent cases need a test of their own;
        // endsWith would pass them whatever was written.
        if (c.line.isEmpty())
            EXPECT_TRUE(written.isEmpty())
                << c.control->objectName().toStdString() << ": " << written.toStdString();
        else
            EXPECT_TRUE(written.endsWith(c.line))
                << written.toStdString() << "\nwanted: " << c.line.toStdString();
    }
}

// The unnamed central widget adds nothing to the path, while the named group box does: the radio
// button is reported as grpOptions.radInGroup.
TEST_F(ControlSizeCheckTest, TheLineNamesAControlOnTheCentralWidgetAsStandingOnItsWindow)
{
    auto* content = new QWidget; // unnamed, as a window's central widget is
    window.setCentralWidget(content);
    auto* check = placed<QCheckBox>(*content, "chkOnContent", 18);
    auto* group = placed<QGroupBox>(*content, "grpOptions", 100);
    auto* inGroup = placed<QRadioButton>(*group, "radInGroup", 18);

    const QString onContent = checkOf(*check).trimmed();
    EXPECT_TRUE(onContent.endsWith(heightLine(18, 20, "chkOnContent"))) << onContent.toStdString();
    const QString grouped = checkOf(*inGroup).trimmed();
    EXPECT_TRUE(grouped.endsWith(heightLine(18, 20, "grpOptions.radInGroup"))) << grouped.toStdString();
}

// Heights 34 and 0 pass without measuring, although "Short" needs no second line. Height 3 is no
// whole number of lines, so that label is compared with its best height.
TEST_F(ControlSizeCheckTest, ALabelIsMeasuredUnlessItIsAWholeNumberOfSystemLines)
{
    auto* twoLines = placed<QLabel>(window, "lblTwoLines", 34, [](QLabel& l) { l.setText("Short"); });
    auto* empty = placed<QLabel>(window, "lblNoHeight", 0);
    auto* large = placed<QLabel>(window, "lblLarge", 3, [](QLabel& l) {
        l.setText("Name:");
        l.setFont(largeFont());
    });
    EXPECT_TRUE(checkOf(*twoLines).isEmpty());
    EXPECT_TRUE(checkOf(*empty).isEmpty());
    // The wanted height depends on the enlarged font, so it is computed here instead of being
    // written as a number. The line for a label also ends with its text.
    const qint32 best = krax::graphics::ExtensionRectControl::GetBestHeightTVX(*large);
    EXPECT_TRUE(checkOf(*large).trimmed().endsWith(heightLine(3, best, "lblLarge", "; Contents: Name:")));
}

TEST_F(ControlSizeCheckTest, NothingIsCheckedOutsideDebuggingMode)
{
    // Undoes what SetUp switched on. The same check box at height 18 is reported in the first
    // test, so silence here comes from the mode alone.
    setDebugging(false);
    EXPECT_TRUE(checkOf(*placed<QCheckBox>(window, "chk18", 18)).isEmpty());
}

TEST_F(ControlSizeCheckTest, OpeningAWindowChecksEachOfItsControls)
{
    placed<QCheckBox>(window, "chkOne", 18);
    placed<QRadioButton>(window, "radTwo", 17);
    // The capture has to enclose settle, since the window opens, and the checks write, during that
    // pass of the event loop. The window is not shown, so "Open" is the sole event.
    const QString written =
        QString::fromUtf8(krax::test::captureStandardError([this] { krax::test::settle(); }));
    EXPECT_EQ(window.events, QStringList{"Open"});
    EXPECT_TRUE(written.contains(heightLine(18, 20, "chkOne"))) << written.toStdString();
    EXPECT_TRUE(written.contains(heightLine(17, 20, "radTwo")));
}
