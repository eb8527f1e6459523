#include "foundation/util/OwnerInfo.h"

#include "foundation/util/ExtensionDatabase.h"
#include "platform/SystemInformation.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace krax::foundation {
namespace {

struct DatabaseClose
{
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct StatementFinalize
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// The database read-only; null when there is no file or it cannot be opened. A missing file
// is never created.
Database openReadOnly(const std::optional<platform::FolderItem>& file)
{
    if (!file || !file->exists())
        return nullptr;
    sqlite3* handle = nullptr;
    const int status =
        sqlite3_open_v2(QFile::encodeName(file->path()).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    Database database(handle); // closed even when the open failed
    if (status != SQLITE_OK)
        return nullptr;
    return database;
}

// Null when the statement cannot be prepared (no such table, not a database).
Statement prepare(sqlite3* database, const char* sql)
{
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &handle, nullptr) != SQLITE_OK) {
        sqlite3_finalize(handle);
        return nullptr;
    }
    return Statement(handle);
}

// The position of a column, compared without regard to letter case as SQL does; -1 when absent.
int columnIndex(sqlite3_stmt* row, const char* name)
{
    const int count = sqlite3_column_count(row);
    for (int column = 0; column < count; ++column) {
        if (sqlite3_stricmp(sqlite3_column_name(row, column), name) == 0)
            return column;
    }
    return -1;
}

constexpr char kOwnerCards[] = "select * from ZABCDRECORD WHERE ZSOURCEWHERECONTACTISME = 1";
// The owner's key is bound, never joined into the statement's text.
constexpr char kAddressesOfCard[] = "select * from ZABCDEMAILADDRESS WHERE ZOWNER = ?1";

// The name one owner's card gives, or empty.
QString nameOfCard(sqlite3_stmt* row)
{
    QString firstName, lastName, organisation;
    bool isCompany = false;
    const int count = sqlite3_column_count(row);
    for (int column = 0; column < count; ++column) {
        const char* name = sqlite3_column_name(row, column);
        if (sqlite3_stricmp(name, "ZFIRSTNAME") == 0)
            firstName = ExtensionDatabase::StringValueTVX(row, column);
        else if (sqlite3_stricmp(name, "ZLASTNAME") == 0)
            lastName = ExtensionDatabase::StringValueTVX(row, column);
        else if (sqlite3_stricmp(name, "ZORGANIZATION") == 0)
            organisation = ExtensionDatabase::StringValueTVX(row, column);
        else if (sqlite3_stricmp(name, "ZDISPLAYFLAGS") == 0)
            isCompany = sqlite3_column_int(row, column) == 1;
    }
    if (isCompany)
        return organisation; // a company without an organisation gives nothing, names or not
    QStringList names;
    for (const QString& part : {firstName, lastName}) {
        if (!part.isEmpty())
            names.append(part);
    }
    return names.join(QLatin1Char(' '));
}

// The first non-empty address of the card with the key.
QString addressOfCard(sqlite3* database, sqlite3_int64 key)
{
    const Statement addresses = prepare(database, kAddressesOfCard);
    if (!addresses || sqlite3_bind_int64(addresses.get(), 1, key) != SQLITE_OK)
        return {};
    while (sqlite3_step(addresses.get()) == SQLITE_ROW) {
        const QString address =
            ExtensionDatabase::StringValueTVX(addresses.get(), columnIndex(addresses.get(), "ZADDRESS"));
        if (!address.isEmpty())
            return address;
    }
    return {};
}

// The first non-empty answer that `answerOf` gives for one of the owner's cards, in the order
// the database returns them; empty when the file is no such database or no card gives one.
template <typename AnswerOf>
QString firstAnswerOfOwnerCards(const std::optional<platform::FolderItem>& file, AnswerOf answerOf)
{
    const Database database = openReadOnly(file);
    if (!database)
        return {};
    const Statement cards = prepare(database.get(), kOwnerCards);
    if (!cards)
        return {};
    while (sqlite3_step(cards.get()) == SQLITE_ROW) {
        const QString answer = answerOf(database.get(), cards.get());
        if (!answer.isEmpty())
            return answer;
    }
    return {};
}

} // namespace

namespace OwnerInfo {

std::optional<platform::FolderItem> AddressBookDatabase()
{
    return std::nullopt;
}

QString NameFromAddressBook(const std::optional<platform::FolderItem>& file)
{
    return firstAnswerOfOwnerCards(file, [](sqlite3*, sqlite3_stmt* card) { return nameOfCard(card); });
}

QString EMailFromAddressBook(const std::optional<platform::FolderItem>& file)
{
    return firstAnswerOfOwnerCards(file, [](sqlite3* database, sqlite3_stmt* card) -> QString {
        const int keyColumn = columnIndex(card, "Z_PK");
        if (keyColumn < 0)
            return {};
        // Read as a number whatever the column holds, at its full width so that a large key
        // cannot wrap round to another card's.
        return addressOfCard(database, sqlite3_column_int64(card, keyColumn));
    });
}

} // namespace OwnerInfo

namespace GlobalMethods {

QStringList GetUserInfo()
{
    QStringList result;
    result.append(GetUserNameWithoutApproval());
    result.append(GetUserEMailWithoutApproval());
    return result;
}

QString GetUserNameWithoutApproval()
{
    // The system's address book service, tried last on the original platform, does not exist here.
    QString name = OwnerInfo::NameFromAddressBook(OwnerInfo::AddressBookDatabase());
    if (name.isEmpty())
        name = platform::SystemInformation::UserName();
    return name;
}

QString GetUserEMailWithoutApproval()
{
    // Nor do the store and cloud account settings that the original platform reads next.
    return OwnerInfo::EMailFromAddressBook(OwnerInfo::AddressBookDatabase());
}

} // namespace GlobalMethods

} // namespace krax::foundation
