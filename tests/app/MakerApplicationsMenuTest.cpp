/*
 * Turns desktop entries on disk into the maker's menu and starts the entry that is chosen. The
 * tests write .desktop files into a user and a system folder below a temporary home, let
 * FindMakerApplications() sort and filter them into MakerApplication values, and pass that list to
 * BuildMenu(). StandardInitialize_CreateTarvioMenu() is tested against a live menuMain, which has
 * to exist before the call. The search depends on XDG_DATA_DIRS and the default locale, which are
 * shared by the whole process, so the fixture replaces both before a test and puts them back
 * afterwards.
 */
#include "app/MakerApplicationsMenu.h"

#include "PumpUntil.h"
#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "app/DesktopEntryFolders.h"
#include "app/TarvioAppMenuItemTVX.h"
#include "app/menuMain.h"
#include "graphics/ExtensionMenu.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

namespace Menu = krax::app::MakerApplicationsMenu;
using krax::app::MakerApplication;
using krax::app::TarvioAppMenuItemTVX;

namespace {

// Applications installed for the user ($XDG_DATA_HOME) and for the system
// ($XDG_DATA_DIRS, pointed at a folder of the test's own).
class MakerApplicationsMenuTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_savedDataDirs = qgetenv("XDG_DATA_DIRS");
        // qgetenv() gives an empty array for an unset variable as well as for an empty one, so the
        // difference has to be remembered separately for TearDown().
        m_hadDataDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
        m_system = homePath() + "/system-share";
        // No test here creates the folder "none", so each search also has to get past a data
        // folder that does not exist.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(homePath() + "/none:" + m_system));
        // QLocale() is the current default, kept for TearDown(). German takes its place so that
        // the Name[de] keys below count whatever language the machine uses.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale("de_DE"));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_savedLocale);
        if (m_hadDataDirs)
            qputenv("XDG_DATA_DIRS", m_savedDataDirs);
        else
            qunsetenv("XDG_DATA_DIRS");
    }

    QString userApplications() const { return krax::platform::XdgPaths::dataHome() + "/applications"; }
    QString systemApplications() const { return m_system + "/applications"; }

    // Writes a desktop entry; `body` follows the group header.
    static QString install(const QString& folder, const QString& file, const QString& body)
    {
        // The path is made from the file, not from `folder` alone, because a name such as
        // "com.tarvio.suite/Writer.desktop" brings a subfolder with it.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(QDir(folder).filePath(file)).path()));
        const QString path = QDir(folder).filePath(file);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
        return path;
    }
    // The body ends in a newline so that callers can append further keys. Its program has to be
    // one that exists, since entries with a missing program are left out of the list.
    static QString app(const QString& name) { return "Name=" + name + "\nExec=true %F\n"; }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // selection.
    static QStringList captions(const QList<MakerApplication>& applications)
    {
        QStringList names;
        for (const MakerApplication& application : applications)
            names << application.caption;
        return names;
    }

private:
    QString m_system;
    QByteArray m_savedDataDirs;
    bool m_hadDataDirs = false;
    QLocale m_savedLocale;
};

} // namespace

TEST_F(MakerApplicationsMenuTest, TheFoldersAreTheUsersThenEachSystemDataFolder)
{
    // The user's folder has to come first because the first entry found for an id decides it.
    EXPECT_EQ(krax::app::DesktopEntryFolders::ApplicationFolders(),
              (QStringList{userApplications(), homePath() + "/none/applications", systemApplications()}));
}

