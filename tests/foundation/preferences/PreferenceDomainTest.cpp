/*
 * Tests a preferences store against real files in a temporary home. Values set on a domain are
 * held in memory, over what the file contains, until synchronize() merges them into the property
 * list on disk. The tests stage a file or folder with given bytes and modes, act through
 * PreferenceDomain, and then parse the bytes on disk again so that the check does not rest on the
 * domain's own view. Pending values belong to the id and not to the object, so a later domain with
 * the same id, or synchronizeAll(), can save what an earlier one could not.
 */
#include "platform/PreferenceDomain.h"

#include "FileFixtures.h"
#include "PreferencesTestSupport.h"
#include "TempHomeTest.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using krax::platform::PlistValue;
using krax::platform::PreferenceDomain;
using krax::test::contentsOf;
using krax::test::modeOf;
using krax::test::setMode;
using krax::test::WithoutRootPowers;
using krax::test::writeFile;

namespace {

const QString kId = QStringLiteral("com.example.DomainTest");

class PreferenceDomainTest : public krax::test::TempHomeTest
{
protected:
    QString configFolder() const { return krax::platform::XdgPaths::configHome(); }
    QString file() const { return krax::platform::XdgPaths::preferencesFile(kId); }

    // The file as the next reader of it sees it.
    PlistValue onDisk() const { return PlistValue::fromBytes(contentsOf(file())); }

    // Lets an ordinary user reach the config folder (a temporary home is private to its owner).
    void openConfigFolderToOthers() const
    {
        openHomeToOthers();
        // Others may list and enter the folder with 0755 but not create files in it. A test that
        // wants another mode has to set it after this call.
        setMode(configFolder(), 0755);
    }
};

} // namespace

