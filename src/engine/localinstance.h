#pragma once

// The local desktop instance: a named server such as "(local)\msde" whose catalog is an SQLite
// file, master.mdf, in the instance's data folder.
//
// engine.cfg records each instance in a section of its own, named "INSTANCE " and the
// instance's name in upper case, beside the aliases:
//
//   [INSTANCE MSDE]
//   DATA FOLDER=C:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data
//
// A server name is "<machine>\<instance>"; the machine part may be "(local)", ".",
// "localhost", "127.0.0.1" or this computer's host name, and the instance is matched without
// regard to case. A name without a backslash names the default instance, MSSQLSERVER.
//
// The catalog holds the attached databases, the logins, each database's users and role
// members, the server role members, the database options and the languages. Its tables carry
// the names of the server's catalog views (sysdatabases, syslogins, sysusers, syslanguages),
// so catalog() can be queried as a server's master database would be.
//
// Logging in: "USER NAME" and "PASSWORD" name a login of the instance; a login without a
// password accepts only an empty one. Without a "USER NAME" the connection is trusted: it logs
// in as the current operating-system user, whose login the instance creates as a server
// administrator. A login that is not a server administrator needs a user in the database
// (grantDbAccess).

#include "engine/config.h"
#include "engine/connection.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace hb::engine {

struct AttachedDatabase {
    QString name;
    QString dataFile; // Windows paths, as attached
    QString logFile;
};

struct Login {
    QString name;
    bool hasPassword = false;
    QString defaultDatabase;
    QString language;
    bool trusted = false;    // an operating-system account, logged in without a password
    QStringList serverRoles; // "sysadmin", ...
    bool isServerAdmin() const;
};

struct DatabaseUser {
    QString name;
    QString login; // empty for a role or an orphaned user
    QStringList roles;
};

struct Language {
    int id = 0;
    QString name;  // "us_english"
    QString alias; // "English"
};

class LocalInstance {
public:
    // Makes the instance exist: its engine.cfg section, its data folder and its catalog with
    // the languages and the current user's administrator login. Creating it again with the
    // same folder opens it; with another folder fails.
    static LocalInstance create(const QString& serverName, const QString& dataFolder);
    // Throws DatabaseError when the instance is unknown or its catalog is missing or damaged.
    static LocalInstance open(const QString& serverName);

    // "MSDE" for "(local)\msde"; throws DatabaseError for a server that is not this machine.
    static QString instanceNameOf(const QString& serverName);
    // The operating-system user that a trusted connection logs in as.
    static QString currentOsUser();

    LocalInstance(LocalInstance&& other) noexcept;
    LocalInstance& operator=(LocalInstance&&) = delete;
    LocalInstance(const LocalInstance&) = delete;
    ~LocalInstance();

    QString serverName() const { return m_serverName; }
    QString instanceName() const { return m_instanceName; }
    QString dataFolder() const { return m_dataFolder; } // Windows path
    QSqlDatabase catalog() const;

    // Databases. Paths are Windows paths, mapped through the machine root.
    // createDatabase makes a new, empty data file (and log file) and attaches it.
    void createDatabase(const QString& name, const QString& dataFile, const QString& logFile = {});
    // The data file must exist and be a database; a missing log file is made anew (empty)
    // when its folder exists.
    void attachDatabase(const QString& name, const QString& dataFile, const QString& logFile = {});
    void detachDatabase(const QString& name);
    std::optional<AttachedDatabase> findDatabase(const QString& name) const;
    QList<AttachedDatabase> databases() const;

    // Logins. An empty password means none.
    void addLogin(const QString& name, const QString& password = {},
                  const QString& defaultDatabase = QStringLiteral("master"),
                  const QString& language = QStringLiteral("us_english"));
    // A login of an operating-system account, logged in without a password.
    void addTrustedLogin(const QString& name,
                         const QString& defaultDatabase = QStringLiteral("master"),
                         const QString& language = QStringLiteral("us_english"));
    void dropLogin(const QString& name);
    void setPassword(const QString& login, const QString& password);
    std::optional<Login> findLogin(const QString& name) const;
    QList<Login> logins() const;
    void addServerRoleMember(const QString& login, const QString& role);
    // Returns the login that `userName`/`password` name (an empty name: the trusted current
    // user). Throws DatabaseError when the login is unknown or the password wrong.
    Login authenticate(const QString& userName, const QString& password) const;

    // Database users and roles.
    void grantDbAccess(const QString& database, const QString& login, const QString& user = {});
    void revokeDbAccess(const QString& database, const QString& user);
    void addRoleMember(const QString& database, const QString& role, const QString& user);
    QList<DatabaseUser> users(const QString& database) const;
    // Throws DatabaseError when `login` may not use `database`.
    void checkAccess(const Login& login, const QString& database) const;
    // A server administrator or a member of the database's db_owner role.
    bool isDatabaseOwner(const Login& login, const QString& database) const;

    // Database options ("read only", "autoclose", ...), values "true"/"false". Connecting
    // honours "offline", "read only" and "dbo use only"; the others are recorded only.
    void setDatabaseOption(const QString& database, const QString& option, const QString& value);
    std::optional<bool> databaseOption(const QString& database, const QString& option) const;
    // The options setDatabaseOption knows, in their own spelling.
    static QStringList databaseOptionNames();

    QList<Language> languages() const;

private:
    LocalInstance(const QString& serverName, const QString& instanceName,
                  const QString& dataFolder);
    void openCatalog(bool create);
    void insertLogin(const QString& name, const QVariant& passwordHash, bool trusted,
                     const QString& defaultDatabase, const QString& language);
    AttachedDatabase requireDatabase(const QString& name) const;
    Login requireLogin(const QString& name) const;
    QString requireUser(const QString& database, const QString& user) const;

    QString m_serverName;
    QString m_instanceName;
    QString m_dataFolder;
    QString m_connectionName;
};

// Opens the alias's database on the local instance as the Qt connection `connectionName`: an
// in-memory main database with the data file attached as "dbo", in WAL mode with full
// synchronous commits. Throws DatabaseError naming what is missing.
// `dataFile`, when given, receives the data file's Windows path. Writes wait up to
// BusyWaitMs for another connection's write.
QSqlDatabase openLocalDatabase(const AliasConfig& alias, const ConnectParams& params,
                               const QString& connectionName, QString* dataFile = nullptr);

} // namespace hb::engine
