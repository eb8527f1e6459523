#include "foundation/util/OwnerInfo.h"

#include "TempHomeTest.h"
#include "platform/SystemInformation.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace GlobalMethods = krax::foundation::GlobalMethods;
namespace OwnerInfo = krax::foundation::OwnerInfo;
using krax::platform::FolderItem;

namespace {

// An address book database made for the test, with the tables and columns the lookup reads.
// Z_PK is a plain column, not the row key, so that a card can carry a key that is not a
// number, as a damaged or hostile file may.
class AddressBookTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        path = homePath() + QStringLiteral("/AddressBook-v22.abcddb");
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
        run("CREATE TABLE ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME INTEGER, ZFIRSTNAME TEXT,"
            " ZLASTNAME TEXT, ZORGANIZATION TEXT, ZDISPLAYFLAGS INTEGER, ZNOTE TEXT);"
            "CREATE TABLE ZABCDEMAILADDRESS (Z_PK INTEGER PRIMARY KEY, ZOWNER INTEGER, ZLABEL TEXT,"
            " ZADDRESS TEXT);");
    }
    void TearDown() override { sqlite3_close(database); }

    void run(const char* sql)
    {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    }

    std::optional<FolderItem> file() const { return FolderItem(path); }

    QString path;
    sqlite3* database = nullptr;
};

} // namespace

TEST_F(AddressBookTest, TheOwnersCardGivesTheName)
{
    struct Case
    {
        const char* cards; // rows of ZABCDRECORD: key, is me, first, last, organisation, flags
        const char* expected;
    };
    const Case cases[] = {
        {"(1, 1, 'Ada', 'Quill', 'Quill Works', 1)", "Quill Works"}, // a company: its name only
        {"(1, 1, 'Ada', 'Quill', 'Quill Works', 0)", "Ada Quill"},
        {"(1, 1, NULL, 'Quill', NULL, 0)", "Quill"},  // no leading blank
        {"(1, 1, 'Ada', '', NULL, NULL)", "Ada"},     // no trailing blank
        {"(1, 0, 'Someone', 'Else', NULL, 0)", ""},   // not the owner's card
        {"(1, 1, NULL, NULL, 'Quill Works', 0)", ""}, // a person without names
        {"(1, 1, 'Ada', 'Quill', '', 1), (2, 1, 'Bo', 'Stern', NULL, 0)", "Bo Stern"}, // company without name
        {"(1, 1, NULL, NULL, NULL, 0), (2, 1, 'Bo', NULL, NULL, 0)", "Bo"},
    };
    for (const Case& check : cases) {
        run("DELETE FROM ZABCDRECORD");
        run(("INSERT INTO ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME, ZFIRSTNAME, ZLASTNAME, ZORGANIZATION,"
             " ZDISPLAYFLAGS) VALUES " +
             std::string(check.cards))
                .c_str());
        EXPECT_EQ(OwnerInfo::NameFromAddressBook(file()).toStdString(), check.expected) << check.cards;
    }
}

TEST_F(AddressBookTest, NamesInAnotherEncodingComeOutAsText)
{
    // "Renée" and "Sjö" in Windows Latin 1: bytes that are not UTF-8 (nor UTF-16, being of odd length).
    run("INSERT INTO ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME, ZFIRSTNAME, ZLASTNAME, ZDISPLAYFLAGS)"
        " VALUES (1, 1, CAST(x'52656EE965' AS TEXT), CAST(x'536AF6' AS TEXT), 0)");
    EXPECT_EQ(OwnerInfo::NameFromAddressBook(file()), QStringLiteral("Renée Sjö"));
}

TEST_F(AddressBookTest, TheFirstAddressOfTheOwnersCardIsTheEMail)
{
    run("INSERT INTO ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME) VALUES (5, 0), (7, 1);"
        "INSERT INTO ZABCDEMAILADDRESS (ZOWNER, ZADDRESS) VALUES"
        " (5, 'other@example.org'), (7, NULL), (7, ''), (7, 'owner@example.org'), (7, 'later@example.org')");
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(file()), QStringLiteral("owner@example.org"));

    run("DELETE FROM ZABCDEMAILADDRESS WHERE ZOWNER = 7");
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(file()), QString()) << "another card's address never counts";
}

TEST_F(AddressBookTest, ACardKeyThatIsNotANumberCannotWidenTheQuery)
{
    // Joined into the statement as text, this key would select every address; read as the
    // number it begins with and bound, it selects the addresses of card 2 only.
    run("INSERT INTO ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME) VALUES ('2 OR 1=1', 1);"
        "INSERT INTO ZABCDEMAILADDRESS (ZOWNER, ZADDRESS) VALUES"
        " (1, 'stranger@example.org'), (2, 'owner@example.org')");
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(file()), QStringLiteral("owner@example.org"));

    run("UPDATE ZABCDRECORD SET Z_PK = '0; DROP TABLE ZABCDEMAILADDRESS'");
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(file()), QString());
    run("SELECT count(*) FROM ZABCDEMAILADDRESS"); // the table is still there

    run("UPDATE ZABCDRECORD SET Z_PK = 4294967298"); // wider than 32 bits: not card 2
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(file()), QString());
}

TEST_F(AddressBookTest, FilesThatAreNoSuchDatabaseGiveNothing)
{
    const QString missing = homePath() + QStringLiteral("/missing.abcddb");
    EXPECT_EQ(OwnerInfo::NameFromAddressBook(FolderItem(missing)), QString());
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(FolderItem(missing)), QString());
    EXPECT_FALSE(QFile::exists(missing)) << "a missing database is never created";
    EXPECT_EQ(OwnerInfo::NameFromAddressBook(std::nullopt), QString());

    const QString garbage = homePath() + QStringLiteral("/garbage.abcddb");
    QFile fake(garbage);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("this is not a database, only text that pretends to be one\n");
    fake.close();
    EXPECT_EQ(OwnerInfo::NameFromAddressBook(FolderItem(garbage)), QString());
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(FolderItem(garbage)), QString());

    run("DROP TABLE ZABCDEMAILADDRESS; INSERT INTO ZABCDRECORD (Z_PK, ZSOURCEWHERECONTACTISME, ZFIRSTNAME)"
        " VALUES (1, 1, 'Ada')");
    EXPECT_EQ(OwnerInfo::EMailFromAddressBook(file()), QString()) << "no address table";
    EXPECT_EQ(OwnerInfo::NameFromAddressBook(file()), QStringLiteral("Ada"));
}

TEST(OwnerInfoTest, OnLinuxOnlyTheAccountsFullNameIsFound)
{
    EXPECT_FALSE(OwnerInfo::AddressBookDatabase().has_value());
    const QStringList info = GlobalMethods::GetUserInfo();
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info.at(0), krax::platform::SystemInformation::UserName());
    EXPECT_EQ(info.at(1), QString());
}
