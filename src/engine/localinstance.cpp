/*
 * Keeps a local server instance's catalog in an SQLite file named master.mdf inside the instance's
 * data folder, which an INI-style engine config maps from the instance name. create and open turn
 * a server name into an instance name and look up or record the data folder. openCatalog then
 * opens a uniquely named Qt connection, and every other method reaches it through catalog(). The
 * catalog tables hold attached databases, logins with salted SHA-256 password hashes, server and
 * database role memberships, database users, per-database options and a fixed language list.
 * Methods check by query before each write, multi-table writes go through CatalogTransaction so
 * they land together or roll back, and every failure surfaces as DatabaseError.
 */
#include "engine/localinstance.h"

#include "engine/sqlitefile.h"
#include "engine/storeddatetime.h"
#include "platform/inifile.h"
#include "platform/machine.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>
#include <atomic>
#include <pwd.h>
#include <unistd.h>

namespace hb::engine {

namespace {

// The catalog's file name, joined to the data folder with a backslash in openCatalog.
const QString CatalogFile = QStringLiteral("master.mdf");
// createDatabase and attachDatabase refuse this name, and insertLogin accepts it without a
// sysdatabases lookup, since master never gets a row there.
const QString MasterDatabase = QStringLiteral("master");

// Server roles accepted by addServerRoleMember; canonical maps any casing of an input to the
// spelling stored here, so 'SYSADMIN' is stored as 'sysadmin'.
const QStringList ServerRoles = {QStringLiteral("sysadmin"),     QStringLiteral("securityadmin"),
                                 QStringLiteral("serveradmin"),  QStringLiteral("setupadmin"),
                                 QStringLiteral("processadmin"), QStringLiteral("diskadmin"),
                                 QStringLiteral("dbcreator"),    QStringLiteral("bulkadmin")};

// Fixed database roles; besides addRoleMember, grantDbAccess checks user names against this list
// so no user can take a role's name.
const QStringList DatabaseRoles = {QStringLiteral("public"),
                                   QStringLiteral("db_owner"),
                                   QStringLiteral("db_accessadmin"),
                                   QStringLiteral("db_securityadmin"),
                                   QStringLiteral("db_ddladmin"),
                                   QStringLiteral("db_backupoperator"),
                                   QStringLiteral("db_datareader"),
                                   QStringLiteral("db_datawriter"),
                                   QStringLiteral("db_denydatareader"),
                                   QStringLiteral("db_denydatawriter")};

// Option names setDatabaseOption accepts in any casing and stores with this spelling;
// databaseOptionNames hands the list back as is.
const QStringList DatabaseOptions = {QStringLiteral("ANSI null default"),
                                     QStringLiteral("ANSI nulls"),
                                     QStringLiteral("ANSI padding"),
                                     QStringLiteral("ANSI warnings"),
                                     QStringLiteral("arithabort"),
                                     QStringLiteral("auto create statistics"),
                                     QStringLiteral("auto update statistics"),
                                     QStringLiteral("autoclose"),
                                     QStringLiteral("autoshrink"),
                                     QStringLiteral("concat null yields null"),
                                     QStringLiteral("cursor close on commit"),
                                     QStringLiteral("db chaining"),
                                     QStringLiteral("dbo use only"),
                                     QStringLiteral("default to local cursor"),
                                     QStringLiteral("merge publish"),
                                     QStringLiteral("numeric roundabort"),
                                     QStringLiteral("offline"),
                                     QStringLiteral("published"),
                                     QStringLiteral("quoted identifier"),
                                     QStringLiteral("read only"),
                                     QStringLiteral("recursive triggers"),
                                     QStringLiteral("select into/bulkcopy"),
                                     QStringLiteral("single user"),
                                     QStringLiteral("subscribed"),
                                     QStringLiteral("torn page detection"),
                                     QStringLiteral("trunc. log on chkpt.")};

// The catalog's tables carry the names of the server's catalog views.
const QStringList CatalogSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS sysdatabases (dbid INTEGER PRIMARY KEY, "
                   "name TEXT NOT NULL UNIQUE COLLATE NOCASE, filename TEXT NOT NULL, "
                   "logfile TEXT, crdate TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS logins (sid INTEGER PRIMARY KEY, "
                   "name TEXT NOT NULL UNIQUE COLLATE NOCASE, password TEXT, "
                   "dbname TEXT NOT NULL, language TEXT NOT NULL, "
                   "isntname INTEGER NOT NULL DEFAULT 0, createdate TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS serverrolemembers (sid INTEGER NOT NULL, "
                   "role TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY (sid, role))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS dbusers (dbname TEXT NOT NULL COLLATE NOCASE, "
                   "name TEXT NOT NULL COLLATE NOCASE, sid INTEGER, PRIMARY KEY (dbname, name))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS dbrolemembers (dbname TEXT NOT NULL COLLATE "
                   "NOCASE, role TEXT NOT NULL COLLATE NOCASE, member TEXT NOT NULL COLLATE "
                   "NOCASE, PRIMARY KEY (dbname, role, member))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS dboptions (dbname TEXT NOT NULL COLLATE NOCASE, "
                   "option TEXT NOT NULL COLLATE NOCASE, value INTEGER NOT NULL, "
                   "PRIMARY KEY (dbname, option))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS syslanguages (langid INTEGER PRIMARY KEY, "
                   "name TEXT NOT NULL UNIQUE COLLATE NOCASE, alias TEXT NOT NULL COLLATE "
                   "NOCASE, dateformat TEXT NOT NULL, datefirst INTEGER NOT NULL)"),
    QStringLiteral("CREATE VIEW IF NOT EXISTS syslogins AS SELECT l.sid, l.name, "
                   "l.name AS loginname, l.dbname, l.language, l.isntname, "
                   "l.password IS NOT NULL AS haspassword, l.createdate, "
                   "EXISTS (SELECT 1 FROM serverrolemembers r WHERE r.sid = l.sid AND "
                   "r.role = 'sysadmin') AS sysadmin, "
                   "EXISTS (SELECT 1 FROM serverrolemembers r WHERE r.sid = l.sid AND "
                   "r.role = 'securityadmin') AS securityadmin, "
                   "EXISTS (SELECT 1 FROM serverrolemembers r WHERE r.sid = l.sid AND "
                   "r.role = 'dbcreator') AS dbcreator FROM logins l"),
    QStringLiteral("CREATE VIEW IF NOT EXISTS sysusers AS SELECT u.dbname, u.name, u.sid, "
                   "l.name AS loginname FROM dbusers u LEFT JOIN logins l ON l.sid = u.sid"),
};

// Seeds syslanguages; INSERT OR IGNORE skips rows whose langid or name already exists, so running
// it again over an existing catalog adds nothing.
const QStringList CatalogLanguages = {
    QStringLiteral("INSERT OR IGNORE INTO syslanguages VALUES "
                   "(0, 'us_english', 'English', 'mdy', 7), (1, 'Deutsch', 'German', 'dmy', 1), "
                   "(2, 'Français', 'French', 'dmy', 1), (5, 'Español', 'Spanish', 'dmy', 1), "
                   "(6, 'Italiano', 'Italian', 'dmy', 1), (7, 'Nederlands', 'Dutch', 'dmy', 1), "
                   "(9, 'Português', 'Portuguese', 'dmy', 7), "
                   "(23, 'British', 'British English', 'dmy', 1)")};

// Shared by all instances in the process; each openCatalog takes the next value so every instance
// gets its own connection name, e.g. the first catalog opened becomes hb-catalog-1.
std::atomic<int> catalogConnections{0};

// Prepares sql on db, binds values in order to its ? markers, and executes it, returning the query
// positioned before its first row. Any prepare or exec failure becomes a DatabaseError carrying
// the driver's text, so callers only ever receive an executed query.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw DatabaseError(QStringLiteral("The server's catalog cannot be read: %1")
                                .arg(query.lastError().text()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(QStringLiteral("The server's catalog cannot be read: %1")
                                .arg(query.lastError().text()));
    return query;
}

// A write of several statements that either all land or none.
class CatalogTransaction {
public:
    // Starts the transaction at construction; the caller's later run calls on the same connection
    // fall inside it.
    explicit CatalogTransaction(QSqlDatabase db) : m_db(std::move(db)) { m_db.transaction(); }
    // Any exception leaving the scope before commit rolls the writes back, which is what makes the
    // multi-statement writes all-or-nothing.
    ~CatalogTransaction() {
        if (!m_committed)
            m_db.rollback();
    }
    // The flag is set only after a successful commit, so a failed commit still leads to a rollback
    // in the destructor.
    void commit() {
        if (!m_db.commit())
            throw DatabaseError(QStringLiteral("The server's catalog cannot be written: %1")
                                    .arg(m_db.lastError().text()));
        m_committed = true;
    }

private:
    QSqlDatabase m_db;
    bool m_committed = false;
};

// Section key in the engine config, e.g. instance name 'dev' gives 'INSTANCE DEV'.
QString instanceSection(const QString& instanceName) {
    return QStringLiteral("INSTANCE ") + instanceName.toUpper();
}

// Timestamp text for the crdate and createdate columns, in whatever form storedDateTimeText
// produces.
QString now() {
    return storedDateTimeText(QDateTime::currentDateTime());
}

// Stores 'sha256$<salt hex>$<hash hex>', hashing the 16 random salt bytes followed by the UTF-8
// password. fillRange writes four 32-bit words, exactly filling the 16 bytes, so the same password
// stores a different text on each call.
QString hashPassword(const QString& password) {
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    const QByteArray hash =
        QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("sha256$%1$%2")
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

// Splits the stored text on '$' and needs exactly three parts, otherwise it reports a mismatch; it
// re-hashes the candidate with the stored salt and compares hex texts. A '$' inside the candidate
// password does no harm, since only the stored text is split.
bool passwordMatches(const QString& stored, const QString& password) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    const QByteArray hash =
        QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex()) == parts[2];
}

