/*
 * Checks how the file panel treats packages (folders such as KRAX.app), plain folders and files
 * under different rules. Two tests try the static checks and the type filter without showing a
 * dialog. The others share a fixture that builds a fresh folder on disk, shows a dialog there and
 * drives it through child widgets found by object name. A typical test waits for the list to fill,
 * activates an item or types a name, then reads result(), chosenPaths() and directory(). Changes
 * that may arrive through the event loop are awaited with pumpUntil.
 */
#include "platform/PanelFileDialog.h"

#include "PumpUntil.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using krax::platform::PanelFileDialog;
using krax::test::pumpUntil;

namespace {

// Standard strings are printed as readable text when a gtest comparison fails. Comparing whole
// vectors also checks the number and order of entries, so an extra chosen path fails a test just
// as a wrong one does.
std::vector<std::string> strings(const QStringList& list)
{
    std::vector<std::string> result;
    for (const QString& text : list)
        result.push_back(text.toStdString());
    return result;
}

// The defaults describe a panel without an extension limit that does not enter packages. Fields
// not set here, such as typeName, keep their own defaults, so a test that needs one sets it on the
// returned value.
PanelFileDialog::Rules rules(bool files, bool folders, const QStringList& extensions = {},
                             bool browsePackages = false, bool allowOtherTypes = true)
{
    PanelFileDialog::Rules rules;
    rules.chooseFiles = files;
    rules.chooseFolders = folders;
    rules.extensions = extensions;
    rules.browsePackages = browsePackages;
    rules.allowOtherTypes = allowOtherTypes;
    return rules;
}

// A folder holding a package, a plain folder and two files.
class PanelFileDialogTest : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so no test sees another one's files. A failed
    // ASSERT here keeps the test body from running on a half-built folder tree.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Tests compare the dialog's directory with these paths as text, so both sides go through
        // cleanPath to drop doubled or trailing slashes.
        folder = QDir::cleanPath(dir.path());
        package = folder + QStringLiteral("/KRAX.app");
        plain = folder + QStringLiteral("/plain");
        ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/Contents/Resources")));
        ASSERT_TRUE(QDir().mkpath(plain));
        for (const char* name : {"Levels.plist", "notes.txt"}) {
            // Opening for writing is enough to create the empty file, and QFile closes it at the
            // end of each pass.
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Shows the dialog in the folder and waits until its list holds the entries.
    void showInFolder(PanelFileDialog& dialog)
    {
        dialog.setDirectory(folder);
        dialog.show();
        // Qt's file system model reads folders in the background, so the entries appear some time
        // after show(). Looking up an item before that would give an invalid index, so activate()
        // must come after this wait.
        ASSERT_TRUE(pumpUntil([&] { return indexOf(dialog, QStringLiteral("KRAX.app")).isValid(); }))
            << "the file list never showed the package";
    }

    // Searches only the rows below the list's root index, which is the folder on display, and
    // compares the displayed text. Without a list, a model or a matching row it gives an invalid
    // index, which lets showInFolder() use isValid() as its wait condition.
    static QModelIndex indexOf(PanelFileDialog& dialog, const QString& name)
    {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        if (!list || !list->model())
            return {};
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, list->rootIndex());
            if (index.data().toString() == name)
                return index;
        }
        return {};
    }

    // What a double-click (or Return) on the item does.
    static void activate(PanelFileDialog& dialog, const QString& name)
    {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        // Emitting the view's own signal avoids depending on mouse events or on whether the
        // platform activates items with one click or two. The name must already be listed,
        // otherwise an invalid index is sent.
        emit list->activated(indexOf(dialog, name));
    }

    // What typing a name into the name field does.
    static void type(PanelFileDialog& dialog, const QString& name)
    {
        // setText() emits textChanged but not textEdited, so the dialog can only react to the
        // former. Nothing is confirmed yet: the tests call accept() themselves.
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    }

    // Passes on whether the dialog came to report the expected folder. That path must already be
    // clean, as folder and package are, because only the dialog's side is cleaned here.
    static bool settle(PanelFileDialog& dialog, const QString& expectedFolder)
    {
        return pumpUntil(
            [&] { return QDir::cleanPath(dialog.directory().absolutePath()) == expectedFolder; });
    }

    // Owns the folder on disk and removes it with its contents when the fixture is destroyed,
    // after the test's dialogs are gone.
    QTemporaryDir dir;
    QString folder, package, plain;
};

} // namespace

