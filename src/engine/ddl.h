#pragma once

#include "engine/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace hb::engine {

// One column of a table the installer creates.
struct ColumnDef {
    enum class Type { Identity, Integer, SmallInt, Text, Float, Boolean, Memo, Blob, DateTime };

    QString name;
    Type type = Type::Text;
    int size = 0; // characters of a Text column; 0 means unbounded
    bool required = false;
    bool primaryKey = false; // an Identity column is always the key
};

// CREATE TABLE for `qualifiedTable` ("dbo.Property") in the driver's storage types. On
// PostgreSQL names are left unquoted (folded to lower case) except the columns spelt exactly
// "Date" and "Active", which the program's statements quote. Throws hb::Error for a name that
// is not a plain identifier or a table keyed both on an identity and on other columns.
QString createTableStatement(Driver driver, const QString& qualifiedTable,
                             const QList<ColumnDef>& columns);

// Statements that make the schema "dbo" exist, to run before the tables are created (none
// for the local instance and SQLite files, where "dbo" is the attached file's name).
QStringList createSchemaStatements(Driver driver);

} // namespace hb::engine
