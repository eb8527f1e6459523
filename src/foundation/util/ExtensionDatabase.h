#pragma once

#include <QString>

struct sqlite3_stmt;

// Reading the fields of database rows.
namespace krax::foundation::ExtensionDatabase {

// The field in the given column (counted from 0) of the row a statement
// stands on, as UTF-8 text: whatever bytes the field holds are made UTF-8
// and freed of NUL characters, and a number gives its decimal text. NULL, a
// missing row and a column the row does not have all give empty text.
QString StringValueTVX(sqlite3_stmt* row, int column);

} // namespace krax::foundation::ExtensionDatabase