// Returns the list's own spelling of name when it matches ignoring case, or an empty string when
// none does, which callers treat as not found.
QString canonical(const QStringList& names, const QString& name) {
    for (const QString& candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return {};
}

// Rejects names that are empty or all whitespace and names longer than 128 characters; any other
// content passes, since names reach SQL only as bound values.
void checkName(const QString& what, const QString& name) {
    if (name.trimmed().isEmpty() || name.size() > 128)
        throw DatabaseError(QStringLiteral("\"%1\" is not a valid %2 name.").arg(name, what));
}

// Folder part of a path, for messages: slashes become backslashes first, e.g. 'C:/data/x.mdf'
// gives 'C:\data'. With no backslash, or only one at the very start, the path comes back whole.
QString folderOf(const QString& windowsPath) {
    QString path = windowsPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const int slash = path.lastIndexOf(QLatin1Char('\\'));
    return slash > 0 ? path.left(slash) : path;
}

} // namespace

// Holding sysadmin in any casing counts; checkAccess and isDatabaseOwner let such logins through
// without a user row.
bool Login::isServerAdmin() const {
    return serverRoles.contains(QStringLiteral("sysadmin"), Qt::CaseInsensitive);
}

// Splits at the last backslash into machine and instance; with no backslash the whole text is the
// machine and the instance takes the fixed default name. The machine must be a local alias or this
// host's name, ignoring case and surrounding spaces, e.g. '.\dev' gives 'DEV' while 'other\dev'
// throws.
QString LocalInstance::instanceNameOf(const QString& serverName) {
    const int slash = serverName.lastIndexOf(QLatin1Char('\\'));
    const QString machine = slash >= 0 ? serverName.left(slash) : serverName;
    const QString instance = slash >= 0 ? serverName.mid(slash + 1) : QStringLiteral("MSSQLSERVER");
    const QStringList localNames = {QStringLiteral("(local)"), QStringLiteral("."),
                                    QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                    QSysInfo::machineHostName()};
    if (canonical(localNames, machine.trimmed()).isEmpty())
        throw DatabaseError(QStringLiteral("The server %1 is not on this computer; the local "
                                           "database engine reaches only its own instances.")
                                .arg(serverName));
    // Catches a name ending in a backslash, with no instance after it.
    if (instance.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("\"%1\" is not a valid server name.").arg(serverName));
    return instance.trimmed().toUpper();
}

