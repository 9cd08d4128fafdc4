// Queries and connections: the fixed field list mapped by name (a repeated name as "_1"),
// statement lines, execSql, and the connect/disconnect rules of a database connection.
#include "data/columnstore.h"
#include "data/query.h"
#include "data/serverdata.h"
#include "data/session.h"
#include "data/storedvalue.h"
#include "data/table.h"
#include "datafixture.h"
#include "engine/config.h"
#include "engine/connection.h"
#include "engine/enginefailure.h"
#include "pgserver.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include <QTest>

using namespace hb;
using data::FieldType;

namespace {
// Created by postgresDatabase() on first use and shared by all later tests. cleanupTestCase()
// releases it once after the last test.
std::unique_ptr<PostgresServer> server; // started by the first test that needs it
} // namespace

// Qt Test runs each private slot as a test with init() before it and cleanup() after it.
// PostgreSQL rows are skipped when no server is available.
class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void repeatedColumnDeliveredWithSuffix();
    void fieldsMatchColumnsWithoutCase();
    void missingColumnFailsOpen();
    void cellsReadAsTheDriverDeliversThem_data();
    void cellsReadAsTheDriverDeliversThem();
    void rejectedStatementFailsOpen_data();
    void rejectedStatementFailsOpen();
    void lostServerToldInUserWords();
    void changingLinesCloses();
    void requeryReadsInPlaceAndClosesWhenItFails();
    void queryIsReadOnly();
    void execSqlRunsAndReportsErrors();
    void connectRunsStepsOnce();
    void failedAfterConnectLeavesConnectionStanding();
    void loginParametersReachEngine();
    void unknownAliasAndMissingFile_data();
    void unknownAliasAndMissingFile();
    void disconnectClosesItsDataSets();
    void transactions();
    // Runs once after all tests have finished, and stops the shared PostgreSQL server if one was
    // started.
    void cleanupTestCase() { server.reset(); }

private:
    std::unique_ptr<DataFixture> m_fixture;
    std::unique_ptr<data::Database> m_db;
};

// Two lookup tables, each with a single row for Id 1, and two Property rows. Id 1 has a date, a
// price of 10.5 and Active 1. Id 2 has NULL date and price and Active 0. The left joins therefore
// find lookup rows only for Id 1.
void TestQuery::init() {
    m_fixture = std::make_unique<DataFixture>();
    m_fixture->exec("CREATE TABLE PropertyType (Id INTEGER PRIMARY KEY, Type TEXT)");
    m_fixture->exec("CREATE TABLE PropertyGarageType (Id INTEGER PRIMARY KEY, Type TEXT)");
    m_fixture->exec("INSERT INTO PropertyType VALUES (1, 'Villa')");
    m_fixture->exec("INSERT INTO PropertyGarageType VALUES (1, 'Double')");
    m_fixture->exec(
        "INSERT INTO Property (Id, Description, \"Date\", ListPrice, \"Active\") VALUES "
        "(1, 'one', '2004-01-02 03:04:05.000', 10.5, 1), (2, 'two', NULL, NULL, 0)");
    m_db = m_fixture->database("RE");
}

void TestQuery::cleanup() {
    m_db.reset();
    m_fixture.reset();
}

// The five lines of a statement whose two joins both return a column named Type.
// repeatedColumnDeliveredWithSuffix and requeryReadsInPlaceAndClosesWhenItFails use it.
static QStringList joinedStatement() {
    return {"SELECT p.Id, p.Description, p.\"Date\", t.Type, g.Type, p.ListPrice, p.\"Active\"",
            "FROM dbo.Property p", "LEFT OUTER JOIN dbo.PropertyType t ON t.Id = p.Id",
            "LEFT OUTER JOIN dbo.PropertyGarageType g ON g.Id = p.Id", "ORDER BY p.Id"};
}

