#include "listoffice.h"

#include "demooffice.h"
#include "installer.h"
#include "property/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace hb::bench {

namespace {

int propertyCount() {
    return qEnvironmentVariableIsSet("HB_BENCH_PROPERTIES")
               ? qEnvironmentVariableIntValue("HB_BENCH_PROPERTIES")
               : 100000;
}

} // namespace

ListOffice::ListOffice() : count(propertyCount()) {
    setup::installMachine({});
    database.setTablesToOpen(data.tablesInOpenOrder());
    database.open();
    setup::addDemoProperties(database.sqlDatabase(), false, count);
    data.PropertyTable->refresh();
}

void runBareListStatement(QSqlDatabase db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(property::schema::listStatement().join(QLatin1Char('\n'))))
        qFatal("the list statement failed");
    QList<int> columns;
    const QSqlRecord record = q.record();
    for (const auto& field : property::schema::listQueryFields())
        columns << record.indexOf(field.name);
    while (q.next())
        for (const int column : std::as_const(columns))
            q.value(column);
}

} // namespace hb::bench
