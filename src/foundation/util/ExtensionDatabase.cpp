#include "foundation/util/ExtensionDatabase.h"

#include "foundation/util/UniversalExtension.h"

#include <sqlite3.h>

namespace krax::foundation::ExtensionDatabase {

QString StringValueTVX(sqlite3_stmt* row, int column)
{
    if (!row || column < 0 || column >= sqlite3_column_count(row) ||
        sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    // The text form first, then its length, as SQLite asks: asking for the
    // text may change the length of the value's bytes.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const int length = sqlite3_column_bytes(row, column);
    if (!bytes)
        return {};
    return UniversalExtension::EnsureUTF8EncodingTVX(Text(QByteArray(bytes, length))).toString();
}

} // namespace krax::foundation::ExtensionDatabase
