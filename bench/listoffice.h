#pragma once

#include "property/propertydata.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "temproot.h"

#include <QSqlDatabase>

namespace hb::bench {

// A throwaway office on the local instance, connected, with many demo properties
// (HB_BENCH_PROPERTIES, by default a hundred thousand) and the property datasets open.
struct ListOffice {
    ListOffice();

    int count;
    TempMachineRoot root;
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
};

// The list statement with every list field read from every row, as a bare client would: the
// baseline the list's figures are held against.
void runBareListStatement(QSqlDatabase db);

} // namespace hb::bench
