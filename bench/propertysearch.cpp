// A keyword search that finds about one property in a hundred: from the click on "Query" to the
// filled and painted result grid, against the same statement stepped raw through SQLite's C
// API, reading every column of every row: on a connection of its own (SQLite's own LIKE), and
// on the program's connection (the LIKE the program installs).
#include "benchmark.h"
#include "browse/searchpage.h"
#include "browse/searchstatement.h"
#include "searchpageoffice.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sqlite3.h>

using namespace hb;

namespace {

const QString Keyword = QStringLiteral("skylight");

QString dataFile(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA database_list")))
        qFatal("no database list");
    while (q.next())
        if (q.value(1).toString() == QLatin1String("dbo"))
            return q.value(2).toString();
    qFatal("no dbo database");
}

// The statement on a bare SQLite connection: prepared, stepped, every column read.
int runRaw(sqlite3* db, const QByteArray& statement) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.constData(), int(statement.size()), &stmt, nullptr) !=
        SQLITE_OK)
        qFatal("raw prepare: %s", sqlite3_errmsg(db));
    int rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                sqlite3_column_text(stmt, c);
            else
                sqlite3_column_double(stmt, c);
    }
    sqlite3_finalize(stmt);
    return rows;
}

void propertySearch(bench::Report& report) {
    bench::SearchPageOffice searchOffice(Keyword, 100);
    bench::ListOffice& office = searchOffice.office;
    browse::TSearchPage* page = searchOffice.page;

    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK)
        qFatal("raw open");
    const QByteArray attach = QStringLiteral("ATTACH DATABASE '%1' AS dbo")
                                  .arg(dataFile(office.database.sqlDatabase()))
                                  .toUtf8();
    if (sqlite3_exec(raw, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw attach: %s", sqlite3_errmsg(raw));
    const QByteArray statement =
        browse::searchStatement({Keyword, {}, {}, {}}, QLocale(), browse::LikeEscaping::None)
            .join(QLatin1Char('\n'))
            .toUtf8();

    // The same statement on the program's own connection, with the LIKE the program installs.
    const QVariant handle = office.database.sqlDatabase().driver()->handle();
    sqlite3* own = *static_cast<sqlite3* const*>(handle.data());

    // In turns, so that all three see the same machine; the best of each.
    int shown = 0, found = 0;
    double search = 1e9, bare = 1e9, bareOwn = 1e9;
    for (int round = 0; round < 15; ++round) {
        search = std::min(search, bench::bestMilliseconds(1, [&] {
                              page->cxButton2->click();
                              page->DBGrid14DBTableView1->viewport()->repaint();
                              shown = page->DBGrid14DBTableView1->model()->rowCount();
                          }));
        bare = std::min(bare, bench::bestMilliseconds(1, [&] { found = runRaw(raw, statement); }));
        bareOwn = std::min(bareOwn, bench::bestMilliseconds(1, [&] { runRaw(own, statement); }));
    }
    sqlite3_close(raw);
    if (found != shown)
        qFatal("the grid shows %d properties, the raw statement finds %d", shown, found);

    report.ratio(QStringLiteral("keyword search to the filled grid (%1 of %2 properties)")
                     .arg(shown)
                     .arg(office.count),
                 search, QStringLiteral("same statement stepped raw"), bare, QStringLiteral("ms"),
                 1.2);
    report.ratio(QStringLiteral("keyword search to the filled grid"), search,
                 QStringLiteral("same statement stepped raw on the program's connection"), bareOwn,
                 QStringLiteral("ms"), 1.2);
}

} // namespace

HB_BENCHMARK("propertysearch", propertySearch);
