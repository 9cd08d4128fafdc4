/*
 * Tests the local database engine's instance against a temporary machine root: creating it,
 * attaching and detaching databases, logins, database users, roles and options, and opening
 * connections through openLocalDatabase. init builds the same fixture before every slot: an
 * instance, the Document database, a login without a password, one with a password, one with no
 * user in Document, and a trusted login of another account. cleanup undoes it in reverse. The
 * data-driven slots damage files or set options before connecting and compare the DatabaseError
 * text that errorOf collects, by prefix for connections and whole for attaches.
 */
#include "engine/ddl.h"
#include "engine/localinstance.h"
#include "platform/machine.h"
#include "temproot.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace hb;
using namespace hb::engine;

namespace {

// The instance every case targets; rows in connects_data spell it in upper case or with "." as the
// machine to show the name is matched loosely.
const QString Server = QStringLiteral("(local)\\msde");
// Kept in Windows form: messages and catalog rows are compared against it as written, and native()
// turns it into a host path only where the test touches files.
const QString DataFolder =
    QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data");
// Data and log file that init hands to createDatabase; detachAndAttachAgain attaches the same pair
// again.
const QString DataFile = DataFolder + QStringLiteral("\\Document.mdf");
const QString LogFile = DataFolder + QStringLiteral("\\Document_log.LDF");
// The one Qt connection name all slots use; a failed open must leave nothing registered under it,
// and cleanup removes it.
const QString ConnectionName = QStringLiteral("test-local");

// What a case does to the machine before connecting.
enum class Damage {
    None,
    RemoveDataFile,
    // An 8192-byte file of random bytes, expected to be refused as not a database.
    RandomDataFile,
    // A zero-length file, which gets the same message as random bytes.
    EmptyDataFile,
    // Keeps a valid header so the file is taken for a database and fails only further in, giving
    // the "damaged" message instead of "not a database".
    GarbageAfterHeader,
    // The catalog cases release the instance first so the catalog file can be removed or
    // rewritten.
    RemoveCatalog,
    RandomCatalog,
    // Offline and OwnersOnly set database options instead of touching files.
    Offline,
    OwnersOnly
};

// Truncate replaces any existing file whole; empty bytes leave a zero-length file. A failed
// QVERIFY returns only from this helper, but the test is still marked failed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Qt::Uninitialized skips zero filling because every byte is then set; bounded(256) yields 0 to
// 255.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A null database leaves DATABASE NAME unset so the login's default database is used; an empty but
// non-null string would still be written.
AliasConfig alias(const QString& server, const QString& database) {
    AliasConfig config;
    config.name = QStringLiteral("DocumentSQL");
    config.driver = Driver::Local;
    config.settings[QStringLiteral("SERVER NAME")] = server;
    if (!database.isNull())
        config.settings[QStringLiteral("DATABASE NAME")] = database;
    return config;
}

// An empty user leaves USER NAME unset, which connects as the current OS user; PASSWORD is always
// set, empty or not.
ConnectParams login(const QString& user, const QString& password) {
    ConnectParams params;
    if (!user.isEmpty())
        params.set(QStringLiteral("USER NAME"), user);
    params.set(QStringLiteral("PASSWORD"), password);
    return params;
}

// Returns the first column of the first row; on a failed statement or no row it returns a "failed:
// ..." string so a QCOMPARE prints the error instead of a bare null.
QVariant scalar(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("failed: ") + query.lastError().text();
    return query.value(0);
}

// Returns an empty string when the action throws nothing; exceptions other than DatabaseError pass
// through.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DatabaseError& e) {
        return e.text();
    }
    return {};
}

// Address is the one non-identity column with the fourth flag set, which is why an insert naming
// only Active fails in programStatementRunsOnCreatedTable; only Id sets the fifth flag, and
// tableDefinitionErrors shows a second column with it is refused.
const QList<ColumnDef> PropertyColumns = {
    {QStringLiteral("Id"), ColumnDef::Type::Identity, 0, true, true},
    {QStringLiteral("Address"), ColumnDef::Type::Text, 40, true, false},
    {QStringLiteral("Date"), ColumnDef::Type::DateTime, 0, false, false},
    {QStringLiteral("Active"), ColumnDef::Type::Boolean, 0, false, false},
    {QStringLiteral("Price"), ColumnDef::Type::Float, 0, false, false},
    {QStringLiteral("Notes"), ColumnDef::Type::Memo, 0, false, false},
    {QStringLiteral("Picture"), ColumnDef::Type::Blob, 0, false, false},
};

} // namespace

class TestLocalInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connects_data();
    void connects();
    void connectFailsClearly_data();
    void connectFailsClearly();
    void postedRowIsInTheDataFile();
    void programStatementRunsOnCreatedTable();
    void accessOptionsOnConnect();

    void createIsIdempotentAndRecorded();
    void attachFailsLikeAServer_data();
    void attachFailsLikeAServer();
    void detachAndAttachAgain();
    void loginRules();
    void rolesAndAccess();
    void databaseOptions();
    void catalogViewsAnswerQueries();
    void tableDefinitionErrors();
    void engineConfigKeepsAPasswordToItsOwner();

private:
    // Host form of a Windows-style path, for QFile and QFileInfo checks.
    QString native(const QString& windowsPath) const { return platform::nativePath(windowsPath); }

    // Must exist before LocalInstance::create, which writes engine.cfg under it (read back in
    // createIsIdempotentAndRecorded).
    std::unique_ptr<TempMachineRoot> m_root;
    // Held by pointer so connectFailsClearly can release the instance early and free the catalog
    // file; cleanup's reset is then a no-op.
    std::unique_ptr<LocalInstance> m_instance;
};

void TestLocalInstance::init() {
    m_root = std::make_unique<TempMachineRoot>();
    m_instance = std::make_unique<LocalInstance>(LocalInstance::create(Server, DataFolder));
    m_instance->createDatabase(QStringLiteral("Document"), DataFile, LogFile);
    // An empty password: this login is later refused any password at all.
    m_instance->addLogin(QStringLiteral("quorlen"), {}, QStringLiteral("Document"));
    m_instance->grantDbAccess(QStringLiteral("Document"), QStringLiteral("quorlen"));
    m_instance->addLogin(QStringLiteral("agent"), QStringLiteral("s3cret"),
                         QStringLiteral("Document"));
    m_instance->grantDbAccess(QStringLiteral("Document"), QStringLiteral("agent"));
    // No default database and no grantDbAccess, so it has no user in Document; connect and role
    // tests rely on that.
    m_instance->addLogin(QStringLiteral("outsider"), QStringLiteral("pw"));
    // A trusted login for an account other than the one running the test, mapped to the user name
    // clerk.
    m_instance->addTrustedLogin(QStringLiteral("OFFICE\\clerk"), QStringLiteral("Document"));
    m_instance->grantDbAccess(QStringLiteral("Document"), QStringLiteral("OFFICE\\clerk"),
                              QStringLiteral("clerk"));
}

// The connection goes first, then the instance, then the root, the reverse of how init built them.
void TestLocalInstance::cleanup() {
    QSqlDatabase::removeDatabase(ConnectionName);
    m_instance.reset();
    m_root.reset();
}

void TestLocalInstance::connects_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // The passwordless login connects with an empty password.
    QTest::newRow("login without password") << Server << "Document"
                                            << "quorlen"
                                            << "";
    QTest::newRow("login with password") << Server << "Document"
                                         << "agent"
                                         << "s3cret";
    // Server, database and login names all match regardless of case.
    QTest::newRow("names in other case") << "(LOCAL)\\MSDE"
                                         << "DOCUMENT"
                                         << "QUORLEN"
                                         << "";
    QTest::newRow("dot as machine") << ".\\msde"
                                    << "document"
                                    << "agent"
                                    << "s3cret";
    // No user name: the current OS user connects through the trusted administrator login that
    // create records.
    QTest::newRow("trusted current user") << Server << "Document"
                                          << ""
                                          << "";
    // Null database: the connection falls back to Document, the login's default given in init.
    QTest::newRow("login's default database") << Server << QString() << "quorlen"
                                              << "";
}

