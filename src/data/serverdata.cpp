/*
 * Runs the datasets' statements through a Database's QSqlDatabase. Each driver failure becomes a
 * DatabaseError carrying the engine's message, after the engine connection, when there is one, has
 * been told through its fail.
 */
#include "data/serverdata.h"

#include "data/database.h"
#include "data/dataset.h"
#include "engine/connection.h"

#include <QSqlError>

namespace hb::data {

Database& connectedDatabase(const DataSet& dataSet) {
    Database* db = dataSet.database();
    if (!db)
        throw DatabaseError(QStringLiteral("%1: The database '%2' is not known.")
                                .arg(dataSet.objectName(), dataSet.databaseName()));
    // Called on every lookup, not only the first, so each dataset use goes through open.
    db->open();
    return *db;
}

namespace {

[[noreturn]] void fail(const Database& db, const QSqlError& error) {
    if (engine::Connection* connection = db.connection())
        connection->fail(error);
    throw DatabaseError(error.text());
}

} // namespace

QSqlQuery execute(const Database& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db.sqlDatabase());
    // Forward only: rows can be read once, in order, and a caller cannot step back through a
    // result.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(db, query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(db, query.lastError());
    return query;
}

QSqlQuery executeWrite(const Database& db, const QString& sql, const QVariantList& values) {
    if (engine::Connection* connection = db.connection())
        connection->checkWritable();
    return execute(db, sql, values);
}

void checkReadToEnd(const Database& db, const QSqlQuery& query) {
    // QSqlQuery::next returns false both at the end and on an error; only lastError tells them
    // apart.
    if (query.lastError().isValid())
        fail(db, query.lastError());
}

} // namespace hb::data
