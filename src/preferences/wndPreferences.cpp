/*
 * Builds a fixed-width window whose stacked pages hold one pane each plus a blank page, and
 * switches between them from a toolbar. The constructor makes the pages and panels with an empty
 * toolbar; ToolbarInitialize later fills it and settles whether Debug is offered. A toolbar click
 * is matched against the pane table and passed to ChangeTitle, which works out the new height from
 * the pane's live bounds and the toolbar, then swaps pages directly or through an animated resize.
 * While that runs, m_resizingTo rather than the page index tells which pane the window stands for.
 */
#include "preferences/wndPreferences.h"

#include "app/ProgramPictures.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "app/WindowStatePrefs.h"
#include "foundation/util/GlobalMethods.h"
#include "graphics/PictureTVX.h"
#include "platform/SmoothWindowResize.h"
#include "preferences/PanelControls.h"
#include "preferences/ccDebugSettings.h"
#include "preferences/ccSoftwareUpdate.h"
#include "windows/LabelFit.h"
#include "windows/toolbar/CrossToolbarTVX.h"
#include "windows/toolbar/NSToolbarTVX.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolBar>

#include <array>
#include <memory>

namespace krax::preferences {
namespace {

using graphics::PictureRef;

const QString kToolbarIdentifier = QStringLiteral("wndPreferences.R1");

// One row per pane, and its position has to equal the Pane value, since rows are picked by index
// and xToolbar_Action turns the row number back into a pane. The icons are function pointers, so
// no picture is fetched while statics are initialised.
struct PaneDesign
{
    const char* item;
    const char* caption;
    PictureRef (*icon)();
    PictureRef (*icon2x)();
};

// The panes in page order.
const std::array<PaneDesign, 3> kPanes{{
    {"btnGeneral", "General", app::ProgramPictures::picToolbarGeneral,
     app::ProgramPictures::picToolbarGeneral2x},
    {"btnSoftwareUpdate", "Software Update", app::ProgramPictures::picToolbarSoftwareUpdate,
     app::ProgramPictures::picToolbarSoftwareUpdate2x},
    {"btnDebug", "Debug", app::ProgramPictures::picToolbarDebug, app::ProgramPictures::picToolbarDebug2x},
}};

// The page panel's pages: the panes and the blank page.
constexpr int kPageCount = int(kPanes.size()) + 1;
// The window's size before the first pane is shown.
constexpr int kInitialHeight = 431;
// The General pane keeps this much room below its line of text.
constexpr int kGeneralBottomMargin = 20;

windows::CrossToolbarItemPtr toolbarItem(const PaneDesign& pane)
{
    return std::make_shared<windows::CrossToolbarItemTVX>(
        QLatin1String(pane.item), QLatin1String(pane.caption), QVariant(),
        std::make_shared<graphics::PictureTVX>(pane.icon(), pane.icon2x()),
        windows::CrossToolbarItemTVX::StyleToggleButton, true, false);
}

} // namespace

wndPreferences::wndPreferences(QWidget* parent)
    : PreferencesWindowBase(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint)
    , m_pages(new QStackedWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());

    m_pages->setObjectName(QStringLiteral("panMain"));
    for (int i = 0; i < kPageCount; ++i)
        m_pages->addWidget(new QWidget(m_pages));
    setCentralWidget(m_pages);

    m_softwareUpdate = new ccSoftwareUpdate(m_pages->widget(PaneSoftwareUpdate));
    m_softwareUpdate->setObjectName(QStringLiteral("ccSoftwareUpdate1"));
    m_softwareUpdate->move(0, 0);
    m_debugSettings = new ccDebugSettings(m_pages->widget(PaneDebug));
    m_debugSettings->setObjectName(QStringLiteral("ccDebugSettings1"));
    m_debugSettings->setGeometry(0, 0, ccDebugSettings::kDesignWidth, kInitialHeight);
    QWidget& general = *m_pages->widget(PaneGeneral);
    m_noPrefs =
        PanelControls::MakeLabel(general, QStringLiteral("lblNoPrefs"),
                                 QStringLiteral("There are no additional options to configure."),
                                 app::ShellFonts::SystemFont(), QRect(20, 14, 441, 17), Qt::AlignLeft, false);
    m_noPrefs->setWordWrap(true);
    windows::LabelFit::FitLabelsToText(general);
    m_pages->setCurrentIndex(PaneGeneral);

    m_toolbar = new windows::CrossToolbarTVX(this);
    m_toolbar->setObjectName(QStringLiteral("xToolbar"));
    connect(m_toolbar, &windows::CrossToolbarTVX::action, this, &wndPreferences::xToolbar_Action);

    // The panels take their own heights now, before the first pane is measured.
    m_softwareUpdate->EnsureOpened();
    m_debugSettings->EnsureOpened();

    setFixedSize(kWidth, kInitialHeight);
    app::ShellWindowPlacement::CenterOnFrontmostScreen(*this);
    SetIncludeInWindowMenu(false);
}

