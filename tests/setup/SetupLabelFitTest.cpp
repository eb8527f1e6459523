/*
 * Measures the labels of the setup assistant and its consent sheet against their boxes, at the
 * program's font and at one and a half times it. For each scale the font is set before the windows
 * are built, and the assistant is measured again after each pane change. The helper reports
 * misfits itself and returns how many labels it looked at, which the test checks too.
 */
#include "ScopedApplicationFont.h"
#include "SetupAssistantFixture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <limits>

using krax::setup::wndAgreementConfirm;
using krax::setup::wndInitialSetup;

namespace {

using SetupLabelFitTest = krax::test::SetupAssistantTest;

// Every label in sight on the window shows its whole text inside its box,
// and its box lies inside the panel or page that holds it. Answers how many
// labels were looked at.
int expectLabelsFit(QWidget& window)
{
    // Laid out as on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    int labels = 0;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window))
            continue;
        ++labels;
        const std::string name = label->objectName().toStdString();
        const QRect box = label->contentsRect();
        const QFontMetrics metrics(label->font());
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        // A wrapping label is measured at its own width, so surplus text shows as extra height;
        // any other gets practically unlimited width, so it shows as extra width. Halving the int
        // maximum leaves headroom in the rectangle arithmetic.
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, label->wordWrap() ? box.width() : std::numeric_limits<int>::max() / 2,
                  std::numeric_limits<int>::max() / 2),
            flags, label->text());
        EXPECT_FALSE(label->text().isEmpty()) << name;
        EXPECT_LE(needed.height(), box.height())
            << name << " cuts its text off: " << label->text().toStdString();
        EXPECT_LE(needed.width(), box.width()) << name << " is too narrow: " << label->text().toStdString();
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()))
            << name << " lies outside its page";
    }
    return labels;
}

} // namespace

TEST_F(SetupLabelFitTest, EveryLabelOfTheAssistantAndItsSheetFitsAtTheProgramsFont)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(std::to_string(scale) + " times the program's font");
        const krax::test::ScopedApplicationFont font(scale);
        {
            wndInitialSetup window;
            window.ConfigureControls();
            window.show();
            for (const qint32 pane : {0, 2, 3}) {
                SCOPED_TRACE("pane " + std::to_string(pane));
                window.ChangePane(pane);
                // Without a minimum count, a pane whose labels were all hidden would pass
                // unmeasured.
                EXPECT_GE(expectLabelsFit(window), 4);
            }
        }
        wndAgreementConfirm sheet;
        sheet.show();
        EXPECT_EQ(expectLabelsFit(sheet), 2);
        // A lower bound only, so a sheet that grows taller for larger text still passes.
        EXPECT_GE(sheet.height(), wndAgreementConfirm::kHeight);
        for (QWidget* button :
             {static_cast<QWidget*>(sheet.btnAgree()), static_cast<QWidget*>(sheet.btnDisagree()),
              static_cast<QWidget*>(sheet.btnReadLicense())})
            EXPECT_TRUE(sheet.centralWidget()->rect().contains(button->geometry()));
    }
}
