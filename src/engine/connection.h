#pragma once

#include "engine/enginefailure.h"
#include "platform/errors.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace hb::engine {

enum class Driver { Local, Sqlite, Postgres };

// Login and other parameters given to a connect (names compared without case: "USER NAME",
// "PASSWORD").
class ConnectParams {
public:
    void set(const QString& name, const QString& value) { m_values[name.toUpper()] = value; }
    bool has(const QString& name) const { return m_values.contains(name.toUpper()); }
    QString get(const QString& name) const { return m_values.value(name.toUpper()); }

private:
    QMap<QString, QString> m_values;
};

// An open engine connection on an alias. The program's statements run unchanged on it: the
// tables resolve as dbo.<Table>, "Date" and "Active" as quoted identifiers.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Driver driver() const { return m_driver; }
    QSqlDatabase database() const;
    QString aliasName() const { return m_alias; }
    // The SQLite handle under the connection of a local instance or SQLite file; nullptr on
    // PostgreSQL.
    sqlite3* sqliteHandle() const;
    // The libpq connection under a PostgreSQL connection while the Qt driver holds it open;
    // nullptr otherwise.
    pg_conn* postgresHandle() const;

    // Inserts one row and returns the identity the server assigned (null when the table has
    // none). `columns` and `values` name the written columns, spelt as the server spells them;
    // values in storage form (storageValue).
    QVariant insertRow(const QString& table, const QStringList& columns, const QVariantList& values,
                       const QString& identityColumn);

    // A value as this driver stores it: on SQLite files a date-time becomes its stored text
    // (storedDateTimeText) and a boolean 0 or 1.
    QVariant storageValue(const QVariant& value) const;
    // An identifier quoted for this driver's SQL.
    QString quoted(const QString& identifier) const;

    // The data file or server the connection works on.
    const DataPlace& place() const { return m_place; }
    // Throws DatabaseError for `error` in a user's words (describeFailure). A damaged data file
    // is remembered: from then on every write is refused.
    [[noreturn]] void fail(const QSqlError& error);
    // Refuses a write to a data file found damaged; call before writing.
    void checkWritable() const;
    bool damaged() const { return m_damaged; }

private:
    friend std::unique_ptr<Connection> connectAlias(const QString&, const ConnectParams&);
    Connection(Driver driver, const QString& alias, const QString& connectionName, DataPlace place);
    Driver m_driver;
    QString m_alias;
    QString m_connectionName;
    DataPlace m_place;
    bool m_damaged = false;
};

// Opens the alias named in engine.cfg below the machine root. Throws DatabaseError with a clear
// message for an unknown alias, unknown instance, database not attached, unknown login, wrong
// password, a data file missing or not a database, or a server that cannot be reached.
std::unique_ptr<Connection> connectAlias(const QString& alias, const ConnectParams& params);

} // namespace hb::engine
