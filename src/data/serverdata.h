#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace hb::data {

class DataSet;
class Database;

// The connection of `dataSet`'s logical database, connected first when it is not (opening a
// dataset on a connection that is down brings the connection up). Throws when no connection
// of that name exists.
Database& connectedDatabase(const DataSet& dataSet);

// Runs `sql` with `values` bound to its '?' marks; throws DatabaseError with the engine's
// message when it fails. Rows are read forward only.
// Failures are told in the user's words (engine::Connection::fail).
QSqlQuery execute(const Database& db, const QString& sql, const QVariantList& values = {});
// The same for a statement that writes: refused outright on a data file found damaged.
QSqlQuery executeWrite(const Database& db, const QString& sql, const QVariantList& values = {});
// Throws when reading the rows of `query` stopped on a failure rather than at their end.
void checkReadToEnd(const Database& db, const QSqlQuery& query);

} // namespace hb::data
