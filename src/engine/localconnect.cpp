#include "engine/likepattern.h"
#include "engine/localinstance.h"
#include "engine/sqlitefile.h"
#include "platform/machine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace hb::engine {

namespace {

// Attaches the data file as "dbo" on a fresh in-memory connection; the caller removes the
// connection when this throws.
void attachDataFile(QSqlDatabase& db, const QString& databaseName, const QString& path) {
    const auto fail = [&](const QString& what, const QSqlError& error) {
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": %2 (%3)")
                                .arg(databaseName, what, error.text()));
    };
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open())
        fail(QStringLiteral("the database engine cannot start"), db.lastError());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS dbo"));
    query.addBindValue(path);
    if (!query.exec())
        fail(QStringLiteral("its data file is damaged or cannot be read"), query.lastError());
    // Reading the schema is the first time SQLite looks past the header.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM dbo.sqlite_master")))
        fail(QStringLiteral("its data file is damaged"), query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA dbo.journal_mode=WAL")) || !query.next() ||
        query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("its data file cannot be written"), query.lastError());
    // A post that returned is on disk.
    if (!query.exec(QStringLiteral("PRAGMA dbo.synchronous=FULL")))
        fail(QStringLiteral("its data file cannot be written"), query.lastError());
    registerServerLike(db);
}

} // namespace

QSqlDatabase openLocalDatabase(const AliasConfig& alias, const ConnectParams& params,
                               const QString& connectionName) {
    const QString serverName = alias.value(QStringLiteral("SERVER NAME"));
    if (serverName.isEmpty())
        throw DatabaseError(
            QStringLiteral("The alias %1 names no server (SERVER NAME).").arg(alias.name));
    const LocalInstance instance = LocalInstance::open(serverName);
    const Login login = instance.authenticate(params.get(QStringLiteral("USER NAME")),
                                              params.get(QStringLiteral("PASSWORD")));

    // Without a database name the login's default database is opened, as a server would.
    QString databaseName = alias.value(QStringLiteral("DATABASE NAME"));
    if (databaseName.isEmpty())
        databaseName = login.defaultDatabase;
    const auto database = instance.findDatabase(databaseName);
    if (!database)
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": it is not attached to "
                                           "the server %2.")
                                .arg(databaseName, serverName));
    instance.checkAccess(login, database->name);
    const auto option = [&](const char* name) {
        return instance.databaseOption(database->name, QLatin1String(name)).value_or(false);
    };
    if (option("offline"))
        throw DatabaseError(
            QStringLiteral("Cannot open database \"%1\": it is offline.").arg(database->name));
    if (option("dbo use only") && !instance.isDatabaseOwner(login, database->name))
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": it is open to its "
                                           "owners only.")
                                .arg(database->name));
    const bool readOnly = option("read only");

    const QString path = platform::nativePath(database->dataFile);
    switch (sqliteFileState(path)) {
    case SqliteFileState::Missing:
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": its data file %2 is "
                                           "missing.")
                                .arg(database->name, database->dataFile));
    case SqliteFileState::NotADatabase:
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": its data file %2 is "
                                           "not a database.")
                                .arg(database->name, database->dataFile));
    case SqliteFileState::Database:
        break;
    }

    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        attachDataFile(db, database->name, path);
        // The main database is in memory, so refusing every write protects only the data file.
        if (readOnly && !QSqlQuery(db).exec(QStringLiteral("PRAGMA query_only=ON")))
            throw DatabaseError(QStringLiteral("Cannot open database \"%1\" for reading only.")
                                    .arg(database->name));
        return db;
    } catch (const DatabaseError&) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
}

} // namespace hb::engine
