#include "engine/enginefailure.h"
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
void attachDataFile(QSqlDatabase& db, const QString& databaseName, const QString& dataFile,
                    const QString& path) {
    const auto fail = [&](const QSqlError& error) {
        // A file the user may not write is not a damaged one: say which it is.
        const FailureKind kind = failureKind(Driver::Local, error);
        if (kind == FailureKind::Other)
            throw DatabaseError(
                QStringLiteral("Cannot open database \"%1\": %2").arg(databaseName, error.text()));
        throw DatabaseError(describeFailure(Driver::Local, {dataFile, {}}, error));
    };
    db.setDatabaseName(QStringLiteral(":memory:"));
    // Two workstations on one file wait for each other's short writes instead of failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyWaitMs));
    if (!db.open())
        fail(db.lastError());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS dbo"));
    query.addBindValue(path);
    if (!query.exec())
        fail(query.lastError());
    // Reading the schema is the first time SQLite looks past the header.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM dbo.sqlite_master")))
        fail(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA dbo.journal_mode=WAL")) || !query.next())
        fail(query.lastError());
    // A file that stays in its old journal mode could not be written.
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw DatabaseError(readOnlyMessage(dataFile));
    // A post that returned is on disk.
    if (!query.exec(QStringLiteral("PRAGMA dbo.synchronous=FULL")))
        fail(query.lastError());
    // The list and the search read the whole file in one pass, so a large page cache keeps
    // pages nobody reads again; the system keeps the file's pages anyway.
    if (!query.exec(QStringLiteral("PRAGMA dbo.cache_size=-256")))
        fail(query.lastError());
    registerServerLike(db);
}

} // namespace

QSqlDatabase openLocalDatabase(const AliasConfig& alias, const ConnectParams& params,
                               const QString& connectionName, QString* dataFile) {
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
    if (dataFile)
        *dataFile = database->dataFile;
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
        attachDataFile(db, database->name, database->dataFile, path);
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
