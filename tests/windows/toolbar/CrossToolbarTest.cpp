/*
 * Tests CrossToolbarTVX, the control that turns a list of item descriptions into a toolbar on its
 * window and reports presses and menu choices back with the description concerned. A test builds
 * the toolbar with CreateToolbar, works it by clicks on the native actions or by ButtonPressed,
 * and then reads what was collected in pressed, chosenFrom and chosenTexts. Later tests cover use
 * before a build, rebuilding, unsuitable windows, and the order in which window, control and bar
 * are destroyed. Since an earlier bar is deleted with a delay, tests that check for its end first
 * call deleteLaterObjects.
 */
#include "ScriptedModalSeam.h"
#include "ToolbarTestWindow.h"
#include "graphics/NilObjectException.h"
#include "windows/WindowTVX.h"
#include "windows/toolbar/FrameworkToolbarTVX.h"

#include <QDialog>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using windows::FrameworkToolbarTVX;
using windows::NativeToolbarItem;

using CrossToolbarTest = ToolbarTest;

TEST_F(CrossToolbarTest, APressReportsTheVeryDescriptionTheWindowMade)
{
    QList<CrossToolbarItemPtr> items = editorItems();
    // Set on the window's own description. Reading it back from the reported item shows that no
    // copy without the tag was passed on.
    items[0]->Tag = QStringLiteral("the window's own value");
    toolbar->CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true, items);
    window->show();

    click(*toolbar, "btnSave");
    click(*toolbar, "btnNextDaror");
    toolbar->ButtonPressed("BTNADDDAROR"); // letter case does not matter

    ASSERT_EQ(pressed.size(), 3);
    EXPECT_EQ(pressed[0], items[0]);
    EXPECT_EQ(pressed[0]->Tag.toString(), "the window's own value");
    // The positions are those of editorItems(), separators included: btnAddDaror is at 9 and
    // btnNextDaror at 10.
    EXPECT_EQ(pressed[1], items[10]);
    EXPECT_EQ(pressed[2], items[9]);
}

TEST_F(CrossToolbarTest, TheToolbarShowsTheItemsInOrderWithSeparatorsAsSpaces)
{
    buildEditorToolbar(*toolbar);

    const QString space = NativeToolbarItem::SpaceItemIdentifier();
    const QStringList expected = {"btnSave",
                                  "btnLoad",
                                  space,
                                  "btnResetDaror",
                                  NativeToolbarItem::FlexibleSpaceItemIdentifier(),
                                  "btnClearDaror",
                                  "btnDeleteDaror",
                                  space,
                                  "btnPrevDaror",
                                  "btnAddDaror",
                                  "btnNextDaror"};
    EXPECT_EQ(shownIdentifiers(*toolbar), expected);
    // The three separators count as descriptions too: eight buttons and three spaces make 11.
    EXPECT_EQ(toolbar->xItems().size(), 11);
    EXPECT_EQ(actionOf(*toolbar, "btnLoad")->iconText(), "Load Levels");
    EXPECT_FALSE(actionOf(*toolbar, "btnLoad")->icon().isNull());
}

TEST_F(CrossToolbarTest, IconsFollowTheWindowsScale)
{
    // Any ratio above 1.0 counts as 2. On a screen of ratio 1.5 the test therefore expects the
    // image of 32 pixels.
    const bool doubleScale = window->devicePixelRatioF() > 1.0;

    buildEditorToolbar(*toolbar);

    EXPECT_EQ(toolbar->Scaling, doubleScale ? 2 : 1);
    const QPixmap image = toolbar->GetToolbarItemMac("btnSave")->image();
    EXPECT_EQ(image.width(), doubleScale ? 32 : 16);
    // The size in points is the pixel size divided by the pixmap's own ratio, so the image of 32
    // pixels must carry a ratio of 2 to measure 16 here.
    EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(16, 16));
}

