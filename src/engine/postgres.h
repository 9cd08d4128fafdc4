#pragma once

#include "engine/config.h"
#include "engine/connection.h"

#include <QSqlDatabase>
#include <QString>

namespace hb::engine {

// Opens the alias's database on a PostgreSQL server as the Qt connection `connectionName`:
// HOST (default localhost), PORT (default 5432) and "DATABASE NAME" from the alias, the login's
// own "USER NAME" and "PASSWORD" from the parameters. Unqualified names resolve in "dbo" first.
// Throws DatabaseError when the server cannot be reached, the login is refused or the
// database does not exist.
// `server`, when given, receives "host:port".
QSqlDatabase openPostgresDatabase(const AliasConfig& alias, const ConnectParams& params,
                                  const QString& connectionName, QString* server = nullptr);

} // namespace hb::engine
