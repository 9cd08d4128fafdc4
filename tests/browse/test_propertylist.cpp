// The property list panel on a real local instance: its grouping and order, and what focusing a
// row does to the property table, clicked and typed as a user would.
#include "browse/propertylistpanel.h"
#include "office.h"
#include "pgserver.h"
#include "property/propertydata.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "widgets/grid.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridroles.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace hb;
using data::DataSetState;

namespace {

// A small office: two types, a property without a type, a tie on the description in two cases
// and a property that is not active.
struct Seed {
    const char* description;
    const char* date;
    int type; // 0: none; 1 "Single Family Home", 2 "Condominium"
    bool active;
};
// The rows are inserted in an order unlike the listed order, so the sorted layouts the tests
// expect come from the list and not from insertion.
const Seed Properties[] = {
    {"Maple Court", "2003-04-01", 2, true},  {"harbour view", "2003-02-01", 1, false},
    {"Harbour View", "2003-05-01", 1, true}, {"Elm Street", "2003-06-01", 0, true},
    {"Birch Lane", "2003-01-01", 1, true},   {"Aspen Row", "2003-03-01", 2, true},
};

// Shared by every Workstation in the process and started only for the "postgres" backend.
std::unique_ptr<PostgresServer> server;

// Only "postgres" adds a server URL, and a server that is not running aborts the run; any other
// backend keeps the default options.
setup::InstallOptions officeOn(const QString& backend) {
    setup::InstallOptions options;
    if (backend == QLatin1String("postgres")) {
        if (!server)
            server = std::make_unique<PostgresServer>();
        if (!server->isRunning())
            qFatal("%s", qPrintable(server->errorString()));
        options.server = server->createDatabaseUrl();
    }
    return options;
}

// One workstation: its connection and datasets, the list panel and, standing in for the
// record lifecycle, an after-post step that re-reads the list and returns to the posted row.
struct Workstation {
    InstalledOffice office;
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
    widgets::ScriptedDialogs dialogs;
    // Created by showPanel() or by a test itself. The destructor resets it before the database
    // closes.
    std::unique_ptr<browse::TPropertyListPanel> panel;
    int posts = 0;

    // With seeded false the property table stays empty, and first() runs on an empty table.
    explicit Workstation(bool seeded = true, const QString& backend = QStringLiteral("local"))
        : office(officeOn(backend)) {
        database.setTablesToOpen(data.tablesInOpenOrder());
        database.open();
        if (seeded)
            for (const Seed& seed : Properties)
                add(seed);
        data.PropertyTable->first();
        // Each post is counted first. Then the table's position is saved as a bookmark, the list
        // query is re-read, and the table returns to that record, freeing the bookmark each time.
        data.PropertyTable->afterPost.add([this](data::DataSet& table) {
            ++posts;
            data::DataSet::Bookmark mark = table.bookmark();
            data.PropertyListQuery->requery();
            table.gotoBookmark(mark);
            table.freeBookmark(mark);
        });
    }
    ~Workstation() {
        panel.reset();
        database.close();
    }

    void add(const Seed& seed) {
        data::Table& t = *data.PropertyTable;
        t.insert();
        t.fieldByName("Description")->setValue(QString::fromUtf8(seed.description));
        t.fieldByName("Date")->setValue(QDateTime(QDate::fromString(seed.date, Qt::ISODate), {}));
        if (seed.type)
            t.fieldByName("PropertyTypeId")->setValue(seed.type);
        // Gives each property an address derived from its description, for example "1 harbour
        // view", which listIsGroupedByTypeAndSorted reads in column 3.
        t.fieldByName("AddressLine1")->setValue(QStringLiteral("1 %1").arg(seed.description));
        t.fieldByName("Active")->setValue(seed.active);
        t.post();
    }

    // Opens the list and shows the panel, as the main window does at start-up.
    void showPanel() {
        // The list is opened before the panel is constructed. anEmptyOrClosedListLooksUpIdZero
        // builds the panel itself to cover a closed or empty list.
        data.PropertyListQuery->open();
        panel = std::make_unique<browse::TPropertyListPanel>(data);
        panel->resize(700, 500);
        panel->show();
        // The panel must be on screen for the clicks, which aim at the visual rectangles of rows.
        if (!QTest::qWaitForWindowExposed(panel.get()))
            qFatal("the panel was not shown");
    }

    widgets::GridTableView& view() const { return *panel->cxGridDBTableView6; }
    QAbstractItemModel& model() const { return *view().model(); }

