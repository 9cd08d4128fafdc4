/*
 * Sorts a path into missing, a database when its first 16 bytes equal SQLite's header, or
 * otherwise not a database, which includes directories and files that cannot be opened.
 */
#include "engine/sqlitefile.h"

#include <QFile>
#include <QFileInfo>

namespace hb::engine {

SqliteFileState sqliteFileState(const QString& nativePath) {
    const QFileInfo info(nativePath);
    if (!info.exists())
        return SqliteFileState::Missing;
    if (!info.isFile())
        return SqliteFileState::NotADatabase;
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return SqliteFileState::NotADatabase;
    static const QByteArray header("SQLite format 3\0", 16);
    // A shorter file reads back fewer bytes, so it never matches.
    return file.read(header.size()) == header ? SqliteFileState::Database
                                              : SqliteFileState::NotADatabase;
}

} // namespace hb::engine
