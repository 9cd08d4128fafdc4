#include "data/serverdata.h"

#include "data/database.h"
#include "data/dataset.h"

#include <QSqlError>

namespace hb::data {

Database& connectedDatabase(const DataSet& dataSet) {
    Database* db = dataSet.database();
    if (!db)
        throw DatabaseError(QStringLiteral("%1: The database '%2' is not known.")
                                .arg(dataSet.objectName(), dataSet.databaseName()));
    db->open();
    return *db;
}

QSqlQuery execute(const Database& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db.sqlDatabase());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(query.lastError().text());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
    return query;
}

} // namespace hb::data