void TestLocalInstance::connects() {
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);

    QSqlDatabase db =
        openLocalDatabase(alias(server, database), login(user, password), ConnectionName);
    QVERIFY(db.isOpen());
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA dbo.journal_mode")).toString(),
             QStringLiteral("wal"));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA dbo.synchronous")).toInt(), 2); // FULL
    QSqlQuery files(db);
    // Canonical paths on both sides so a symlink or a differently spelled folder does not fail the
    // comparison.
    QVERIFY(files.exec(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'dbo'")));
    QVERIFY(files.next());
    QCOMPARE(QFileInfo(files.value(0).toString()).canonicalFilePath(),
             QFileInfo(native(DataFile)).canonicalFilePath());
}

void TestLocalInstance::connectFailsClearly_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");

    // The catalog lives as master.mdf in the data folder.
    const QString catalog = DataFolder + QStringLiteral("\\master.mdf");
    // The message names the instance in upper case even though the row gives it in lower case.
    QTest::newRow("unknown instance")
        << "(local)\\other"
        << "Document"
        << "quorlen"
        << "" << Damage::None
        << "The server (local)\\other does not exist: there is no local instance named OTHER on "
           "this computer.";
    QTest::newRow("another machine")
        << "fileserver\\msde"
        << "Document"
        << "quorlen"
        << "" << Damage::None
        << "The server fileserver\\msde is not on this computer; the local database engine "
           "reaches only its own instances.";
    QTest::newRow("database not attached")
        << Server << "Archive"
        << "quorlen"
        << "" << Damage::None
        << "Cannot open database \"Archive\": it is not attached to the server (local)\\msde.";
    QTest::newRow("unknown login")
        << Server << "Document"
        << "nobody"
        << "" << Damage::None
        << "Login failed for user 'nobody': there is no such login on the server (local)\\msde.";
    // Same letters in another case are wrong: passwords are compared case-sensitively.
    QTest::newRow("wrong password")
        << Server << "Document"
        << "agent"
        << "S3CRET" << Damage::None << "Login failed for user 'agent': the password is wrong.";
    // A login without a password refuses any password, not only a wrong one.
    QTest::newRow("password for a login without one")
        << Server << "Document"
        << "quorlen"
        << "x" << Damage::None << "Login failed for user 'quorlen': the password is wrong.";
    // Naming a trusted login explicitly fails when the running OS account is someone else.
    QTest::newRow("trusted login of another account")
        << Server << "Document"
        << "OFFICE\\clerk"
        << "" << Damage::None
        << "Login failed for user 'OFFICE\\clerk': it is the trusted login of another user of "
           "this computer.";
    QTest::newRow("login without a user in the database")
        << Server << "Document"
        << "outsider"
        << "pw" << Damage::None
        << "Cannot open database \"Document\": the login 'outsider' has no user in it.";
    QTest::newRow("data file missing")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::RemoveDataFile
        << "Cannot open database \"Document\": its data file " + DataFile + " is missing.";
    QTest::newRow("data file of random bytes")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::RandomDataFile
        << "Cannot open database \"Document\": its data file " + DataFile + " is not a database.";
    QTest::newRow("data file empty")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::EmptyDataFile
        << "Cannot open database \"Document\": its data file " + DataFile + " is not a database.";
    // The %1 is filled with the native data path in connectFailsClearly, so the expected text
    // carries both the Windows path and its host form.
    QTest::newRow("data file damaged past its header")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::GarbageAfterHeader
        << "The data file " + DataFile + " (%1) of the property database is damaged.";
    QTest::newRow("catalog missing")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::RemoveCatalog
        << "The server (local)\\msde cannot start: its catalog " + catalog + " is missing.";
    QTest::newRow("catalog of random bytes")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::RandomCatalog
        << "The server (local)\\msde cannot start: its catalog " + catalog + " is not a database.";
    // The login with a password has a user in Document but is not in db_owner.
    QTest::newRow("owners only, login not an owner")
        << Server << "Document"
        << "agent"
        << "s3cret" << Damage::OwnersOnly
        << "Cannot open database \"Document\": it is open to its owners only.";
    QTest::newRow("database offline")
        << Server << "Document"
        << "quorlen"
        << "" << Damage::Offline << "Cannot open database \"Document\": it is offline.";
}

// Damages the machine as the row says, tries to connect, and checks the error's start and that no
// connection was left behind.
void TestLocalInstance::connectFailsClearly() {
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(Damage, damage);
    QFETCH(QString, message);

    const QString dataPath = native(DataFile);
    const QString catalogPath = native(DataFolder + QStringLiteral("\\master.mdf"));
    switch (damage) {
    case Damage::None:
        break;
    case Damage::RemoveDataFile:
        QVERIFY(QFile::remove(dataPath));
        break;
    case Damage::RandomDataFile:
        writeFile(dataPath, randomBytes(8192));
        break;
    case Damage::EmptyDataFile:
        writeFile(dataPath, {});
        break;
    case Damage::GarbageAfterHeader:
        // The WAL and shared-memory files from init are removed so none of them is paired with the
        // rewritten file.
        QFile::remove(dataPath + QStringLiteral("-wal"));
        QFile::remove(dataPath + QStringLiteral("-shm"));
        // The 16-byte SQLite header followed by random pages.
        writeFile(dataPath, QByteArray("SQLite format 3\0", 16) + randomBytes(8192));
        break;
    case Damage::RemoveCatalog:
        // The instance is released so its hold on the catalog ends before the file is removed; the
        // connect then has to start the instance from disk.
        m_instance.reset();
        QVERIFY(QFile::remove(catalogPath));
        break;
    case Damage::RandomCatalog:
        m_instance.reset();
        writeFile(catalogPath, randomBytes(4096));
        break;
    case Damage::OwnersOnly:
        m_instance->setDatabaseOption(QStringLiteral("Document"), QStringLiteral("dbo use only"),
                                      QStringLiteral("true"));
        break;
    case Damage::Offline:
        m_instance->setDatabaseOption(QStringLiteral("Document"), QStringLiteral("offline"),
                                      QStringLiteral("true"));
        break;
    }

    const QString error = errorOf(
        [&] { openLocalDatabase(alias(server, database), login(user, password), ConnectionName); });
    // Compared by prefix, so text that follows the expected message does not fail the row.
    QVERIFY2(
        error.startsWith(message.contains(QLatin1String("%1")) ? message.arg(dataPath) : message),
        qPrintable(error));
    // A failed open must not leave a half-made connection under the shared name.
    QVERIFY(!QSqlDatabase::contains(ConnectionName));
}

