#include "data/database.h"
#include "data/field.h"
#include "data/params.h"
#include "data/table.h"
#include "engine/enginefailure.h"
#include "office.h"
#include "platform/errors.h"
#include "platform/machine.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace hb;

// What the user is told when the local instance's data file or its disk fails, and what is
// then kept from being written: on a real office laid out by the installer.
class TestEngineFailures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void damagedDataFileIsToldAndNeverWrittenTo();
    void fullDiskIsTold();
    void busyFileIsWaitedForThenTold();
    void readOnlyMachineRootIsNotCalledDamage();

private:
    // Opens a new Database named Document on the DocumentSQL alias with the logical name RE and
    // one user-name parameter. The caller owns it, and it is already connected on return.
    std::unique_ptr<data::Database> connect();
    // The table gets an Identity Id key and an 80-character Type field. It is not opened.
    std::unique_ptr<data::Table> typeTable(const QString& table, data::Database& db);
    QString dataPath() const { return platform::nativePath(QString::fromLatin1(setup::DataFile)); }
    // SHA-256 of the whole data file, or an empty array if the file cannot be opened. Equal hashes
    // before and after show that nothing was written.
    QByteArray dataFileHash() const;
    // Runs `statement` on the data file directly, as another program would.
    QVariant direct(const QString& statement);

    std::unique_ptr<InstalledOffice> m_office;
};

namespace {

// Runs the action and returns the text of any Error it throws, or an empty string if it completes.
// Callers treat empty as success. Exceptions not derived from Error pass through.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}

} // namespace

void TestEngineFailures::init() {
    m_office = std::make_unique<InstalledOffice>();
}

void TestEngineFailures::cleanup() {
    m_office.reset();
}

std::unique_ptr<data::Database> TestEngineFailures::connect() {
    auto db = std::make_unique<data::Database>(QStringLiteral("Document"));
    db->setAliasName(QStringLiteral("DocumentSQL"));
    db->setDatabaseName(QStringLiteral("RE"));
    db->params() = data::Params({QStringLiteral("USER NAME=quorlen")});
    db->open();
    return db;
}

std::unique_ptr<data::Table> TestEngineFailures::typeTable(const QString& table,
                                                           data::Database& db) {
    auto t = std::make_unique<data::Table>(table);
    t->setDatabaseName(db.databaseName());
    t->setTableName(table);
    t->setFieldDefs({{QStringLiteral("Id"), data::FieldType::Identity, 0, false, true},
                     {QStringLiteral("Type"), data::FieldType::Text, 80}});
    t->setKeyFields(QStringLiteral("Id"));
    return t;
}

