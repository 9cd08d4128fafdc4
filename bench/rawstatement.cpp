/*
 * Opens a second, bare connection to the database the program uses and runs a statement through
 * the engine's C API, reading every cell, so that the program's reads can be timed against it. The
 * constructor picks SQLite or libpq by the Qt driver name, and run dispatches on whichever handle
 * is set. runOn skips the second connection and takes the engine handle straight out of the
 * program's own Qt connection. Both runners fill a RawResult with the row count, the column names
 * and per-column byte counts, then sum those counts into the total.
 */
#include "rawstatement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace hb::bench {

namespace {

// Asks SQLite for its database list, whose rows hold the schema name in column 1 and the file path
// in column 2, and returns the path of the one named "dbo". A failed query or a missing entry
// stops the program.
QString dataFile(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        qFatal("no database list");
    while (q.next())
        if (q.value(1).toString() == QLatin1String("dbo"))
            return q.value(2).toString();
    qFatal("no dbo database");
}

// The length of a whole number written out, as a bare client would show it.
int digits(qint64 value) {
    // A minus sign counts as one more character: -123 gives 4, 0 gives 1 and 9999 gives 4.
    int n = value < 0 ? 2 : 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10)
        ++n;
    return n;
}

bool isPostgres(QSqlDatabase db) {
    return db.driverName() == QLatin1String("QPSQL");
}

template <class Handle> Handle* handleOf(QSqlDatabase db) {
    // The driver's handle is a QVariant that holds a pointer to the engine connection. Its data is
    // read as that pointer, so Handle must be the type the driver actually holds.
    const QVariant handle = db.driver()->handle();
    return *static_cast<Handle* const*>(handle.data());
}

sqlite3* openSqlite(QSqlDatabase db) {
    sqlite3* raw = nullptr;
    // The main database is an empty in-memory one and the data file is attached under "dbo".
    // Statements that name dbo.Table then resolve as they do on the program's connection.
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK)
        qFatal("raw open");
    const QByteArray attach =
        QStringLiteral("ATTACH DATABASE '%1' AS dbo").arg(dataFile(db)).toUtf8();
    if (sqlite3_exec(raw, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw attach: %s", sqlite3_errmsg(raw));
    return raw;
}

PGconn* openPostgres(QSqlDatabase db) {
    const QByteArray host = db.hostName().toUtf8(), port = QByteArray::number(db.port()),
                     name = db.databaseName().toUtf8(), user = db.userName().toUtf8(),
                     password = db.password().toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
    const char* values[] = {host.constData(), port.constData(),     name.constData(),
                            user.constData(), password.constData(), "UTF8",
                            nullptr};
    // Keys and values are parallel arrays ending in null. The 0 keeps libpq from reading dbname as
    // a whole connection string.
    PGconn* raw = PQconnectdbParams(keys, values, 0);
    if (PQstatus(raw) != CONNECTION_OK)
        qFatal("raw connect: %s", PQerrorMessage(raw));
    // Unqualified table names then resolve in dbo first, as the statement expects.
    PQclear(PQexec(raw, "SET search_path TO dbo, public"));
    return raw;
}

RawResult runSqlite(sqlite3* db, const QString& statement) {
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in the text is prepared; the tail pointer is not asked for.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("raw prepare: %s", sqlite3_errmsg(db));
    RawResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        result.names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    result.columnBytes.assign(std::size_t(columns), 0);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++result.rows;
        for (int c = 0; c < columns; ++c) {
            qint64& bytes = result.columnBytes[std::size_t(c)];
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_TEXT:
                // The text is fetched before its length, so the count is of the UTF-8 form and the
                // cell is really read.
                sqlite3_column_text(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
                break;
            case SQLITE_INTEGER:
                bytes += digits(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                // A float counts as the digits of its whole part, so 3.75 counts 1 and -12.5
                // counts 3.
                bytes += digits(qint64(sqlite3_column_double(stmt, c)));
                break;
            // NULL cells add nothing.
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    for (const qint64 bytes : result.columnBytes)
        result.bytes += bytes;
    return result;
}

// The whole result at once (PQexec), then every cell's text and length taken.
RawResult runPostgres(PGconn* db, const QString& statement) {
    // The whole result is held on the client before any cell is read.
    PGresult* rows = PQexec(db, statement.toUtf8().constData());
    if (PQresultStatus(rows) != PGRES_TUPLES_OK)
        qFatal("raw statement: %s", PQerrorMessage(db));
    RawResult result;
    const int columns = PQnfields(rows);
    for (int c = 0; c < columns; ++c)
        result.names << QString::fromUtf8(PQfname(rows, c));
    result.columnBytes.assign(std::size_t(columns), 0);
    result.rows = PQntuples(rows);
    for (int row = 0; row < result.rows; ++row)
        for (int c = 0; c < columns; ++c) {
            // Each value is fetched so that every cell is touched as a client would touch it,
            // though only its length is counted.
            PQgetvalue(rows, row, c);
            result.columnBytes[std::size_t(c)] += PQgetlength(rows, row, c);
        }
    PQclear(rows);
    for (const qint64 bytes : result.columnBytes)
        result.bytes += bytes;
    return result;
}

} // namespace

RawConnection::RawConnection(QSqlDatabase db) {
    if (isPostgres(db))
        m_postgres = openPostgres(db);
    else
        m_sqlite = openSqlite(db);
}

RawConnection::~RawConnection() {
    // Only one of the two handles is ever set. Both close calls accept the null one.
    sqlite3_close(m_sqlite);
    PQfinish(m_postgres);
}

RawResult RawConnection::run(const QString& statement) const {
    return m_postgres ? runPostgres(m_postgres, statement) : runSqlite(m_sqlite, statement);
}

// No connection is opened here. The program's own connection runs the statement, so the functions
// it installs apply.
RawResult RawConnection::runOn(QSqlDatabase db, const QString& statement) {
    return isPostgres(db) ? runPostgres(handleOf<PGconn>(db), statement)
                          : runSqlite(handleOf<sqlite3>(db), statement);
}

} // namespace hb::bench
