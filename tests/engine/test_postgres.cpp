/*
 * Exercises the Postgres engine against a live server that the fixture starts once for the whole
 * class. initTestCase creates two logins and a database owned by one of them, then withdraws the
 * public right to connect, so the other login is refused. Each test opens its connection under the
 * one shared connection name, through openPostgresDatabase or connectAlias, and cleanup drops that
 * name after every test. alias builds the alias settings the engine reads. errorOf turns a thrown
 * Error into its text, so failures are compared as plain strings.
 */
#include "engine/config.h"
#include "engine/connection.h"
#include "engine/ddl.h"
#include "engine/enginefailure.h"
#include "engine/postgres.h"
#include "pgserver.h"
#include "temproot.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

using namespace hb;
using namespace hb::engine;

namespace {

// Every test connects under this one name; connectFailsClearly also checks that a failed open
// leaves it unregistered.
const QString ConnectionName = QStringLiteral("test-postgres");

// Returns the text of the Error that action throws, or a null QString if action returns normally;
// any other exception propagates, so an empty result means no engine error was raised.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

// Empty strings are stored as given, which the "no user name" and "no password" rows rely on to
// reach the engine's own checks.
ConnectParams login(const QString& user, const QString& password) {
    ConnectParams params;
    params.set(QStringLiteral("USER NAME"), user);
    params.set(QStringLiteral("PASSWORD"), password);
    return params;
}

} // namespace

class TestPostgres : public QObject {
    Q_OBJECT

private slots:
    // Skips the whole class when no server can be started. The logins must exist before
    // createDatabase gives one of them ownership.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void connectFailsClearly_data();
    void connectFailsClearly();
    void connectsWithTheLoginsOwnName();
    void handsOutDatabasesForTheirOwners();
    void programStatementRunsOnCreatedTable();
    void lostServerIsToldInUserWords();

private:
    AliasConfig alias(const QString& host, const QString& port, const QString& database) const;

    std::unique_ptr<PostgresServer> m_server;
};

void TestPostgres::initTestCase() {
    if (!PostgresServer::available())
        QSKIP(qPrintable(PostgresServer::unavailableReason()));
    m_server = std::make_unique<PostgresServer>();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    QVERIFY2(m_server->createLogin(QStringLiteral("agent"), QStringLiteral("s3cret")),
             qPrintable(m_server->errorString()));
    QVERIFY2(m_server->createLogin(QStringLiteral("visitor"), QStringLiteral("pw")),
             qPrintable(m_server->errorString()));
    QVERIFY2(m_server->createDatabase(QStringLiteral("document"), QStringLiteral("agent")),
             qPrintable(m_server->errorString()));
    // This revoke is what makes the "login may not connect" row fail for visitor, while agent, as
    // the database's owner, can still connect.
    QVERIFY(m_server->execute(QStringLiteral("document"),
                              QStringLiteral("REVOKE CONNECT ON DATABASE document FROM PUBLIC")));
}

void TestPostgres::cleanupTestCase() {
    // Stops the server only after every test has run, since all the tests share it.
    m_server.reset();
}

void TestPostgres::cleanup() {
    // Runs after each test, once the test's own QSqlDatabase and QSqlQuery objects have gone out
    // of scope, so the next test can open a connection under the same name.
    QSqlDatabase::removeDatabase(ConnectionName);
}

// A null port falls back to the fixture server's real port. A non-null port, even a malformed one
// such as "54x", is passed through unchanged so the engine's own validation is what gets tested.
AliasConfig TestPostgres::alias(const QString& host, const QString& port,
                                const QString& database) const {
    AliasConfig config;
    // The messages of the "no database name" and "port not a number" rows name the alias this way,
    // and lostServerIsToldInUserWords connects by this name after writing the alias.
    config.name = QStringLiteral("DocumentSQL");
    config.driver = Driver::Postgres;
    config.settings[QStringLiteral("HOST")] = host;
    config.settings[QStringLiteral("PORT")] =
        port.isNull() ? QString::number(m_server->port()) : port;
    config.settings[QStringLiteral("DATABASE NAME")] = database;
    return config;
}

