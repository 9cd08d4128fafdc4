// The property database end to end: the installer's office, the settings table, the
// connection's steps and the property datasets, on the local instance and on PostgreSQL.
#include "data/session.h"
#include "office.h"
#include "pgserver.h"
#include "property/propertydata.h"
#include "property/schema.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace hb;

namespace {

// One workstation's view of an office: its settings table, connection and datasets.
struct Workstation {
    // Declared before database because database is built on it, and members are constructed in the
    // order they are declared.
    settings::LocalSettingsTable settingsTable;
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
    // The connection is told which datasets to open, and in what order, before anything calls
    // open.
    Workstation() { database.setTablesToOpen(data.tablesInOpenOrder()); }
    // Closing on destruction lets a test drop one workstation and open another on the same office.
    ~Workstation() { database.close(); }
};

// One PostgreSQL server, started on first use and shared by every postgres row. cleanupTestCase
// destroys it.
std::unique_ptr<PostgresServer> server;
QUrl serverUrl; // the database of the office made last

// A fresh office on the backend the test row names ("local" or "postgres").
std::unique_ptr<InstalledOffice> makeOffice(const QString& backend, bool demo = true) {
    setup::InstallOptions options;
    options.demo = demo;
    // The list and search tests expect the twelve demo rows.
    options.demoProperties = 12;
    if (backend == QLatin1String("postgres")) {
        // The server is started only when a postgres row asks for one, so local rows never start
        // it.
        if (!server)
            server = std::make_unique<PostgresServer>();
        // A server that will not run stops the whole run with its error text.
        if (!server->isRunning())
            qFatal("%s", qPrintable(server->errorString()));
        // Each office gets a new database on the shared server. Its URL also carries the login
        // used by twoWorkstationsCannotOverwriteEachOther.
        serverUrl = server->createDatabaseUrl();
        options.server = serverUrl;
    }
    return std::make_unique<InstalledOffice>(options);
}

// Every _data slot calls this, so each backend test runs once per backend.
void addBackends() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("local instance") << QStringLiteral("local");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

// The PostgreSQL rows say why they did not run rather than vanish from the report.
#define FETCH_BACKEND(backend)                                                                     \
    QFETCH(QString, backend);                                                                      \
    if (backend == QLatin1String("postgres") && !PostgresServer::available())                      \
        QSKIP(qPrintable(PostgresServer::unavailableReason()));

} // namespace

class PropertyDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // Stops the shared server after the last test.
    void cleanupTestCase() { server.reset(); }

    void connectTakesTheLoginAndOpensTheTablesInOrder();
    void aFailingTableLeavesTheEarlierOnesOpen();
    void listAndSearchStatementsRunUnchanged_data() { addBackends(); }
    void listAndSearchStatementsRunUnchanged();
    void fieldsStoreWhatTheirColumnsHold_data() { addBackends(); }
    void fieldsStoreWhatTheirColumnsHold();
    void twoWorkstationsCannotOverwriteEachOther_data() { addBackends(); }
    void twoWorkstationsCannotOverwriteEachOther();
};

void PropertyDatabaseTest::connectTakesTheLoginAndOpensTheTablesInOrder() {
    const auto office = makeOffice(QStringLiteral("local"));
    Workstation ws;
    QStringList opened;
    // Each table records its name when it opens, so the list shows the order the connection opened
    // them in.
    for (data::DataSet* table : ws.data.tablesInOpenOrder())
        table->afterOpen.add([&](data::DataSet& ds) { opened << ds.objectName(); });
    ws.database.open();
    QVERIFY(ws.database.connected());
    QCOMPARE(opened, (QStringList{"PropertyTable", "TaskTable", "GarageTypeLooTable",
                                  "PropertyTypeLooTable", "SettingsTable"}));
    // The login has no password, so the creation line "password=" is gone.
    QCOMPARE(ws.database.params().lines(), QStringList{QStringLiteral("USER NAME=quorlen")});
    // Opening registers the local table password with the default session.
    QVERIFY(data::Session::defaultSession().passwords().contains(
        QString::fromLatin1(settings::DocumentDatabase::LocalTablePassword)));
    // A value from SettingsTable, the last table opened, shows that the table opened with the
    // installed office's data.
    QCOMPARE(ws.data.SettingsTable->fieldByName(QStringLiteral("IISServer"))->asString(),
             QStringLiteral("http://localhost"));

    // A second connect does nothing at all: no step runs again.
    opened.clear();
    ws.database.open();
    QVERIFY(opened.isEmpty());
}

