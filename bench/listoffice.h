#pragma once

#include "pgserver.h"
#include "property/propertydata.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "temproot.h"

#include <QSqlDatabase>
#include <memory>

namespace hb::bench {

// A throwaway office, connected, with many demo properties (HB_BENCH_PROPERTIES, by default a
// hundred thousand) and the property datasets open. The properties are made as an office's are:
// long descriptions of a few hundred characters, and pictures in one property of twenty. The
// office works on the local instance, or with HB_BENCH_ENGINE=postgres on a database of a
// PostgreSQL server started for it.
struct ListOffice {
    ListOffice();

    // " (100000 properties)", naming the engine when it is PostgreSQL.
    QString label() const;
    // A baseline's name, saying when its statement ran through libpq.
    QString baseline(const QString& name) const;

    int count;
    TempMachineRoot root;
    std::unique_ptr<PostgresServer> server; // on PostgreSQL
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
};

// The list statement, as the program sends it.
QString listStatement();

} // namespace hb::bench