// Name of the effective user from the password database, falling back to the USER environment
// variable when getpwuid finds no entry; trusted logins are matched against this name.
QString LocalInstance::currentOsUser() {
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Only stores names; no connection exists until openCatalog runs, which create and open both call.
LocalInstance::LocalInstance(const QString& serverName, const QString& instanceName,
                             const QString& dataFolder)
    : m_serverName(serverName), m_instanceName(instanceName), m_dataFolder(dataFolder) {}

// Takes over the connection name and leaves the source's empty, so only the new object's
// destructor closes and removes the catalog connection.
LocalInstance::LocalInstance(LocalInstance&& other) noexcept
    : m_serverName(std::move(other.m_serverName)), m_instanceName(std::move(other.m_instanceName)),
      m_dataFolder(std::move(other.m_dataFolder)),
      m_connectionName(std::exchange(other.m_connectionName, QString())) {}

// Closes the connection and unregisters it from Qt; the empty check skips moved-from objects and
// instances whose openCatalog threw before naming a connection.
LocalInstance::~LocalInstance() {
    if (m_connectionName.isEmpty())
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Fetches the named connection without opening it, since openCatalog already did.
QSqlDatabase LocalInstance::catalog() const {
    return QSqlDatabase::database(m_connectionName, false);
}

// Records the data folder in the engine config the first time, accepts a repeat call with the same
// folder ignoring case, and refuses a different folder. The config is saved before the folder and
// catalog are made, so after a later failure a retry with the same folder skips the recording and
// continues.
LocalInstance LocalInstance::create(const QString& serverName, const QString& dataFolder) {
    const QString instanceName = instanceNameOf(serverName);
    const QString configPath = engineConfigPath();
    platform::IniFile config(configPath);
    const QString section = instanceSection(instanceName);
    const QString recorded = config.value(section, QStringLiteral("DATA FOLDER"));
    if (!recorded.isEmpty() && recorded.compare(dataFolder, Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("The server %1 already exists with its data in %2.")
                                .arg(serverName, recorded));
    if (recorded.isEmpty()) {
        config.setValue(section, QStringLiteral("DATA FOLDER"), dataFolder);
        if (!saveEngineConfig(config))
            throw DatabaseError(QStringLiteral("The server %1 cannot be recorded in %2.")
                                    .arg(serverName, configPath));
    }
    // mkpath also succeeds when the folder already exists, so re-creating an instance over its own
    // folder passes.
    if (!QDir().mkpath(platform::nativePath(dataFolder)))
        throw DatabaseError(QStringLiteral("The data folder %1 of the server %2 cannot be made.")
                                .arg(dataFolder, serverName));
    LocalInstance instance(serverName, instanceName, dataFolder);
    // With create true every schema statement uses IF NOT EXISTS and every seed row INSERT OR
    // IGNORE, so running this over an existing catalog keeps its contents.
    instance.openCatalog(true);
    return instance;
}

// An instance missing from the engine config throws before any file is touched; otherwise its
// existing catalog is opened without creating anything.
LocalInstance LocalInstance::open(const QString& serverName) {
    const QString instanceName = instanceNameOf(serverName);
    const QString dataFolder =
        platform::IniFile(engineConfigPath())
            .value(instanceSection(instanceName), QStringLiteral("DATA FOLDER"));
    if (dataFolder.isEmpty())
        throw DatabaseError(QStringLiteral("The server %1 does not exist: there is no local "
                                           "instance named %2 on this computer.")
                                .arg(serverName, instanceName));
    LocalInstance instance(serverName, instanceName, dataFolder);
    instance.openCatalog(false);
    return instance;
}

// When opening, checks the file first, so a missing or non-database catalog gives a clear error
// instead of the SQLite driver making a new empty file at open.
void LocalInstance::openCatalog(bool create) {
    const QString windowsPath = m_dataFolder + QLatin1Char('\\') + CatalogFile;
    const QString path = platform::nativePath(windowsPath);
    if (!create) {
        switch (sqliteFileState(path)) {
        case SqliteFileState::Missing:
            throw DatabaseError(QStringLiteral("The server %1 cannot start: its catalog %2 is "
                                               "missing.")
                                    .arg(m_serverName, windowsPath));
        case SqliteFileState::NotADatabase:
            throw DatabaseError(QStringLiteral("The server %1 cannot start: its catalog %2 is "
                                               "not a database.")
                                    .arg(m_serverName, windowsPath));
        case SqliteFileState::Database:
            break;
        }
    }
    // The name is stored before open so the destructor removes the connection even when open fails
    // below.
    m_connectionName = QStringLiteral("hb-catalog-%1").arg(++catalogConnections);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw DatabaseError(QStringLiteral("The server %1 cannot open its catalog %2: %3")
                                .arg(m_serverName, windowsPath, db.lastError().text()));
    // Creation builds the schema, seeds languages and makes the current OS user a trusted sysadmin
    // login with master as default database, all in one transaction. The role insert finds the new
    // sid by name, so it must follow the login insert.
    if (create) {
        CatalogTransaction transaction(db);
        for (const QString& statement : CatalogSchema + CatalogLanguages)
            run(db, statement);
        const QString user = currentOsUser();
        run(db,
            QStringLiteral("INSERT OR IGNORE INTO logins (name, password, dbname, language, "
                           "isntname, createdate) VALUES (?, NULL, ?, 'us_english', 1, ?)"),
            {user, MasterDatabase, now()});
        run(db,
            QStringLiteral("INSERT OR IGNORE INTO serverrolemembers (sid, role) SELECT sid, "
                           "'sysadmin' FROM logins WHERE name = ?"),
            {user});
        transaction.commit();
    } else {
        // Fails with the driver's error when the file is a database but lacks the catalog tables;
        // only success matters, the result is never read.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sysdatabases, logins LIMIT 1")))
            throw DatabaseError(QStringLiteral("The server %1 cannot start: its catalog %2 is "
                                               "damaged (%3).")
                                    .arg(m_serverName, windowsPath, probe.lastError().text()));
    }
}

// Databases

std::optional<AttachedDatabase> LocalInstance::findDatabase(const QString& name) const {
    // The name column is COLLATE NOCASE, so lookup ignores case and the result carries the stored
    // spelling.
    QSqlQuery query = run(catalog(),
                          QStringLiteral("SELECT name, filename, logfile FROM sysdatabases "
                                         "WHERE name = ?"),
                          {name});
    if (!query.next())
        return std::nullopt;
    // A NULL logfile reads back as an empty string.
    return AttachedDatabase{query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toString()};
}

QList<AttachedDatabase> LocalInstance::databases() const {
    QList<AttachedDatabase> result;
    // Ordered by dbid, the key SQLite assigns on insert.
    QSqlQuery query = run(catalog(), QStringLiteral("SELECT name, filename, logfile FROM "
                                                    "sysdatabases ORDER BY dbid"));
    while (query.next())
        result.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return result;
}

// Callers keep the returned name so rows they write use the catalog's spelling of the database.
AttachedDatabase LocalInstance::requireDatabase(const QString& name) const {
    if (auto found = findDatabase(name))
        return *found;
    throw DatabaseError(QStringLiteral("The database '%1' is not attached to the server %2.")
                            .arg(name, m_serverName));
}

// Creates an empty SQLite file at dataFile, then registers it through attachDatabase, which
// repeats the name checks and validates the new file.
void LocalInstance::createDatabase(const QString& name, const QString& dataFile,
                                   const QString& logFile) {
    checkName(QStringLiteral("database"), name);
    // master is refused even though it has no sysdatabases row.
    if (name.compare(MasterDatabase, Qt::CaseInsensitive) == 0 || findDatabase(name))
        throw DatabaseError(QStringLiteral("The database '%1' already exists on the server %2.")
                                .arg(name, m_serverName));
    const QString path = platform::nativePath(dataFile);
    // An existing file of any kind is refused; nothing is overwritten.
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("Cannot create the database '%1': the file %2 "
                                           "already exists.")
                                .arg(name, dataFile));
    // The parent folder must already exist; no folders are made here.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        throw DatabaseError(QStringLiteral("Cannot create the database '%1': the folder %2 "
                                           "does not exist.")
                                .arg(name, folderOf(dataFile)));
    {
        // A helper connection named after the catalog's, so it cannot clash with another
        // instance's helper.
        const QString connection = m_connectionName + QStringLiteral("-create");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            // Switching to WAL writes the file's header, so the new file is a database.
            const bool made =
                db.open() && QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            // Taken before close, for the message below.
            const QString error = db.lastError().text();
            db.close();
            if (!made) {
                QSqlDatabase::removeDatabase(connection);
                throw DatabaseError(QStringLiteral("Cannot create the database '%1' in %2: %3")
                                        .arg(name, dataFile, error));
            }
        }
        // Runs after the inner scope has ended, so no QSqlDatabase handle for this connection is
        // still alive.
        QSqlDatabase::removeDatabase(connection);
    }
    attachDatabase(name, dataFile, logFile);
}

