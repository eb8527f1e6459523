/*
 * Tests three parts of the window layer: the file a window stands for, the undo reset over a
 * window's controls, and a newly made WindowPrefs record. The file tests set a file and read it
 * back through both GetWindowFileTVX and Qt's windowFilePath; a preference decides which of the
 * two the getter follows. The undo test builds a small widget tree whose controls write to one
 * shared list, so a single comparison covers which controls were called, how often and in what
 * order.
 */
#include "WindowTestSupport.h"
#include "windows/ContainerTVX.h"
#include "windows/UndoHistoryControl.h"
#include "windows/WindowPrefs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace CorePreferences = krax::foundation::CorePreferences;
using krax::platform::FolderItem;
using krax::test::RecordingWindow;
using krax::windows::ContainerTVX;
using krax::windows::UndoHistoryControl;
using krax::windows::WindowPrefs;

namespace {

// Writes down what the reset asked of it in a journal shared by all controls.
template <typename Base>
class JournalControl : public Base, public UndoHistoryControl
{
public:
    JournalControl(Kind kind, const QString& name, QStringList& journal, QWidget* parent)
        : Base(parent)
        , m_kind(kind)
        , m_journal(journal)
    {
        // The object name becomes the prefix of this control's journal entries, so names must
        // differ within a test. The explicit this is needed because Base is a template parameter.
        this->setObjectName(name);
    }
    Kind UndoControlKind() const override { return m_kind; }
    void ResetHistory() override { m_journal << this->objectName() + ".ResetHistory"; }
    void ForceCheckTextChanged() override { m_journal << this->objectName() + ".ForceCheckTextChanged"; }

private:
    Kind m_kind;
    // Held by reference, so the list must exist whenever a reset can run. Destruction does not
    // touch it, which lets a window outlive the journal declared after it.
    QStringList& m_journal;
};

using Kind = UndoHistoryControl::Kind;

} // namespace

class WindowFileTest : public krax::test::PreferencesTest
{};

TEST_F(WindowFileTest, TheWindowStandsForTheLastFileGivenAndShowsItsName)
{
    RecordingWindow window;
    EXPECT_EQ(window.GetWindowFileTVX(), std::nullopt);

    const FolderItem levels(homePath() + "/KRAX Levels.plist");
    window.SetWindowFileTVX(levels);
    EXPECT_EQ(window.GetWindowFileTVX(), levels);
    EXPECT_EQ(window.windowFilePath(), levels.path());
    // Qt keeps [*] in the title as the place of its modified marker, and windowTitle() returns it
    // unreplaced.
    EXPECT_EQ(window.windowTitle(), "KRAX Levels.plist[*]") << "the name is the title of an untitled window";

    window.setWindowTitle("Daror Editor");
    window.SetWindowFileTVX(FolderItem(homePath() + "/Other.plist"));
    EXPECT_EQ(window.windowTitle(), "Daror Editor") << "a title of its own stays";

    window.SetWindowFileTVX(std::nullopt);
    EXPECT_EQ(window.GetWindowFileTVX(), std::nullopt);
    EXPECT_TRUE(window.windowFilePath().isEmpty());
}

TEST_F(WindowFileTest, ResolvingFileLocationsExtensivelyReadsTheFileTheWindowSystemShows)
{
    RecordingWindow window;
    const FolderItem levels(homePath() + "/KRAX Levels.plist");
    window.SetWindowFileTVX(levels);
    CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), true, false);

    EXPECT_EQ(window.GetWindowFileTVX(), levels);
    // The shown file moved on (the platform followed it); the stored one did not.
    window.setWindowFilePath(homePath() + "/Moved.plist");
    // With the preference on, the getter follows windowFilePath, which was changed here without
    // SetWindowFileTVX.
    EXPECT_EQ(window.GetWindowFileTVX(), FolderItem(homePath() + "/Moved.plist"));
    CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), false, false);
    // With it off, the stored file comes back, so the extensive reading did not overwrite it.
    EXPECT_EQ(window.GetWindowFileTVX(), levels);
}

TEST(UndoResetTest, ResetsEachUndoControlOnTheWindowInOrderAndChecksOnlyTheComboBoxText)
{
    RecordingWindow window;
    QStringList journal;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new JournalControl<QLineEdit>(Kind::TextField, "txtName", journal, central));
    layout->addWidget(new QLineEdit(central)); // a plain field has no history
    auto* group = new QGroupBox(central);
    layout->addWidget(group);
    // Only parented, not put in a layout, and one level deeper than the others: the reset has to
    // walk the widget tree.
    new JournalControl<QTextEdit>(Kind::TextArea, "txtNotes", journal, group);
    layout->addWidget(new JournalControl<QComboBox>(Kind::ComboBox, "cmbLevel", journal, central));
    // A panel resets its own controls; the window does not reach into it.
    auto* panel = new ContainerTVX(central);
    layout->addWidget(panel);
    new JournalControl<QLineEdit>(Kind::TextField, "txtInPanel", journal, panel);

    window.ResetUndo();
    // The order is that of creation, with the group's child before the combo box made after the
    // group. The text check follows the combo box's own reset.
    EXPECT_EQ(journal, (QStringList{"txtName.ResetHistory", "txtNotes.ResetHistory", "cmbLevel.ResetHistory",
                                    "cmbLevel.ForceCheckTextChanged"}));

    journal.clear();
    panel->ResetUndo();
    EXPECT_EQ(journal, QStringList{"txtInPanel.ResetHistory"});
}

TEST(WindowPrefsTest, ANewRecordHoldsEmptyValuesNotTheReadersDefaults)
{
    // The reader fills 1, 1 and true for a toolbar whose state was never
    // saved; a record made here must not pretend to be such a reading.
    const WindowPrefs fresh;
    EXPECT_TRUE(fresh.Top.isEmpty() && fresh.Left.isEmpty() && fresh.Width.isEmpty() &&
                fresh.Height.isEmpty());
    EXPECT_FALSE(fresh.ToolbarVisible);
    EXPECT_EQ(fresh.ToolbarViewMode, 0);
    EXPECT_EQ(fresh.ToolbarViewSize, 0);
    EXPECT_EQ(fresh.LastPanel, 0);
}
