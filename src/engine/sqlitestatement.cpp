/*
 * Wraps one prepared SQLite statement. The constructor prepares the SQL on the connection's own
 * handle, next() steps it a row at a time, and the typed readers take the current row's cells
 * straight from the statement. A failure finalizes the statement, sets it to null and hands an
 * error shaped like the Qt driver's to Connection::fail, so next() afterwards only returns false.
 */
#include "engine/sqlitestatement.h"

#include "engine/connection.h"

#include <QSqlError>
#include <sqlite3.h>

namespace hb::engine {

SqliteStatement::SqliteStatement(Connection& connection, const QString& sql)
    : m_connection(connection), m_db(connection.sqliteHandle()) {
    // sqliteHandle() gives null for a connection that is not an SQLite one, so the statement is
    // never prepared on it.
    if (!m_db)
        throw DatabaseError(QStringLiteral("The connection is not an SQLite one."));
    const QByteArray utf8 = sql.toUtf8();
    // The byte count is passed so that SQLite need not look for a terminator. With a null tail
    // pointer, only the first statement in the text is prepared.
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_statement, nullptr) !=
        SQLITE_OK)
        fail("Unable to execute statement");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(const char* what) {
    // The same error the Qt driver would have made, so that it is told in the same words.
    const QSqlError error(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(m_db)),
                          QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(m_db)));
    // The statement is finalized before Connection::fail, which does not return. Later calls to
    // next() then see null, and the destructor's finalize gets a null, which SQLite ignores.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_connection.fail(error);
}

QStringList SqliteStatement::columnNames() const {
    QStringList names;
    // Named as the Qt driver names them, double quotes taken out.
    for (int c = 0; c < sqlite3_column_count(m_statement); ++c)
        names << QString::fromUtf8(sqlite3_column_name(m_statement, c)).remove(QLatin1Char('"'));
    return names;
}

bool SqliteStatement::next() {
    if (!m_statement)
        return false;
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        fail("Unable to fetch row");
    }
}

SqliteStatement::Kind SqliteStatement::kind(int column) const {
    // The type is that of this row's cell, so one column can hold different kinds from row to row.
    // NULL, and any code not listed, reads as Kind::Null.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_TEXT:
        return Kind::Text;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Null;
    }
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

QByteArrayView SqliteStatement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The length is asked for after the pointer, the order SQLite requires. The view holds only
    // until the next step or finalize.
    return {data, sqlite3_column_bytes(m_statement, column)};
}

QByteArrayView SqliteStatement::blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    // A zero-length blob gives a null pointer with size 0, which is an empty view.
    return {data, sqlite3_column_bytes(m_statement, column)};
}

} // namespace hb::engine
