/*
 * Opens an alias's database on a PostgreSQL server through Qt's QPSQL driver. The alias's host,
 * port and database name and the caller's user name are checked before any connection is
 * attempted. A failed open, or a failed search_path setting, becomes a DatabaseError whose wording
 * connectFailure picks from the driver's error text. The Qt connection is removed before the
 * throw, so its name can be used again.
 */
#include "engine/postgres.h"

#include <QSqlError>
#include <QSqlQuery>

namespace hb::engine {

namespace {

constexpr int DefaultPort = 5432;
// Passed to libpq as connect_timeout, in seconds, so an unreachable host fails after about ten
// seconds.
constexpr int ConnectTimeoutSeconds = 10;

// libpq reports a failed connection only as text; the server's parts of it (refused login,
// missing database) come in English because the fixture and an office server run with the
// default message language. Anything not recognised is shown with the server's own words.
QString connectFailure(const QString& server, const QString& user, const QString& database,
                       const QString& detail) {
    // Matching ignores case, so "Password authentication failed" matches "password authentication
    // failed".
    const auto has = [&](const char* text) {
        return detail.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    // The cases are tried in order and the first match wins. A message about a missing role
    // returns here before the missing-database test. That test requires `database "`, so a missing
    // role is never reported as a missing database.
    if (has("password authentication failed") || has("no password supplied") ||
        (has("role \"") && has("does not exist")) || has("authentication failed"))
        return QStringLiteral("Login failed for user '%1' on the database server %2: the user "
                              "name or password is wrong.")
            .arg(user, server);
    if (has("database \"") && has("does not exist"))
        return QStringLiteral("Cannot open database \"%1\": it does not exist on the database "
                              "server %2.")
            .arg(database, server);
    // A login refused by the server's access rules, as opposed to a wrong password.
    if (has("pg_hba.conf") || has("permission denied"))
        return QStringLiteral("The database server %1 does not let the user '%2' open the "
                              "database \"%3\".")
            .arg(server, user, database);
    // Tried after the login and database cases, so a text that begins "connection to server" but
    // goes on to say "password authentication failed" still reads as a login failure.
    if (has("could not connect") || has("connection refused") || has("could not translate") ||
        has("timeout expired") || has("no route to host") || has("network is unreachable") ||
        has("connection to server"))
        return QStringLiteral("Cannot reach the database server %1. Check that the server is "
                              "running and that this computer can reach it over the network.")
            .arg(server);
    // Anything unrecognised keeps the server's own words, trimmed of the trailing newline libpq
    // adds.
    return QStringLiteral("Cannot open database \"%1\" on the database server %2: %3")
        .arg(database, server, detail.trimmed());
}

} // namespace

QSqlDatabase openPostgresDatabase(const AliasConfig& alias, const ConnectParams& params,
                                  const QString& connectionName, QString* serverOut) {
    // An empty or absent HOST means localhost.
    const QString host = alias.value(QStringLiteral("HOST")).isEmpty()
                             ? QStringLiteral("localhost")
                             : alias.value(QStringLiteral("HOST"));
    int port = DefaultPort;
    if (const QString text = alias.value(QStringLiteral("PORT")); !text.isEmpty()) {
        bool ok = false;
        port = text.toInt(&ok);
        // "5432x" fails toInt and "70000" is out of range; both throw before any connection is
        // attempted.
        if (!ok || port <= 0 || port > 65535)
            throw DatabaseError(QStringLiteral("The alias %1 names the port \"%2\", which is not "
                                               "a port number.")
                                    .arg(alias.name, text));
    }
    const QString database = alias.value(QStringLiteral("DATABASE NAME"));
    if (database.isEmpty())
        throw DatabaseError(
            QStringLiteral("The alias %1 names no database (DATABASE NAME).").arg(alias.name));
    const QString user = params.get(QStringLiteral("USER NAME"));
    if (user.isEmpty())
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": no user name was given "
                                           "for the database server.")
                                .arg(database));
    // For example "localhost:5432". It is handed out before the open, so the caller has it even
    // when the open throws.
    const QString server = QStringLiteral("%1:%2").arg(host).arg(port);
    if (serverOut)
        *serverOut = server;

    QString failure;
    {
        // Kept in its own block so that db is destroyed before removeDatabase runs; Qt warns about
        // removing a connection that is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(params.get(QStringLiteral("PASSWORD")));
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds));
        // Not valid when the QPSQL plugin cannot be loaded.
        if (!db.isValid())
            failure = QStringLiteral("The PostgreSQL driver of the database engine is not "
                                     "installed.");
        else if (!db.open())
            failure = connectFailure(server, user, database,
                                     db.lastError().databaseText() + QLatin1Char(' ') +
                                         db.lastError().driverText());
        else if (QSqlQuery query(db); !query.exec(QStringLiteral("SET search_path TO dbo, public")))
            failure = connectFailure(server, user, database, query.lastError().text());
        else
            return db;
        db.close();
    }
    // Reached only on failure; the connection name is freed before the error is thrown.
    QSqlDatabase::removeDatabase(connectionName);
    throw DatabaseError(failure);
}

} // namespace hb::engine
