#pragma once

#include "tsqlvalue.h"

#include <QList>
#include <QString>

namespace hb::osql {

class TsqlSession;

struct ProcedureArgument {
    QString name; // "@dbname", or empty when given by position
    tsql::Value value;
    bool isDefault = false; // DEFAULT: the procedure's own default
};

// Runs a system procedure of the instance (sp_attach_db, sp_addlogin, ...)
// named without regard to case and with or without "master.dbo.". Throws
// TsqlError for an unknown procedure, arguments that do not fit it, a missing
// permission or a failure of the catalog.
void callSystemProcedure(TsqlSession& session, const QString& name,
                         const QList<ProcedureArgument>& arguments, int line);

} // namespace hb::osql