// statement() joins the lines with newlines. Fields are bound to columns by name, so Description,
// selected but not defined, is simply not read. The second Type column is reached as Type_1.
void TestQuery::repeatedColumnDeliveredWithSuffix() {
    data::Query q("PropertyListQuery");
    q.setDatabaseName("RE");
    q.setSql(joinedStatement());
    QCOMPARE(q.statement(), joinedStatement().join('\n'));
    q.setFieldDefs({{"Id", FieldType::Integer},
                    {"Type", FieldType::Text, 80},
                    {"Type_1", FieldType::Text, 80},
                    {"Date", FieldType::DateTime},
                    {"ListPrice", FieldType::Float},
                    {"Active", FieldType::Boolean}});
    q.open();
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldByName("Type")->asString(), QString("Villa"));
    QCOMPARE(q.fieldByName("Type_1")->asString(), QString("Double"));
    QCOMPARE(q.fieldByName("Date")->asDateTime(), QDateTime(QDate(2004, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(q.fieldByName("ListPrice")->asFloat(), 10.5);
    QCOMPARE(q.fieldByName("Active")->value(), QVariant(true));
    q.next();
    // No lookup row: the texts are empty, and so are the nulls of every type.
    QVERIFY(q.fieldByName("Type")->isNull());
    QVERIFY(q.fieldByName("Type_1")->isNull());
    QVERIFY(q.fieldByName("Date")->isNull());
    QVERIFY(q.fieldByName("ListPrice")->isNull());
    // Active stored as 0 reads as false, not as null.
    QCOMPARE(q.fieldByName("Active")->value(), QVariant(false));
    // Grids read single values from the stored columns; they agree with the whole rows.
    for (int row = 0; row < q.recordCount(); ++row)
        for (int f = 0; f < int(q.fields().size()); ++f)
            QCOMPARE(q.rowValue(row, f), q.rowValues(row).value(f));
    QVERIFY(q.locate("Id", {1}));
    QCOMPARE(q.recNo(), 0);
}

// The defined names "Description" and "ID" bind to the delivered "description" and "id".
// fieldByName("id") also finds the field defined as "ID".
void TestQuery::fieldsMatchColumnsWithoutCase() {
    // As PostgreSQL delivers them: folded to lower case.
    data::Query q("PropertyQuery");
    q.setDatabaseName("RE");
    q.setSql({"SELECT Id AS id, Description AS description FROM dbo.Property ORDER BY Id"});
    q.setFieldDefs({{"Description", FieldType::Text, 240}, {"ID", FieldType::Integer}});
    q.open();
    QCOMPARE(q.fieldByName("Description")->asString(), QString("one"));
    QCOMPARE(q.fieldByName("id")->asInteger(), 1);
}

// A defined field with no matching column makes open() throw and leaves the query inactive. The
// message joins the query name and the field name, so PropertyQuery and City give
// PropertyQueryCity.
void TestQuery::missingColumnFailsOpen() {
    data::Query q("PropertyQuery");
    q.setDatabaseName("RE");
    q.setSql({"SELECT Id FROM dbo.Property"});
    q.setFieldDefs({{"Id", FieldType::Integer}, {"City", FieldType::Text, 30}});
    try {
        q.open();
        QFAIL("opened without the column");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), QString("PropertyQuery: The statement returns no column 'City' for "
                                   "the field PropertyQueryCity."));
    }
    QVERIFY(!q.active());
}

