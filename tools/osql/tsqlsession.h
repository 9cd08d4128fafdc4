#pragma once

// A session of the query tool on the local instance: a login, a current
// database and the batches it runs. Every message of a batch, errors included,
// goes to the session's output in the manner a server reports them; a failing
// batch ends and the next one runs.

#include "engine/localinstance.h"
#include "tsqlerror.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace hb::osql {

// Rows of a catalog view as a query over it sees them.
struct CatalogRows {
    QStringList columns;
    QList<QVariantList> rows;
};

class TsqlSession {
public:
    using Output = std::function<void(const QString& text)>;

    // Logs in to the instance: an empty user name is the trusted current user.
    // Throws DatabaseError when the login fails. The session starts in the
    // login's default database, or in master when that one is gone.
    TsqlSession(engine::LocalInstance& instance, const QString& userName, const QString& password,
                Output output);
    ~TsqlSession();
    TsqlSession(const TsqlSession&) = delete;
    TsqlSession& operator=(const TsqlSession&) = delete;

    // Splits the script at its GO lines and runs each batch; returns how many
    // failed.
    int runScript(const QString& script);
    // Returns false when the batch failed; its message has gone to the output.
    bool runBatch(const QString& batch);

    // What the statements of a batch use. These throw TsqlError.
    void useDatabase(const QString& name, int line);
    QString currentDatabase() const { return m_database; }
    engine::LocalInstance& instance() { return m_instance; }
    engine::Login login() const; // as the catalog has it now, roles included
    QString loginName() const { return m_loginName; }
    QString language() const { return m_language; }
    QString serverName() const; // MACHINE\INSTANCE, as messages name it
    CatalogRows catalogView(const QStringList& nameParts, int line) const;
    void passThrough(const QString& sql, const QVariantList& values, int line);
    // Sends an informational message or a result text to the output.
    void inform(const QString& text);
    void report(const ServerMessage& message);

private:
    void closeDatabase();
    QSqlDatabase openDatabase(int line);

    engine::LocalInstance& m_instance;
    QString m_userName;
    QString m_password;
    QString m_loginName;
    QString m_language;
    QString m_database;
    QString m_connectionName; // the current database's connection, opened when
                              // first needed
    Output m_output;
};

} // namespace hb::osql
