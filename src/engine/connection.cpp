/*
 * Opens a named database alias as a Qt SQL connection and wraps it in a Connection that keeps the
 * driver, the data file or server, and a damaged flag. connectAlias registers a Qt connection
 * under a fresh name through the driver's opener, then builds the Connection, whose destructor
 * closes and removes that name. Failures go through fail, which throws a DatabaseError in the
 * user's words and marks the file damaged when the error says so; insertRow calls checkWritable
 * first, so once a file is damaged every later insert is refused.
 */
#include "engine/connection.h"

#include "engine/config.h"
#include "engine/likepattern.h"
#include "engine/localinstance.h"
#include "engine/postgres.h"
#include "engine/sqlitefile.h"
#include "engine/storeddatetime.h"
#include "platform/machine.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace hb::engine {

namespace {

// Qt keys connections by name across the process, so each call gets a new suffix: alias Office
// gives hb-Office-0, then hb-Office-1. The atomic counter keeps two threads from drawing the same
// number.
QString uniqueConnectionName(const QString& alias) {
    static QAtomicInt counter;
    return QStringLiteral("hb-%1-%2").arg(alias).arg(counter.fetchAndAddRelaxed(1));
}

// Throws a DatabaseError with the engine's text when the statement fails; result rows are not
// read.
void runPragma(QSqlDatabase& db, const QString& statement) {
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw DatabaseError(q.lastError().text());
}

// An SQLite file named by the alias: an in-memory main database with the file attached as
// "dbo", so that the program's "dbo.Property" resolves as written.
QSqlDatabase openSqliteDatabase(const AliasConfig& alias, const QString& connectionName) {
    const QString windowsPath = alias.value(QStringLiteral("DATABASE NAME"));
    if (windowsPath.isEmpty())
        throw DatabaseError(
            QStringLiteral("The database alias '%1' names no database file.").arg(alias.name));
    // Messages quote the alias's Windows path as written, while the file itself is checked and
    // attached at its native path.
    const QString path = platform::nativePath(windowsPath);
    // The file is checked before any Qt connection is registered, so these throws leave nothing to
    // remove.
    switch (sqliteFileState(path)) {
    case SqliteFileState::Missing:
        throw DatabaseError(
            QStringLiteral("The database file '%1' does not exist.").arg(windowsPath));
    case SqliteFileState::NotADatabase:
        throw DatabaseError(QStringLiteral("The file '%1' is not a database.").arg(windowsPath));
    case SqliteFileState::Database:
        break;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    // Two workstations on one file wait for each other's short writes instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyWaitMs));
    try {
        if (!db.open())
            throw DatabaseError(db.lastError().text());
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS dbo"));
        attach.addBindValue(path);
        if (!attach.exec())
            throw DatabaseError(QStringLiteral("The database file '%1' cannot be opened: %2")
                                    .arg(windowsPath, attach.lastError().text()));
        // A post that returned is on disk.
        runPragma(db, QStringLiteral("PRAGMA dbo.journal_mode=WAL"));
        runPragma(db, QStringLiteral("PRAGMA dbo.synchronous=FULL"));
        // Installed after the attach, so LIKE in statements on dbo uses LikePattern's matching.
        registerServerLike(db);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

} // namespace

Connection::Connection(Driver driver, const QString& alias, const QString& connectionName,
                       DataPlace place)
    : m_driver(driver), m_alias(alias), m_connectionName(connectionName),
      m_place(std::move(place)) {}

void Connection::fail(const QSqlError& error) {
    // Once the driver has given a lost server up, every statement fails without a word.
    if (m_driver == Driver::Postgres && !database().isOpen())
        throw DatabaseError(lostServerMessage(m_place.server));
    // The flag stays set for the life of the Connection; checkWritable reads it.
    if (failureKind(m_driver, error) == FailureKind::Damaged)
        m_damaged = true;
    throw DatabaseError(describeFailure(m_driver, m_place, error));
}

void Connection::checkWritable() const {
    if (m_damaged)
        throw DatabaseError(damagedFileMessage(m_place.dataFile));
}

Connection::~Connection() {
    {
        // The copy lives in its own block so it is destroyed before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(m_connectionName, false);
}

// Local and Sqlite connections both run on the QSQLITE driver; the handle's type name is checked
// before its data is cast, and any other handle gives nullptr.
sqlite3* Connection::sqliteHandle() const {
    if (m_driver == Driver::Postgres)
        return nullptr;
    const QVariant handle = database().driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(handle.data())
               : nullptr;
}

pg_conn* Connection::postgresHandle() const {
    if (m_driver != Driver::Postgres)
        return nullptr;
    const QSqlDatabase db = database();
    // A closed connection gives nullptr, matching isOpen.
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Named by libpq's struct or by its typedef, as the driver's Qt version spells it.
    return handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 ||
                                qstrcmp(handle.typeName(), "PGconn*") == 0)
               ? *static_cast<pg_conn* const*>(handle.data())
               : nullptr;
}

QString Connection::quoted(const QString& identifier) const {
    return database().driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
}

QVariant Connection::storageValue(const QVariant& value) const {
    // On PostgreSQL every value passes unchanged, and a null passes on every driver; on SQLite
    // true becomes 1 and a date-time its storedDateTimeText.
    if (m_driver == Driver::Postgres || value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return storedDateTimeText(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QVariant Connection::insertRow(const QString& table, const QStringList& columns,
                               const QVariantList& values, const QString& identityColumn) {
    checkWritable();
    QStringList names, marks;
    for (const QString& column : columns) {
        names << quoted(column);
        marks << QStringLiteral("?");
    }
    // The table name goes in as given, only column names are quoted: columns Name and Date give
    // INSERT INTO dbo.Property (Name, Date quoted) VALUES (?, ?); no columns gives DEFAULT VALUES.
    QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(table, names.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", ")));
    // Only PostgreSQL reads the identity back through RETURNING; the SQLite drivers take it from
    // lastInsertId after the exec.
    const bool returning = m_driver == Driver::Postgres && !identityColumn.isEmpty();
    if (returning)
        sql += QStringLiteral(" RETURNING ") + quoted(identityColumn);
    QSqlQuery q(database());
    if (!q.prepare(sql))
        fail(q.lastError());
    // Values bind by position, so they must come in the order of columns.
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        fail(q.lastError());
    if (identityColumn.isEmpty())
        return {};
    if (returning)
        return q.next() ? q.value(0) : QVariant();
    return q.lastInsertId();
}

std::unique_ptr<Connection> connectAlias(const QString& aliasName, const ConnectParams& params) {
    const std::optional<AliasConfig> alias = findAlias(aliasName);
    if (!alias)
        throw DatabaseError(
            QStringLiteral("The database alias '%1' is not set up on this computer.")
                .arg(aliasName));
    const QString connectionName = uniqueConnectionName(alias->name);
    // The place is filled per driver for later messages: Local takes the data file from its opener
    // and the server from SERVER NAME, Postgres the server from its opener, Sqlite the alias's
    // Windows path.
    DataPlace place;
    switch (alias->driver) {
    case Driver::Local:
        openLocalDatabase(*alias, params, connectionName, &place.dataFile);
        place.server = alias->value(QStringLiteral("SERVER NAME"));
        break;
    case Driver::Postgres:
        openPostgresDatabase(*alias, params, connectionName, &place.server);
        break;
    case Driver::Sqlite:
        // The returned QSqlDatabase is not kept; the Connection finds it again by connectionName.
        openSqliteDatabase(*alias, connectionName);
        place.dataFile = alias->value(QStringLiteral("DATABASE NAME"));
        break;
    }
    // The Connection is built only after the opener returned, so its destructor removes only a
    // name that was registered.
    return std::unique_ptr<Connection>(
        new Connection(alias->driver, alias->name, connectionName, std::move(place)));
}

} // namespace hb::engine