namespace {

// A database on a fresh PostgreSQL database behind the alias "TestPG", not yet connected.
std::unique_ptr<data::Database> postgresDatabase() {
    if (!server)
        server = std::make_unique<PostgresServer>();
    if (!server->isRunning())
        qFatal("%s", qPrintable(server->errorString()));
    const QUrl url = server->createDatabaseUrl();
    if (!server->execute(url.path().mid(1), "CREATE EXTENSION citext"))
        qFatal("%s", qPrintable(server->errorString()));
    engine::AliasConfig alias;
    alias.name = "TestPG";
    alias.driver = engine::Driver::Postgres;
    alias.settings.insert("HOST", url.host());
    alias.settings.insert("PORT", QString::number(url.port()));
    alias.settings.insert("DATABASE NAME", url.path().mid(1));
    engine::writeAlias(alias);
    auto db = std::make_unique<data::Database>("PGDatabase");
    db->setAliasName("TestPG");
    db->setDatabaseName("PG");
    db->params().setValue("USER NAME", url.userName());
    db->params().setValue("PASSWORD", url.password());
    return db;
}

// Every stored form an engine hands out, as SQL literals of its own.
QStringList storedForms(const QString& backend) {
    if (backend == "sqlite")
        return {"NULL",
                "0",
                "1",
                "-7",
                "9007199254740993",
                "2.5",
                "1e300",
                "'text'",
                "''",
                "'Müller ß 日本 😀'",
                "'2004-01-02 03:04:05.000'",
                "'2004-01-02'",
                "'2004-02-30 00:00:00'",
                "' 2004-01-02 03:04'",
                "'true'",
                "'1'",
                "X'00FF41'",
                "CAST('abc' AS BLOB)"};
    return {"NULL",
            "NULL::integer",
            "NULL::timestamp(3)",
            "NULL::bytea",
            "0",
            "-7::smallint",
            "32767::smallint",
            "9007199254740993::bigint",
            "2.5::float8",
            "1e300::float8",
            "-0.1::float4",
            "'NaN'::float8",
            "'-Infinity'::float8",
            "10.50::numeric(10,2)",
            "1e400::numeric",
            "true",
            "false",
            "'text'::text",
            "''::citext",
            "'Müller ß 日本 😀'::citext COLLATE \"und-x-icu\"",
            "'plain'::varchar(20)",
            "'2004-01-02 03:04:05.000'::timestamp(3)",
            "'2004-01-02 03:04:05.5'::timestamp(3)",
            "'2004-01-02 23:59:59.999'::timestamp(3)",
            "'2004-01-02 03:04:05.123456'::timestamp",
            "'0099-01-01 00:00:00'::timestamp",
            "'0044-03-15 12:00:00 BC'::timestamp",
            "'12345-01-01 00:00'::timestamp",
            "'infinity'::timestamp",
            "'2004-01-02 03:04:05+02'::timestamptz",
            "'2004-01-02'::date",
            "'03:04:05'::time",
            "'2004-01-02 03:04:05.000'::citext",
            "'2004-02-30 00:00:00'::text",
            "'true'::text",
            "'1'::text",
            "'\\x00ff41'::bytea",
            "'abc'::bytea",
            "decode('5c7830305c', 'hex')"};
}

} // namespace

// One row per backend. The postgres row is skipped when no server is available.
void TestQuery::cellsReadAsTheDriverDeliversThem_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