// Registers an existing SQLite file under a new name after checking the name, the file's state,
// and that no attached database already uses the same file.
void LocalInstance::attachDatabase(const QString& name, const QString& dataFile,
                                   const QString& logFile) {
    checkName(QStringLiteral("database"), name);
    if (name.compare(MasterDatabase, Qt::CaseInsensitive) == 0 || findDatabase(name))
        throw DatabaseError(QStringLiteral("The database '%1' already exists on the server %2.")
                                .arg(name, m_serverName));
    const QString path = platform::nativePath(dataFile);
    switch (sqliteFileState(path)) {
    case SqliteFileState::Missing:
        // For a missing file, reports the folder when that is what is absent, otherwise the file.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
            throw DatabaseError(QStringLiteral("Cannot attach the database '%1': the folder %2 "
                                               "does not exist.")
                                    .arg(name, folderOf(dataFile)));
        throw DatabaseError(QStringLiteral("Cannot attach the database '%1': its data file %2 "
                                           "does not exist.")
                                .arg(name, dataFile));
    case SqliteFileState::NotADatabase:
        throw DatabaseError(QStringLiteral("Cannot attach the database '%1': %2 is not a "
                                           "database file.")
                                .arg(name, dataFile));
    case SqliteFileState::Database:
        break;
    }
    // Canonical paths resolve relative segments and symlinks, so one file reached by two spellings
    // counts once; an attached database whose file no longer exists yields an empty path and never
    // matches.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    for (const AttachedDatabase& other : databases()) {
        if (QFileInfo(platform::nativePath(other.dataFile)).canonicalFilePath() == canonicalPath)
            throw DatabaseError(QStringLiteral("Cannot attach the database '%1': its data file "
                                               "%2 is in use by the database '%3'.")
                                    .arg(name, dataFile, other.name));
    }
    // The log file is optional; when given and absent it is created empty, and an existing file is
    // left as it is.
    if (!logFile.isEmpty()) {
        const QString logPath = platform::nativePath(logFile);
        if (!QFileInfo::exists(logPath)) {
            // A server rebuilds a missing log; ours carries nothing, so an empty file will do.
            QFile log(logPath);
            if (!log.open(QIODevice::WriteOnly))
                throw DatabaseError(QStringLiteral("Cannot attach the database '%1': the log "
                                                   "file %2 cannot be made.")
                                        .arg(name, logFile));
        }
    }
    // An empty logFile is stored as NULL rather than an empty string.
    run(catalog(),
        QStringLiteral("INSERT INTO sysdatabases (name, filename, logfile, crdate) VALUES "
                       "(?, ?, ?, ?)"),
        {name, dataFile, logFile.isEmpty() ? QVariant() : QVariant(logFile), now()});
}

