// Posting a property with a hundred thousand in the database: the editor's post, whose
// after-post step re-reads the property list and returns to the row (no view attached: the
// data layer alone), against the list statement run raw through the engine's C API. Once for a
// changed property, once for a new one; medians of rounds taken in turns.
#include "benchmark.h"
#include "lang/messagetable.h"
#include "listoffice.h"
#include "property/propertylifecycle.h"
#include "rawstatement.h"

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

    const bench::RawConnection raw(office.database.sqlDatabase());
    int price = 1000;
    bench::Samples bare, changed, added;
    for (int round = 0; round < 5; ++round) {
        bare << bench::milliseconds([&] { raw.run(bench::listStatement()); });
        changed << bench::milliseconds([&] {
            data.PropertyTable->edit();
            data.PropertyTable->fieldByName(QStringLiteral("ListPrice"))->setValue(++price);
            data.PropertyTable->post();
        });
        added << bench::milliseconds([&] {
            data.PropertyTable->insert();
            data.PropertyTable->fieldByName(QStringLiteral("Description"))
                ->setValue(QStringLiteral("Benchmark listing"));
            data.PropertyTable->post();
        });
    }

    const QString rows = office.label(),
                  rawName = office.baseline(QStringLiteral("raw list statement"));
    report.ratio(QStringLiteral("post of a changed property and list re-read") + rows,
                 changed.median(), rawName, bare.median(), QStringLiteral("ms"), 1.5);
    report.ratio(QStringLiteral("post of a new property and list re-read") + rows, added.median(),
                 rawName, bare.median(), QStringLiteral("ms"), 1.5);
}

} // namespace

HB_BENCHMARK("propertypost", propertyPost);
