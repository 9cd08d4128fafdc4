#pragma once

#include <QString>

namespace hb::engine {

enum class SqliteFileState { Missing, NotADatabase, Database };

// Looks at the file's first 16 bytes ("SQLite format 3\0") without handing it to SQLite, so a
// file of random bytes is reported rather than opened. An empty file is not a database.
SqliteFileState sqliteFileState(const QString& nativePath);

} // namespace hb::engine