// Removes the database's row and every user, role membership and option row naming it in one
// transaction; the data and log files stay on disk.
void LocalInstance::detachDatabase(const QString& name) {
    const QString database = requireDatabase(name).name;
    QSqlDatabase db = catalog();
    CatalogTransaction transaction(db);
    for (const QString& table : {QStringLiteral("sysdatabases"), QStringLiteral("dbusers"),
                                 QStringLiteral("dbrolemembers"), QStringLiteral("dboptions")}) {
        // Only sysdatabases calls its key column name; the other tables use dbname. Table and
        // column names come from the fixed list, and the database name is bound.
        const QString column = table == QLatin1String("sysdatabases") ? QStringLiteral("name")
                                                                      : QStringLiteral("dbname");
        run(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {database});
    }
    transaction.commit();
}

// Logins

namespace {

// Reads a row in LoginColumns order, then runs a second query for that sid's server roles sorted
// by role. Only whether a hash exists goes into the Login, never the hash itself.
Login loginFromRow(const QSqlQuery& query, const QSqlDatabase& db) {
    Login login;
    login.name = query.value(1).toString();
    login.hasPassword = !query.value(2).isNull();
    login.defaultDatabase = query.value(3).toString();
    login.language = query.value(4).toString();
    login.trusted = query.value(5).toInt() != 0;
    QSqlQuery roles = run(db,
                          QStringLiteral("SELECT role FROM serverrolemembers WHERE sid = ? "
                                         "ORDER BY role"),
                          {query.value(0)});
    while (roles.next())
        login.serverRoles << roles.value(0).toString();
    return login;
}

// loginFromRow reads these columns by index, so reordering them means changing its indexes.
const QString LoginColumns = QStringLiteral("sid, name, password, dbname, language, isntname");

} // namespace