void wndPreferences::ToolbarInitialize()
{
    const windows::WindowPrefs saved =
        app::CoreApplication::GetPrefsWindowValue(app::CoreApplication::kWindowPreferencesKey);
    // Read here and kept: ChangeTitle and HasDebugPane follow the toolbar as built, even if
    // debugging mode changes afterwards. Until this has run, a request for Debug shows General.
    m_hasDebugPane = foundation::GlobalMethods::DebuggingEnabledTVX();
    QList<windows::CrossToolbarItemPtr> items{toolbarItem(kPanes[PaneGeneral]),
                                              toolbarItem(kPanes[PaneSoftwareUpdate])};
    if (m_hasDebugPane)
        items.append(toolbarItem(kPanes[PaneDebug]));
    // The toolbar always shows; it keeps no configuration and cannot be customised.
    m_toolbar->CreateToolbar(nullptr, kToolbarIdentifier, false, false, saved.ToolbarViewMode,
                             saved.ToolbarViewSize, true, items);
}

void wndPreferences::LoadPanelSettings()
{
    m_softwareUpdate->LoadSettings();
    m_debugSettings->LoadSettings();
}

void wndPreferences::ConfigureControls()
{
    const bool wasAssigning = m_assigningValues;
    m_assigningValues = true;
    m_assigningValues = wasAssigning;
}

void wndPreferences::ChangeTitle(qint32 pane, bool animate, bool /*unused*/)
{
    if (pane < PaneGeneral || pane > PaneDebug)
        return;
    // A pane the toolbar does not offer could never be left again and come back.
    if (pane == PaneDebug && !m_hasDebugPane)
        pane = PaneGeneral;

    const int width = Width();
    const int target = WindowHeightFor(PaneHeight(pane));
    const PaneDesign& design = kPanes[std::size_t(pane)];
    // Done before the early returns below, so picking the pane already shown still marks its
    // toolbar item again.
    setWindowTitle(QLatin1String(design.caption));
    m_toolbar->SetButtonPushed(QLatin1String(design.item), true);

    if (!animate) {
        if (m_resizingTo) {
            // Lands the resize under way first, so that nothing changes the size afterwards.
            platform::SmoothWindowResize::Finish(*this);
        }
        if (Height() != target)
            setFixedSize(width, target);
        m_pages->setCurrentIndex(pane);
        return;
    }
    if (!m_resizingTo && m_pages->currentIndex() == pane)
        return;
    // Equal heights swap the pages at once. During a resize the current height may equal the
    // target only in passing, so that case still goes through the animation.
    if (Height() == target && !m_resizingTo) {
        m_pages->setCurrentIndex(pane);
        return;
    }
    m_pages->setCurrentIndex(PageBlank);
    // Set before the resize starts, so CurrentPane already names the new pane; the callback clears
    // it and then shows the page.
    m_resizingTo = pane;
    platform::SmoothWindowResize::Resize(*this, QSize(width, target), [this, pane] {
        m_resizingTo.reset();
        m_pages->setCurrentIndex(pane);
    });
}

// Counts the blank page too, so this is one more than the number of panes.
qint32 wndPreferences::PageCount() const
{
    return qint32(m_pages->count());
}

void wndPreferences::RedrawPages()
{
    m_pages->update();
}

// The panel belongs to this window, which deletes itself on closing, so the reference must not be
// kept longer than that.
app::UpdateCheckDisplay& wndPreferences::UpdateCheckPanel()
{
    return *m_softwareUpdate;
}

// Without the pending pane, a window closed in mid-resize would store the blank page's number, 3.
qint32 wndPreferences::CurrentPane() const
{
    return m_resizingTo.value_or(qint32(m_pages->currentIndex()));
}

void wndPreferences::Open()
{
    SetIncludeInWindowMenu(false);
}

void wndPreferences::Close()
{
    // Closed while resizing, the window stands for the pane it was going to.
    app::CoreApplication::SetPrefsValue(this, app::CoreApplication::kWindowPreferencesKey, CurrentPane());
}

// Items are recognised by identifier, not position, as Debug may be absent; an unknown or null
// item changes nothing.
void wndPreferences::xToolbar_Action(windows::CrossToolbarTVX* /*toolbar*/,
                                     const windows::CrossToolbarItemPtr& item)
{
    if (!item)
        return;
    for (std::size_t pane = 0; pane < kPanes.size(); ++pane) {
        if (item->Identifier == QLatin1String(kPanes[pane].item)) {
            ChangeTitle(qint32(pane), true, false);
            return;
        }
    }
}

// QRect::bottom() is top plus height minus 1, hence the added 1. At its design size the General
// label ends at 14 + 17 - 1 = 30, so the pane needs 30 + 1 + 20 = 51; a label grown by its font
// raises that.
int wndPreferences::PaneHeight(qint32 pane) const
{
    switch (pane) {
    case PaneGeneral:
        return m_noPrefs->geometry().bottom() + 1 + kGeneralBottomMargin;
    case PaneSoftwareUpdate:
        return m_softwareUpdate->geometry().bottom() + 1;
    default:
        return m_debugSettings->geometry().bottom() + 1;
    }
}

int wndPreferences::WindowHeightFor(int paneHeight) const
{
    // Here the toolbar lies inside the window, above the page panel.
    int above = 0;
    if (const windows::NSToolbarTVX* native = m_toolbar->xMacToolbar()) {
        // Unlike isVisible(), isHidden() stays false while merely the window around the bar is not
        // shown yet, so the bar counts before the first showing too, and sizeHint() needs no
        // finished layout. With no toolbar, nothing is added.
        if (const QToolBar* bar = native->qtToolBar(); bar && !bar->isHidden())
            above = bar->sizeHint().height();
    }
    return above + paneHeight;
}

} // namespace krax::preferences