TEST_F(CrossToolbarTest, EnablingByIdentifierChangesOnlyThatItem)
{
    buildEditorToolbar(*toolbar);
    window->show();

    toolbar->SetButtonEnabled("BTNPREVDAROR", false);
    // An identifier that is not on the toolbar is passed over without an error and without effect
    // on the other items.
    toolbar->SetButtonEnabled("btnNoSuchItem", false);

    EXPECT_FALSE(actionOf(*toolbar, "btnPrevDaror")->isEnabled());
    for (const QString& other : QStringList{"btnSave", "btnLoad", "btnNextDaror", "btnDeleteDaror"})
        EXPECT_TRUE(actionOf(*toolbar, other)->isEnabled()) << other.toStdString();
    // The description keeps what it was built with.
    EXPECT_TRUE(toolbar->xItems()[8]->Enabled);

    // The action is disabled at this point, so the click must not reach the window. The same click
    // after enabling gives the single press counted below.
    click(*toolbar, "btnPrevDaror");
    EXPECT_TRUE(pressed.isEmpty()) << "a disabled item reported a press";

    toolbar->SetButtonEnabled("btnPrevDaror", true);
    click(*toolbar, "btnPrevDaror");
    EXPECT_EQ(pressed.size(), 1);
}

TEST_F(CrossToolbarTest, ADisabledDescriptionStaysDisabledUntilTheWindowEnablesIt)
{
    toolbar->CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true,
                           {button("btnSave", "Save Levels", CrossToolbarItemTVX::StylePushButton, false)});
    window->show();

    // The state comes from the description, whose last argument is false. Showing the window must
    // not enable the item.
    EXPECT_FALSE(actionOf(*toolbar, "btnSave")->isEnabled());
    toolbar->SetButtonEnabled("btnSave", true);
    EXPECT_TRUE(actionOf(*toolbar, "btnSave")->isEnabled());
}

TEST_F(CrossToolbarTest, APushedToggleItemStaysTheOnlyPushedOne)
{
    const qint32 toggle = CrossToolbarItemTVX::StyleToggleButton;
    toolbar->CreateToolbar(nullptr, kPreferencesToolbar, false, false, 1, 1, true,
                           {button("General", "General", toggle),
                            button("SoftwareUpdate", "Software Update", toggle),
                            spacer(CrossToolbarItemTVX::StyleFlexibleSpace), button("Debug", "Debug", toggle),
                            button("Help", "Help")});
    window->show();
    // Reads the checked state of the native actions, so it shows what the user would see and not
    // what the control believes.
    const auto pushedItems = [this] {
        QStringList checked;
        for (const QString& id : QStringList{"General", "SoftwareUpdate", "Debug", "Help"}) {
            if (actionOf(*toolbar, id)->isChecked())
                checked.append(id);
        }
        return checked;
    };

    // Setting the state from code ignores letter case as well, and it reports no press; see the
    // count at the end of the test.
    toolbar->SetButtonPushed("general", true);
    EXPECT_EQ(pushedItems(), QStringList{"General"});

    click(*toolbar, "SoftwareUpdate");
    EXPECT_EQ(pushedItems(), QStringList{"SoftwareUpdate"});
    EXPECT_EQ(toolbar->xMacToolbar()->selectedItemIdentifier(), "SoftwareUpdate");

    // A checkable action on its own would be unchecked by a second click, so the toolbar has to
    // hold it pushed.
    click(*toolbar, "SoftwareUpdate"); // a click on the pushed item keeps it pushed
    EXPECT_EQ(pushedItems(), QStringList{"SoftwareUpdate"});

    click(*toolbar, "Help"); // a push button is never pushed and does not unpush the toggle
    EXPECT_EQ(pushedItems(), QStringList{"SoftwareUpdate"});
    EXPECT_FALSE(actionOf(*toolbar, "Help")->isCheckable());

    toolbar->SetButtonPushed("Debug", true);
    EXPECT_EQ(pushedItems(), QStringList{"Debug"});
    // The three presses are the clicks: two on SoftwareUpdate and one on Help. The two calls of
    // SetButtonPushed add none.
    EXPECT_EQ(pressed.size(), 3);
}