// The NOCASE collation makes the match ignore case; the result carries the stored spelling.
std::optional<Login> LocalInstance::findLogin(const QString& name) const {
    QSqlQuery query =
        run(catalog(), QStringLiteral("SELECT %1 FROM logins WHERE name = ?").arg(LoginColumns),
            {name});
    if (!query.next())
        return std::nullopt;
    return loginFromRow(query, catalog());
}

// Runs one extra role query per login.
QList<Login> LocalInstance::logins() const {
    QList<Login> result;
    QSqlQuery query =
        run(catalog(), QStringLiteral("SELECT %1 FROM logins ORDER BY sid").arg(LoginColumns));
    while (query.next())
        result << loginFromRow(query, catalog());
    return result;
}

// Callers take the returned name as the stored spelling for later writes.
Login LocalInstance::requireLogin(const QString& name) const {
    if (auto found = findLogin(name))
        return *found;
    throw DatabaseError(
        QStringLiteral("There is no login '%1' on the server %2.").arg(name, m_serverName));
}

// An empty password stores NULL, which authenticate then matches only against an empty password.
void LocalInstance::addLogin(const QString& name, const QString& password,
                             const QString& defaultDatabase, const QString& language) {
    insertLogin(name, password.isEmpty() ? QVariant() : QVariant(hashPassword(password)), false,
                defaultDatabase, language);
}

// Trusted logins store no password; authenticate accepts them only for the OS user of the same
// name.
void LocalInstance::addTrustedLogin(const QString& name, const QString& defaultDatabase,
                                    const QString& language) {
    insertLogin(name, QVariant(), true, defaultDatabase, language);
}

// Checks the name is valid and unused, resolves the default database to its stored spelling (empty
// means master), and resolves the language by name or alias (empty means us_english) before the
// insert.
void LocalInstance::insertLogin(const QString& name, const QVariant& passwordHash, bool trusted,
                                const QString& defaultDatabase, const QString& language) {
    checkName(QStringLiteral("login"), name);
    if (findLogin(name))
        throw DatabaseError(QStringLiteral("The login '%1' already exists on the server %2.")
                                .arg(name, m_serverName));
    QString database = defaultDatabase.isEmpty() ? MasterDatabase : defaultDatabase;
    // master skips the lookup because it has no sysdatabases row.
    if (database.compare(MasterDatabase, Qt::CaseInsensitive) != 0)
        database = requireDatabase(database).name;
    QString languageName = QStringLiteral("us_english");
    if (!language.isEmpty()) {
        // name and alias are both NOCASE, so 'german' and 'deutsch' both resolve to 'Deutsch'.
        QSqlQuery query = run(catalog(),
                              QStringLiteral("SELECT name FROM syslanguages WHERE name = ? OR "
                                             "alias = ?"),
                              {language, language});
        if (!query.next())
            throw DatabaseError(QStringLiteral("'%1' is not a language of the server %2.")
                                    .arg(language, m_serverName));
        languageName = query.value(0).toString();
    }
    run(catalog(),
        QStringLiteral("INSERT INTO logins (name, password, dbname, language, isntname, "
                       "createdate) VALUES (?, ?, ?, ?, ?, ?)"),
        {name, passwordHash, database, languageName, trusted ? 1 : 0, now()});
}

// Refuses while any database user maps to the login, naming the first such database
// alphabetically. Otherwise deletes role memberships, then the login, in one transaction; the
// roles go first because they are found through the login's sid.
void LocalInstance::dropLogin(const QString& name) {
    const Login login = requireLogin(name);
    QSqlQuery users = run(catalog(),
                          QStringLiteral("SELECT u.dbname FROM dbusers u JOIN logins l ON "
                                         "l.sid = u.sid WHERE l.name = ? ORDER BY u.dbname"),
                          {login.name});
    if (users.next())
        throw DatabaseError(QStringLiteral("The login '%1' still has a user in the database "
                                           "'%2'; revoke its access before dropping it.")
                                .arg(login.name, users.value(0).toString()));
    QSqlDatabase db = catalog();
    CatalogTransaction transaction(db);
    run(db,
        QStringLiteral("DELETE FROM serverrolemembers WHERE sid = (SELECT sid FROM logins "
                       "WHERE name = ?)"),
        {login.name});
    run(db, QStringLiteral("DELETE FROM logins WHERE name = ?"), {login.name});
    transaction.commit();
}

// An empty password clears the hash to NULL; trusted logins accept the call too, though
// authenticate never checks their password.
void LocalInstance::setPassword(const QString& login, const QString& password) {
    const QString name = requireLogin(login).name;
    run(catalog(), QStringLiteral("UPDATE logins SET password = ? WHERE name = ?"),
        {password.isEmpty() ? QVariant() : QVariant(hashPassword(password)), name});
}