TEST_F(PreferenceDomainTest, WritesXmlIntoAFolderItCreatesAndKeepsTheKeyOrder)
{
    // With the folder gone, the first save has to create it, so the 0700 checked below is the mode
    // the domain itself chose.
    ASSERT_TRUE(QDir(configFolder()).removeRecursively());
    PreferenceDomain domain(kId);
    // The keys go in as b, a, c, an order that sorting would change.
    domain.setValue("b", PlistValue::integer(1));
    domain.setValue("a", PlistValue::string("first"));
    domain.setValue("c", PlistValue::boolean(true));
    ASSERT_TRUE(domain.synchronize());
    domain.setValue("a", PlistValue::string("second"));
    ASSERT_TRUE(domain.synchronize());

    EXPECT_TRUE(contentsOf(file()).startsWith("<?xml"));
    EXPECT_EQ(modeOf(configFolder()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u) << "a new settings file is private";
    EXPECT_EQ(onDisk().keys(), QStringList({"b", "a", "c"})) << "a replaced value keeps its place";
    EXPECT_EQ(onDisk().entry("a").toString(), "second");
}

TEST_F(PreferenceDomainTest, AnExistingFileKeepsItsMode)
{
    ASSERT_TRUE(writeFile(file(), PlistValue::dictionary().toXml()));
    // The mode is set by hand because the umask decides what a new file gets. It differs from the
    // 0600 of a file the domain creates, so a save that lost the old mode would show.
    setMode(file(), 0644);

    PreferenceDomain domain(kId);
    domain.setValue("key", PlistValue::real(1.5));
    ASSERT_TRUE(domain.synchronize());

    EXPECT_EQ(modeOf(file()), 0644u);
    // 1.5 has an exact binary form, so the value can be compared for equality after its trip
    // through the XML text.
    EXPECT_EQ(onDisk().entry("key").toReal(), 1.5);
}

TEST_F(PreferenceDomainTest, ReadsSeeTheFileAsAnotherProgramLeftIt)
{
    PreferenceDomain domain(kId);
    // The same object reads before the file exists, after it appears and after it is removed, so a
    // result kept from an earlier read would fail one of the checks.
    EXPECT_TRUE(domain.copyValue("key").isNull());

    PlistValue edited = PlistValue::dictionary();
    edited.setEntry("key", PlistValue::string("from outside"));
    ASSERT_TRUE(writeFile(file(), edited.toXml()));
    EXPECT_EQ(domain.copyValue("key").toString(), "from outside");

    // The binary form is read as well.
    edited.setEntry("key", PlistValue::string("binary"));
    ASSERT_TRUE(writeFile(file(), krax::test::binaryPlist(edited)));
    EXPECT_EQ(PreferenceDomain(kId).copyValue("key").toString(), "binary");

    ASSERT_TRUE(QFile::remove(file()));
    EXPECT_TRUE(domain.copyValue("key").isNull());
}

TEST_F(PreferenceDomainTest, UnsavedKeysSurviveAFailedWriteAndMergeWithOutsideChanges)
{
    openConfigFolderToOthers();
    PreferenceDomain domain(kId);
    PlistValue original = PlistValue::dictionary();
    original.setEntry("kept", PlistValue::integer(1));
    ASSERT_TRUE(writeFile(file(), original.toXml()));
    // Anyone may write the file while nobody but root may add an entry to the folder. A save that
    // wrote into the file in place would succeed here and fail the test.
    setMode(file(), 0666);
    setMode(configFolder(), 0555);
    {
        // Mode bits do not hold root back, so its powers are dropped for this block. They return
        // at the closing brace, before the files are staged again.
        const WithoutRootPowers ordinaryUser;
        domain.setValue("mine", PlistValue::string("unsaved"));
        // A removal is pending just like a set value: it hides the key from reads although the
        // file still holds it.
        domain.removeValues({"kept"});
        EXPECT_FALSE(domain.synchronize()) << "the folder is read-only";
        EXPECT_EQ(domain.copyValue("mine").toString(), "unsaved");
        EXPECT_TRUE(domain.copyValue("kept").isNull());
    }
    EXPECT_EQ(onDisk().keys(), QStringList({"kept"}));

    // Meanwhile another program adds a key of its own.
    PlistValue outside = original;
    outside.setEntry("theirs", PlistValue::boolean(true));
    // The folder is still 0555, but the file is already there and writable, so this truncates it
    // in place and needs no new entry.
    ASSERT_TRUE(writeFile(file(), outside.toXml()));
    EXPECT_TRUE(domain.copyValue("theirs").toBool());
    EXPECT_EQ(domain.copyValue("mine").toString(), "unsaved");

    setMode(configFolder(), 0755);
    ASSERT_TRUE(PreferenceDomain::synchronizeAll());
    // The file held kept and theirs. The pending removal takes kept out, although the other
    // program wrote it again, and the pending mine goes to the end.
    EXPECT_EQ(onDisk().keys(), QStringList({"theirs", "mine"}));
}

TEST_F(PreferenceDomainTest, AFileThatCannotBeReadIsNeverReplaced)
{
    openConfigFolderToOthers();
    // Anyone may now replace entries in the folder, so the only thing that can stop the save is
    // that the old contents cannot be read. This must follow the call above, which sets 0755.
    setMode(configFolder(), 0777);
    const QByteArray secret = PlistValue::dictionary().toXml();
    ASSERT_TRUE(writeFile(file(), secret));
    setMode(file(), 0600);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file the test itself cannot read: run as root";
    ASSERT_EQ(::chown(QFile::encodeName(file()).constData(), 0, 0), 0);

    {
        const WithoutRootPowers ordinaryUser;
        PreferenceDomain domain(kId);
        domain.setValue("key", PlistValue::integer(1));
        EXPECT_FALSE(domain.synchronize());
    }
    EXPECT_EQ(contentsOf(file()), secret);

    // Once it can be read, the kept value is saved beside what it held.
    ASSERT_TRUE(PreferenceDomain(kId).synchronize());
    // The value was set on a domain object that is gone by now, and a new object with the same id
    // saved it.
    EXPECT_EQ(onDisk().entry("key").toInteger(), 1);
}

// One typo, a write cut short by another program or a root that is no
// dictionary must not cost the user every setting at the next write.
TEST_F(PreferenceDomainTest, ADamagedFileIsMovedAsideNeverOverAnEarlierOne)
{
    // A valid file to cut in half below: the first half starts as XML but lacks the closing tags.
    const QByteArray settings = [] {
        PlistValue root = PlistValue::dictionary();
        root.setEntry("ProxyAddress", PlistValue::string("proxy.example"));
        root.setEntry("ProxyPort", PlistValue::string("8080"));
        return root.toXml();
    }();
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no property list", "this is not a property list"},
        {"a write cut short", settings.left(settings.size() / 2)},
        {"an array at the root", PlistValue::array().toXml()},
        {"100,000 nested arrays", krax::test::nestedArraysBinary(100'000)},
    };
    const QString asidePattern = QFileInfo(file()).fileName() + QStringLiteral(".damaged-*");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(file(), c.bytes));
        // The cases share one folder, so the files moved aside pile up: none before the first
        // round, three before the last. This list tells the new one from the earlier ones.
        const QStringList before = QDir(configFolder()).entryList({asidePattern}, QDir::Files, QDir::Name);

        PreferenceDomain domain(kId);
        PlistValue read;
        // The read alone moves the file and writes the message; no save is needed for it. The
        // value leaves the lambda through a variable because the capture returns the log.
        const QString log = QString::fromUtf8(
            krax::test::captureStandardError([&] { read = domain.copyValue("ProxyPort"); }));
        EXPECT_TRUE(read.isNull());

        QStringList added = QDir(configFolder()).entryList({asidePattern}, QDir::Files, QDir::Name);
        for (const QString& earlier : before)
            added.removeOne(earlier);
        // This has to stop the test on failure, as first() below needs a list that is not empty.
        ASSERT_EQ(added.size(), 1) << "one new file beside the old ones";
        const QString aside = QDir(configFolder()).filePath(added.first());
        EXPECT_EQ(contentsOf(aside), c.bytes);
        EXPECT_EQ(log,
                  QStringLiteral("krax-daror-editor: The preferences file %1 is damaged; it was moved to %2 "
                                 "and the settings start from their defaults.\n")
                      .arg(file(), aside));

        domain.setValue("ProxyPort", PlistValue::integer(3));
        ASSERT_TRUE(domain.synchronize());
        EXPECT_EQ(onDisk().entry("ProxyPort").toInteger(), 3);
        // Compared a second time because the save in between wrote a new file at the old path and
        // must not touch the one moved aside.
        EXPECT_EQ(contentsOf(aside), c.bytes);
    }
    // Every damaged file is still there, each with its own contents.
    EXPECT_EQ(QDir(configFolder()).entryList({asidePattern}, QDir::Files).size(), std::size(cases));
}