// Shows that writes through the connection reach the data file named in the catalog.
void TestLocalInstance::postedRowIsInTheDataFile() {
    {
        QSqlDatabase db = openLocalDatabase(alias(Server, QStringLiteral("Document")),
                                            login(QStringLiteral("quorlen"), {}), ConnectionName);
        QSqlQuery query(db);
        QVERIFY(query.exec(
            createTableStatement(Driver::Local, QStringLiteral("dbo.Property"), PropertyColumns)));
        QVERIFY(
            query.exec(QStringLiteral("INSERT INTO dbo.Property (Address) VALUES ('1 Elm Row')")));
        // The -wal file next to the data file shows the write went through WAL on that file.
        QVERIFY(QFileInfo::exists(native(DataFile) + QStringLiteral("-wal")));
        // Closed inside the scope so no QSqlDatabase handle is alive when removeDatabase runs.
        db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);

    // Read back through SQLite alone: the row is in the data file, not in the in-memory main.
    {
        // A bare SQLite connection where the data file is main, so the table is named without dbo.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        plain.setDatabaseName(native(DataFile));
        QVERIFY(plain.open());
        QCOMPARE(scalar(plain, QStringLiteral("SELECT Address FROM Property")).toString(),
                 QStringLiteral("1 Elm Row"));
        plain.close();
    }
}

void TestLocalInstance::programStatementRunsOnCreatedTable() {
    QSqlDatabase db =
        openLocalDatabase(alias(Server, QStringLiteral("Document")),
                          login(QStringLiteral("agent"), QStringLiteral("s3cret")), ConnectionName);
    QSqlQuery query(db);
    // The program's schema statements run before its table statement, as the program does.
    for (const QString& statement : createSchemaStatements(Driver::Local))
        QVERIFY(query.exec(statement));
    QVERIFY2(query.exec(createTableStatement(Driver::Local, QStringLiteral("dbo.Property"),
                                             PropertyColumns)),
             qPrintable(query.lastError().text()));
    QVERIFY(query.exec(QStringLiteral("INSERT INTO dbo.Property (Address, \"Date\", \"Active\") "
                                      "VALUES ('1 Elm Row', '2024-03-01 09:30:00.000', 1), "
                                      "('2 Oak Lane', '2024-02-01 10:00:00.000', 0)")));
    // The second row has the earlier date, so it comes first with identity 2; identities follow
    // insert order, 1 then 2.
    QVERIFY(query.exec(QStringLiteral("SELECT Property.Id, Property.\"Date\", Property.\"Active\" "
                                      "FROM dbo.Property Property ORDER BY Property.\"Date\"")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2);
    // The date string comes back as text exactly as inserted.
    QCOMPARE(query.value(1).toString(), QStringLiteral("2024-02-01 10:00:00.000"));
    QCOMPARE(query.value(2).toInt(), 0);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);

    // A required column refuses a missing value.
    QVERIFY(!query.exec(QStringLiteral("INSERT INTO dbo.Property (\"Active\") VALUES (1)")));
}

// Owners-only plus membership in db_owner lets the login in; read only then allows reads but
// refuses DDL, until the option is cleared and the next connection sees it.
void TestLocalInstance::accessOptionsOnConnect() {
    const QString db = QStringLiteral("Document");
    m_instance->setDatabaseOption(db, QStringLiteral("dbo use only"), QStringLiteral("true"));
    m_instance->addRoleMember(db, QStringLiteral("db_owner"), QStringLiteral("quorlen"));
    m_instance->setDatabaseOption(db, QStringLiteral("read only"), QStringLiteral("true"));
    {
        QSqlDatabase opened = openLocalDatabase(
            alias(Server, db), login(QStringLiteral("quorlen"), {}), ConnectionName);
        QSqlQuery query(opened);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM dbo.sqlite_master")));
        QVERIFY(!query.exec(QStringLiteral("CREATE TABLE dbo.Scratch (x INTEGER)")));
        opened.close();
    }
    // The name must be free before opening again under it.
    QSqlDatabase::removeDatabase(ConnectionName);

    m_instance->setDatabaseOption(db, QStringLiteral("read only"), QStringLiteral("false"));
    QSqlDatabase opened =
        openLocalDatabase(alias(Server, db), login(QStringLiteral("quorlen"), {}), ConnectionName);
    QVERIFY(QSqlQuery(opened).exec(QStringLiteral("CREATE TABLE dbo.Scratch (x INTEGER)")));
}