// Each row gives the connect inputs and the exact expected text; {user} and {port} are filled in
// later by connectFailsClearly, so rows stay independent of the port the server happened to get.
void TestPostgres::connectFailsClearly_data() {
    QTest::addColumn<QString>("port"); // null: the fixture's
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    // The same text is expected whether the password is wrong, the login is unknown or the
    // password is empty.
    const QString badLogin =
        QStringLiteral("Login failed for user '{user}' on the database server "
                       "127.0.0.1:{port}: the user name or password is wrong.");
    QTest::newRow("wrong password") << QString() << "document"
                                    << "agent"
                                    << "S3cret" << badLogin;
    QTest::newRow("unknown login") << QString() << "document"
                                   << "nobody"
                                   << "x" << badLogin;
    QTest::newRow("no password") << QString() << "document"
                                 << "agent"
                                 << "" << badLogin;
    QTest::newRow("database missing")
        << QString() << "archive"
        << "agent"
        << "s3cret"
        << "Cannot open database \"archive\": it does not exist on the database server "
           "127.0.0.1:{port}.";
    QTest::newRow("login may not connect")
        << QString() << "document"
        << "visitor"
        << "pw"
        << "The database server 127.0.0.1:{port} does not let the user 'visitor' open the database "
           "\"document\".";
    QTest::newRow("no user name") << QString() << "document"
                                  << ""
                                  << ""
                                  << "Cannot open database \"document\": no user name was given "
                                     "for the database server.";
    QTest::newRow("no database name") << QString() << ""
                                      << "agent"
                                      << "s3cret"
                                      << "The alias DocumentSQL names no database (DATABASE NAME).";
    // A port that is not a number is refused, with both the alias name and the raw value quoted in
    // the message.
    QTest::newRow("port not a number")
        << "54x"
        << "document"
        << "agent"
        << "s3cret"
        << "The alias DocumentSQL names the port \"54x\", which is not a port number.";
    // Port 1 is written literally in the expected message rather than as {port}, because this row
    // does not use the fixture's port.
    QTest::newRow("server unreachable")
        << "1"
        << "document"
        << "agent"
        << "s3cret"
        << "Cannot reach the database server 127.0.0.1:1. Check that the server is running and "
           "that this computer can reach it over the network.";
}

void TestPostgres::connectFailsClearly() {
    QFETCH(QString, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);

    const QString error = errorOf([&] {
        openPostgresDatabase(alias(QStringLiteral("127.0.0.1"), port, database),
                             login(user, password), ConnectionName);
    });
    message.replace(QStringLiteral("{user}"), user);
    message.replace(QStringLiteral("{port}"), QString::number(m_server->port()));
    QCOMPARE(error, message);
    // A failed open must not leave the connection name registered in QSqlDatabase.
    QVERIFY(!QSqlDatabase::contains(ConnectionName));
}

void TestPostgres::connectsWithTheLoginsOwnName() {
    QSqlDatabase db = openPostgresDatabase(
        alias(QStringLiteral("127.0.0.1"), {}, QStringLiteral("document")),
        login(QStringLiteral("agent"), QStringLiteral("s3cret")), ConnectionName);
    QVERIFY(db.isOpen());
    QSqlQuery query(db);
    // current_user shows that the session runs as the login given, and current_database shows that
    // it runs in the database the alias names.
    QVERIFY(query.exec(QStringLiteral("SELECT current_user, current_database()")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("agent"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("document"));
}

void TestPostgres::handsOutDatabasesForTheirOwners() {
    // Each call should give a fresh database whose URL carries host, port, owner name and
    // password, with the database name as the path.
    const QUrl first = m_server->createDatabaseUrl();
    const QUrl second = m_server->createDatabaseUrl();
    QVERIFY2(first.isValid() && second.isValid(), qPrintable(m_server->errorString()));
    // Different paths show that the two calls handed out different databases.
    QVERIFY(first.path() != second.path());
    QCOMPARE(first.port(), m_server->port());

    // The owner may make the dbo schema in its own database.
    QSqlDatabase db =
        openPostgresDatabase(alias(first.host(), {}, first.path().mid(1)),
                             login(first.userName(), first.password()), ConnectionName);
    // first.path() is "/name", so mid(1) drops the slash. Running the schema statements succeeds
    // only if this URL's user is allowed to create schemas there.
    QSqlQuery query(db);
    for (const QString& statement : createSchemaStatements(Driver::Postgres))
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

void TestPostgres::programStatementRunsOnCreatedTable() {
    // Address has width 40, which the 41-character insert below exceeds, and it is the only column
    // besides Id whose fourth field is true; the insert that omits it is refused.
    const QList<ColumnDef> columns = {
        {QStringLiteral("Id"), ColumnDef::Type::Identity, 0, true, true},
        {QStringLiteral("Address"), ColumnDef::Type::Text, 40, true, false},
        {QStringLiteral("Rooms"), ColumnDef::Type::SmallInt, 0, false, false},
        {QStringLiteral("Date"), ColumnDef::Type::DateTime, 0, false, false},
        {QStringLiteral("Active"), ColumnDef::Type::Boolean, 0, false, false},
        {QStringLiteral("Price"), ColumnDef::Type::Float, 0, false, false},
        {QStringLiteral("Notes"), ColumnDef::Type::Memo, 0, false, false},
        {QStringLiteral("Picture"), ColumnDef::Type::Blob, 0, false, false},
    };
    QSqlDatabase db = openPostgresDatabase(
        alias(QStringLiteral("127.0.0.1"), {}, QStringLiteral("document")),
        login(QStringLiteral("agent"), QStringLiteral("s3cret")), ConnectionName);
    QSqlQuery query(db);
    // The dbo schema must exist before the table is created inside it.
    for (const QString& statement : createSchemaStatements(Driver::Postgres))
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    QVERIFY2(
        query.exec(createTableStatement(Driver::Postgres, QStringLiteral("dbo.Property"), columns)),
        qPrintable(query.lastError().text()));

    // Only the quoted identifiers keep their spelling.
    QVERIFY(
        query.exec(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                  "WHERE table_schema = 'dbo' AND table_name = 'property' "
                                  "ORDER BY ordinal_position")));
    // Unquoted identifiers are folded to lower case while "Date" and "Active" keep theirs. Address
    // and Notes report USER-DEFINED, so the Text and Memo columns do not use a built-in character
    // type.
    QStringList described;
    while (query.next())
        described << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    QCOMPARE(
        described,
        (QStringList{QStringLiteral("id integer"), QStringLiteral("address USER-DEFINED"),
                     QStringLiteral("rooms smallint"),
                     QStringLiteral("Date timestamp without time zone"),
                     QStringLiteral("Active boolean"), QStringLiteral("price double precision"),
                     QStringLiteral("notes USER-DEFINED"), QStringLiteral("picture bytea")}));

    // Id is omitted, so the identity numbers the rows 1 and 2 in insert order. "Date" and "Active"
    // must be quoted to match their stored mixed-case names.
    QVERIFY2(query.exec(QStringLiteral("INSERT INTO dbo.Property (Address, \"Date\", \"Active\") "
                                       "VALUES ('1 Elm Row', '2024-03-01 09:30:00.123', true), "
                                       "('2 Oak Lane', '2024-02-01 10:00:00', false)")),
             qPrintable(query.lastError().text()));
    // Ordering by Date puts the second inserted row first, because its date is earlier; so the
    // first row read has Id 2 and the next has Id 1.
    QVERIFY2(query.exec(QStringLiteral("SELECT Property.Id, Property.\"Date\", Property.\"Active\" "
                                       "FROM dbo.Property Property ORDER BY Property.\"Date\"")),
             qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2);
    QCOMPARE(query.value(1).toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
    QCOMPARE(query.value(2).toBool(), false);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    // The .123 written for the first row must survive the round trip through the timestamp column.
    QCOMPARE(query.value(1).toDateTime().time().msec(), 123);

    // Texts compare without regard to case for every letter; a width holds on the server too.
    QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM dbo.Property WHERE Address LIKE "
                                       "'%ELM ROW' AND Address = '1 elm row'")),
             qPrintable(query.lastError().text()));
    // The stored value is "1 Elm Row", and both conditions match it only if the comparison ignores
    // case, giving a count of 1.
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    // 41 characters exceed the column's width of 40, and the server itself refuses the insert.
    QVERIFY(!query.exec(QStringLiteral("INSERT INTO dbo.Property (Address) VALUES ('%1')")
                            .arg(QString(41, QLatin1Char('x')))));

    // A required column refuses a missing value; an unqualified name finds dbo.
    QVERIFY(!query.exec(QStringLiteral("INSERT INTO dbo.Property (\"Active\") VALUES (true)")));
    // The unqualified name reaches dbo.Property only if dbo is on this session's search path; a
    // count of 2 also shows that the refused inserts added no rows.
    QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM Property")),
             qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2);
}