void PropertyDatabaseTest::aFailingTableLeavesTheEarlierOnesOpen() {
    // A non-demo office. The setup workstation opens no tables, so it can replace dbo.PropertyType
    // without failing.
    const auto office = makeOffice(QStringLiteral("local"), false);
    {
        // The type list loses a column the program needs.
        Workstation setup;
        setup.database.setTablesToOpen({});
        setup.database.open();
        QSqlQuery q(setup.database.sqlDatabase());
        // PropertyType is rebuilt with only Id, so opening the type lookup table fails.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE dbo.PropertyType")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE dbo.PropertyType (Id INTEGER PRIMARY KEY)")));
    }
    Workstation ws;
    // The throw comes at the fourth table. The connection and the three tables before it stay
    // open, and the tables after it are never opened.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ws.database.open());
    QVERIFY(ws.database.connected());
    QVERIFY(ws.data.PropertyTable->active());
    QVERIFY(ws.data.TaskTable->active());
    QVERIFY(ws.data.GarageTypeLooTable->active());
    QVERIFY(!ws.data.PropertyTypeLooTable->active());
    QVERIFY(!ws.data.SettingsTable->active());
    ws.database.open(); // standing: nothing runs, nothing is reported
    QVERIFY(!ws.data.SettingsTable->active());
    // Close also puts the tables from the partial open back to inactive.
    ws.database.close();
    QVERIFY(!ws.data.PropertyTable->active());
}

void PropertyDatabaseTest::listAndSearchStatementsRunUnchanged() {
    // Skips the postgres row, with the reason shown, when no server is available.
    FETCH_BACKEND(backend)
    const auto office = makeOffice(backend);
    Workstation ws;
    ws.database.open();
    data::Query& list = *ws.data.PropertyListQuery;
    // The list query holds the schema's statement text exactly, on both backends.
    QCOMPARE(list.sql(), property::schema::listStatement());
    list.open();
    // Twelve demo rows in both queries, with 15 columns in the list and 42 in the search.
    QCOMPARE(list.recordCount(), 12);
    QCOMPARE(int(list.fields().size()), 15);

    data::Query& search = *ws.data.PropertyQuery;
    // Only the head of the search statement is used, with no condition, so every row comes back.
    search.setSql(property::schema::searchStatementHead());
    search.open();
    QCOMPARE(search.recordCount(), 12);
    QCOMPARE(int(search.fields().size()), 42);
    // Every row's garage type text is the type its GarageTypeId names.
    data::Table& garages = *ws.data.GarageTypeLooTable;
    // For each search row, the property is found by key, its GarageTypeId is located in the garage
    // table, and the joined Type_1 text must equal that type's text.
    for (search.first(); !search.eof(); search.next()) {
        QVERIFY(
            ws.data.PropertyTable->findKey({search.fieldByName(QStringLiteral("Id"))->value()}));
        const QVariant garageId =
            ws.data.PropertyTable->fieldByName(QStringLiteral("GarageTypeId"))->value();
        QVERIFY(garages.locate(QStringLiteral("Id"), {garageId}));
        QCOMPARE(search.fieldByName(QStringLiteral("Type_1"))->asString(),
                 garages.fieldByName(QStringLiteral("Type"))->asString());
    }
}