TEST(PanelFileDialogRulesTest, PackagesAndExtensions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/KRAX.app")));
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Other.APP")));
    // This folder exists but has no name before the extension, so it must not count as a package.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/.app")));
    // A real file with a package's extension: the refusal below then comes from its not being a
    // folder, not from its being missing.
    QFile file(dir.path() + QStringLiteral("/file.app"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    EXPECT_TRUE(PanelFileDialog::isPackage(QFileInfo(dir.path() + QStringLiteral("/KRAX.app"))));
    EXPECT_TRUE(PanelFileDialog::isPackage(QFileInfo(dir.path() + QStringLiteral("/Other.APP"))));
    EXPECT_FALSE(PanelFileDialog::isPackage(QFileInfo(dir.path() + QStringLiteral("/.app"))));
    EXPECT_FALSE(PanelFileDialog::isPackage(QFileInfo(dir.path() + QStringLiteral("/file.app"))))
        << "not a folder";
    EXPECT_FALSE(PanelFileDialog::isPackage(QFileInfo(dir.path() + QStringLiteral("/Missing.app"))));

    // The empty entry must be ignored. If it meant "no extension", the bare name "plist" below
    // would be accepted.
    const QStringList plist{QStringLiteral("plist"), QString()};
    EXPECT_TRUE(PanelFileDialog::hasAllowedExtension(QStringLiteral("Levels.plist"), plist));
    EXPECT_TRUE(PanelFileDialog::hasAllowedExtension(QStringLiteral("LEVELS.PLIST"), plist));
    EXPECT_FALSE(PanelFileDialog::hasAllowedExtension(QStringLiteral("Levels.plist.bak"), plist));
    EXPECT_FALSE(PanelFileDialog::hasAllowedExtension(QStringLiteral("plist"), plist));
    EXPECT_TRUE(PanelFileDialog::hasAllowedExtension(QStringLiteral("anything"), {}));
    EXPECT_TRUE(PanelFileDialog::hasAllowedExtension(QStringLiteral("anything"), {QString()}))
        << "empty extensions restrict nothing";
    // An extension may itself contain a dot, so looking only at what follows the last dot, here
    // "gz", would not be enough.
    EXPECT_TRUE(PanelFileDialog::hasAllowedExtension(QStringLiteral("a.tar.gz"), {QStringLiteral("tar.gz")}));
}

TEST(PanelFileDialogRulesTest, TheTypeFilterNamesTheFileTypeBeforeItsPatterns)
{
    struct Case
    {
        const char* what;
        QFileDialog::AcceptMode mode;
        QString typeName;
        QStringList extensions;
        QString filter;
    };
    const Case cases[] = {
        {"save, one type",
         QFileDialog::AcceptSave,
         QStringLiteral("Property List"),
         {QStringLiteral("plist")},
         QStringLiteral("Property List (*.plist)")},
        {"open, one type",
         QFileDialog::AcceptOpen,
         QStringLiteral("Property List"),
         {QStringLiteral("plist")},
         QStringLiteral("Property List (*.plist)")},
        {"open, two types",
         QFileDialog::AcceptOpen,
         QStringLiteral("Property List, Application"),
         {QStringLiteral("plist"), QStringLiteral("app")},
         QStringLiteral("Property List, Application (*.plist *.app)")},
        {"a type without a name",
         QFileDialog::AcceptOpen,
         QString(),
         {QStringLiteral("plist")},
         QStringLiteral("*.plist")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Other types stay allowed here, yet the comparison below expects exactly one filter, so
        // that setting must not add a second one.
        PanelFileDialog::Rules typed = rules(true, false, c.extensions);
        typed.typeName = c.typeName;
        // The dialog is neither shown nor changed, so its constructor must have set the filter.
        const PanelFileDialog dialog(c.mode, typed);
        EXPECT_EQ(strings(dialog.nameFilters()), strings({c.filter}));
    }
}

// A package is a folder on disk but counts as one item. It may be chosen as a folder, or as a file
// when the extensions include "app" or are empty.
TEST_F(PanelFileDialogTest, DoubleClickingAPackageChoosesItWhenItMayBeChosen)
{
    const struct
    {
        const char* label;
        PanelFileDialog::Rules rules;
    } cases[] = {
        {"files or folders", rules(true, true)},
        {"folders only", rules(false, true)},
        {"files of type app", rules(true, false, {QStringLiteral("plist"), QStringLiteral("app")})},
        {"files of any type", rules(true, false)},
    };
    for (const auto& testCase : cases) {
        // Each case needs a new dialog, because an Accepted result left from the previous case
        // would end the wait below at once.
        PanelFileDialog dialog(QFileDialog::AcceptOpen, testCase.rules);
        showInFolder(dialog);
        activate(dialog, QStringLiteral("KRAX.app"));

        EXPECT_TRUE(pumpUntil([&] { return dialog.result() == QDialog::Accepted; })) << testCase.label;
        EXPECT_EQ(strings(dialog.chosenPaths()), strings({package})) << testCase.label;
        EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()), folder)
            << testCase.label << ": the package was not left";
    }
}

TEST_F(PanelFileDialogTest, APackageThatMayNotBeChosenIsSelectedButNeverEntered)
{
    // Neither way of choosing a package is open: folders may not be chosen, and "app" is not among
    // the extensions.
    PanelFileDialog dialog(QFileDialog::AcceptOpen, rules(true, false, {QStringLiteral("plist")}));
    showInFolder(dialog);
    activate(dialog, QStringLiteral("KRAX.app"));
    // The panel leaves the package and selects it in the step that would
    // choose it if it could: once it is selected, the choice has been made.
    ASSERT_TRUE(pumpUntil([&] { return strings(dialog.selectedFiles()) == strings({package}); }))
        << "the package was never selected";

    EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()), folder);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // selectedFiles() names the package at this point while chosenPaths() stays empty: being
    // selected is not the same as being chosen.
    EXPECT_TRUE(dialog.chosenPaths().isEmpty());

    dialog.accept(); // the confirm button refuses it as well
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(PanelFileDialogTest, ReachingAPackageByPathLeavesItWithoutChoosingIt)
{
    PanelFileDialog dialog(QFileDialog::AcceptOpen, rules(true, true));
    showInFolder(dialog);
    dialog.setDirectory(package + QStringLiteral("/"));

    EXPECT_TRUE(settle(dialog, folder));
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "only a double-click chooses at once";
    // Read without another wait, so the package must already be selected by the time the dialog is
    // back in the folder.
    EXPECT_EQ(strings(dialog.selectedFiles()), strings({package}));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(strings(dialog.chosenPaths()), strings({package}));
}