TEST_F(MakerApplicationsMenuTest, ListsTheMakersApplicationsByTheNamesTheUserReads)
{
    install(userApplications(), "com.tarvio.KRAXDarorEditor.desktop", app("KRAX Daror Editor"));
    // Sorted by the name in the user's language, captioned with the entry's own name.
    install(systemApplications(), "com.tarvio.Alpha.desktop", app("Alpha") + "Name[de]=Zebra\n");
    // The names sorted by are Anton, KRAX Daror Editor, Upper and Zebra, which puts the captions
    // in the order Beta, KRAX Daror Editor, Upper, Alpha.
    install(systemApplications(), "com.tarvio.Beta.desktop", app("Beta") + "Name[de]=Anton\n");
    // The maker's prefix is matched without regard to case.
    install(systemApplications(), "COM.Tarvio.Upper.desktop", app("Upper"));
    install(systemApplications(), "org.other.Tool.desktop", app("Other Maker"));
    // The prefix has to match up to its dot: "com.tarviox" begins with the same letters but
    // belongs to someone else.
    install(systemApplications(), "com.tarviox.Near.desktop", app("Near Miss"));

    const QList<MakerApplication> found = Menu::FindMakerApplications();
    EXPECT_EQ(captions(found), (QStringList{"Beta", "KRAX Daror Editor", "Upper", "Alpha"}));
    for (const MakerApplication& application : found)
        EXPECT_EQ(application.isRunningProgram, application.identifier == "com.tarvio.KRAXDarorEditor")
            << application.identifier.toStdString();

    const std::unique_ptr<QMenu> menu = Menu::BuildMenu(found);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Tarvio");
    EXPECT_TRUE(menu->isEnabled());
    QStringList shown;
    for (QAction* action : menu->actions()) {
        auto* entry = qobject_cast<TarvioAppMenuItemTVX*>(action);
        ASSERT_TRUE(entry);
        shown << entry->text();
        EXPECT_TRUE(entry->isEnabled());
        EXPECT_TRUE(entry->property(krax::graphics::ExtensionMenu::kAutoEnableProperty).toBool());
        // The check mark is how the menu shows isRunningProgram.
        EXPECT_EQ(entry->isChecked(), entry->BundleUID() == "com.tarvio.KRAXDarorEditor");
    }
    EXPECT_EQ(shown, (QStringList{"Beta", "KRAX Daror Editor", "Upper", "Alpha"}));
}

TEST_F(MakerApplicationsMenuTest, AnIdIsDecidedByItsFirstEntry)
{
    const QString user = install(userApplications(), "com.tarvio.Twice.desktop", app("Twice (user)"));
    install(systemApplications(), "com.tarvio.Twice.desktop", app("Twice (system)"));
    // Removed by the user: a hidden entry hides the system's one.
    install(userApplications(), "com.tarvio.Removed.desktop", "Name=Removed\nHidden=true\nExec=true\n");
    install(systemApplications(), "com.tarvio.Removed.desktop", app("Removed"));
    // Entries whose application is gone, or that are no application for menus.
    install(systemApplications(), "com.tarvio.Deleted.desktop", "Name=Deleted\nExec=/no/such/program\n");
    // The Exec program exists here, so it is the missing TryExec program alone that drops the
    // entry.
    install(systemApplications(), "com.tarvio.TryExec.desktop",
            app("TryExec") + "TryExec=/no/such/program\n");
    install(systemApplications(), "com.tarvio.NoExec.desktop", "Name=NoExec\n");
    // The quote is never closed, so no command line can be read from the entry.
    install(systemApplications(), "com.tarvio.Broken.desktop", "Name=Broken\nExec=true \"unterminated\n");
    install(systemApplications(), "com.tarvio.Helper.desktop", app("Helper") + "NoDisplay=true\n");
    install(systemApplications(), "com.tarvio.Link.desktop", "Type=Link\nName=Link\nURL=https://x.example\n");
    // An entry in a subfolder has the folder in its id.
    install(systemApplications(), "com.tarvio.suite/Writer.desktop", app("Writer"));

    const QList<MakerApplication> found = Menu::FindMakerApplications();
    // Nine ids were installed and two remain. ASSERT keeps first() and last() below from reading
    // an empty list.
    ASSERT_EQ(captions(found), (QStringList{"Twice (user)", "Writer"}));
    EXPECT_EQ(found.first().desktopFile, user);
    // The slash of the subfolder becomes a dash and the suffix is dropped:
    // "com.tarvio.suite/Writer.desktop" gives "com.tarvio.suite-Writer".
    EXPECT_EQ(found.last().identifier, "com.tarvio.suite-Writer");
}