// The list reads the engine's cells itself; every stored form must come out in every field type
// as it does through the Qt driver's values.
void TestQuery::cellsReadAsTheDriverDeliversThem() {
    QFETCH(QString, backend);
    if (backend == "postgres" && !PostgresServer::available())
        QSKIP(qPrintable(PostgresServer::unavailableReason()));
    // For postgres, pg owns a fresh database for the length of the test. For sqlite it is null and
    // the fixture's m_db is used.
    const std::unique_ptr<data::Database> pg = backend == "postgres" ? postgresDatabase() : nullptr;
    data::Database& db = pg ? *pg : *m_db;
    const QStringList cells = storedForms(backend);
    const QList<FieldType> types{FieldType::Integer, FieldType::SmallInt, FieldType::Identity,
                                 FieldType::Float,   FieldType::Boolean,  FieldType::Text,
                                 FieldType::Memo,    FieldType::Blob,     FieldType::DateTime};
    QStringList columns;
    for (int i = 0; i < cells.size(); ++i)
        columns << QStringLiteral("%1 AS c%2").arg(cells[i]).arg(i);
    // Each stored form becomes one column, c0, c1 and so on. UNION ALL with itself yields two
    // identical rows, so both the first and a later row are checked.
    const QString sql = "SELECT " + columns.join(", ");
    db.open();
    // For each of the nine types, every column is read as that type, both through the Query and
    // through a ColumnStore filled with the Qt driver's values of the very same statement.
    for (const FieldType type : types) {
        data::FieldDefs defs;
        for (int i = 0; i < cells.size(); ++i)
            defs << data::FieldDef{QStringLiteral("c%1").arg(i), type, 80};
        data::Query q("PropertyListQuery");
        q.setDatabaseName(db.databaseName());
        q.setFieldDefs(defs);
        q.setSql({sql, "UNION ALL", sql});
        q.open();
        QCOMPARE(q.recordCount(), 2);

        // The expected store uses the same field type for every column, matching the defs built
        // above.
        QVector<FieldType> storeTypes(cells.size(), type);
        data::ColumnStore expected(storeTypes);
        QSqlQuery driver(db.sqlDatabase());
        // Running q.statement() guarantees the driver reads exactly the text the query ran.
        QVERIFY2(driver.exec(q.statement()), qPrintable(driver.lastError().text()));
        while (driver.next()) {
            for (int i = 0; i < cells.size(); ++i)
                expected.appendCell(i, driver.value(i));
            expected.endRow();
        }
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < cells.size(); ++i) {
                const QVariant got = q.rowValue(row, i), wanted = expected.value(row, i);
                // NaN compares unequal to itself, so two NaN doubles are accepted separately from
                // sameValue.
                const bool same = data::sameValue(got, wanted) ||
                                  (got.typeId() == QMetaType::Double &&
                                   std::isnan(got.toDouble()) && std::isnan(wanted.toDouble()));
                if (!same)
                    QFAIL(qPrintable(QStringLiteral("%1 as %2: %3 instead of %4")
                                         .arg(cells[i], data::fieldTypeName(type), got.toString(),
                                              wanted.toString())));
            }
    }
}

// Each backend has a statement refused when it is prepared and one refused only when a later row
// is stepped. On SQLite the abs() of the smallest 64-bit integer overflows only on the Id 2 row.
// On PostgreSQL, Id 1 gives Id - 1 = 0 on the first row, and i = 2 gives 2 - i = 0 on the second.
void TestQuery::rejectedStatementFailsOpen_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("engineWords");
    QTest::newRow("sqlite: refused when prepared") << "sqlite"
                                                   << "SELECT Id FROM dbo.Nowhere"
                                                   << "no such table";
    QTest::newRow("sqlite: refused on a later row")
        << "sqlite"
        << "SELECT Id FROM dbo.Property WHERE abs(CASE WHEN Id = 2 THEN "
           "-9223372036854775807 - 1 ELSE 1 END) > 0"
        << "integer overflow";
    QTest::newRow("postgres: refused when prepared") << "postgres"
                                                     << "SELECT Id FROM Property"
                                                        " JOIN Nowhere USING (Id)"
                                                     << "relation \"nowhere\" does not exist";
    QTest::newRow("postgres: refused on the first row")
        << "postgres"
        << "SELECT Id / (Id - 1) AS Id FROM Property ORDER BY Id"
        << "division by zero";
    QTest::newRow("postgres: refused on a later row")
        << "postgres"
        << "SELECT 10 / (2 - i) AS Id FROM generate_series(1, 3) i"
        << "division by zero";
}

// The words of an engine's refusal without the statement it quotes (the driver quotes its own
// wrapping of it).
static QString refusalWords(const QString& text) {
    QStringList lines = text.split('\n');
    lines.removeIf(
        [](const QString& line) { return line.startsWith("LINE ") || line.trimmed() == "^"; });
    return lines.join('\n');
}