void TestLocalInstance::createIsIdempotentAndRecorded() {
    // Creating again with the name in another case returns the existing instance with its
    // databases and logins.
    LocalInstance again = LocalInstance::create(QStringLiteral("(local)\\MSDE"), DataFolder);
    QVERIFY(again.findDatabase(QStringLiteral("Document")));
    QVERIFY(again.findLogin(QStringLiteral("agent")));
    QCOMPARE(again.logins().size(), m_instance->logins().size());

    QFile config(m_root->file(QStringLiteral("engine.cfg")));
    QVERIFY(config.open(QIODevice::ReadOnly));
    // Carriage returns are dropped so the check does not depend on line endings; the section uses
    // the instance name in upper case.
    const QString text = QString::fromUtf8(config.readAll()).remove(QLatin1Char('\r'));
    QVERIFY2(text.contains(QStringLiteral("[INSTANCE MSDE]\nDATA FOLDER=") + DataFolder + '\n'),
             qPrintable(text));

    // The same instance with a different data folder is refused, naming the folder it already has.
    const QString error =
        errorOf([] { LocalInstance::create(Server, QStringLiteral("D:\\Data")); });
    QCOMPARE(error, QStringLiteral("The server (local)\\msde already exists with its data in ") +
                        DataFolder + QLatin1Char('.'));

    // The current user is the instance's trusted administrator.
    const auto admin = m_instance->findLogin(LocalInstance::currentOsUser());
    QVERIFY(admin);
    QVERIFY(admin->trusted);
    QVERIFY(admin->isServerAdmin());
    QVERIFY(!admin->hasPassword);
}

void TestLocalInstance::attachFailsLikeAServer_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dataFile");
    // Empty contents write nothing, which the missing file and missing folder rows need.
    QTest::addColumn<QByteArray>("contents"); // written to dataFile first unless empty
    QTest::addColumn<QString>("message");

    const QString other = DataFolder + QStringLiteral("\\Other.mdf");
    // Database names clash regardless of case.
    QTest::newRow("name taken, other case")
        << "DOCUMENT" << other << QByteArray("SQLite format 3\0", 16)
        << "The database 'DOCUMENT' already exists on the server (local)\\msde.";
    // master is taken by the catalog itself.
    QTest::newRow("master is the catalog")
        << "master" << other << QByteArray("SQLite format 3\0", 16)
        << "The database 'master' already exists on the server (local)\\msde.";
    QTest::newRow("data file missing")
        << "Other" << other << QByteArray()
        << "Cannot attach the database 'Other': its data file " + other + " does not exist.";
    // A missing folder is reported before the missing file.
    QTest::newRow("folder missing")
        << "Other"
        << "C:\\Nowhere\\Other.mdf" << QByteArray()
        << "Cannot attach the database 'Other': the folder C:\\Nowhere does not exist.";
    QTest::newRow("random bytes") << "Other" << other << randomBytes(2048)
                                  << "Cannot attach the database 'Other': " + other +
                                         " is not a database file.";
    // The file is Document's own data file spelled in upper case, so paths match regardless of
    // case; the message keeps the caller's spelling.
    QTest::newRow("file already attached")
        << "Copy" << DataFolder.toUpper() + "\\document.MDF" << QByteArray()
        << "Cannot attach the database 'Copy': its data file " + DataFolder.toUpper() +
               "\\document.MDF is in use by the database 'Document'.";
    QTest::newRow("empty name") << "" << other << QByteArray("SQLite format 3\0", 16)
                                << "\"\" is not a valid database name.";
}

// Each failing attach must leave the number of databases unchanged.
void TestLocalInstance::attachFailsLikeAServer() {
    QFETCH(QString, name);
    QFETCH(QString, dataFile);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);

    if (!contents.isEmpty())
        writeFile(native(dataFile), contents);
    const int before = m_instance->databases().size();
    QCOMPARE(errorOf([&] { m_instance->attachDatabase(name, dataFile); }), message);
    QCOMPARE(m_instance->databases().size(), before);
}