// Fixture for drop-down items. It replaces the step that shows the menu with a function that notes
// the menu's size and returns the entry chosen by answer, so no menu opens and no test waits for a
// user.
class CrossToolbarDropDownTest : public ToolbarTest
{
protected:
    void SetUp() override
    {
        // Must come first: the base class provides the toolbar used in the lines below.
        ToolbarTest::SetUp();
        // Kept in a member so that the tests can compare the reported description with this very
        // one.
        dropDown = button("btnExport", "Export", CrossToolbarItemTVX::StyleDropDown);
        toolbar->CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true,
                               {button("btnSave", "Save Levels"), dropDown});
        toolbar->SetMenuPopUpTVX([this](QMenu& menu, const QPoint&) {
            shownMenus.append(menu.actions().size());
            // A null pointer stands for a menu closed without a choice. An index past the last
            // entry gives null too, because QList::value returns a default value there.
            return answer < 0 ? nullptr : menu.actions().value(answer);
        });
    }

    // Plays the window's part: on createMenuForItem it adds two entries to the menu it is handed.
    // The entries must be in place when the signal returns, since the menu is shown next.
    void fillMenus()
    {
        QObject::connect(toolbar, &CrossToolbarTVX::createMenuForItem, toolbar,
                         [this](CrossToolbarTVX*, const CrossToolbarItemPtr& item, QMenu* menu) {
                             askedFor.append(item);
                             menu->addAction("As XML");
                             menu->addAction("As Text");
                         });
    }

    CrossToolbarItemPtr dropDown;
    // Index of the entry to choose, counted from 0: with the menu of fillMenus, 1 is As Text. A
    // negative value dismisses the menu.
    int answer = -1;
    // Holds one number for each time a menu was shown, namely its count of entries. An empty list
    // means that no menu was shown.
    QList<qsizetype> shownMenus;
    QList<CrossToolbarItemPtr> askedFor;
};

TEST_F(CrossToolbarDropDownTest, TheWindowFillsTheMenuAndTheChoiceIsReported)
{
    fillMenus();
    answer = 1;

    toolbar->ButtonPressed("btnExport");

    EXPECT_EQ(askedFor, QList<CrossToolbarItemPtr>{dropDown});
    // One menu with two entries: the handler had filled it before it was shown.
    EXPECT_EQ(shownMenus, QList<qsizetype>{2});
    EXPECT_EQ(chosenFrom, QList<CrossToolbarItemPtr>{dropDown});
    EXPECT_EQ(chosenTexts, QStringList{"As Text"});
    EXPECT_TRUE(pressed.isEmpty()) << "a drop-down item raised Action";
}