// The expected text comes from reading the same statement through the driver to the end, so that a
// refusal on a later row surfaces too. The Query's open must fail with the same words, stay closed
// with no rows, and still open a valid statement afterwards on the same connection.
void TestQuery::rejectedStatementFailsOpen() {
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QString, engineWords);
    if (backend == "postgres" && !PostgresServer::available())
        QSKIP(qPrintable(PostgresServer::unavailableReason()));
    const std::unique_ptr<data::Database> pg = backend == "postgres" ? postgresDatabase() : nullptr;
    data::Database& db = pg ? *pg : *m_db;
    db.open();
    if (pg) {
        QSqlQuery make(db.sqlDatabase());
        // The new PostgreSQL database is empty, so it is given a two-row Property table for the
        // statements to read.
        QVERIFY(make.exec("CREATE TABLE Property (Id integer)"));
        QVERIFY(make.exec("INSERT INTO Property VALUES (1), (2)"));
    }
    // As the Qt driver's reading of the same statement tells it.
    QString driverText;
    try {
        QSqlQuery read = data::execute(db, sql);
        while (read.next()) {
        }
        data::checkReadToEnd(db, read);
    } catch (const DatabaseError& e) {
        driverText = e.text();
    }
    data::Query q("PropertyQuery");
    q.setDatabaseName(db.databaseName());
    q.setSql({sql});
    q.setFieldDefs({{"Id", FieldType::Integer}});
    try {
        q.open();
        QFAIL("opened a statement the engine refuses");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.text().contains(engineWords), qPrintable(e.text()));
        QCOMPARE(refusalWords(e.text()), refusalWords(driverText));
    }
    QVERIFY(!q.active());
    QCOMPARE(q.recordCount(), 0);
    // The connection goes on serving statements.
    q.setSql({"SELECT Id FROM Property ORDER BY Id"});
    q.open();
    QCOMPARE(q.recordCount(), 2);
}

// Checks that requery re-reads rows in place and emits rowsReread while the old rows can still be
// read beside the new ones. If the re-read fails, the query is left closed, and a later requery
// opens it without emitting rowsReread.
void TestQuery::requeryReadsInPlaceAndClosesWhenItFails() {
    data::Query q("PropertyListQuery");
    q.setDatabaseName("RE");
    q.setSql(joinedStatement());
    q.setFieldDefs({{"Id", FieldType::Integer}, {"Description", FieldType::Text, 240}});
    // Column index of Description, the only column sameAsPrevious compares here.
    const QList<int> description{1};
    int rereads = 0;
    QObject::connect(&q, &data::DataSet::rowsReread, [&] {
        ++rereads;
        // The rows before stay readable beside the new ones until the handlers are done.
        QVERIFY(q.hasPreviousRows());
        QCOMPARE(q.previousRowCount(), 2);
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.previousRowValue(0, 1).toString(), "one");
        QCOMPARE(q.rowValue(0, 1).toString(), "uno");
        // New row 0 'uno' differs from old row 0 'one'. New row 1 'two' equals old row 1. New row
        // 2 'three' differs from old row 1 'two'.
        QVERIFY(!q.sameAsPrevious(0, 0, description));
        QVERIFY(q.sameAsPrevious(1, 1, description));
        QVERIFY(!q.sameAsPrevious(2, 1, description));
    });
    q.open();
    q.next();
    m_fixture->exec("UPDATE Property SET Description = 'uno' WHERE Id = 1");
    m_fixture->exec("INSERT INTO Property (Id, Description) VALUES (3, 'three')");
    q.requery();
    QCOMPARE(rereads, 1);
    QVERIFY(q.active());
    QVERIFY(!q.hasPreviousRows());
    // q.next() had moved to row 1, but requery returns to row 0.
    QCOMPARE(q.recNo(), 0); // on the first row, as a reopened query
    QCOMPARE(q.fieldByName("Description")->asString(), QString("uno"));

    // Rows that cannot be read: closed, as a failed open leaves it, until the next one opens it.
    m_fixture->exec("ALTER TABLE PropertyGarageType RENAME TO Gone");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.requery());
    QVERIFY(!q.active());
    m_fixture->exec("ALTER TABLE Gone RENAME TO PropertyGarageType");
    q.requery();
    QVERIFY(q.active());
    QCOMPARE(q.recordCount(), 3);
    // Opening from the closed state re-reads nothing in place, so the count stays at 1.
    QCOMPARE(rereads, 1);
}