void TestLocalInstance::detachAndAttachAgain() {
    m_instance->addRoleMember(QStringLiteral("Document"), QStringLiteral("db_owner"),
                              QStringLiteral("quorlen"));
    m_instance->setDatabaseOption(QStringLiteral("Document"), QStringLiteral("autoclose"),
                                  QStringLiteral("true"));
    // The lower-case name detaches Document.
    m_instance->detachDatabase(QStringLiteral("document"));
    QVERIFY(!m_instance->findDatabase(QStringLiteral("Document")));
    QCOMPARE(errorOf([] {
                 openLocalDatabase(alias(Server, QStringLiteral("Document")),
                                   login(QStringLiteral("quorlen"), {}), ConnectionName);
             }),
             QStringLiteral("Cannot open database \"Document\": it is not attached to the server "
                            "(local)\\msde."));
    // A second detach fails with the not-attached message.
    QCOMPARE(errorOf([this] { m_instance->detachDatabase(QStringLiteral("Document")); }),
             QStringLiteral("The database 'Document' is not attached to the server "
                            "(local)\\msde."));

    // The file stays; attached again, it has none of the old users, roles or options.
    QVERIFY(QFileInfo::exists(native(DataFile)));
    // Reattached, the database has no users and the option set earlier is unset, so the lookup
    // gives an empty optional; the log path is kept as given.
    m_instance->attachDatabase(QStringLiteral("Document"), DataFile, LogFile);
    QVERIFY(m_instance->users(QStringLiteral("Document")).isEmpty());
    QVERIFY(!m_instance->databaseOption(QStringLiteral("Document"), QStringLiteral("autoclose")));
    QCOMPARE(m_instance->findDatabase(QStringLiteral("DOCUMENT"))->logFile, LogFile);

    // A missing log file is made anew.
    m_instance->detachDatabase(QStringLiteral("Document"));
    QVERIFY(QFile::remove(native(LogFile)));
    m_instance->attachDatabase(QStringLiteral("Document"), DataFile, LogFile);
    QVERIFY(QFileInfo::exists(native(LogFile)));
}

// Checks adding, changing, checking and dropping logins, and that failed adds leave no login
// behind.
void TestLocalInstance::loginRules() {
    // Login names clash regardless of case.
    QCOMPARE(
        errorOf([this] { m_instance->addLogin(QStringLiteral("AGENT"), QStringLiteral("x")); }),
        QStringLiteral("The login 'AGENT' already exists on the server (local)\\msde."));
    QCOMPARE(errorOf([this] {
                 m_instance->addLogin(QStringLiteral("clerk"), {}, QStringLiteral("Archive"));
             }),
             QStringLiteral("The database 'Archive' is not attached to the server (local)\\msde."));
    QCOMPARE(errorOf([this] {
                 m_instance->addLogin(QStringLiteral("clerk"), {}, QStringLiteral("Document"),
                                      QStringLiteral("Klingon"));
             }),
             QStringLiteral("'Klingon' is not a language of the server (local)\\msde."));
    QVERIFY(!m_instance->findLogin(QStringLiteral("clerk")));

    // The default database is stored in the catalog's spelling, Document, and the language given
    // as British English is stored as British.
    m_instance->addLogin(QStringLiteral("clerk"), {}, QStringLiteral("document"),
                         QStringLiteral("British English"));
    const auto clerk = m_instance->findLogin(QStringLiteral("CLERK"));
    QVERIFY(clerk);
    QCOMPARE(clerk->name, QStringLiteral("clerk"));
    QCOMPARE(clerk->defaultDatabase, QStringLiteral("Document"));
    QCOMPARE(clerk->language, QStringLiteral("British"));
    QVERIFY(!clerk->hasPassword && !clerk->trusted && !clerk->isServerAdmin());

    // Passwords are checked, not stored as written.
    m_instance->setPassword(QStringLiteral("clerk"), QStringLiteral("n3w"));
    QCOMPARE(m_instance->authenticate(QStringLiteral("clerk"), QStringLiteral("n3w")).name,
             QStringLiteral("clerk"));
    // After setPassword, an empty password is refused.
    QVERIFY(!errorOf([this] { m_instance->authenticate(QStringLiteral("clerk"), {}); }).isEmpty());
    // The catalog's logins table holds no plain copy of the password.
    QSqlQuery stored(m_instance->catalog());
    QVERIFY(stored.exec(QStringLiteral("SELECT password FROM logins WHERE name = 'agent'")));
    QVERIFY(stored.next());
    QVERIFY(!stored.value(0).toString().contains(QStringLiteral("s3cret")));

    // A login cannot be dropped while a database user maps to it.
    QCOMPARE(errorOf([this] { m_instance->dropLogin(QStringLiteral("agent")); }),
             QStringLiteral("The login 'agent' still has a user in the database 'Document'; "
                            "revoke its access before dropping it."));
    m_instance->revokeDbAccess(QStringLiteral("Document"), QStringLiteral("agent"));
    // Dropping matches the name regardless of case; a second drop then finds no login.
    m_instance->dropLogin(QStringLiteral("Agent"));
    QVERIFY(!m_instance->findLogin(QStringLiteral("agent")));
    QCOMPARE(errorOf([this] { m_instance->dropLogin(QStringLiteral("agent")); }),
             QStringLiteral("There is no login 'agent' on the server (local)\\msde."));
}