TEST_F(PanelFileDialogTest, PackagesAreBrowsedWhenAllowed)
{
    // Folders may be chosen here too, so the last argument, browsePackages, is what turns the
    // double-click from choosing into entering.
    PanelFileDialog dialog(QFileDialog::AcceptOpen, rules(true, true, {}, true));
    showInFolder(dialog);
    activate(dialog, QStringLiteral("KRAX.app"));

    EXPECT_TRUE(settle(dialog, package)) << qPrintable(dialog.directory().absolutePath());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(PanelFileDialogTest, ConfirmingAFolderChoosesItOnlyWhenFoldersMayBeChosen)
{
    {
        PanelFileDialog dialog(QFileDialog::AcceptOpen, rules(true, true));
        dialog.setConfirmLabel(QStringLiteral("Choose"));
        showInFolder(dialog);
        type(dialog, QStringLiteral("plain"));
        // The label may change only once events have run, so it is awaited rather than read right
        // after typing.
        ASSERT_TRUE(pumpUntil([&] {
            const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            return box->button(QDialogButtonBox::Open)->text() == QLatin1String("Choose");
        })) << "the confirm button does not say what it does";
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(strings(dialog.chosenPaths()), strings({plain}));
    }
    {
        // The same typed name now leads elsewhere: with folders ruled out, accept() changes the
        // directory and leaves the dialog unaccepted.
        PanelFileDialog dialog(QFileDialog::AcceptOpen, rules(true, false));
        showInFolder(dialog);
        type(dialog, QStringLiteral("plain"));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()), plain) << "it browses into the folder";
    }
}