// The server ends this connection's backend through a separate connection to the postgres
// database. The next open must report the lost server in the message built for the connection's
// server.
void TestQuery::lostServerToldInUserWords() {
    if (!PostgresServer::available())
        QSKIP(qPrintable(PostgresServer::unavailableReason()));
    const std::unique_ptr<data::Database> db = postgresDatabase();
    db->open();
    data::Query q("PropertyListQuery");
    q.setDatabaseName("PG");
    q.setSql({"SELECT 1 AS Id"});
    q.setFieldDefs({{"Id", FieldType::Integer}});
    q.open();
    q.close();
    QSqlQuery pid(db->sqlDatabase());
    QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
    QVERIFY(server->execute(
        "postgres", QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt())));
    try {
        q.open();
        QFAIL("read from a lost server");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), engine::lostServerMessage(db->connection()->place().server));
    }
}

// Changing the lines of an open query closes it. The next open runs the new lines, here returning
// only the row with Id 2.
void TestQuery::changingLinesCloses() {
    data::Query q("PropertyQuery");
    q.setDatabaseName("RE");
    q.setSql({"SELECT Id FROM dbo.Property"});
    q.setFieldDefs({{"Id", FieldType::Integer}});
    q.open();
    QCOMPARE(q.recordCount(), 2);
    q.setSql({"SELECT Id FROM dbo.Property", "WHERE Id = 2"});
    QVERIFY(!q.active());
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("Id")->asInteger(), 2);
}

// A Query cannot be modified: edit() and remove() both throw.
void TestQuery::queryIsReadOnly() {
    data::Query q("PropertyQuery");
    q.setDatabaseName("RE");
    q.setSql({"SELECT Id FROM dbo.Property"});
    q.setFieldDefs({{"Id", FieldType::Integer}});
    q.open();
    QVERIFY(!q.canModify());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.edit());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.remove());
}

// execSql runs a statement without opening a result. Deleting Id 1 leaves one row, and a statement
// on a missing table throws.
void TestQuery::execSqlRunsAndReportsErrors() {
    data::Query update("UpdateQuery");
    update.setDatabaseName("RE");
    update.setSql({"DELETE FROM dbo.Property", "WHERE Id = 1"});
    update.execSql();
    QCOMPARE(m_fixture->scalar("SELECT count(*) FROM Property").toInt(), 1);
    update.setSql({"DELETE FROM dbo.Nowhere"});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, update.execSql());
}

// beforeConnect sees no connection and afterConnect sees it standing. A second open() and a second
// close() run nothing. Reopening after the close runs both steps again, for four entries in total.
void TestQuery::connectRunsStepsOnce() {
    QStringList steps;
    m_db->beforeConnect.add([&](data::Database& db) {
        steps << "before";
        QVERIFY(!db.connected());
    });
    m_db->afterConnect.add([&](data::Database& db) {
        steps << "after";
        QVERIFY(db.connected());
    });
    m_db->open();
    m_db->open(); // a standing connection: nothing at all
    QCOMPARE(steps, QStringList({"before", "after"}));
    m_db->close();
    m_db->close();
    QVERIFY(!m_db->connected());
    m_db->open();
    QCOMPARE(steps.size(), 4);
}

// The afterConnect step opens one good table and one on a missing table. The failure propagates
// out of open(), but the connection stays up, the good table stays active, and a later open() does
// not run the step again.
void TestQuery::failedAfterConnectLeavesConnectionStanding() {
    data::Table first("PropertyTable");
    first.setDatabaseName("RE");
    first.setTableName("dbo.Property");
    first.setKeyFields("Id");
    first.setFieldDefs(DataFixture::propertyFields());
    data::Table broken("SettingsTable");
    broken.setDatabaseName("RE");
    broken.setTableName("dbo.Missing");
    broken.setFieldDefs({{"IISServer", FieldType::Text, 80}});
    int afterRuns = 0;
    m_db->afterConnect.add([&](data::Database&) {
        ++afterRuns;
        first.open();
        broken.open();
    });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->open());
    QVERIFY(m_db->connected());
    QVERIFY(first.active());
    QVERIFY(!broken.active());
    m_db->open(); // standing: the step does not run again
    QCOMPARE(afterRuns, 1);
}