TEST_F(CrossToolbarDropDownTest, ADismissedMenuRaisesNothing)
{
    fillMenus();
    answer = -1;

    toolbar->ButtonPressed("btnExport");

    // The menu did appear, so the missing report is due to the dismissal and not to a menu left
    // out.
    EXPECT_EQ(shownMenus.size(), 1);
    EXPECT_TRUE(chosenFrom.isEmpty());
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(CrossToolbarDropDownTest, AMenuThatNobodyFillsIsNotShown)
{
    // fillMenus is not called, so the menu stays empty. The answer would choose an entry if the
    // menu were shown, but that step must not be reached at all.
    answer = 0;

    toolbar->ButtonPressed("btnExport");

    EXPECT_TRUE(shownMenus.isEmpty());
    EXPECT_TRUE(chosenFrom.isEmpty());
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(CrossToolbarDropDownTest, AClickOnTheNativeItemRunsTheMenuToo)
{
    fillMenus();
    answer = 0;
    window->show();

    // Goes through the native action instead of ButtonPressed. Both ways must end in the menu, and
    // neither may report the item as pressed.
    click(*toolbar, "btnExport");

    EXPECT_EQ(chosenTexts, QStringList{"As XML"});
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(CrossToolbarTest, AnIdentifierThatNoDescriptionCarriesRaisesNothing)
{
    buildEditorToolbar(*toolbar);
    auto framework = std::make_unique<FrameworkToolbarTVX>();
    // Without a framework toolbar DropDownMenuAction does nothing at all. Setting one makes sure
    // that the unknown name is what stops the report.
    toolbar->xWinToolbar = framework.get();
    QAction stranger;
    stranger.setObjectName("btnStranger");
    QAction chosen;

    toolbar->ButtonPressed("btnStranger");
    toolbar->DropDownMenuAction(&stranger, &chosen);

    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_TRUE(chosenFrom.isEmpty());
}

TEST_F(CrossToolbarTest, AFrameworkMenuChoiceFindsTheFirstDescriptionByTheItemsName)
{
    const CrossToolbarItemPtr first = button("btnExport", "Export", CrossToolbarItemTVX::StyleDropDown);
    // The two identifiers differ only in letter case and so count as the same. The search must
    // stop at the first in the list, even though the item's own name is written in a third way.
    toolbar->CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true,
                           {first, button("BTNEXPORT", "Export again", CrossToolbarItemTVX::StyleDropDown)});
    QAction item;
    item.setObjectName("btnexport");
    QAction chosen("As XML");

    toolbar->DropDownMenuAction(&item, &chosen); // no framework toolbar in use: nothing
    EXPECT_TRUE(chosenFrom.isEmpty());

    auto framework = std::make_unique<FrameworkToolbarTVX>();
    toolbar->xWinToolbar = framework.get();
    toolbar->DropDownMenuAction(&item, &chosen);
    EXPECT_EQ(chosenFrom, QList<CrossToolbarItemPtr>{first});
    EXPECT_EQ(chosenTexts, QStringList{"As XML"});
}

TEST_F(CrossToolbarTest, BeforeTheToolbarIsBuiltEveryOperationIsNeutral)
{
    // Stands in for modal dialogs and notes their classes. The empty list further down shows that
    // ShowCustomizationSheet opened none.
    ScriptedModalSeam modal;

    toolbar->SetButtonEnabled("btnSave", false);
    toolbar->SetButtonCaption("btnSave", "Save");
    toolbar->SetButtonPushed("btnSave", true);
    toolbar->SetVisible(true);
    toolbar->SetViewMode(2);
    toolbar->SetViewSize(2);
    toolbar->ShowCustomizationSheet();
    toolbar->ButtonPressed("btnSave");

    // SetVisible(true) was called above, yet the answer is false: the setters do not store values
    // for a toolbar still to be built. The view mode and size likewise read 0 and not the 2 given.
    EXPECT_FALSE(toolbar->Visible());
    EXPECT_FALSE(toolbar->IsCustomizable());
    EXPECT_EQ(toolbar->ViewMode(), 0);
    EXPECT_EQ(toolbar->ViewSize(), 0);
    EXPECT_EQ(toolbar->GetButtonCaption("btnSave"), "");
    EXPECT_EQ(toolbar->GetToolbarItemMac("btnSave"), nullptr);
    EXPECT_EQ(toolbar->xMacToolbar(), nullptr);
    EXPECT_TRUE(modal.dialogClasses.isEmpty());
    EXPECT_TRUE(pressed.isEmpty());
    // The search goes through all levels below the window, so it would also find a bar placed on
    // an inner widget.
    EXPECT_TRUE(window->findChildren<QToolBar*>().isEmpty());
}

TEST_F(CrossToolbarTest, ACaptionChangesOnlyWhenItDiffersBeyondLetterCase)
{
    buildEditorToolbar(*toolbar);
    windows::NSToolbarItemTVX* save = toolbar->GetToolbarItemMac("btnSave");

    // Differs from the present caption only in letter case, so it is ignored and the old spelling
    // stays.
    toolbar->SetButtonCaption("BTNSAVE", "SAVE LEVELS");
    EXPECT_EQ(toolbar->GetButtonCaption("btnSave"), "Save Levels");

    toolbar->SetButtonCaption("btnSave", "Export & Save");
    EXPECT_EQ(toolbar->GetButtonCaption("btnsave"), "Export & Save");
    EXPECT_EQ(save->paletteLabel(), "Export & Save");
    // QAction drops single ampersands when it derives the icon text from the text, so this caption
    // would lose its ampersand if only the text were set.
    EXPECT_EQ(save->qtAction()->iconText(), "Export & Save") << "the ampersand is shown as it is";
    EXPECT_EQ(toolbar->xItems()[0]->Caption, "Save Levels") << "the description was changed";
    EXPECT_EQ(toolbar->GetButtonCaption("btnNoSuchItem"), "");
}

TEST_F(CrossToolbarTest, AToolbarBuiltHiddenIsShownOnRequest)
{
    buildEditorToolbar(*toolbar, 1, 1, false);
    // The window is shown first because a bar in a hidden window is never visible. Only then do
    // the checks below speak of the bar itself.
    window->show();
    QToolBar* bar = toolbar->xMacToolbar()->qtToolBar();

    EXPECT_FALSE(toolbar->Visible());
    // isHidden() tells that the bar itself was hidden, whereas isVisible() would also be false
    // merely because of its window.
    EXPECT_TRUE(bar->isHidden());

    toolbar->SetVisible(true);
    EXPECT_TRUE(toolbar->Visible());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(CrossToolbarTest, ABuildReplacesTheEarlierToolbarAndKeepsEveryDescription)
{
    buildEditorToolbar(*toolbar);
    // A guarded pointer turns null when the bar is destroyed, so it can be checked afterwards
    // without touching freed memory.
    const QPointer<QToolBar> first = toolbar->xMacToolbar()->qtToolBar();
    const CrossToolbarItemPtr general = button("General", "General", CrossToolbarItemTVX::StyleToggleButton);

    toolbar->CreateToolbar(nullptr, kPreferencesToolbar, false, false, 1, 1, true, {general});
    // The old bar is not necessarily gone when CreateToolbar returns; the call below carries out
    // the pending deletions before the bars are counted.
    deleteLaterObjects();

    EXPECT_TRUE(first.isNull());
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0], toolbar->xMacToolbar()->qtToolBar());
    // The descriptions add up over the builds: 11 from the editor toolbar and the new one at the
    // end.
    EXPECT_EQ(toolbar->xItems().size(), 12);
    EXPECT_EQ(toolbar->xItems().last(), general);

    toolbar->ButtonPressed("General");
    EXPECT_EQ(pressed, QList<CrossToolbarItemPtr>{general});
}

TEST_F(CrossToolbarTest, AToolbarRebuiltFromItsOwnPressIsSafe)
{
    // The rebuild runs inside the signal of the old bar's action. That action must outlive the
    // call, so the old bar may only be marked for deletion here.
    QObject::connect(toolbar, &CrossToolbarTVX::action, toolbar,
                     [this](CrossToolbarTVX*, const CrossToolbarItemPtr& item) {
                         if (item->Identifier == "btnSave")
                             buildEditorToolbar(*toolbar);
                     });
    buildEditorToolbar(*toolbar);
    window->show();

    click(*toolbar, "btnSave");
    deleteLaterObjects();
    // Uses the new bar, the old one being gone by now. This press starts no further rebuild,
    // because the handler reacts to btnSave only.
    click(*toolbar, "btnLoad");

    ASSERT_EQ(pressed.size(), 2);
    EXPECT_EQ(pressed[1]->Identifier, "btnLoad");
}

TEST_F(CrossToolbarTest, AGivenFrameworkToolbarIsClosedAndNotKept)
{
    auto* framework = new FrameworkToolbarTVX;
    // Hands the toolbar to the window, which owns it from here on. That is why the test holds only
    // a guarded pointer.
    window->addToolBar(framework);
    const QPointer<FrameworkToolbarTVX> watched = framework;

    toolbar->CreateToolbar(framework, kEditorToolbar, true, true, 1, 1, true, editorItems());
    deleteLaterObjects();

    EXPECT_TRUE(watched.isNull());
    // The control must not keep the given toolbar in use either: DropDownMenuAction goes by this
    // member.
    EXPECT_TRUE(toolbar->xWinToolbar.isNull());
    // The one remaining bar is that of the new build, so the old toolbar does not linger beside
    // it.
    EXPECT_EQ(window->findChildren<QToolBar*>().size(), 1);
}

TEST_F(CrossToolbarTest, WindowAndControlMayGoInAnyOrder)
{
    // Each case builds a shown toolbar on a window of its own and then lets
    // the window or the control go; none may touch what is already gone.
    enum class Arrangement
    {
        ChildOfPlainWindow,
        ChildOfWindowBase,
        OnCentralWidget,
        PlacedAfterItsBar,
        RebuildPending,
        ControlDeletedFirst,
    };
    const std::pair<Arrangement, const char*> cases[] = {
        {Arrangement::ChildOfPlainWindow, "a plain window with the control among its children"},
        {Arrangement::ChildOfWindowBase, "a window base with the control among its children"},
        {Arrangement::OnCentralWidget, "the control on the window's central widget"},
        {Arrangement::PlacedAfterItsBar, "the control placed after its bar among the children"},
        {Arrangement::RebuildPending, "a rebuild still waiting to delete the earlier bar"},
        {Arrangement::ControlDeletedFirst, "the control deleted before its window"},
    };
    for (const auto& [arrangement, what] : cases) {
        std::unique_ptr<QMainWindow> owner = arrangement == Arrangement::ChildOfWindowBase
                                                 ? std::make_unique<windows::WindowTVX>()
                                                 : std::make_unique<QMainWindow>();
        QObject* parent = owner.get();
        if (arrangement == Arrangement::OnCentralWidget) {
            owner->setCentralWidget(new QWidget);
            parent = owner->centralWidget();
        }
        // Owned by its parent, so destroying the window destroys it as well. Only the
        // ControlDeletedFirst case deletes it by hand.
        auto* control = new CrossToolbarTVX(parent);
        const auto build = [control] {
            control->CreateToolbar(nullptr, kEditorToolbar, true, false, 1, 1, true, editorItems());
        };
        build();
        if (arrangement == Arrangement::PlacedAfterItsBar) {
            // Taking the control out and putting it back moves it to the end of the window's
            // children. Qt deletes children in list order, so the bar now goes before the control
            // that refers to it.
            control->setParent(nullptr);
            control->setParent(owner.get());
        } else if (arrangement == Arrangement::RebuildPending) {
            // Builds again without running the pending deletions, so the window goes while the
            // earlier bar may still be waiting.
            build();
        }
        owner->show();
        // Read after any rebuild, so it is the current bar that is watched.
        const QPointer<QToolBar> bar = control->xMacToolbar()->qtToolBar();

        if (arrangement == Arrangement::ControlDeletedFirst) {
            delete control;
            // No events have run since the deletion, so the control must remove its bar at once
            // and not leave it to a delayed deletion.
            EXPECT_TRUE(bar.isNull()) << what;
            EXPECT_TRUE(owner->findChildren<QToolBar*>().isEmpty()) << what;
            // Makes the layout go over its items again, which would touch the deleted bar if an
            // entry for it were left.
            owner->resize(500, 300); // the window's layout no longer holds the bar
            QCoreApplication::processEvents();
        }
        owner.reset();
        // In the other cases this is the first check of the bar, which must have gone with the
        // window.
        EXPECT_TRUE(bar.isNull()) << what;
    }
}

TEST_F(CrossToolbarTest, AWindowShownModallyBuildsItsToolbarOnItselfAsItOpens)
{
    // The window opens when first shown, which for a modal window is inside
    // the dialog that runs it.
    class ModalToolbarWindow : public windows::WindowTVX
    {
    public:
        // A child of the window, which therefore deletes it. It exists before Open runs, because
        // members are initialised during construction.
        CrossToolbarTVX* control = new CrossToolbarTVX(this);

    protected:
        void Open() override
        {
            control->CreateToolbar(nullptr, kPreferencesToolbar, false, false, 1, 1, true, editorItems());
        }
    };
    ScriptedModalSeam modal;
    ModalToolbarWindow modalWindow;
    QWidget* barParent = nullptr;
    // Runs in place of the dialog, within ShowModal. The bar's parent must be read here, while the
    // window is being shown modally; the handler then closes the window and returns a result as a
    // user's action would.
    modal.dialogHandler = [&](QDialog&) {
        barParent = modalWindow.control->xMacToolbar()->qtToolBar()->parentWidget();
        modalWindow.close();
        return int(QDialog::Accepted);
    };

    modalWindow.ShowModal();

    // The parent must be the window itself and not the dialog around it.
    EXPECT_EQ(barParent, &modalWindow);
    EXPECT_EQ(modalWindow.GetToolbarTVX(), modalWindow.control);
}

TEST_F(CrossToolbarTest, AControlInNoWindowBuildsNothing)
{
    CrossToolbarTVX orphan;

    // Without a window the build fails before anything is stored, so both the toolbar and the list
    // of descriptions stay empty.
    EXPECT_THROW(orphan.CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true, editorItems()),
                 graphics::NilObjectException);
    EXPECT_EQ(orphan.xMacToolbar(), nullptr);
    EXPECT_TRUE(orphan.xItems().isEmpty());
}