void PropertyDatabaseTest::fieldsStoreWhatTheirColumnsHold() {
    FETCH_BACKEND(backend)
    const auto office = makeOffice(backend, false);
    Workstation ws;
    ws.database.open();
    data::Table& t = *ws.data.PropertyTable;
    // Thirty characters: AgentCity is expected to keep 20 of them and SellerCity all 30.
    const QString city30 = QStringLiteral("Llanfairpwllgwyngyllgogerychwy");
    QCOMPARE(city30.size(), 30);
    t.insert();
    // Id stays null until the post fills it.
    QVERIFY(t.fieldByName(QStringLiteral("Id"))->isNull());
    t.fieldByName(QStringLiteral("AgentCity"))->setValue(city30);
    t.fieldByName(QStringLiteral("SellerCity"))->setValue(city30);
    // The umlaut, en dash and ½ check that the text comes back unchanged on both backends.
    t.fieldByName(QStringLiteral("Description"))
        ->setValue(QStringLiteral("Häuschen am See – ½ Preis"));
    t.fieldByName(QStringLiteral("Rooms"))->setValue(7);
    // 40000 is outside the Rooms column's range, so setAsString throws and the field keeps 7.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError,
        t.fieldByName(QStringLiteral("Rooms"))->setAsString(QStringLiteral("40000")));
    QCOMPARE(t.fieldByName(QStringLiteral("Rooms"))->asInteger(), 7);
    t.post();
    const QVariant id = t.fieldByName(QStringLiteral("Id"))->value();
    QVERIFY(!id.isNull());

    // Read back through a fresh workstation, as another user would see it.
    Workstation other;
    other.database.open();
    data::Table& o = *other.data.PropertyTable;
    QVERIFY(o.findKey({id}));
    // The stored AgentCity holds only its first 20 characters.
    QCOMPARE(o.fieldByName(QStringLiteral("AgentCity"))->asString(), city30.left(20));
    QCOMPARE(o.fieldByName(QStringLiteral("SellerCity"))->asString(), city30);
    QCOMPARE(o.fieldByName(QStringLiteral("Description"))->asString(),
             QStringLiteral("Häuschen am See – ½ Preis"));
    QCOMPARE(o.fieldByName(QStringLiteral("Rooms"))->asInteger(), 7);
    // Flags that were never set are stored as null, not false.
    for (const char* flag : {"Pool", "Active", "Disposal"})
        QVERIFY2(o.fieldByName(QString::fromLatin1(flag))->isNull(), flag);
}

void PropertyDatabaseTest::twoWorkstationsCannotOverwriteEachOther() {
    FETCH_BACKEND(backend)
    const auto office = makeOffice(backend);
    // Two connections on the same alias, each with its own property table.
    data::Database first(QStringLiteral("First")), second(QStringLiteral("Second"));
    data::Table a(QStringLiteral("A")), b(QStringLiteral("B"));
    const bool postgres = backend == QLatin1String("postgres");
    // On the local instance the login is quorlen with no password. On PostgreSQL the user and
    // password come from the server URL.
    const QString login = postgres ? serverUrl.userName() : QStringLiteral("quorlen");
    // Both connections share the DocumentSQL alias and are told apart by database name. Each table
    // is bound to its own connection's name.
    for (auto [db, table, name] : {std::tuple{&first, &a, "WS1"}, std::tuple{&second, &b, "WS2"}}) {
        db->setAliasName(QStringLiteral("DocumentSQL"));
        db->setDatabaseName(QString::fromLatin1(name));
        db->params().setValue(QStringLiteral("USER NAME"), login);
        if (postgres)
            db->params().setValue(QStringLiteral("PASSWORD"), serverUrl.password());
        db->open();
        table->setDatabaseName(QString::fromLatin1(name));
        table->setTableName(QStringLiteral("dbo.Property"));
        table->setFieldDefs(property::schema::propertyFields());
        table->setKeyFields(QStringLiteral("Id"));
        table->setAutoRefresh(true);
        table->open();
    }
    a.first();
    b.first();
    const QVariant id = a.fieldByName(QStringLiteral("Id"))->value();
    // Both tables start on the same first row.
    QCOMPARE(b.fieldByName(QStringLiteral("Id"))->value(), id);

    a.edit();
    a.fieldByName(QStringLiteral("ListPrice"))->setValue(199000.0);
    b.edit();
    b.fieldByName(QStringLiteral("ListPrice"))->setValue(250000.0);
    // a posts first. b's post then throws because the row changed under it.
    a.post();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, b.post());
    // The second user keeps what was typed and can still decide; the first's price stands.
    QCOMPARE(b.state(), data::DataSetState::Edit);
    QCOMPARE(b.fieldByName(QStringLiteral("ListPrice"))->asFloat(), 250000.0);
    b.cancel();
    // After cancel and refresh, b finds the row again with a's price of 199000.
    b.refresh();
    QVERIFY(b.findKey({id}));
    QCOMPARE(b.fieldByName(QStringLiteral("ListPrice"))->asFloat(), 199000.0);

    // A row deleted meanwhile fails the same way.
    a.remove();
    b.edit();
    b.fieldByName(QStringLiteral("Rooms"))->setValue(3);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, b.post());
    b.cancel();
}

// Runs without a widget application, because this test creates no widgets.
QTEST_GUILESS_MAIN(PropertyDatabaseTest)
#include "test_propertydatabase.moc"