TEST_F(PreferenceDomainTest, AnEmptyFileHoldsNothingToKeepAndIsReplaced)
{
    ASSERT_TRUE(writeFile(file(), {}));
    PreferenceDomain domain(kId);
    EXPECT_TRUE(domain.copyValue("key").isNull());
    domain.setValue("key", PlistValue::integer(3));
    ASSERT_TRUE(domain.synchronize());
    EXPECT_EQ(onDisk().entry("key").toInteger(), 3);
    // A single file in the folder means that no damaged copy was put aside for the empty one.
    EXPECT_EQ(QDir(configFolder()).entryList(QDir::Files), QStringList{QFileInfo(file()).fileName()});
}

// A FIFO would block the reader until some writer comes and a device such as
// /dev/zero never ends: neither is read, nor replaced.
TEST_F(PreferenceDomainTest, AFileThatIsNoRegularFileReadsEmptyAtOnceAndIsKept)
{
    // Neither a FIFO nor a link can be made in a folder that does not exist. The call also
    // succeeds when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(configFolder()));
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
        // Each round has its own id, so neither the file nor a pending key of the first round
        // reaches the second.
        const QString id = kId + (fifo ? QStringLiteral(".FIFO") : QStringLiteral(".Zero"));
        const QString path = krax::platform::XdgPaths::preferencesFile(id);
        std::optional<krax::test::FifoGuard> guard;
        if (fifo) {
            ASSERT_TRUE(guard.emplace(path).made());
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        }

        PreferenceDomain domain(id);
        EXPECT_TRUE(domain.copyValue("key").isNull());
        domain.setValue("key", PlistValue::integer(1));
        EXPECT_EQ(domain.copyValue("key").toInteger(), 1) << "the setting holds for this run";
        EXPECT_FALSE(domain.synchronize());

        EXPECT_EQ(QFileInfo(path).isSymLink(), !fifo);
        // isFile() follows links, and a device is no regular file, so this is false in both
        // rounds. A save that had replaced either one would make it true.
        EXPECT_FALSE(QFileInfo(path).isFile());
        if (guard) {
            EXPECT_FALSE(guard->readerWasStuck());
        }

        // Once it is gone, the setting kept meanwhile is saved.
        guard.reset();
        // For the link this removes the link itself and not the device. With nothing left at the
        // path, the next save can create a regular file.
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_TRUE(domain.synchronize());
        EXPECT_EQ(PlistValue::fromBytes(contentsOf(path)).entry("key").toInteger(), 1);
    }
}

TEST_F(PreferenceDomainTest, AnIdThatCannotNameAFileHoldsNothing)
{
    // The empty id and the dot names give no usable file name; the two with a slash would lead to
    // another folder.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral(".."),
                              QStringLiteral("../escape"), QStringLiteral("a/b")}) {
        SCOPED_TRACE(id.toStdString());
        PreferenceDomain domain(id);
        EXPECT_TRUE(domain.filePath().isEmpty());
        domain.setValue("key", PlistValue::integer(1));
        // Unlike a value whose file cannot be written, this one is not even held for the run.
        EXPECT_TRUE(domain.copyValue("key").isNull());
        EXPECT_FALSE(domain.synchronize());
    }
    // Where the last two ids would lead if they were joined to the config folder as paths: one
    // level up, and into a subfolder named a.
    EXPECT_FALSE(QFile::exists(homePath() + QStringLiteral("/escape.plist")));
    EXPECT_FALSE(QFile::exists(configFolder() + QStringLiteral("/a")));
}

TEST_F(PreferenceDomainTest, NothingToWriteIsASuccessThatLeavesNoFile)
{
    // True means that nothing is left unsaved, not that a file was written.
    EXPECT_TRUE(PreferenceDomain(kId).synchronize());
    EXPECT_FALSE(QFile::exists(file()));
}