// The (sid, role) primary key plus INSERT OR IGNORE turns a repeated membership into a no-op.
void LocalInstance::addServerRoleMember(const QString& login, const QString& role) {
    const QString roleName = canonical(ServerRoles, role);
    if (roleName.isEmpty())
        throw DatabaseError(QStringLiteral("'%1' is not a server role.").arg(role));
    const QString name = requireLogin(login).name;
    run(catalog(),
        QStringLiteral("INSERT OR IGNORE INTO serverrolemembers (sid, role) SELECT sid, ? FROM "
                       "logins WHERE name = ?"),
        {roleName, name});
}

// An empty userName means a trusted connection, so the OS user's login must exist and be trusted.
// A named trusted login passes only when it is the OS user's own, with no password check; any
// other login is checked against its stored hash.
Login LocalInstance::authenticate(const QString& userName, const QString& password) const {
    const QString osUser = currentOsUser();
    if (userName.isEmpty()) {
        const auto login = findLogin(osUser);
        if (!login || !login->trusted)
            throw DatabaseError(QStringLiteral("Login failed: the user '%1' of this computer "
                                               "has no trusted login on the server %2.")
                                    .arg(osUser, m_serverName));
        return *login;
    }
    const auto login = findLogin(userName);
    if (!login)
        throw DatabaseError(QStringLiteral("Login failed for user '%1': there is no such "
                                           "login on the server %2.")
                                .arg(userName, m_serverName));
    if (login->trusted) {
        if (login->name.compare(osUser, Qt::CaseInsensitive) != 0)
            throw DatabaseError(QStringLiteral("Login failed for user '%1': it is the trusted "
                                               "login of another user of this computer.")
                                    .arg(userName));
        return *login;
    }
    // The hash is read again because Login carries only whether one exists; the row exists since
    // findLogin just found it.
    QSqlQuery query =
        run(catalog(), QStringLiteral("SELECT password FROM logins WHERE name = ?"), {login->name});
    query.next();
    // A NULL password matches only empty input, e.g. a login made with an empty password accepts
    // '' and rejects 'x'.
    const bool matches = query.value(0).isNull()
                             ? password.isEmpty()
                             : passwordMatches(query.value(0).toString(), password);
    if (!matches)
        throw DatabaseError(
            QStringLiteral("Login failed for user '%1': the password is wrong.").arg(userName));
    return *login;
}

// Database users and roles

QString LocalInstance::requireUser(const QString& database, const QString& user) const {
    // dbusers columns are NOCASE, so this returns the stored spelling of the user, which the
    // following deletes and inserts use.
    QSqlQuery query =
        run(catalog(), QStringLiteral("SELECT name FROM dbusers WHERE dbname = ? AND name = ?"),
            {database, user});
    if (!query.next())
        throw DatabaseError(
            QStringLiteral("'%1' is not a user of the database '%2'.").arg(user, database));
    return query.value(0).toString();
}