TEST_F(PanelFileDialogTest, FilesMustMatchTheExtensions)
{
    PanelFileDialog dialog(QFileDialog::AcceptOpen, rules(true, false, {QStringLiteral("plist")}));
    showInFolder(dialog);
    // The file exists, so only its extension can be the reason for the refusal. Allowing other
    // types, the default of rules(), does not loosen this for an open panel.
    type(dialog, QStringLiteral("notes.txt"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The same dialog is used again, so a refused accept() must leave it ready for another name.
    type(dialog, QStringLiteral("Levels.plist"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(strings(dialog.chosenPaths()), strings({folder + QStringLiteral("/Levels.plist")}));
}

TEST_F(PanelFileDialogTest, SavePanelNeverSavesOverAPackageAndAddsTheExtension)
{
    {
        PanelFileDialog dialog(QFileDialog::AcceptSave, rules(true, false, {QStringLiteral("plist")}));
        showInFolder(dialog);
        type(dialog, QStringLiteral("KRAX.app"));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()), folder) << "nor does it browse into it";

        // A name without an extension gets the first one: "New Levels" becomes "New Levels.plist".
        type(dialog, QStringLiteral("New Levels"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(strings(dialog.chosenPaths()), strings({folder + QStringLiteral("/New Levels.plist")}));
    }
    {
        // The last argument forbids other types, so a foreign extension is kept as part of the
        // name and the allowed one is added after it: "levels.txt" becomes "levels.txt.plist".
        PanelFileDialog dialog(QFileDialog::AcceptSave,
                               rules(true, false, {QStringLiteral("plist")}, false, false));
        showInFolder(dialog);
        type(dialog, QStringLiteral("levels.txt"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(strings(dialog.chosenPaths()), strings({folder + QStringLiteral("/levels.txt.plist")}));
    }
}

TEST_F(PanelFileDialogTest, MessageStandsAboveTheFileList)
{
    PanelFileDialog dialog(QFileDialog::AcceptOpen, {});
    dialog.setMessage(QStringLiteral("Locate <b>KRAX</b>"));
    showInFolder(dialog);

    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("panelMessageLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text().toStdString(), "Locate <b>KRAX</b>");
    // Plain text makes the label show the tags as typed instead of turning the name bold.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->isVisible());
    const auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    // Positions are mapped to the dialog because each widget's own coordinates are relative to its
    // parent. The dialog must have been shown first, so that the layout has placed both.
    EXPECT_LT(label->mapTo(&dialog, QPoint(0, 0)).y(), list->mapTo(&dialog, QPoint(0, 0)).y());

    dialog.setMessage(QString());
    // The label is still used after the message is cleared, so an empty message must hide it and
    // not delete it.
    EXPECT_FALSE(label->isVisible());
}
