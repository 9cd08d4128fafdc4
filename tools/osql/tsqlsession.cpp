/*
 * Runs T-SQL scripts for one login against the local instance, splitting them into batches that
 * the interpreter executes through the session's methods. The session keeps the current database
 * name and at most one open Qt SQL connection to it, created lazily by openDatabase and dropped by
 * closeDatabase whenever the database changes or the session ends. Statements read catalog views
 * from the instance's catalog and send everything else to the current database's connection. Every
 * result and error reaches the caller only through the Output callback, with errors formatted as
 * server messages.
 */
#include "tsqlsession.h"

#include "engine/config.h"
#include "engine/connection.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "tsqlinterpreter.h"
#include "tsqllexer.h"
#include "tsqlresult.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <atomic>

namespace hb::osql {

using engine::DatabaseUser;
using engine::Login;

namespace {

const QString Master = QStringLiteral("master");

// Gives each session's connection a name that is unique across the process, so sessions never
// share or remove each other's Qt connection.
std::atomic<int> sessionConnections{0};

// Database names compare without case, so "MASTER" and "master" both select the catalog database.
bool isMaster(const QString& database) {
    return database.compare(Master, Qt::CaseInsensitive) == 0;
}

// The database's own words, in the numbers a server gives such failures.
TsqlError databaseFailure(const QSqlError& error, int line, bool inMaster) {
    // The driver's own text is preferred; the generic Qt text is used only when the database gave
    // none.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // master is opened read-only, so any write there fails with a "readonly" message and is
    // reported as a catalog update.
    if (inMaster && text.contains(QLatin1String("readonly")))
        return TsqlError(259, 16, 1, line,
                         QStringLiteral("Ad hoc updates to system catalogs are not allowed."));
    // The prefix is 15 characters, so "no such table: Foo" becomes "Invalid object name 'Foo'."
    if (text.startsWith(QLatin1String("no such table: ")))
        return TsqlError(208, 16, 1, line,
                         QStringLiteral("Invalid object name '%1'.").arg(text.mid(15)));
    if (text.startsWith(QLatin1String("no such column: ")))
        return TsqlError(207, 16, 1, line,
                         QStringLiteral("Invalid column name '%1'.").arg(text.mid(16)));
    if (text.endsWith(QLatin1String("syntax error")))
        return TsqlError(102, 15, 1, line, QStringLiteral("Incorrect syntax: %1.").arg(text));
    // Any failure that matches no known text keeps its own text under number 50000.
    return TsqlError(50000, 16, 1, line, text);
}

} // namespace

TsqlSession::TsqlSession(engine::LocalInstance& instance, const QString& userName,
                         const QString& password, Output output)
    : m_instance(instance), m_userName(userName), m_password(password), m_database(Master),
      m_output(std::move(output)) {
    // A failed login throws out of the constructor, so no session exists without a login.
    const Login login = instance.authenticate(userName, password);
    m_loginName = login.name;
    m_language = login.language.isEmpty() ? QStringLiteral("us_english") : login.language;
    // m_database already holds master, so returning here leaves the session there.
    if (isMaster(login.defaultDatabase))
        return;
    // A default database that is gone or closed to the login leaves the session
    // in master.
    if (const auto database = instance.findDatabase(login.defaultDatabase)) {
        // Access is checked against the login as authenticated; a refusal is swallowed so the
        // session still starts, only in master.
        try {
            instance.checkAccess(login, database->name);
            m_database = database->name;
        } catch (const DatabaseError&) {
        }
    }
}

TsqlSession::~TsqlSession() {
    closeDatabase();
}

// A failing batch does not stop the script; for example, three batches with the second failing
// return 1, and the third still runs.
int TsqlSession::runScript(const QString& script) {
    int failed = 0;
    for (const tsql::Batch& batch : tsql::splitBatches(script))
        if (!runBatch(batch.text))
            ++failed;
    return failed;
}

bool TsqlSession::runBatch(const QString& batch) {
    // Both error kinds are reported and turned into false, so nothing thrown by a batch reaches
    // runScript.
    try {
        interpretBatch(*this, batch);
        return true;
    } catch (const TsqlError& error) {
        report(error.message());
    } catch (const DatabaseError& error) {
        report(ServerMessage{50000, 16, 1, 1, error.text()});
    }
    return false;
}

void TsqlSession::useDatabase(const QString& name, int line) {
    // Switching to master needs no lookup or access check; only the old connection is closed.
    if (isMaster(name)) {
        closeDatabase();
        m_database = Master;
        return;
    }
    const auto database = m_instance.findDatabase(name);
    if (!database)
        throw TsqlError(911, 16, 1, line,
                        QStringLiteral("Could not locate entry in sysdatabases for database "
                                       "'%1'. No entry found with that name. Make sure that the "
                                       "name is entered correctly.")
                            .arg(name));
    // Every check runs before closeDatabase, so a failed USE leaves the current database and its
    // connection as they were.
    try {
        m_instance.checkAccess(login(), database->name);
    } catch (const DatabaseError&) {
        throw TsqlError(916, 14, 1, line,
                        QStringLiteral("Server user '%1' is not a valid user in database '%2'.")
                            .arg(m_loginName, database->name));
    }
    // Closing the old connection makes the next openDatabase connect to the new database.
    closeDatabase();
    // The name is stored as the catalog spells it, not as the statement typed it.
    m_database = database->name;
}

Login TsqlSession::login() const {
    // The login is read again on each call, so role changes made during the session apply at once,
    // and a dropped login fails the statement.
    if (const auto login = m_instance.findLogin(m_loginName))
        return *login;
    throw TsqlError(
        18456, 14, 1, 1,
        QStringLiteral("The login '%1' of this session has been dropped.").arg(m_loginName));
}

QString TsqlSession::serverName() const {
    // For example, host "box" and instance "HB" give "BOX\HB".
    return QSysInfo::machineHostName().toUpper() + QLatin1Char('\\') + m_instance.instanceName();
}

// The catalog views a query may read: syslogins, sysdatabases and syslanguages
// of master, and sysusers of any database (master keeps no users here).
CatalogRows TsqlSession::catalogView(const QStringList& nameParts, int line) const {
    const auto invalid = [&] {
        return TsqlError(
            208, 16, 1, line,
            QStringLiteral("Invalid object name '%1'.").arg(nameParts.join(QLatin1Char('.'))));
    };
    // nameParts must not be empty; the view name is always its last part, compared without case.
    const QString view = nameParts.last().toLower();
    const qsizetype parts = nameParts.size();
    // The schema part, second from last, may be empty, as in "master..syslogins", or "dbo"; any
    // other schema is an invalid object.
    if (parts >= 2 && !nameParts[parts - 2].isEmpty() &&
        nameParts[parts - 2].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        throw invalid();
    // A three-part name such as master.dbo.sysdatabases names the database; otherwise the current
    // one is used.
    QString database = parts >= 3 ? nameParts[parts - 3] : m_database;
    QString sql;
    QVariantList values;
    if (view == QLatin1String("sysusers")) {
        if (!isMaster(database)) {
            const auto found = m_instance.findDatabase(database);
            if (!found)
                throw TsqlError(911, 16, 1, line,
                                QStringLiteral("Could not locate entry in sysdatabases for "
                                               "database '%1'.")
                                    .arg(database));
            // sysusers rows are keyed by the database's catalog spelling, so the found name
            // replaces the typed one.
            database = found->name;
        }
        sql = QStringLiteral("SELECT * FROM sysusers WHERE dbname = ? ORDER BY name");
        values << database;
    } else if (isMaster(database) &&
               (view == QLatin1String("syslogins") || view == QLatin1String("sysdatabases") ||
                view == QLatin1String("syslanguages"))) {
        // The view name has already matched one of three fixed names, so only those can reach the
        // query text.
        sql = QStringLiteral("SELECT * FROM %1").arg(view);
    } else {
        throw invalid();
    }
    QSqlQuery query(m_instance.catalog());
    query.prepare(sql);
    for (const QVariant& value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        throw TsqlError(50000, 16, 1, line,
                        QStringLiteral("The server's catalog cannot be read: %1")
                            .arg(query.lastError().text()));
    CatalogRows rows;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        rows.columns << record.fieldName(i);
    // Users are numbered as a server numbers them, below the roles' 16384.
    const bool numbered = view == QLatin1String("sysusers");
    if (numbered)
        rows.columns << QStringLiteral("uid");
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        if (numbered)
            row << QVariant(qlonglong(5 + rows.rows.size()));
        rows.rows << row;
    }
    return rows;
}

QSqlDatabase TsqlSession::openDatabase(int line) {
    // An open connection is reused for every statement until the database changes.
    if (!m_connectionName.isEmpty())
        return QSqlDatabase::database(m_connectionName, false);
    // The counter increments before use, so the first name is "hb-osql-1".
    const QString name = QStringLiteral("hb-osql-%1").arg(++sessionConnections);
    if (isMaster(m_database)) {
        // master's tables are the catalog, which statements may read but never
        // write.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(
            platform::nativePath(m_instance.dataFolder() + QStringLiteral("\\master.mdf")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const QString error = db.lastError().text();
            // The handle is released before removeDatabase, because Qt removes a connection
            // cleanly only when no QSqlDatabase still refers to it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw TsqlError(4060, 11, 1, line,
                            QStringLiteral("Cannot open database 'master': %1").arg(error));
        }
        // The name is stored only after a successful open, so closeDatabase never touches a
        // connection that failed.
        m_connectionName = name;
        return db;
    }
    // Other databases open through the engine with the session's own user name and password, so
    // the engine's own access rules apply to every statement.
    engine::AliasConfig alias;
    alias.name = QStringLiteral("osql");
    alias.settings.insert(QStringLiteral("SERVER NAME"), m_instance.serverName());
    alias.settings.insert(QStringLiteral("DATABASE NAME"), m_database);
    engine::ConnectParams params;
    params.set(QStringLiteral("USER NAME"), m_userName);
    params.set(QStringLiteral("PASSWORD"), m_password);
    try {
        QSqlDatabase db = engine::openLocalDatabase(alias, params, name);
        m_connectionName = name;
        return db;
    } catch (const DatabaseError& error) {
        throw TsqlError(4060, 11, 1, line, error.text());
    }
}

void TsqlSession::closeDatabase() {
    if (m_connectionName.isEmpty())
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void TsqlSession::passThrough(const QString& sql, const QVariantList& values, int line) {
    QSqlDatabase db = openDatabase(line);
    QSqlQuery query(db);
    // Prepare and exec failures both go through databaseFailure with the master flag, so read-only
    // writes to master get their catalog message.
    if (!query.prepare(sql))
        throw databaseFailure(query.lastError(), line, isMaster(m_database));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw databaseFailure(query.lastError(), line, isMaster(m_database));
    // A SELECT prints its whole result set at once; other statements print nothing more unless
    // they change rows.
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        QList<QVariantList> rows;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << query.value(i);
            rows << row;
        }
        inform(formatResultSet(columns, rows));
        return;
    }
    // The verb is the text before the first space, lowered; for example, "  Update t SET a = 1"
    // gives "update".
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    if (verb == QLatin1String("insert") || verb == QLatin1String("update") ||
        verb == QLatin1String("delete")) {
        // One row prints "(1 row affected)"; three print "(3 rows affected)".
        const int count = query.numRowsAffected();
        inform(QStringLiteral("(%1 row%2 affected)\n")
                   .arg(count)
                   .arg(count == 1 ? QString() : QStringLiteral("s")));
    }
}

void TsqlSession::inform(const QString& text) {
    m_output(text);
}

void TsqlSession::report(const ServerMessage& message) {
    // Messages that isError rejects print their text alone; errors get the header line with the
    // server name before their text.
    if (!message.isError()) {
        m_output(message.text + QLatin1Char('\n'));
        return;
    }
    m_output(QStringLiteral("Msg %1, Level %2, State %3, Server %4, Line %5\n%6\n")
                 .arg(message.number)
                 .arg(message.level)
                 .arg(message.state)
                 .arg(serverName())
                 .arg(message.line)
                 .arg(message.text));
}

} // namespace hb::osql