QByteArray TestEngineFailures::dataFileHash() const {
    QFile file(dataPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Uses a separately named Qt connection. The inner scope destroys the QSqlDatabase and QSqlQuery
// handles before removeDatabase, because Qt warns about removing a connection that is still in
// use. Returns the first column of the first row, or an invalid QVariant if opening, executing or
// reading fails.
QVariant TestEngineFailures::direct(const QString& statement) {
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "direct");
        db.setDatabaseName(dataPath());
        if (!db.open())
            return {};
        QSqlQuery q(db);
        if (q.exec(statement) && q.next())
            result = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return result;
}

// Overwrites the one page that holds PropertyGarageType's root, then checks that reads elsewhere
// still work, that opening the damaged table reports damage in the program's own words, and that
// every later write is refused with the same text.
void TestEngineFailures::damagedDataFileIsToldAndNeverWrittenTo() {
    // The garage-type table's page is overwritten; the rest of the file is sound, so the
    // program connects and reads the property types as before.
    const int pageSize = direct(QStringLiteral("PRAGMA page_size")).toInt();
    const int page = direct(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = "
                                           "'PropertyGarageType'"))
                         .toInt();
    // SQLite numbers pages from 1, and page 1 holds the schema. Requiring page > 1 keeps the
    // schema intact so the program can still connect.
    QVERIFY(pageSize > 0 && page > 1);
    {
        QFile file(dataPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The byte offset of page N is (N - 1) * pageSize. For example, page 5 with 4096-byte
        // pages starts at 16384.
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        file.write(QByteArray(pageSize, char(0x5a)));
    }
    const QByteArray before = dataFileHash();

    auto db = connect();
    auto types = typeTable(QStringLiteral("dbo.PropertyType"), *db);
    types->open();
    QVERIFY(types->recordCount() > 0);
    auto garages = typeTable(QStringLiteral("dbo.PropertyGarageType"), *db);
    const QString damaged = errorOf([&] { garages->open(); });
    QVERIFY2(damaged.contains(QStringLiteral("is damaged")) &&
                 damaged.contains(QString::fromLatin1(setup::DataFile)) &&
                 damaged.contains(QStringLiteral("backup")),
             qPrintable(damaged));
    QVERIFY(!damaged.contains(QStringLiteral("malformed"))); // not the engine's words

    // From then on nothing is written to the file: an edit, a new row, a delete, a statement.
    types->first();
    types->edit();
    types->fieldByName(QStringLiteral("Type"))->setValue(QStringLiteral("Castle"));
    // Each write attempt is refused with exactly the text of the damage report.
    QCOMPARE(errorOf([&] { types->post(); }), damaged);
    types->cancel();
    types->append();
    types->fieldByName(QStringLiteral("Type"))->setValue(QStringLiteral("Tower"));
    QCOMPARE(errorOf([&] { types->post(); }), damaged);
    types->cancel();
    QCOMPARE(errorOf([&] { types->remove(); }), damaged);
    QCOMPARE(errorOf([&] { db->startTransaction(); }), damaged);
    types->close();
    db->close();
    QCOMPARE(dataFileHash(), before);
}

// Caps the database at its current page count, then appends 80-character rows until a post fails,
// giving up after 200 tries. The failure must be told as a full disk, and the row that could not
// be posted stays in Insert.
void TestEngineFailures::fullDiskIsTold() {
    auto db = connect();
    auto types = typeTable(QStringLiteral("dbo.PropertyType"), *db);
    types->open();
    // The file may not grow by another page: what SQLite reports when the disk is full.
    QSqlQuery limit(db->sqlDatabase());
    QVERIFY(limit.exec(QStringLiteral("PRAGMA dbo.page_count")) && limit.next());
    const int pages = limit.value(0).toInt();
    // The schema is addressed as dbo, the same schema name the tables use.
    QVERIFY(limit.exec(QStringLiteral("PRAGMA dbo.max_page_count = %1").arg(pages)));
    types->append();
    types->fieldByName(QStringLiteral("Type"))->setValue(QString(80, QLatin1Char('x')));
    QString error;
    for (int i = 0; i < 200 && error.isEmpty(); ++i) { // until the pages run out
        error = errorOf([&] { types->post(); });
        if (error.isEmpty()) {
            types->append();
            types->fieldByName(QStringLiteral("Type"))->setValue(QString(80, QLatin1Char('x')));
        }
    }
    QVERIFY2(error.startsWith(QStringLiteral("The disk that holds the data file ") +
                              QString::fromLatin1(setup::DataFile)) &&
                 error.contains(QStringLiteral("Make room on that disk")),
             qPrintable(error));
    QCOMPARE(types->state(), data::DataSetState::Insert); // the typed row is kept
}

// The busy timeout on the connection must equal engine::BusyWaitMs. A second connection then holds
// the write lock, so the post must wait at least that long, allowing 500 ms of timer slack, before
// it fails. The edit is kept, and once the lock is released the same post succeeds.
void TestEngineFailures::busyFileIsWaitedForThenTold() {
    auto db = connect();
    auto types = typeTable(QStringLiteral("dbo.PropertyType"), *db);
    types->open();
    QSqlQuery timeout(db->sqlDatabase());
    QVERIFY(timeout.exec(QStringLiteral("PRAGMA busy_timeout")) && timeout.next());
    QCOMPARE(timeout.value(0).toInt(), engine::BusyWaitMs);

    // Another workstation holds the file's write lock and does not let go.
    auto other = connect();
    QSqlQuery hold(other->sqlDatabase());
    // BEGIN IMMEDIATE takes the write lock at once. The UPDATE then writes under it until the
    // ROLLBACK further down.
    QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(hold.exec(QStringLiteral("UPDATE dbo.PropertyType SET Type = Type")));
    types->first();
    types->edit();
    types->fieldByName(QStringLiteral("Type"))->setValue(QStringLiteral("Castle"));
    QElapsedTimer waited;
    waited.start();
    const QString error = errorOf([&] { types->post(); });
    QVERIFY2(waited.elapsed() >= engine::BusyWaitMs - 500,
             qPrintable(QString::number(waited.elapsed())));
    QVERIFY2(
        error.startsWith(QStringLiteral("The data file ") + QString::fromLatin1(setup::DataFile)) &&
            error.contains(QStringLiteral("in use by another workstation")) &&
            error.contains(QStringLiteral("Try again")),
        qPrintable(error));
    QCOMPARE(types->state(), data::DataSetState::Edit); // kept for the next try
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    types->post();
    QCOMPARE(types->state(), data::DataSetState::Browse);
}

// Needs effective uid 0 so it can switch to another user. Mode 0755 lets other users read and
// enter the office directory but not write to it. The uid is switched back before the checks, so a
// failed check does not leave the process running as the other user.
void TestEngineFailures::readOnlyMachineRootIsNotCalledDamage() {
    if (geteuid() != 0)
        QSKIP("needs root to look at the files as another user");
    // Another local user: the files are readable but not writable for them.
    QVERIFY(::chmod(QFile::encodeName(m_office->path()).constData(), 0755) == 0);
    QString error;
    QVERIFY(::seteuid(65534) == 0);
    error = errorOf([&] { connect(); });
    QVERIFY(::seteuid(0) == 0);
    QVERIFY2(error.contains(QStringLiteral("read-only for you")) &&
                 error.contains(QString::fromLatin1(setup::DataFile)) &&
                 !error.contains(QStringLiteral("damaged")),
             qPrintable(error));
}

// Generates a main() without a GUI application. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEngineFailures)
#include "test_enginefailures.moc"
