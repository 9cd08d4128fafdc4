// The property list with a hundred thousand properties: loading the list into the grouped grid
// and re-reading it after a post, each against the list statement run bare on the same
// connection, and the resident memory of the loaded list.
#include "benchmark.h"
#include "browse/propertylistpanel.h"
#include "demooffice.h"
#include "installer.h"
#include "property/propertydata.h"
#include "property/schema.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "temproot.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace hb;

namespace {

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Runs the list statement and reads the list's fields from every row, as a bare client would.
void runBareStatement(QSqlDatabase db) {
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

void propertyList(bench::Report& report) {
    const int count = qEnvironmentVariableIsSet("HB_BENCH_PROPERTIES")
                          ? qEnvironmentVariableIntValue("HB_BENCH_PROPERTIES")
                          : 100000;
    TempMachineRoot root;
    setup::installMachine({});
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database(settingsTable);
    property::PropertyData data;
    database.setTablesToOpen(data.tablesInOpenOrder());
    database.open();
    setup::addDemoProperties(database.sqlDatabase(), false, count);
    data.PropertyTable->refresh();
    // What the record lifecycle does after a post: re-read the list, return to the row.
    data.PropertyTable->afterPost = [&](data::DataSet& table) {
        data::DataSet::Bookmark mark = table.bookmark();
        data.PropertyListQuery->close();
        data.PropertyListQuery->open();
        table.gotoBookmark(mark);
    };

    browse::TPropertyListPanel panel(data);
    panel.resize(347, 600);
    panel.show();
    QApplication::processEvents();
    const double before = residentMegabytes();

    const double bare =
        bench::bestMilliseconds(3, [&] { runBareStatement(database.sqlDatabase()); });
    const auto shown = [&] {
        panel.cxGridDBTableView6->repaint();
        QApplication::processEvents();
    };
    const double load = bench::bestMilliseconds(3, [&] {
        data.PropertyListQuery->close();
        data.PropertyListQuery->open();
        shown();
    });
    const double loaded = residentMegabytes();
    int price = 1000;
    const double post = bench::bestMilliseconds(3, [&] {
        data.PropertyTable->edit();
        data.PropertyTable->fieldByName(QStringLiteral("ListPrice"))->setValue(++price);
        data.PropertyTable->post();
        shown();
    });

    const QString rows = QStringLiteral(" (%1 properties)").arg(count);
    report.ratio(QStringLiteral("list load and regroup") + rows, load,
                 QStringLiteral("bare statement"), bare, QStringLiteral("ms"), 2.0);
    report.ratio(QStringLiteral("post, re-read and regroup") + rows, post,
                 QStringLiteral("bare statement"), bare, QStringLiteral("ms"), 2.0);
    report.figure(QStringLiteral("resident memory with the list loaded"), loaded,
                  QStringLiteral("MB"), 200);
    report.figure(QStringLiteral("of which the loaded list"), loaded - before, QStringLiteral("MB"),
                  200);
}

} // namespace

HB_BENCHMARK("propertylist", propertyList);
