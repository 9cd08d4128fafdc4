// The property list with a hundred thousand properties in the grouped grid: loading the list and
// re-reading it after a post, each against the list statement run raw through the engine's C
// API (SQLite's, or libpq on PostgreSQL) on a bare connection in the same run. Medians of rounds
// taken in turns.
#include "benchmark.h"
#include "browse/propertylistpanel.h"
#include "lang/messagetable.h"
#include "listoffice.h"
#include "property/propertydata.h"
#include "property/propertylifecycle.h"
#include "rawstatement.h"
#include "widgets/gridtableview.h"

#include <QApplication>

using namespace hb;

namespace {

void propertyList(bench::Report& report) {
    bench::ListOffice office;
    property::PropertyData& data = office.data;
    lang::MessageTable messages;
    property::PropertyLifecycle lifecycle(data, messages); // re-reads the list after a post

    browse::TPropertyListPanel panel(data);
    panel.resize(347, 600);
    panel.show();
    QApplication::processEvents();

    const bench::RawConnection raw(office.database.sqlDatabase());
    const auto shown = [&] {
        panel.cxGridDBTableView6->viewport()->repaint();
        QApplication::processEvents();
    };
    int price = 1000;
    bench::Samples bare, load, post;
    for (int round = 0; round < 5; ++round) {
        bare << bench::milliseconds([&] { raw.run(bench::listStatement()); });
        load << bench::milliseconds([&] {
            data.PropertyListQuery->close();
            data.PropertyListQuery->open();
            shown();
        });
        post << bench::milliseconds([&] {
            data.PropertyTable->edit();
            data.PropertyTable->fieldByName(QStringLiteral("ListPrice"))->setValue(++price);
            data.PropertyTable->post();
            shown();
        });
    }

    const QString rows = office.label(), rawName = office.baseline(QStringLiteral("raw statement"));
    report.ratio(QStringLiteral("list load and regroup") + rows, load.median(), rawName,
                 bare.median(), QStringLiteral("ms"), 2.0);
    report.ratio(QStringLiteral("post, re-read and regroup") + rows, post.median(), rawName,
                 bare.median(), QStringLiteral("ms"), 1.5);
}

} // namespace

HB_BENCHMARK("propertylist", propertyList);
