// Posting a property with a hundred thousand in the database: the editor's post, whose
// after-post step re-reads the property list and returns to the row, against the list
// statement run bare on the same connection. Once for a changed property, once for a new one.
#include "benchmark.h"
#include "lang/messagetable.h"
#include "listoffice.h"
#include "property/propertylifecycle.h"

using namespace hb;

namespace {

void propertyPost(bench::Report& report) {
    bench::ListOffice office;
    const int count = office.count;
    property::PropertyData& data = office.data;
    lang::MessageTable messages;
    property::PropertyLifecycle lifecycle(data, messages); // the editor's after-post step
    data.PropertyListQuery->open();
    data.PropertyTable->setRecNo(count / 2);

    const double bare = bench::bestMilliseconds(
        5, [&] { bench::runBareListStatement(office.database.sqlDatabase()); });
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
