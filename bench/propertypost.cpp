// Posting a property with a hundred thousand in the database: the editor's post, whose
// after-post step re-reads the property list and returns to the row, against the list
// statement run bare on the same connection. Once for a changed property, once for a new one.
#include "benchmark.h"
#include "demooffice.h"
#include "installer.h"
#include "lang/messagetable.h"
#include "property/propertydata.h"
#include "property/propertylifecycle.h"
#include "property/schema.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "temproot.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace hb;

namespace {

// The list statement with every list field read from every row, as a bare client would.
void bareListStatement(QSqlDatabase db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(property::schema::listStatement().join(QLatin1Char('\n'))))
        qFatal("the list statement failed");
    QList<int> columns;
    for (const auto& field : property::schema::listQueryFields())
        columns << q.record().indexOf(field.name);
    while (q.next())
        for (const int column : std::as_const(columns))
            q.value(column);
}

void propertyPost(bench::Report& report) {
    const int count = qEnvironmentVariableIsSet("HB_BENCH_PROPERTIES")
                          ? qEnvironmentVariableIntValue("HB_BENCH_PROPERTIES")
                          : 100000;
    TempMachineRoot root;
    setup::installMachine({});
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database(settingsTable);
    property::PropertyData data;
    lang::MessageTable messages;
    property::PropertyLifecycle lifecycle(data, messages); // the editor's after-post step
    database.setTablesToOpen(data.tablesInOpenOrder());
    database.open();
    setup::addDemoProperties(database.sqlDatabase(), false, count);
    data.PropertyTable->refresh();
    data.PropertyListQuery->open();
    data.PropertyTable->setRecNo(count / 2);

    const double bare =
        bench::bestMilliseconds(5, [&] { bareListStatement(database.sqlDatabase()); });
    int price = 1000;
    const double changed = bench::bestMilliseconds(5, [&] {
        data.PropertyTable->edit();
        data.PropertyTable->fieldByName(QStringLiteral("ListPrice"))->setValue(++price);
        data.PropertyTable->post();
    });
    const double added = bench::bestMilliseconds(5, [&] {
        data.PropertyTable->insert();
        data.PropertyTable->fieldByName(QStringLiteral("Description"))
            ->setValue(QStringLiteral("Benchmark listing"));
        data.PropertyTable->post();
    });

    const QString rows = QStringLiteral(" (%1 properties)").arg(count);
    report.ratio(QStringLiteral("post of a changed property and list re-read") + rows, changed,
                 QStringLiteral("bare list statement"), bare, QStringLiteral("ms"), 1.5);
    report.ratio(QStringLiteral("post of a new property and list re-read") + rows, added,
                 QStringLiteral("bare list statement"), bare, QStringLiteral("ms"), 1.5);
}

} // namespace

HB_BENCHMARK("propertypost", propertyPost);