// Maps a login to a user in a database, using the login name when no user name is given. A login
// gets at most one user per database, and the user name must not match an existing user, a fixed
// database role or dbo, all ignoring case.
void LocalInstance::grantDbAccess(const QString& database, const QString& login,
                                  const QString& user) {
    const QString db = requireDatabase(database).name;
    const QString loginName = requireLogin(login).name;
    const QString userName = user.isEmpty() ? loginName : user;
    checkName(QStringLiteral("user"), userName);
    QSqlQuery existing = run(catalog(),
                             QStringLiteral("SELECT u.name FROM dbusers u JOIN logins l ON "
                                            "l.sid = u.sid WHERE u.dbname = ? AND l.name = ?"),
                             {db, loginName});
    if (existing.next())
        throw DatabaseError(QStringLiteral("The login '%1' already has the user '%2' in the "
                                           "database '%3'.")
                                .arg(loginName, existing.value(0).toString(), db));
    QSqlQuery taken =
        run(catalog(), QStringLiteral("SELECT 1 FROM dbusers WHERE dbname = ? AND name = ?"),
            {db, userName});
    // canonical returns a non-empty name exactly when userName matches a role.
    if (taken.next() || canonical(DatabaseRoles, userName).size() ||
        userName.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
        throw DatabaseError(QStringLiteral("The user or role '%1' already exists in the "
                                           "database '%2'.")
                                .arg(userName, db));
    // The sid is copied from the login row, so the user follows the login's sid rather than its
    // name.
    run(catalog(),
        QStringLiteral("INSERT INTO dbusers (dbname, name, sid) SELECT ?, ?, sid FROM logins "
                       "WHERE name = ?"),
        {db, userName, loginName});
}

// Removes the user's role memberships and then the user in one transaction; the login itself
// stays.
void LocalInstance::revokeDbAccess(const QString& database, const QString& user) {
    const QString db = requireDatabase(database).name;
    const QString userName = requireUser(db, user);
    QSqlDatabase catalogDb = catalog();
    CatalogTransaction transaction(catalogDb);
    run(catalogDb, QStringLiteral("DELETE FROM dbrolemembers WHERE dbname = ? AND member = ?"),
        {db, userName});
    run(catalogDb, QStringLiteral("DELETE FROM dbusers WHERE dbname = ? AND name = ?"),
        {db, userName});
    transaction.commit();
}

// Only the fixed roles in DatabaseRoles are accepted, and adding an existing membership is
// ignored.
void LocalInstance::addRoleMember(const QString& database, const QString& role,
                                  const QString& user) {
    const QString db = requireDatabase(database).name;
    const QString roleName = canonical(DatabaseRoles, role);
    if (roleName.isEmpty())
        throw DatabaseError(
            QStringLiteral("'%1' is not a role of the database '%2'.").arg(role, db));
    const QString userName = requireUser(db, user);
    run(catalog(),
        QStringLiteral("INSERT OR IGNORE INTO dbrolemembers (dbname, role, member) VALUES "
                       "(?, ?, ?)"),
        {db, roleName, userName});
}

// loginname comes from the sysusers view's left join, so a user whose login is gone reads back
// with an empty login name.
QList<DatabaseUser> LocalInstance::users(const QString& database) const {
    const QString db = requireDatabase(database).name;
    QList<DatabaseUser> result;
    QSqlQuery query = run(catalog(),
                          QStringLiteral("SELECT name, loginname FROM sysusers WHERE dbname = ? "
                                         "ORDER BY name"),
                          {db});
    while (query.next()) {
        DatabaseUser user{query.value(0).toString(), query.value(1).toString(), {}};
        // One role query per user, keyed by the stored user name.
        QSqlQuery roles = run(catalog(),
                              QStringLiteral("SELECT role FROM dbrolemembers WHERE dbname = ? "
                                             "AND member = ? ORDER BY role"),
                              {db, user.name});
        while (roles.next())
            user.roles << roles.value(0).toString();
        result << user;
    }
    return result;
}

// Sysadmins pass without a user row; other logins need a dbusers row linked to their sid. The
// database itself is not looked up in sysdatabases here.
void LocalInstance::checkAccess(const Login& login, const QString& database) const {
    if (login.isServerAdmin())
        return;
    QSqlQuery query = run(catalog(),
                          QStringLiteral("SELECT 1 FROM dbusers u JOIN logins l ON l.sid = "
                                         "u.sid WHERE u.dbname = ? AND l.name = ?"),
                          {database, login.name});
    if (!query.next())
        throw DatabaseError(QStringLiteral("Cannot open database \"%1\": the login '%2' has no "
                                           "user in it.")
                                .arg(database, login.name));
}

// True for sysadmins, or when the login's user in this database holds db_owner; the joins go from
// role to user by name, then from user to login by sid.
bool LocalInstance::isDatabaseOwner(const Login& login, const QString& database) const {
    if (login.isServerAdmin())
        return true;
    QSqlQuery query = run(catalog(),
                          QStringLiteral("SELECT 1 FROM dbrolemembers r JOIN dbusers u ON "
                                         "u.dbname = r.dbname AND u.name = r.member JOIN logins l "
                                         "ON l.sid = u.sid WHERE r.dbname = ? AND r.role = "
                                         "'db_owner' AND l.name = ?"),
                          {database, login.name});
    return query.next();
}

// Options and languages

void LocalInstance::setDatabaseOption(const QString& database, const QString& option,
                                      const QString& value) {
    // Accepts true, on or 1 and false, off or 0 in any case with spaces trimmed, stores 1 or 0,
    // and replaces an earlier value for the same option through the (dbname, option) key.
    const QString db = requireDatabase(database).name;
    const QString optionName = canonical(DatabaseOptions, option.trimmed());
    if (optionName.isEmpty())
        throw DatabaseError(QStringLiteral("'%1' is not a database option.").arg(option));
    const QString v = value.trimmed().toLower();
    bool on;
    if (v == QLatin1String("true") || v == QLatin1String("on") || v == QLatin1String("1"))
        on = true;
    else if (v == QLatin1String("false") || v == QLatin1String("off") || v == QLatin1String("0"))
        on = false;
    else
        throw DatabaseError(QStringLiteral("'%1' is not a value of the option '%2'; use true "
                                           "or false.")
                                .arg(value, optionName));
    run(catalog(),
        QStringLiteral("INSERT OR REPLACE INTO dboptions (dbname, option, value) VALUES (?, ?, ?)"),
        {db, optionName, on ? 1 : 0});
}

// nullopt means the option was never set for this database, not that it is off. The database is
// not checked to exist, and the option name is matched ignoring case but not checked against
// DatabaseOptions.
std::optional<bool> LocalInstance::databaseOption(const QString& database,
                                                  const QString& option) const {
    QSqlQuery query = run(catalog(),
                          QStringLiteral("SELECT value FROM dboptions WHERE dbname = ? AND "
                                         "option = ?"),
                          {database, option.trimmed()});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toInt() != 0;
}

QStringList LocalInstance::databaseOptionNames() {
    return DatabaseOptions;
}

// Returns the seeded languages ordered by langid.
QList<Language> LocalInstance::languages() const {
    QList<Language> result;
    QSqlQuery query = run(catalog(), QStringLiteral("SELECT langid, name, alias FROM "
                                                    "syslanguages ORDER BY langid"));
    while (query.next())
        result.append(
            {query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()});
    return result;
}

} // namespace hb::engine
