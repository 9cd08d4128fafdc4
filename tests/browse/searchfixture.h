/*
 * Builds a test workstation around the search page. It installs an office on the local instance or
 * on a shared PostgreSQL server, opens the property datasets in their required order, seeds five
 * properties and hosts the page on the "Query" tab of a two-tab widget that is shown and made
 * active. Tests fill the page's keyword, date and price fields and press its search button through
 * search(). They read the result grid back through shown(), found(), rowOf() and column(). idOf()
 * reads ids straight from the database by description, so it relies on the seed descriptions being
 * distinct.
 */
#pragma once

// A workstation with the search page on a small office, on the local instance or PostgreSQL.
#include "browse/searchpage.h"
#include "office.h"
#include "pgserver.h"
#include "property/propertydata.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "widgets/gridcolumn.h"
#include "widgets/griddateeditor.h"
#include "widgets/gridtableview.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

using namespace hb;

// A small office: each property carries one particular in one of the four searched columns,
// one has neither type nor garage type, one neither price nor date, one is not active.
struct Seed {
    const char* description;
    const char* longDescription;
    const char* agent;
    const char* seller;
    const char* date; // "" for none
    double price;     // 0 for none
    int type;         // 0: none
    bool active;
};
// Each entry becomes one posted row through Workstation::add, in this order. "Harbour View" and
// "Barbour Hall" fall on the same day and differ in price by half a unit. The other texts carry %,
// _, square brackets, a backslash, an apostrophe and a non-ASCII letter.
const Seed Properties[] = {
    {"Harbour View", "Pool and garden", "Ann Lee", "Tom Ray", "2003-02-01 00:00:00", 250000, 1,
     true},
    {"Barbour Hall", "Quiet street", "Ann Lee", "Jo Fox", "2003-02-01 17:30:00", 250000.5, 2, true},
    {"Maple Court", "Cellar with 50% more room", "Cy Müller", "Al Oak", "2003-03-15 08:00:00",
     120000, 1, false},
    {"Elm Row", "Path C:\\temp and cat flap", "Bo Hart", "Ed O'Brien", "2003-04-01 00:00:00", 99000,
     0, true},
    {"Cottage", "Old_mill by a brook", "Di [x] Ng", "Ula Quinn", "", 0, 2, true},
};

// Shared by every Workstation in the process: it is created on the first "postgres" request and
// reused by later ones.
std::unique_ptr<PostgresServer> server;

struct Workstation {
    std::unique_ptr<InstalledOffice> office;
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
    widgets::ScriptedDialogs dialogs;
    QTabWidget pages;
    QWidget* propertyTab;
    QWidget* queryTab;
    browse::TSearchPage* page;
    int posts = 0;

    // Only "postgres" sets a server URL; any other backend string leaves the options at their
    // defaults. A server that is not running aborts the whole run with its own error text.
    static setup::InstallOptions options(const QString& backend) {
        setup::InstallOptions o;
        if (backend == QLatin1String("postgres")) {
            if (!server)
                server = std::make_unique<PostgresServer>();
            if (!server->isRunning())
                qFatal("%s", qPrintable(server->errorString()));
            o.server = server->createDatabaseUrl();
        }
        return o;
    }