TEST_F(CrossToolbarTest, AWindowThatCannotHoldAToolbarGetsTheItemsButNoToolbar)
{
    QWidget plainWindow;
    // Declared after its parent and so destroyed before it. The other order would have the parent
    // delete an object that lies on the stack.
    CrossToolbarTVX control(&plainWindow);

    EXPECT_THROW(control.CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true, editorItems()),
                 graphics::NilObjectException);
    // Here the failure comes late: the items have been made and the descriptions stored, and only
    // the Qt bar is missing, since a plain QWidget is no main window. Callers that catch the
    // exception find the control half filled.
    ASSERT_NE(control.xMacToolbar(), nullptr);
    EXPECT_EQ(control.xMacToolbar()->xItems().size(), 11);
    EXPECT_EQ(control.xItems().size(), 11);
    EXPECT_EQ(control.xMacToolbar()->qtToolBar(), nullptr);
}

TEST_F(CrossToolbarTest, ANoneDescriptionIsRefused)
{
    EXPECT_THROW(toolbar->CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true,
                                        {button("btnSave", "Save Levels"), nullptr}),
                 graphics::NilObjectException);
    // The descriptions are taken one by one and not undone on failure: the valid first item stays,
    // and the null one after it raises the exception.
    EXPECT_EQ(toolbar->xItems().size(), 1);
}

TEST_F(CrossToolbarTest, OpeningTheControlAsksForTheToolbarAfterOpen)
{
    QStringList events;
    QObject::connect(toolbar, &CrossToolbarTVX::opened, toolbar, [&events] { events.append("Open"); });
    QObject::connect(toolbar, &CrossToolbarTVX::requestToolbarDetails, toolbar,
                     [&events] { events.append("RequestToolbarDetails"); });
    QObject::connect(toolbar, &CrossToolbarTVX::closed, toolbar, [&events] { events.append("Close"); });

    // Opening raises two signals, first opened and then requestToolbarDetails, so a handler of the
    // second can rely on what was prepared in the first. Closing raises closed alone.
    toolbar->Event_Open();
    toolbar->Event_Close();

    EXPECT_EQ(events, (QStringList{"Open", "RequestToolbarDetails", "Close"}));
}

} // namespace
} // namespace krax::test
