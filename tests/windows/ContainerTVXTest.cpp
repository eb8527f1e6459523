/*
 * Checks the events a panel receives from its window and the list of controls reported for a
 * window. For the events, panels and window write into one shared journal, so that the order
 * across objects can be compared as a list of strings; the tests clear it between steps to look at
 * one step alone. For the list, a window is filled with nested controls, and their object names
 * stand for them in the expected order.
 */
#include "windows/ContainerTVX.h"

#include "WindowTestSupport.h"
#include "graphics/CanvasTVX.h"
#include "windows/WindowControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using krax::test::RecordingWindow;
using krax::test::settle;
using krax::test::showActive;
using krax::windows::ContainerTVX;

namespace {

// A panel that writes its events into a journal it shares with its window.
class RecordingPanel : public ContainerTVX
{
public:
    // The journal is held by reference and must outlive the panel, which is why the tests declare
    // it before the window that owns the panel.
    RecordingPanel(const QString& name, QStringList& journal, QWidget* parent)
        : ContainerTVX(parent)
        , m_name(name)
        , m_journal(journal)
    {}

protected:
    void Open() override { note("Open"); }
    void Activate() override { note("Activate"); }
    void Deactivate() override { note("Deactivate"); }
    void Resized() override { note("Resized"); }

private:
    void note(const char* event)
    {
        // Records the active state as it is while the handler runs, with the bool written as 1 or
        // 0, for example "outer.Open(active=0)".
        m_journal << QStringLiteral("%1.%2(active=%3)").arg(m_name, event).arg(IsActive());
    }

    QString m_name;
    QStringList& m_journal;
};

// A window that writes its Open into the same journal.
class JournalWindow : public RecordingWindow
{
public:
    explicit JournalWindow(QStringList& journal)
        : m_journal(journal)
    {}

protected:
    void Open() override { m_journal << "window.Open"; }

private:
    QStringList& m_journal;
};

QStringList namesOf(const QList<QWidget*>& controls)
{
    QStringList names;
    for (const QWidget* control : controls)
        names << control->objectName();
    return names;
}

// Returns the control with its own type, so that it can be named in the same expression that
// creates it and puts it into a layout.
template <typename Control>
Control* named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

} // namespace

TEST(ContainerTVXTest, PanelsOpenBeforeTheirWindowAndBecomeActiveAsTheyOpen)
{
    QStringList journal;
    JournalWindow window(journal);
    auto* outer = new RecordingPanel("outer", journal, &window);
    window.setCentralWidget(outer);
    auto* inner = new RecordingPanel("inner", journal, outer);
    (new QVBoxLayout(outer))->addWidget(inner);

    window.show();
    // The innermost panel comes first although the outer one was created first. Each panel is
    // opened and activated before the next, and the window's own Open follows last. Only the first
    // five entries are compared, as resizing may add more.
    EXPECT_EQ(journal.mid(0, 5),
              (QStringList{"inner.Open(active=0)", "inner.Activate(active=1)", "outer.Open(active=0)",
                           "outer.Activate(active=1)", "window.Open"}))
        << journal.join(", ").toStdString();
    settle();
    // Counted again once the pending events are through, so that a late second Open would show.
    EXPECT_EQ(journal.count("outer.Open(active=0)"), 1) << "a panel opens once";
}

TEST(ContainerTVXTest, FollowsItsWindowsActivation)
{
    QStringList journal;
    RecordingWindow window;
    auto* panel = new RecordingPanel("panel", journal, &window);
    window.setCentralWidget(panel);
    ASSERT_TRUE(showActive(window));
    settle();
    // Drops what opening and activating wrote, leaving only what the other window's activation
    // causes.
    journal.clear();

    RecordingWindow other;
    ASSERT_TRUE(showActive(other));
    // The state changes before the handler runs: Deactivate already sees 0, just as Activate sees
    // 1 when a panel opens.
    EXPECT_EQ(journal, QStringList{"panel.Deactivate(active=0)"});
    EXPECT_FALSE(panel->IsActive());

    journal.clear();
    // Sets the state alone, without calling Activate, and does so although the other window is
    // still the active one.
    panel->PerformActivation();
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(journal.isEmpty()) << "no handler runs";

    panel->resize(123, 45);
    settle();
    // Looks for the entry among others, since the layout may resize the panel again. The 1 comes
    // from the activation by hand above.
    EXPECT_TRUE(journal.contains("panel.Resized(active=1)"));

    // The window closes while active: its panel hears nothing of the
    // deactivation that the hiding brings.
    ASSERT_TRUE(showActive(window));
    settle();
    journal.clear();
    window.close();
    settle();
    EXPECT_TRUE(journal.filter("Deactivate").isEmpty()) << journal.join(", ").toStdString();
}

TEST(WindowControlsTest, TheControlsOfAWindowAreItsPlacedControlsWithoutTheirPartsOrAPanelsControls)
{
    QMainWindow window;
    window.setMenuBar(new QMenuBar(&window));
    window.addToolBar(new QToolBar(&window));
    window.setStatusBar(new QStatusBar(&window));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(named(new QLabel(central), "lblTitle"));
    layout->addWidget(named(new QComboBox(central), "cmbLevel"));
    auto* group = named(new QGroupBox(central), "grpOptions");
    layout->addWidget(group);
    named(new krax::graphics::CanvasTVX(group), "cnvPreview");
    auto* tabs = named(new QTabWidget(central), "tabPages");
    layout->addWidget(tabs);
    // Created without a parent, as the tab widget takes the page over when it is added; the scroll
    // area and the splitter do the same with their labels.
    auto* page = new QWidget;
    named(new QListWidget(page), "lstItems");
    tabs->addTab(page, "Page");
    auto* panel = named(new ContainerTVX(central), "pnlSettings");
    layout->addWidget(panel);
    named(new QLabel(panel), "lblInPanel");
    auto* scroller = named(new QScrollArea(central), "scrArea");
    scroller->setWidget(named(new QLabel, "lblScrolled"));
    layout->addWidget(scroller);
    auto* splitter = named(new QSplitter(central), "splMain");
    splitter->addWidget(named(new QLabel, "lblLeft"));
    layout->addWidget(splitter);

    // Each container is followed by what it holds, as grpOptions by cnvPreview. Bars, the central
    // widget and the tab page have no name here, so if one were listed, an empty string would
    // break the comparison. The panel itself is listed, but lblInPanel is not.
    EXPECT_EQ(namesOf(krax::windows::WindowControls::ControlsOf(window)),
              (QStringList{"lblTitle", "cmbLevel", "grpOptions", "cnvPreview", "tabPages", "lstItems",
                           "pnlSettings", "scrArea", "lblScrolled", "splMain", "lblLeft"}));
    // The label left out above belongs to the panel and turns up when the panel is asked.
    EXPECT_EQ(namesOf(krax::windows::WindowControls::ControlsOf(*panel)), QStringList{"lblInPanel"});
}