    int idOf(const QString& description) const {
        QSqlQuery q(database.sqlDatabase());
        q.prepare("SELECT Id FROM dbo.Property WHERE Description = ?");
        q.addBindValue(description);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    int propertyCount() const {
        QSqlQuery q(database.sqlDatabase());
        return q.exec("SELECT COUNT(*) FROM dbo.Property") && q.next() ? q.value(0).toInt() : -1;
    }
    int tableId() const { return data.PropertyTable->fieldByName("Id")->asInteger(); }
    int listId() const { return data.PropertyListQuery->fieldByName("Id")->asInteger(); }
    // Together with tableId and listId, these are the three positions the tests compare: the
    // table's record, the list query's record and the grid's focused record, read through its key
    // role.
    int focusedId() const { return view().currentIndex().data(widgets::RecordKeyRole).toInt(); }

    // Walks the two levels of the grouped model, group rows first and then their children. It
    // returns column 0 of the child whose key equals id, or an invalid index when the id is not
    // listed.
    QModelIndex rowOf(int id) const {
        for (int g = 0; g < model().rowCount(); ++g) {
            const QModelIndex group = model().index(g, 0);
            for (int r = 0; r < model().rowCount(group); ++r)
                if (model().index(r, 0, group).data(widgets::RecordKeyRole).toInt() == id)
                    return model().index(r, 0, group);
        }
        return {};
    }
    void click(const QModelIndex& index) {
        // The click lands on the row only when it is scrolled into view, which is why
        // aPostMergesTheListAndTheViewKeepsItsState scrolls before clicking.
        QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, view().visualRect(index).center());
    }

    // "group text: description, description | ..."
    QString layout() const {
        QStringList groups;
        for (int g = 0; g < model().rowCount(); ++g) {
            const QModelIndex group = model().index(g, 0);
            QStringList rows;
            for (int r = 0; r < model().rowCount(group); ++r)
                rows << model().index(r, 2, group).data().toString();
            groups << group.data().toString() + QLatin1Char(' ') + rows.join(", ");
        }
        return groups.join(" | ");
    }
};

} // namespace

class TestPropertyList : public QObject {
    Q_OBJECT
private slots:
    void listIsGroupedByTypeAndSorted();
    void focusingARowPostsTheEditFirst_data();
    void focusingARowPostsTheEditFirst();
    void aGroupRowSelectsItsFirstProperty();
    void aFailedPostIsReportedAndTheEditKept();
    void aStaleRowChangesNothing();
    void anEmptyOrClosedListLooksUpIdZero_data();
    void anEmptyOrClosedListLooksUpIdZero();
    void typingFindsADescriptionAndWraps();
    void aPostMergesTheListAndTheViewKeepsItsState_data();
    void aPostMergesTheListAndTheViewKeepsItsState();
};

