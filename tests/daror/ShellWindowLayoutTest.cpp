/*
 * Builds the program's smaller windows as they stand on screen and checks that no label is cut off
 * and no control lies outside, at the normal font and at one and a half times its size.
 * shellWindows lists functions, not windows: each one creates, shows and lays out its window when
 * called, so the font has to be set first. The returned ShownWindow keeps the window alive, and
 * letting go of it closes and deletes the window before the next one is built. A second test
 * checks that the editor has a menu bar and these windows have none.
 */
#include "GameFixture.h"
#include "ScopedApplicationFont.h"
#include "app/MsgBoxTVX.h"
#include "app/WindowMenuBar.h"
#include "app/ccMsgBox.h"
#include "app/menuMain.h"
#include "app/wndAbout.h"
#include "app/wndMsgBox.h"
#include "app/wndSuggestUpgrade.h"
#include "daror/wndDarorEditor.h"
#include "daror/wndLocateKRAX.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using krax::app::wndAbout;
using krax::app::wndMsgBox;
using krax::app::wndSuggestUpgrade;
using krax::daror::wndDarorEditor;
using krax::daror::wndLocateKRAX;

namespace {

// A message whose heading and advice both take more than one line.
const QString kLongMessage =
    "The level set could not be saved because the disk that holds it is full or locked against "
    "changes.\n\nPlease make room on the disk or unlock it, then save again. Until then the levels "
    "stay open in their window and nothing of them is lost.";

// A window as it stands on screen: the widget that holds its controls may be
// the window itself or its content below the menu bar.
struct ShownWindow
{
    // The shared pointer owns the window through the deleter set in held(). The content is a plain
    // pointer to the window or a part of it, so it must not be used after the window is released.
    std::shared_ptr<QWidget> window;
    QWidget* content;
};

struct WindowCase
{
    const char* name;
    // Called once for each check, so every call yields a new window in the application font of
    // that moment.
    std::function<ShownWindow()> show;
};

// Closes a window of the program's own, which may delete itself on closing.
std::shared_ptr<QWidget> held(QWidget* window)
{
    // A window with WA_DeleteOnClose is deleted as a result of close(), and a second delete would
    // free it twice. The guard turns null if the window is already gone; otherwise the attribute
    // tells whether it still has to be deleted here.
    return std::shared_ptr<QWidget>(window, [](QWidget* shown) {
        QPointer<QWidget> guard(shown);
        shown->close();
        if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose))
            delete guard;
        // close() only queues the deletion, and no event loop runs between the checks, so the
        // queued deletions are carried out here. Without this the window would live on into the
        // next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// The window laid out as on screen, with whatever it carries above its content.
ShownWindow laidOut(std::shared_ptr<QWidget> window, QWidget* content)
{
    // Showing a window may leave layout requests in the queue. They are delivered now, since the
    // geometry read before them could be out of date.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return ShownWindow{std::move(window), content};
}

QList<WindowCase> shellWindows()
{
    return {
        {"locate dialog",
         [] {
             auto* dialog = new wndLocateKRAX;
             dialog->show();
             return laidOut(held(dialog), dialog);
         }},
        {"about box",
         [] {
             wndAbout& about = wndAbout::ShowAboutWindow(false);
             return laidOut(held(&about), about.centralWidget());
         }},
        {"unsupported-system warning",
         [] {
             auto* warning = new wndSuggestUpgrade([](int) {});
             warning->show();
             return laidOut(held(warning), warning->centralWidget());
         }},
        {"message box",
         [] {
             auto* box = new wndMsgBox(wndMsgBox::Frame::Document);
             // The text is filled in before show(), so the box is laid out with the long message
             // from the start.
             krax::app::MsgBoxTVX_Setup(box->ctnMsgBox(), kLongMessage, false);
             box->show();
             return laidOut(held(box), &box->ctnMsgBox());
         }},
    };
}

// The height the label's text takes wrapped at the label's width, in its font.
int wrappedTextHeight(const QLabel& label)
{
    const QRect box = label.contentsRect();
    // Only the width limits the text. The height is practically unlimited, and half the int range
    // leaves room for sums on the rectangle's edges.
    return QFontMetrics(label.font())
        .boundingRect(QRect(0, 0, box.width(), std::numeric_limits<int>::max() / 2),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label.text())
        .height();
}

using krax::test::ScopedApplicationFont;

using ShellWindowLayoutTest = krax::test::NoGameLocatedTest;

} // namespace

TEST_F(ShellWindowLayoutTest, EveryLabelShowsItsWholeTextAndEveryControlLiesInsideItsWindow)
{
    for (const double scale : {1.0, 1.5}) {
        // Set before the windows of this round are built and kept until the last of them is gone,
        // so each one is laid out in the scaled font.
        const ScopedApplicationFont font(scale);
        for (const WindowCase& c : shellWindows()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale) + " times the font");
            const ShownWindow shown = c.show();
            QWidget& window = *shown.window;
            const QRect content(shown.content->mapTo(&window, QPoint(0, 0)), shown.content->size());
            EXPECT_TRUE(window.rect().contains(content)) << "content area";

            int labels = 0;
            // Direct children only: their geometry is relative to the content widget and can be
            // compared with its rectangle, while a deeper child's is relative to its own parent.
            for (const QWidget* control :
                 shown.content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                const std::string name = control->objectName().toStdString();
                if (control->isWindow() || control->isHidden())
                    continue;
                EXPECT_TRUE(shown.content->rect().contains(control->geometry()))
                    << name << " lies outside the content area";
                if (const auto* label = qobject_cast<const QLabel*>(control)) {
                    ++labels;
                    EXPECT_FALSE(label->text().isEmpty()) << name;
                    EXPECT_LE(wrappedTextHeight(*label), label->contentsRect().height())
                        << name << " cuts its text off: " << label->text().toStdString();
                }
            }
            // Keeps the label checks from passing without a single label being measured.
            EXPECT_GE(labels, 2);
        }
    }
}

TEST_F(ShellWindowLayoutTest, OnlyTheEditorWindowCarriesTheMenuBar)
{
    auto* editor = new wndDarorEditor;
    // The editor is handed over before it is set up, so it is closed and deleted however the test
    // ends.
    const std::shared_ptr<QWidget> heldEditor = held(editor);
    editor->SetupWindow(std::nullopt, false);
    EXPECT_TRUE(qobject_cast<krax::app::WindowMenuBar*>(editor->menuWidget()));

    for (const WindowCase& c : shellWindows()) {
        SCOPED_TRACE(c.name);
        const ShownWindow shown = c.show();
        const auto* window = qobject_cast<const QMainWindow*>(shown.window.get());
        // The cast gives null for a window that is no QMainWindow; such a window has no
        // menuWidget() and passes at once.
        EXPECT_TRUE(!window || !window->menuWidget());
        EXPECT_EQ(shown.content->mapTo(shown.window.get(), QPoint(0, 0)), QPoint(0, 0))
            << "the content starts at the window's top";
    }
}