TEST_F(MakerApplicationsMenuTest, WithoutAnApplicationNoMenuIsAdded)
{
    install(systemApplications(), "org.other.Tool.desktop", app("Other Maker"));
    krax::app::menuMain bar;
    const qsizetype before = bar.actions().size();

    // An empty list gives a null menu, not an empty one, and the bar must then keep its count of
    // menus.
    EXPECT_FALSE(Menu::BuildMenu(Menu::FindMakerApplications()));
    EXPECT_EQ(Menu::StandardInitialize_CreateTarvioMenu(), nullptr);
    EXPECT_EQ(bar.actions().size(), before);
}

TEST_F(MakerApplicationsMenuTest, TheMenuIsAppendedAfterTheHelpMenu)
{
    install(userApplications(), "com.tarvio.KRAXDarorEditor.desktop", app("KRAX Daror Editor"));
    krax::app::menuMain bar;

    // The call is given no menu bar and finds `bar` by itself.
    QMenu* menu = Menu::StandardInitialize_CreateTarvioMenu();
    ASSERT_TRUE(menu);
    const QList<QAction*> menus = bar.actions();
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus.last(), menu->menuAction());
    EXPECT_EQ(menus.at(menus.size() - 2)->objectName(), "HelpMenu");
    EXPECT_EQ(menu->parent(), &bar) << "the menu bar owns it";
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions().first()->isChecked()) << "the running program's own entry";
}

TEST_F(MakerApplicationsMenuTest, ChoosingAnEntryStartsTheProgramWithLiteralArgumentsAndNoShell)
{
    const QString work = homePath() + "/work";
    ASSERT_TRUE(QDir().mkpath(work));
    // Each argument becomes a file of exactly that name; a shell would have
    // run "id", split at ";" and "|", and taken the quotes away.
    install(userApplications(), "com.tarvio.Toucher.desktop",
            "Name=Toucher\nPath=" + work + "\nExec=touch \"semi;colon\" \"\\\\$(id)\" \"a b\" '|' %F\n");
    const QList<MakerApplication> found = Menu::FindMakerApplications();
    ASSERT_EQ(found.size(), 1);
    const std::unique_ptr<QMenu> menu = Menu::BuildMenu(found);
    auto* entry = qobject_cast<TarvioAppMenuItemTVX*>(menu->actions().first());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ApplicationFile(), found.first().desktopFile);

    EXPECT_FALSE(entry->Action()) << "the command passes on";

    // The second argument is unescaped twice: the file holds "\\$(id)", the rule for string values
    // makes it "\$(id)", and the rule for quoted arguments leaves $(id). Single quotes do not
    // quote in Exec, so they stay in the name. %F adds nothing, as no files are passed.
    const QStringList expected = {"$(id)", "'|'", "a b", "semi;colon"};
    const auto made = [&work] { return QDir(work).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    // The program runs on its own, so its files appear some time after Action() has returned.
    EXPECT_TRUE(krax::test::pumpUntil([&] { return made().size() >= expected.size(); }));
    EXPECT_EQ(made(), expected);
}

TEST_F(MakerApplicationsMenuTest, ChoosingTheRunningProgramsEntryKeepsItsCheckMark)
{
    install(userApplications(), "com.tarvio.KRAXDarorEditor.desktop",
            "Name=KRAX Daror Editor\nExec=/no/longer/there\n");
    // Found while it was there; gone by the time it is chosen: nothing happens.
    MakerApplication self{"com.tarvio.KRAXDarorEditor",
                          "KRAX Daror Editor",
                          "KRAX Daror Editor",
                          userApplications() + "/com.tarvio.KRAXDarorEditor.desktop",
                          "",
                          true};
    // The list is written by hand because FindMakerApplications() would leave out an entry whose
    // program is missing.
    const std::unique_ptr<QMenu> menu = Menu::BuildMenu({self});
    QAction* entry = menu->actions().first();
    // QAction::trigger() flips the mark of a checkable action, so the entry has to restore it to
    // stay checked.
    entry->trigger();
    EXPECT_TRUE(entry->isChecked());
    // This is the same answer as after a successful start, so the result does not tell whether a
    // program was started.
    EXPECT_FALSE(qobject_cast<TarvioAppMenuItemTVX*>(entry)->Action());
}