void TestPostgres::lostServerIsToldInUserWords() {
    // The alias is written while root is alive, and connectAlias then finds it by the name that
    // alias() gives.
    TempMachineRoot root;
    writeAlias(alias(QStringLiteral("127.0.0.1"), {}, QStringLiteral("document")));
    std::unique_ptr<Connection> connection = connectAlias(
        QStringLiteral("DocumentSQL"), login(QStringLiteral("agent"), QStringLiteral("s3cret")));
    const QString server = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    // place().server is host:port, the same form as in the expected lost-connection message below.
    QCOMPARE(connection->place().server, server);
    QSqlQuery query(connection->database());
    // A missing table is a refusal of the statement itself, not a connection loss, so fail() must
    // throw the driver's text unchanged.
    QVERIFY(!query.exec(QStringLiteral("SELECT * FROM no_such_table")));
    // A refusal of the statement itself keeps the server's words.
    QCOMPARE(errorOf([&] { connection->fail(query.lastError()); }), query.lastError().text());

    // The server ends the session, as when it is stopped or restarted under the program.
    QVERIFY2(m_server->execute(QStringLiteral("document"),
                               QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                              "pg_stat_activity WHERE usename = 'agent'")),
             qPrintable(m_server->errorString()));
    // After the session is terminated, each of the two failed execs must be turned into the same
    // user-facing message, naming the server and telling the user to check that it is running.
    for (int attempt = 0; attempt < 2; ++attempt) { // the server's goodbye, then silence
        QVERIFY(!query.exec(QStringLiteral("SELECT 1")));
        const QString message = errorOf([&] { connection->fail(query.lastError()); });
        QVERIFY2(message.startsWith(QStringLiteral("The connection to the database server %1 "
                                                   "has been lost")
                                        .arg(server)) &&
                     message.contains(QStringLiteral("running")),
                 qPrintable(message + QStringLiteral(" / ") + query.lastError().text()));
    }
}

// Needs no GUI, because these tests only talk to the database.
QTEST_GUILESS_MAIN(TestPostgres)
#include "test_postgres.moc"
