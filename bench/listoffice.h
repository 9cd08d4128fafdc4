#pragma once

#include "property/propertydata.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "temproot.h"

#include <QSqlDatabase>

namespace hb::bench {

// A throwaway office on the local instance, connected, with many demo properties
// (HB_BENCH_PROPERTIES, by default a hundred thousand) and the property datasets open. The
// properties are made as an office's are: long descriptions of a few hundred characters, and
// pictures in one property of twenty.
struct ListOffice {
    ListOffice();

    int count;
    TempMachineRoot root;
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
};

// The list statement, as the program sends it.
QString listStatement();

} // namespace hb::bench
