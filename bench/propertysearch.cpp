// A keyword search that finds about one property in a hundred: from the click on "Query" to the
// filled and painted result grid, against the same statement run raw through the engine's C API
// (SQLite's, or libpq on PostgreSQL), reading every column of every row: on a connection of its
// own (on SQLite with its own LIKE), and on the program's connection (with the LIKE the program
// installs). Medians of rounds taken in turns.
#include "benchmark.h"
#include "browse/searchpage.h"
#include "browse/searchstatement.h"
#include "rawstatement.h"
#include "searchpageoffice.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace hb;

namespace {

const QString Keyword = QStringLiteral("skylight");

void propertySearch(bench::Report& report) {
    bench::SearchPageOffice searchOffice(Keyword, 100);
    bench::ListOffice& office = searchOffice.office;
    browse::TSearchPage* page = searchOffice.page;

    const bench::RawConnection raw(office.database.sqlDatabase());
    const QString statement =
        browse::searchStatement({Keyword, {}, {}, {}}, QLocale(),
                                office.server ? browse::LikeEscaping::Backslash
                                              : browse::LikeEscaping::None)
            .join(QLatin1Char('\n'));

    // The same statement on the program's own connection (on the local instance with the LIKE
    // the program installs).
    const QSqlDatabase own = office.database.sqlDatabase();

    // In turns, so that all three see the same machine; the median of each.
    int shown = 0, found = 0;
    bench::Samples search, bare, bareOwn;
    for (int round = 0; round < 15; ++round) {
        search << bench::milliseconds([&] {
            page->cxButton2->click();
            page->DBGrid14DBTableView1->viewport()->repaint();
            shown = page->DBGrid14DBTableView1->model()->rowCount();
        });
        bare << bench::milliseconds([&] { found = raw.run(statement).rows; });
        bareOwn << bench::milliseconds([&] { bench::RawConnection::runOn(own, statement); });
    }
    if (found != shown)
        qFatal("the grid shows %d properties, the raw statement finds %d", shown, found);

    report.ratio(QStringLiteral("keyword search to the filled grid (%1 of %2")
                     .arg(shown)
                     .arg(office.label().mid(2)),
                 search.median(), office.baseline(QStringLiteral("same statement stepped raw")),
                 bare.median(), QStringLiteral("ms"), 1.2);
    report.ratio(
        QStringLiteral("keyword search to the filled grid"), search.median(),
        office.baseline(QStringLiteral("same statement stepped raw on the program's connection")),
        bareOwn.median(), QStringLiteral("ms"), 1.2);
}

} // namespace

HB_BENCHMARK("propertysearch", propertySearch);
