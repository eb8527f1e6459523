/*
 * Reads one row of an in-memory SQLite database field by field and compares the texts, so that
 * each storage class is converted once.
 */
#include "foundation/util/ExtensionDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace ExtensionDatabase = krax::foundation::ExtensionDatabase;

TEST(ExtensionDatabaseTest, AnyFieldGivesUTF8TextAndNothingGivesEmptyText)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    // Declared before the row, so destroyed after it: sqlite3_close refuses to close a connection
    // that still has an unfinalized statement.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(handle, &sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    // One field of each kind: NULL, UTF-8 text, Windows Latin 1 bytes ("Renée"),
    // an integer, a real, a blob with a NUL in it, and an empty text.
    ASSERT_EQ(
        sqlite3_prepare_v2(database.get(),
                           "SELECT NULL, 'Sjö ✓', CAST(x'52656EE965' AS TEXT), 42, 2.5, x'61006263', ''", -1,
                           &statement, nullptr),
        SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> row(statement, &sqlite3_finalize);
    ASSERT_EQ(sqlite3_step(row.get()), SQLITE_ROW);

    // The order must match the columns of the SELECT. An empty QString equals a null one here, so
    // the NULL field and the empty text are not told apart.
    const QString expected[] = {QString(),
                                QStringLiteral("Sjö ✓"),
                                QStringLiteral("Renée"),
                                QStringLiteral("42"),
                                QStringLiteral("2.5"),
                                QStringLiteral("abc"),
                                QString()};
    for (int column = 0; column < int(std::size(expected)); ++column)
        EXPECT_EQ(ExtensionDatabase::StringValueTVX(row.get(), column), expected[column])
            << "column " << column;

    // No such field.
    EXPECT_EQ(ExtensionDatabase::StringValueTVX(row.get(), -1), QString());
    // Columns count from 0, so with seven fields index 7 is the first one past the end.
    EXPECT_EQ(ExtensionDatabase::StringValueTVX(row.get(), int(std::size(expected))), QString());
    EXPECT_EQ(ExtensionDatabase::StringValueTVX(nullptr, 0), QString());
}