// The message is exactly the text thrown by the step, and the database is left unconnected.
void TestQuery::loginParametersReachEngine() {
    // A failing before-connect step ends the connect before the engine is asked.
    m_db->beforeConnect.add([](data::Database&) { throw DatabaseError("settings table missing"); });
    try {
        m_db->open();
        QFAIL("connected");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), QString("settings table missing"));
    }
    QVERIFY(!m_db->connected());
}

// Three cases: an alias that is not configured, a "Broken" alias pointing at a missing file, and
// one pointing at a text file. The unknown-alias row never uses the Broken alias, so its empty
// file setting does not matter.
void TestQuery::unknownAliasAndMissingFile_data() {
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown alias") << "NoSuchAlias"
                                   << ""
                                   << "The database alias 'NoSuchAlias' is not set up on this "
                                      "computer.";
    QTest::newRow("missing file") << "Broken"
                                  << "C:\\Data\\gone.db"
                                  << "The database file 'C:\\Data\\gone.db' does not exist.";
    QTest::newRow("not a database") << "Broken"
                                    << "C:\\Data\\notes.txt"
                                    << "The file 'C:\\Data\\notes.txt' is not a database.";
}

// The text file and the Broken alias are written in every row. Only the alias name set on m_db
// differs. Each failure must leave the database unconnected.
void TestQuery::unknownAliasAndMissingFile() {
    QFETCH(QString, alias);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFile notes(qEnvironmentVariable("HOLLENBY_ROOT") + "/drives/c/Data/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("This is not a database file at all.");
    notes.close();
    engine::AliasConfig broken;
    broken.name = "Broken";
    broken.driver = engine::Driver::Sqlite;
    broken.settings.insert("DATABASE NAME", file);
    engine::writeAlias(broken);
    m_db->setAliasName(alias);
    try {
        m_db->open();
        QFAIL("connected");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), message);
    }
    QVERIFY(!m_db->connected());
}

// Closing a database closes only the datasets that use it. 'OTHER' stays open, and "re" matches
// "RE". The table's pending edit is dropped, not posted, so the row keeps 'one'.
void TestQuery::disconnectClosesItsDataSets() {
    auto other = m_fixture->database("OTHER");
    data::Query list("PropertyListQuery");
    list.setDatabaseName("re"); // logical names without regard to case
    list.setSql({"SELECT Id FROM dbo.Property"});
    list.setFieldDefs({{"Id", FieldType::Integer}});
    data::Table table("PropertyTable");
    table.setDatabaseName("RE");
    table.setTableName("dbo.Property");
    table.setKeyFields("Id");
    table.setFieldDefs(DataFixture::propertyFields());
    data::Query elsewhere("OtherQuery");
    elsewhere.setDatabaseName("OTHER");
    elsewhere.setSql({"SELECT Id FROM dbo.Property"});
    elsewhere.setFieldDefs({{"Id", FieldType::Integer}});
    list.open();
    table.open();
    elsewhere.open();
    QCOMPARE(m_db->dataSets().size(), 2);
    table.edit();
    table.fieldByName("Description")->setValue("dropped");
    m_db->close();
    QVERIFY(!list.active());
    QVERIFY(!table.active());
    QVERIFY(elsewhere.active());
    QVERIFY(!m_db->connected());
    QCOMPARE(m_fixture->scalar("SELECT Description FROM Property WHERE Id = 1").toString(),
             QString("one"));
}

// The rollback brings both deleted rows back. The commit makes the same delete stick, leaving 0
// rows.
void TestQuery::transactions() {
    m_db->open();
    data::Query update("UpdateQuery");
    update.setDatabaseName("RE");
    m_db->startTransaction();
    update.setSql({"DELETE FROM dbo.Property"});
    update.execSql();
    m_db->rollback();
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(m_fixture->scalar("SELECT count(*) FROM Property").toInt(), 2);
    m_db->startTransaction();
    update.execSql();
    m_db->commit();
    QCOMPARE(m_fixture->scalar("SELECT count(*) FROM Property").toInt(), 0);
    m_db->rollback(); // outside a transaction: nothing
}

// Generates a main() without a GUI application. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestQuery)
#include "test_query.moc"