    // The office member is initialised first from options(), so the database opens against that
    // installation.
    explicit Workstation(const QString& backend = QStringLiteral("local"))
        : office(std::make_unique<InstalledOffice>(options(backend))) {
        database.setTablesToOpen(data.tablesInOpenOrder());
        database.open();
        for (const Seed& seed : Properties)
            add(seed);
        data.PropertyTable->first();
        // Hooked only after seeding, so the five seed posts are not counted and posts starts each
        // test at 0.
        data.PropertyTable->afterPost.add([this](data::DataSet&) { ++posts; });
        propertyTab = new QWidget;
        queryTab = new QWidget;
        pages.addTab(propertyTab, QStringLiteral("Property"));
        pages.addTab(queryTab, QStringLiteral("Query"));
        page = new browse::TSearchPage(data, &pages, propertyTab, queryTab);
        auto* layout = new QVBoxLayout(queryTab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        pages.setCurrentWidget(queryTab);
        pages.resize(900, 500);
        pages.show();
        QApplication::setActiveWindow(&pages);
        // Mouse and key events in the tests need an active window; a window that never becomes
        // active aborts the run.
        if (!QTest::qWaitForWindowActive(&pages))
            qFatal("the search page does not become active");
    }
    // The page is deleted while the datasets it was built on are still open, and deleting it
    // detaches it from queryTab before the pages member is destroyed.
    ~Workstation() {
        pages.hide();
        delete page;
        database.close();
    }

    // An empty date, a zero price or a zero type leaves that field unset. A nonzero type goes into
    // both PropertyTypeId and GarageTypeId. For example, "Cottage" posts with no Date and no
    // ListPrice, and with type 2 in both type fields.
    void add(const Seed& seed) {
        data::Table& t = *data.PropertyTable;
        t.insert();
        t.fieldByName("Description")->setValue(QString::fromUtf8(seed.description));
        t.fieldByName("LongDescription")->setValue(QString::fromUtf8(seed.longDescription));
        t.fieldByName("AgentTitle")->setValue(QString::fromUtf8(seed.agent));
        t.fieldByName("SellerTitle")->setValue(QString::fromUtf8(seed.seller));
        if (*seed.date)
            t.fieldByName("Date")->setValue(
                QDateTime::fromString(QString::fromLatin1(seed.date), "yyyy-MM-dd HH:mm:ss"));
        if (seed.price > 0)
            t.fieldByName("ListPrice")->setValue(seed.price);
        if (seed.type) {
            t.fieldByName("PropertyTypeId")->setValue(seed.type);
            t.fieldByName("GarageTypeId")->setValue(seed.type);
        }
        t.fieldByName("Active")->setValue(seed.active);
        t.post();
    }

    // Empty arguments clear their fields, so each call replaces every criterion of the previous
    // search rather than adding to it.
    void search(const QString& keyword, const QString& first = {}, const QString& last = {},
                const QString& price = {}) {
        page->cxTextEdit1->setText(keyword);
        page->cxDateEdit1->setText(first);
        page->cxDateEdit2->setText(last);
        page->cxTextEdit4->setText(price);
        QTest::mouseClick(page->cxButton2, Qt::LeftButton);
    }

    widgets::GridTableView& view() const { return *page->DBGrid14DBTableView1; }
    QAbstractItemModel& model() const { return *view().model(); }
    // Finds the column by its field name in the page's column list, not by header text. An unknown
    // field aborts the run.
    int column(const QString& field) const {
        for (qsizetype i = 0; i < page->DBGrid14DBTableView1Columns.size(); ++i)
            if (page->DBGrid14DBTableView1Columns[i]->fieldName() == field)
                return int(i);
        qFatal("no column %s", qPrintable(field));
    }
    // The descriptions in the grid, top to bottom.
    QStringList shown() const {
        QStringList rows;
        for (int r = 0; r < model().rowCount(); ++r)
            rows << model().index(r, column("Description")).data().toString();
        return rows;
    }
    // Sorted, so tests can compare the set of rows without depending on the grid's order.
    QStringList found() const {
        QStringList rows = shown();
        rows.sort();
        return rows;
    }
    // Returns -1 when the query fails or no row matches. Otherwise it returns the first row the
    // query yields.
    int idOf(const QString& description) const {
        QSqlQuery q(database.sqlDatabase());
        q.prepare("SELECT Id FROM dbo.Property WHERE Description = ?");
        q.addBindValue(description);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // The property table's current record, which the tests compare with the focused grid row.
    int tableId() const { return data.PropertyTable->fieldByName("Id")->asInteger(); }
    // Returns column 0 of the first row whose Description cell matches, or an invalid index when
    // no shown row matches.
    QModelIndex rowOf(const QString& description) const {
        for (int r = 0; r < model().rowCount(); ++r)
            if (model().index(r, column("Description")).data().toString() == description)
                return model().index(r, 0);
        return {};
    }
    void doubleClick(const QModelIndex& index) {
        // An invalid index falls back to the fixed viewport point (20, 200).
        const QPoint at = index.isValid() ? view().visualRect(index).center() : QPoint(20, 200);
        QTest::mouseDClick(view().viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace
