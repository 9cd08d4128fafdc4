// The property list with a hundred thousand properties: loading the list into the grouped grid
// and re-reading it after a post, each against the list statement run bare on the same
// connection, and the resident memory of the loaded list.
#include "benchmark.h"
#include "browse/propertylistpanel.h"
#include "lang/messagetable.h"
#include "listoffice.h"
#include "property/propertydata.h"
#include "property/propertylifecycle.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QFile>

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

void propertyList(bench::Report& report) {
    bench::ListOffice office;
    const int count = office.count;
    property::PropertyData& data = office.data;
    lang::MessageTable messages;
    property::PropertyLifecycle lifecycle(data, messages); // re-reads the list after a post

    browse::TPropertyListPanel panel(data);
    panel.resize(347, 600);
    panel.show();
    QApplication::processEvents();
    const double before = residentMegabytes();

    const double bare = bench::bestMilliseconds(
        3, [&] { bench::runBareListStatement(office.database.sqlDatabase()); });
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