void TestLocalInstance::rolesAndAccess() {
    const QString db = QStringLiteral("Document");
    // Role and user names match regardless of case; the role is listed as db_owner.
    m_instance->addRoleMember(db, QStringLiteral("DB_OWNER"), QStringLiteral("Quorlen"));
    m_instance->addRoleMember(db, QStringLiteral("db_datareader"), QStringLiteral("quorlen"));
    const auto users = m_instance->users(db);
    QStringList described;
    for (const DatabaseUser& user : users)
        described << user.name + QLatin1Char('/') + user.login + QLatin1Char('/') +
                         user.roles.join(QLatin1Char(','));
    // Users come in name order, not the order they were granted, and each user's roles in name
    // order too.
    QCOMPARE(described,
             (QStringList{QStringLiteral("agent/agent/"), QStringLiteral("clerk/OFFICE\\clerk/"),
                          QStringLiteral("quorlen/quorlen/db_datareader,db_owner")}));

    QCOMPARE(errorOf([&] {
                 m_instance->addRoleMember(db, QStringLiteral("db_janitor"),
                                           QStringLiteral("quorlen"));
             }),
             QStringLiteral("'db_janitor' is not a role of the database 'Document'."));
    QCOMPARE(errorOf([&] {
                 m_instance->addRoleMember(db, QStringLiteral("db_owner"),
                                           QStringLiteral("outsider"));
             }),
             QStringLiteral("'outsider' is not a user of the database 'Document'."));
    // A login maps to at most one user per database.
    QCOMPARE(errorOf([&] {
                 m_instance->grantDbAccess(db, QStringLiteral("agent"), QStringLiteral("a2"));
             }),
             QStringLiteral("The login 'agent' already has the user 'agent' in the database "
                            "'Document'."));
    // The new user name AGENT clashes with the existing user agent regardless of case.
    QCOMPARE(errorOf([&] {
                 m_instance->grantDbAccess(db, QStringLiteral("outsider"), QStringLiteral("AGENT"));
             }),
             QStringLiteral("The user or role 'AGENT' already exists in the database 'Document'."));
    QCOMPARE(errorOf([&] { m_instance->grantDbAccess(db, QStringLiteral("ghost")); }),
             QStringLiteral("There is no login 'ghost' on the server (local)\\msde."));

    // A server administrator needs no user in the database.
    QCOMPARE(errorOf([&] {
                 m_instance->addServerRoleMember(QStringLiteral("outsider"),
                                                 QStringLiteral("root"));
             }),
             QStringLiteral("'root' is not a server role."));
    // Server role names match regardless of case; sysadmin lets the login with no user in Document
    // open it.
    m_instance->addServerRoleMember(QStringLiteral("outsider"), QStringLiteral("SysAdmin"));
    QSqlDatabase opened = openLocalDatabase(
        alias(Server, db), login(QStringLiteral("outsider"), QStringLiteral("pw")), ConnectionName);
    QVERIFY(opened.isOpen());
}

void TestLocalInstance::databaseOptions() {
    const QString db = QStringLiteral("Document");
    // Option names match regardless of case and ON is taken as true.
    m_instance->setDatabaseOption(db, QStringLiteral("Trunc. Log On Chkpt."), QStringLiteral("ON"));
    m_instance->setDatabaseOption(db, QStringLiteral("autoshrink"), QStringLiteral("false"));
    QCOMPARE(m_instance->databaseOption(db, QStringLiteral("trunc. log on chkpt.")),
             std::optional<bool>(true));
    QCOMPARE(m_instance->databaseOption(db, QStringLiteral("autoshrink")),
             std::optional<bool>(false));
    // An option never set reads as an empty optional, not false.
    QCOMPARE(m_instance->databaseOption(db, QStringLiteral("autoclose")), std::optional<bool>());
    QCOMPARE(errorOf([&] {
                 m_instance->setDatabaseOption(db, QStringLiteral("turbo"), QStringLiteral("true"));
             }),
             QStringLiteral("'turbo' is not a database option."));
    QCOMPARE(
        errorOf([&] {
            // Only true and false are accepted as values, beyond ON shown above.
            m_instance->setDatabaseOption(db, QStringLiteral("autoclose"), QStringLiteral("maybe"));
        }),
        QStringLiteral("'maybe' is not a value of the option 'autoclose'; use true or false."));
    QCOMPARE(errorOf([&] {
                 m_instance->setDatabaseOption(QStringLiteral("Archive"),
                                               QStringLiteral("autoclose"), QStringLiteral("true"));
             }),
             QStringLiteral("The database 'Archive' is not attached to the server (local)\\msde."));
}

