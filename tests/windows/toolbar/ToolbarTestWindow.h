/*
 * Sets up the fixture and helpers for tests of the toolbar control. The free functions build
 * toolbar items, and the fixture gives each test a main window holding one control, whose signals
 * are recorded in lists for the test to inspect. A test normally fills the control with the
 * editor's items first, then looks up or clicks items by identifier through the underlying Qt
 * toolbar. Lookups and clicks go through the toolbar behind the control, so they need one to exist
 * already.
 */
#pragma once

#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "graphics/Picture.h"
#include "graphics/PictureTVX.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"
#include "windows/toolbar/CrossToolbarTVX.h"
#include "windows/toolbar/NSToolbarItemTVX.h"
#include "windows/toolbar/NSToolbarTVX.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace krax::test {

using windows::CrossToolbarItemPtr;
using windows::CrossToolbarItemTVX;
using windows::CrossToolbarTVX;

// The identifiers of the toolbar's two kinds of space.
inline const QString kSpace = windows::NativeToolbarItem::SpaceItemIdentifier();
inline const QString kFlexibleSpace = windows::NativeToolbarItem::FlexibleSpaceItemIdentifier();

// A picture pair whose halves tell apart by size: 16 and 32 pixels square.
inline std::shared_ptr<graphics::PictureTVX> testIcon()
{
    // Each call makes a new pair, so no two items built here share a picture object.
    return std::make_shared<graphics::PictureTVX>(graphics::Picture::create(16, 16),
                                                  graphics::Picture::create(32, 32));
}

// Only the style and the enabled state vary between tests; the picture always comes from
// testIcon() and the QVariant stays empty.
inline CrossToolbarItemPtr button(const QString& identifier, const QString& caption,
                                  qint32 style = CrossToolbarItemTVX::StylePushButton, bool enabled = true)
{
    return std::make_shared<CrossToolbarItemTVX>(identifier, caption, QVariant(), testIcon(), style, enabled,
                                                 false);
}

// A separator or space, made the way the windows make them.
inline CrossToolbarItemPtr spacer(qint32 style)
{
    // No identifier, caption or picture is given, so the style alone tells one spacer from
    // another.
    return std::make_shared<CrossToolbarItemTVX>(QString(), QString(), QVariant(), nullptr, style, true,
                                                 false);
}

// The level editor's toolbar, item for item.
inline QList<CrossToolbarItemPtr> editorItems()
{
    // Every call builds new item objects, so two toolbars filled from here never share an item.
    // The list holds eleven entries: eight buttons, two separators and one flexible space.
    return {button("btnSave", "Save Levels"),
            button("btnLoad", "Load Levels"),
            spacer(CrossToolbarItemTVX::StyleSeparator),
            button("btnResetDaror", "Reset Daror"),
            spacer(CrossToolbarItemTVX::StyleFlexibleSpace),
            button("btnClearDaror", "Clear Daror"),
            button("btnDeleteDaror", "Delete Daror"),
            spacer(CrossToolbarItemTVX::StyleSeparator),
            button("btnPrevDaror", "Previous Daror"),
            button("btnAddDaror", "Add Daror"),
            button("btnNextDaror", "Next Daror")};
}

inline const QString kEditorToolbar = QStringLiteral("wndDarorEditor.R1");
inline const QString kPreferencesToolbar = QStringLiteral("wndPreferences.R1");

// A main window with a toolbar control in it, in a home of its own. Presses
// and menu choices are recorded.
class ToolbarTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so that the window and the control are created with the
        // test's home already in place.
        TempHomeTest::SetUp();
        window = std::make_unique<QMainWindow>();
        toolbar = makeToolbar(*window);
    }

    // A test can call this again with a window of its own. Every control made here records into
    // the same lists, so the order of presses across several toolbars is kept too.
    CrossToolbarTVX* makeToolbar(QMainWindow& owner)
    {
        auto* control = new CrossToolbarTVX(&owner);
        // The control is also the context object, so the connection ends with it. The lambda holds
        // the fixture's address, which means a control must not emit after the fixture is gone.
        QObject::connect(control, &CrossToolbarTVX::action, control,
                         [this](CrossToolbarTVX*, const CrossToolbarItemPtr& item) { pressed.append(item); });
        // The text is copied while the signal is handled, so a test can check it even after the
        // menu and its action have been destroyed. The two lists grow together: entry n of one
        // belongs to entry n of the other.
        QObject::connect(control, &CrossToolbarTVX::dropDownMenuAction, control,
                         [this](CrossToolbarTVX*, const CrossToolbarItemPtr& item, QAction* chosen) {
                             chosenFrom.append(item);
                             chosenTexts.append(chosen->text());
                         });
        return control;
    }

    void buildEditorToolbar(CrossToolbarTVX& control, qint32 mode = 1, qint32 size = 1, bool visible = true)
    {
        control.CreateToolbar(nullptr, kEditorToolbar, true, true, mode, size, visible, editorItems());
    }

    // The identifiers of the items the Qt toolbar shows, left to right.
    static QStringList shownIdentifiers(const CrossToolbarTVX& control)
    {
        QStringList identifiers;
        // The action's object name is read as the item's identifier, and the order is that of the
        // toolbar's own action list.
        for (const QAction* action : control.xMacToolbar()->qtToolBar()->actions())
            identifiers.append(action->objectName());
        return identifiers;
    }

    // Gives nullptr when the control finds no item for the identifier, so callers can test for
    // absence.
    static QAction* actionOf(const CrossToolbarTVX& control, const QString& identifier)
    {
        windows::NSToolbarItemTVX* item = control.GetToolbarItemMac(identifier);
        return item ? item->qtAction() : nullptr;
    }

    // Clicks the item's button as the user would.
    static void click(const CrossToolbarTVX& control, const QString& identifier)
    {
        QToolBar* bar = control.xMacToolbar()->qtToolBar();
        // An unknown identifier and an item shown by some other kind of widget both end up as
        // nullptr here, and the assertion below reports either.
        auto* toolButton = qobject_cast<QToolButton*>(bar->widgetForAction(actionOf(control, identifier)));
        // A fatal assertion returns from this helper only. The calling test carries on unless it
        // checks for the failure itself.
        ASSERT_NE(toolButton, nullptr) << identifier.toStdString() << " has no button";
        toolButton->click();
    }

    // Deferred deletions normally wait for an event loop, which a test body does not run. Sending
    // them by hand makes objects passed to deleteLater() disappear at a known point.
    static void deleteLaterObjects() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<QMainWindow> window;
    // Not owned through this pointer: the fixture never deletes the control itself.
    CrossToolbarTVX* toolbar = nullptr;
    QList<CrossToolbarItemPtr> pressed;
    QList<CrossToolbarItemPtr> chosenFrom;
    QStringList chosenTexts;
};

} // namespace krax::test