void TestPropertyList::listIsGroupedByTypeAndSorted() {
    Workstation ws;
    ws.showPanel();
    // Checks the model's consistency for as long as the test runs.
    QAbstractItemModelTester tester(&ws.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    browse::TPropertyListPanel& panel = *ws.panel;
    QCOMPARE(panel.cxGrid6->objectName(), "cxGrid6");
    QCOMPARE(panel.cxGridLevel6->objectName(), "cxGridLevel6");
    QCOMPARE(panel.findChild<widgets::GridTableView*>("cxGridDBTableView6"), &ws.view());

    // The type shows only in the group rows; Active off is listed like any other.
    QCOMPARE(ws.layout(), "Property Type: Elm Street"
                          " | Property Type: Condominium Aspen Row, Maple Court"
                          " | Property Type: Single Family Home Birch Lane, Harbour View, "
                          "harbour view");
    const QModelIndex inactive = ws.rowOf(ws.idOf("harbour view"));
    // Column 6, Active, is shown as a check state rather than as text.
    QCOMPARE(inactive.siblingAtColumn(6).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    QCOMPARE(ws.rowOf(ws.idOf("Harbour View")).siblingAtColumn(6).data(Qt::CheckStateRole),
             QVariant(Qt::Checked));
    QCOMPARE(inactive.siblingAtColumn(3).data().toString(), "1 harbour view");

    const QStringList headers{"Date",  "Property Type", "Description", "Address",
                              "Style", "List Price",    "Active"};
    // -1 marks the hidden type column, whose width is not checked.
    const QList<int> widths{74, -1, 254, 140, 114, 65, 59};
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(ws.model().headerData(c, Qt::Horizontal).toString(), headers[c]);
        // Only column 1, the property type, is hidden, because it already shows in the group rows.
        QCOMPARE(ws.view().isColumnHidden(c), c == 1);
        // The indentation of the rows below their group comes on top of the first width.
        if (widths[c] > 0)
            QCOMPARE(ws.view().columnWidth(c) - (c == 0 ? 2 * ws.view().indentation() : 0),
                     widths[c]);
    }
    QCOMPARE(ws.view().editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(ws.view().selectionBehavior(), QAbstractItemView::SelectRows);

    // Loading focused the first property and made it the table's current record.
    QCOMPARE(ws.focusedId(), ws.idOf("Elm Street"));
    QCOMPARE(ws.listId(), ws.idOf("Elm Street"));
    QCOMPARE(ws.tableId(), ws.idOf("Elm Street"));
}

// Edits keep six properties, while inserts add a seventh whether or not anything was typed.
void TestPropertyList::focusingARowPostsTheEditFirst_data() {
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<int>("propertiesAfter");
    QTest::newRow("a changed property") << false << "Maple Court II" << 6;
    QTest::newRow("an edit without change is posted too") << false << "" << 6;
    QTest::newRow("a new property") << true << "Cedar Close" << 7;
    QTest::newRow("a new property, nothing typed, stored empty") << true << "" << 7;
}

void TestPropertyList::focusingARowPostsTheEditFirst() {
    QFETCH(bool, inserting);
    QFETCH(QString, typed);
    QFETCH(int, propertiesAfter);
    Workstation ws;
    ws.showPanel();
    data::Table& table = *ws.data.PropertyTable;
    // Placing the table on Maple Court first makes the later click the only one that can trigger a
    // post.
    ws.click(ws.rowOf(ws.idOf("Maple Court")));
    QCOMPARE(ws.tableId(), ws.idOf("Maple Court"));
    QCOMPARE(ws.posts, 0);

    // Puts the table in Insert or Edit state; with an empty typed value, no field is changed.
    inserting ? table.insert() : table.edit();
    if (!typed.isEmpty())
        table.fieldByName("Description")->setValue(typed);
    const int target = ws.idOf("Harbour View");
    // Focusing another row while the table is in Insert or Edit state has to post before moving.
    ws.click(ws.rowOf(target));

    QCOMPARE(ws.dialogs.errors(), QStringList());
    QCOMPARE(ws.posts, 1); // posted, and the list re-read
    QCOMPARE(table.state(), DataSetState::Browse);
    QCOMPARE(ws.propertyCount(), propertiesAfter);
    // The clicked property is the current one everywhere.
    QCOMPARE(ws.tableId(), target);
    QCOMPARE(ws.listId(), target);
    QCOMPARE(ws.focusedId(), target);
    // The focused row is also the selected one.
    QVERIFY(ws.view().selectionModel()->isRowSelected(ws.view().currentIndex().row(),
                                                      ws.view().currentIndex().parent()));
    // The list shows what was posted.
    if (inserting) {
        QSqlQuery q(ws.database.sqlDatabase());
        QVERIFY(q.exec("SELECT Description, PropertyTypeId, \"Active\" FROM dbo.Property "
                       "WHERE Id = (SELECT MAX(Id) FROM dbo.Property)") &&
                q.next());
        QCOMPARE(q.value(0).toString(), typed);
        // Only the description was set, so the new row's type and Active stay null.
        QVERIFY(q.value(1).isNull());
        QVERIFY(q.value(2).isNull());
        // The untyped new row joins the first group. With nothing typed, its empty description
        // sorts before "Elm Street", giving "Property Type: , Elm Street". With "Cedar Close"
        // typed, the group starts with "Cedar Close, Elm".
        QVERIFY(ws.layout().startsWith("Property Type: " +
                                       (typed.isEmpty() ? QStringLiteral(", Elm Street")
                                                        : QStringLiteral("Cedar Close, Elm"))));
    } else if (!typed.isEmpty()) {
        // The renamed property stays in the Condominium group after Aspen Row.
        QVERIFY(ws.layout().contains("Aspen Row, Maple Court II |"));
    }
}

void TestPropertyList::aGroupRowSelectsItsFirstProperty() {
    Workstation ws;
    ws.showPanel();
    // Index 2 is the third group row. Clicking it moves the table to that group's first property.
    ws.click(ws.model().index(2, 0)); // "Single Family Home"
    QCOMPARE(ws.tableId(), ws.idOf("Birch Lane"));
    QCOMPARE(ws.listId(), ws.idOf("Birch Lane"));
    // Back from the group row to a property of another group.
    ws.click(ws.rowOf(ws.idOf("Maple Court")));
    QCOMPARE(ws.tableId(), ws.idOf("Maple Court"));
}

void TestPropertyList::aFailedPostIsReportedAndTheEditKept() {
    Workstation ws;
    ws.showPanel();
    data::Table& table = *ws.data.PropertyTable;
    const int edited = ws.idOf("Maple Court");
    ws.click(ws.rowOf(edited));
    table.edit();
    // The change stays in the table's buffer until the post triggered by the next click.
    table.fieldByName("Style")->setValue("Tudor");
    // Another workstation changes the same property meanwhile.
    QSqlQuery other(ws.database.sqlDatabase());
    // The update commits through the same connection before this workstation posts its own change
    // to the same row.
    QVERIFY(other.exec(
        QStringLiteral("UPDATE dbo.Property SET Style = 'Ranch' WHERE Id = %1").arg(edited)));

    // The post fails: one error is shown, afterPost never runs, and the table keeps its edit and
    // its record.
    ws.click(ws.rowOf(ws.idOf("Aspen Row")));
    QCOMPARE(ws.dialogs.errors().size(), 1);
    QCOMPARE(ws.dialogs.asked().front().caption, "Hollenby");
    QCOMPARE(ws.posts, 0);
    QCOMPARE(table.state(), DataSetState::Edit);
    QCOMPARE(ws.tableId(), edited);
    QCOMPARE(table.fieldByName("Style")->asString(), "Tudor");
}

void TestPropertyList::aStaleRowChangesNothing() {
    Workstation ws;
    ws.showPanel();
    data::Table& table = *ws.data.PropertyTable;
    const int gone = ws.idOf("Birch Lane");
    // Deleted without the list being re-read, so its row is still listed.
    QVERIFY(table.findKey({gone}));
    table.remove();
    QVERIFY(ws.rowOf(gone).isValid());
    ws.click(ws.rowOf(ws.idOf("Maple Court")));
    QCOMPARE(ws.tableId(), ws.idOf("Maple Court"));

    // Clicking the deleted property moves the focus and the list to it without an error. The table
    // finds no such record and stays on Maple Court in Browse state.
    ws.click(ws.rowOf(gone));
    QCOMPARE(ws.dialogs.errors(), QStringList());
    QCOMPARE(ws.focusedId(), gone);
    QCOMPARE(ws.listId(), gone);
    QCOMPARE(ws.tableId(), ws.idOf("Maple Court"));
    QCOMPARE(table.state(), DataSetState::Browse);
}

void TestPropertyList::anEmptyOrClosedListLooksUpIdZero_data() {
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("propertyZero"); // a property whose id is 0 exists
    // All four combinations of a closed or empty list with and without a property whose id is 0.
    QTest::newRow("closed list") << true << false;
    QTest::newRow("empty list") << false << false;
    QTest::newRow("closed list, property 0 exists") << true << true;
    QTest::newRow("empty list, property 0 exists") << false << true;
}

void TestPropertyList::anEmptyOrClosedListLooksUpIdZero() {
    QFETCH(bool, closed);
    QFETCH(bool, propertyZero);
    // Unseeded, so the panel is built before any property exists.
    Workstation ws(false);
    if (!closed)
        ws.data.PropertyListQuery->open();
    ws.panel = std::make_unique<browse::TPropertyListPanel>(ws.data);
    QCOMPARE(ws.model().rowCount(), 0);
    // Properties arrive after the list was read.
    for (const Seed& seed : Properties)
        ws.add(seed);
    if (propertyZero) {
        QSqlQuery q(ws.database.sqlDatabase());
        // Written past the table, so refresh() is needed for the table to see the row.
        QVERIFY(q.exec("INSERT INTO dbo.Property (Id, Description) VALUES (0, 'Zero')"));
        ws.data.PropertyTable->refresh();
    }
    ws.data.PropertyListQuery->close();
    if (!closed)
        ws.data.PropertyListQuery->setSql(QStringList(ws.data.PropertyListQuery->sql())
                                          << "WHERE 1 = 0");
    if (!closed)
        ws.data.PropertyListQuery->open();
    QCOMPARE(ws.model().rowCount(), 0);
    const int before = ws.idOf("Harbour View");
    QVERIFY(ws.data.PropertyTable->findKey({before}));

    // Calls the focus handler directly, with no row focused. The table then looks up id 0: it
    // moves to property 0 when that exists, and otherwise stays on Harbour View.
    ws.panel->cxGridDBTableView6FocusedRecordChanged();
    QCOMPARE(ws.tableId(), propertyZero ? 0 : before);
}

void TestPropertyList::typingFindsADescriptionAndWraps() {
    Workstation ws;
    ws.showPanel();
    ws.view().setFocus();
    // The typed search ignores case, so "HARB" finds Harbour View.
    QTest::keyClicks(&ws.view(), "HARB");
    QCOMPARE(ws.focusedId(), ws.idOf("Harbour View"));
    QCOMPARE(ws.tableId(), ws.idOf("Harbour View"));
    // Escape clears the typed text, so the next key starts a new search from the focused row.
    QTest::keyClick(&ws.view(), Qt::Key_Escape);
    // Below "Harbour View" only "harbour view"; the search wraps to the top for "Birch Lane".
    QTest::keyClicks(&ws.view(), "b");
    QCOMPARE(ws.focusedId(), ws.idOf("Birch Lane"));
    QCOMPARE(ws.tableId(), ws.idOf("Birch Lane"));
    QCOMPARE(ws.listId(), ws.idOf("Birch Lane"));
}

void TestPropertyList::aPostMergesTheListAndTheViewKeepsItsState_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("local instance") << "local";
    // The merge runs on both backends.
    QTest::newRow("PostgreSQL") << "postgres";
}

void TestPropertyList::aPostMergesTheListAndTheViewKeepsItsState() {
    QFETCH(QString, backend);
    Workstation ws(true, backend);
    // Enough rows below the others that the list scrolls.
    for (int i = 10; i < 70; ++i)
        ws.add({qPrintable(QStringLiteral("Row %1").arg(i)), "2004-01-01", 1, true});
    ws.showPanel();
    QAbstractItemModelTester tester(&ws.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Index 1 is the Condominium group; the test checks that it stays collapsed after the merge.
    ws.view().collapse(ws.model().index(1, 0)); // "Condominium"
    const int edited = ws.idOf("Row 40");
    // Scrolls before clicking, because the click needs the row on screen.
    ws.view().scrollTo(ws.rowOf(edited), QAbstractItemView::PositionAtCenter);
    ws.click(ws.rowOf(edited));
    QCOMPARE(ws.tableId(), edited);
    const int scrolled = ws.view().verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // The re-read must neither reset the model nor move the focus; these spies count both.
    QSignalSpy resets(&ws.model(), &QAbstractItemModel::modelReset);
    QSignalSpy moved(&ws.view(), &widgets::GridTableView::focusedRecordChanged);

    // Another workstation adds one property, deletes one and moves one to another type; they
    // arrive with the re-read after this workstation's post of a new price.
    QSqlQuery other(ws.database.sqlDatabase());
    QVERIFY(other.exec("INSERT INTO dbo.Property (Description, PropertyTypeId) "
                       "VALUES ('Aaron Place', 1)"));
    QVERIFY(other.exec(
        QStringLiteral("DELETE FROM dbo.Property WHERE Id = %1").arg(ws.idOf("Birch Lane"))));
    QVERIFY(other.exec(QStringLiteral("UPDATE dbo.Property SET PropertyTypeId = 2 WHERE Id = %1")
                           .arg(ws.idOf("harbour view"))));
    ws.data.PropertyTable->edit();
    ws.data.PropertyTable->fieldByName("ListPrice")->setValue(123456);
    // The post runs the afterPost hook, whose requery brings in all three foreign changes at once.
    ws.data.PropertyTable->post();

    QCOMPARE(resets.size(), 0);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(ws.focusedId(), edited);
    QCOMPARE(ws.listId(), edited);
    QCOMPARE(ws.tableId(), edited);
    QCOMPARE(ws.view().verticalScrollBar()->value(), scrolled);
    QVERIFY(!ws.view().isExpanded(ws.model().index(1, 0)));
    QVERIFY(ws.view().isExpanded(ws.model().index(2, 0)));
    // Column 5, List Price, shows the new price on the edited row.
    QCOMPARE(ws.rowOf(edited).siblingAtColumn(5).data().toString(), "123456");
    QVERIFY(ws.rowOf(ws.idOf("Aaron Place")).isValid());
    const QString merged = ws.layout();
    // harbour view has moved into Condominium. Birch Lane is gone from Single Family Home, and
    // Aaron Place now heads that group.
    QVERIFY(merged.contains("Condominium Aspen Row, harbour view, Maple Court |"));
    QVERIFY(merged.contains("Single Family Home Aaron Place, Harbour View, Row 10"));

    // Exactly what reading the list anew shows.
    ws.data.PropertyListQuery->close();
    ws.data.PropertyListQuery->open();
    QCOMPARE(ws.layout(), merged);
}

QTEST_MAIN(TestPropertyList)
#include "test_propertylist.moc"