void TestLocalInstance::catalogViewsAnswerQueries() {
    const QSqlDatabase catalog = m_instance->catalog();
    // The view matches the name regardless of case and returns the data file in its Windows form.
    QCOMPARE(
        scalar(catalog, QStringLiteral("SELECT filename FROM sysdatabases WHERE name = 'DOCUMENT'"))
            .toString(),
        DataFile);
    // Only the current OS user created by create is a server administrator.
    QCOMPARE(scalar(catalog, QStringLiteral("SELECT count(*) FROM syslogins WHERE sysadmin = 1"))
                 .toInt(),
             1);
    QCOMPARE(scalar(catalog,
                    QStringLiteral("SELECT haspassword FROM syslogins WHERE loginname = 'agent'"))
                 .toInt(),
             1);
    QCOMPARE(
        scalar(catalog,
               QStringLiteral(
                   "SELECT loginname FROM sysusers WHERE dbname = 'Document' AND name = 'quorlen'"))
            .toString(),
        QStringLiteral("quorlen"));
    // Language id 0 is us_english, whose alias is English and which comes first in languages().
    QCOMPARE(scalar(catalog, QStringLiteral("SELECT name FROM syslanguages WHERE langid = 0"))
                 .toString(),
             QStringLiteral("us_english"));
    QCOMPARE(m_instance->languages().first().alias, QStringLiteral("English"));
}

void TestLocalInstance::tableDefinitionErrors() {
    // Catches Error instead of DatabaseError, since the statement builder throws before any
    // database is touched.
    const auto definitionError = [](const QString& table, const QList<ColumnDef>& columns) {
        try {
            createTableStatement(Driver::Local, table, columns);
        } catch (const Error& e) {
            return e.text();
        }
        return QString();
    };
    // The name after dbo. carries statement text, so it is refused before any SQL is built.
    QCOMPARE(definitionError(QStringLiteral("dbo.Property; DROP TABLE x"), PropertyColumns),
             QStringLiteral("\"Property; DROP TABLE x\" is not a valid table or column name."));
    QCOMPARE(
        definitionError(QStringLiteral("dbo.Property"),
                        {{QStringLiteral("Bad Name"), ColumnDef::Type::Integer, 0, false, false}}),
        QStringLiteral("\"Bad Name\" is not a valid table or column name."));
    // An identity key cannot be combined with other key columns.
    QCOMPARE(definitionError(QStringLiteral("dbo.Property"),
                             {{QStringLiteral("Id"), ColumnDef::Type::Identity, 0, true, true},
                              {QStringLiteral("Code"), ColumnDef::Type::Integer, 0, true, true}}),
             QStringLiteral("Table \"dbo.Property\" cannot be keyed both on its identity column "
                            "and on other columns."));
}

// Checks the engine config's file mode as aliases and instances rewrite it.
void TestLocalInstance::engineConfigKeepsAPasswordToItsOwner() {
    const QString path = engineConfigPath();
    const auto mode = [&] {
        // Keeps the permission, setuid, setgid and sticky bits; a failed stat gives mode_t(-1) so
        // the comparisons fail.
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                       : mode_t(-1);
    };
    // Without a password a rewrite keeps the mode the file has.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    writeAlias(alias(Server, QStringLiteral("Document")));
    QCOMPARE(mode(), mode_t(0640));

    // An alias that names a password makes the file its owner's only, and it stays so when the
    // file is written again, by the installer or by a new instance.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    AliasConfig server = alias(Server, QStringLiteral("Document"));
    server.name = QStringLiteral("Archive");
    server.settings[QStringLiteral("Password")] = QStringLiteral("s3cret");
    // Writing an alias with a password narrows the mode to 0600.
    writeAlias(server);
    QCOMPARE(mode(), mode_t(0600));
    writeAlias(alias(Server, QStringLiteral("Document")));
    QCOMPARE(mode(), mode_t(0600));
    // A second instance rewrites the config; the mode stays 0600.
    LocalInstance::create(QStringLiteral("(local)\\second"), DataFolder + QStringLiteral("2"));
    QCOMPARE(mode(), mode_t(0600));
    // The key written as Password reads back as PASSWORD, and the password is kept as written.
    QCOMPARE(findAlias(QStringLiteral("Archive"))->value(QStringLiteral("PASSWORD")),
             QStringLiteral("s3cret"));
}

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestLocalInstance)
#include "test_localinstance.moc"
