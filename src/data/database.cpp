/*
 * Ties a logical database name to an engine connection. Construction and destruction register and
 * unregister it with the default session. open reads the params' name=value lines and connects the
 * alias between the before- and after-connect steps. close closes this database's open datasets,
 * rolls back a pending transaction and drops the connection, and the transaction calls keep
 * m_inTransaction in step with the engine.
 */
#include "data/database.h"

#include "data/dataset.h"
#include "data/session.h"
#include "engine/connection.h"

#include <QSqlError>

namespace hb::data {

Database::Database(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
    Session::defaultSession().registerDatabase(this);
}

// Errors are swallowed so the database still leaves the session when a close step throws.
Database::~Database() {
    try {
        close();
    } catch (...) {
        // A dataset's close step failed while the program tears down; the connection goes anyway.
    }
    Session::defaultSession().unregisterDatabase(this);
}

void Database::setDatabaseName(const QString& name) {
    m_databaseName = name;
}

bool Database::connected() const {
    return m_connection != nullptr;
}

QSqlDatabase Database::sqlDatabase() const {
    return m_connection ? m_connection->database() : QSqlDatabase();
}

void Database::open() {
    if (connected())
        return;
    beforeConnect(*this);
    engine::ConnectParams connectParams;
    // The key is trimmed but the value is not, so " USER =bob" sets "USER" to "bob". Lines without
    // '=' or starting with it are skipped.
    for (const QString& line : m_params.lines()) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            connectParams.set(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    m_connection = engine::connectAlias(m_alias, connectParams);
    // The connection stands from here on, even when the after-connect step fails.
    afterConnect(*this);
}

void Database::close() {
    if (!connected())
        return;
    // Datasets close first, so their close steps run while the connection still stands.
    for (DataSet* dataSet : dataSets())
        dataSet->close();
    if (m_inTransaction)
        rollback();
    m_connection.reset();
}

QList<DataSet*> Database::dataSets() const {
    QList<DataSet*> result;
    for (DataSet* dataSet : Session::defaultSession().dataSets())
        if (dataSet->active() && dataSet->database() == this)
            result << dataSet;
    return result;
}

void Database::startTransaction() {
    if (!connected())
        throw DatabaseError(
            QStringLiteral("The database '%1' is not connected.").arg(m_databaseName));
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("A transaction is already active."));
    m_connection->checkWritable();
    QSqlDatabase db = sqlDatabase();
    if (!db.transaction())
        m_connection->fail(db.lastError());
    m_inTransaction = true;
}

void Database::commit() {
    if (!m_inTransaction)
        throw DatabaseError(QStringLiteral("No transaction is active."));
    QSqlDatabase db = sqlDatabase();
    if (!db.commit())
        m_connection->fail(db.lastError());
    m_inTransaction = false;
}

void Database::rollback() {
    if (!m_inTransaction)
        return;
    // The flag is cleared before the engine call, so a failed rollback still leaves no transaction
    // recorded.
    m_inTransaction = false;
    QSqlDatabase db = sqlDatabase();
    if (!db.rollback())
        throw DatabaseError(db.lastError().text());
}

} // namespace hb::data
