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
QSqlQuery execute(const Database& db, const QString& sql, const QVariantList& values = {});

} // namespace hb::data
