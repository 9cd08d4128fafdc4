// Server tables on a real SQLite file: key order, fetching by window, master/detail, identity
// read-back, null booleans, date-times, the where-all update and its conflict, column checks.
#include "data/datasource.h"
#include "data/table.h"
#include "datafixture.h"

#include <QTest>

using namespace hb;
using data::DataSetState;

// Each slot runs against its own fixture, since init builds a new one before every test and
// cleanup drops it afterwards, so rows written by one test never reach another.
class TestTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensInKeyOrder();
    void walksManyRowsThroughWindows();
    void deleteInsideACachedWindow();
    void editSurvivesScrollingPastTheCache();
    void findKeyMovesOrStays();
    void identityKnownRightAfterPost();
    void valuesRoundTrip();
    void storesDateTimeAsOrderedText();
    void rangeErrorWritesNothing();
    void updateAndDeleteOfAChangedRowFail_data();
    void updateAndDeleteOfAChangedRowFail();
    void conflictBetweenTwoConnections();
    void nullOriginalsStillMatch();
    void masterDetail();
    void detailIsEmptyWhileMasterInserts();
    void tableWithoutKeyLoadsWhole();
    void readOnlyTableRefusesEdits();
    void columnMismatchFailsOpen_data();
    void columnMismatchFailsOpen();

private:
    // Builds an unopened table over dbo.Property, keyed on Id, with the fixture's property fields.
    // The database name defaults to "RE", the connection init opens. A second name such as "OTHER"
    // lets two tables act as two workstations.
    std::unique_ptr<data::Table> table(const QString& name, const QString& db = "RE");
    std::unique_ptr<DataFixture> m_fixture;
    // Keeps the "RE" connection alive for the whole test. Tables never receive this object; they
    // only name "RE" through setDatabaseName.
    std::unique_ptr<data::Database> m_db;
};

void TestTable::init() {
    m_fixture = std::make_unique<DataFixture>();
    m_db = m_fixture->database("RE");
}

void TestTable::cleanup() {
    // The connection is released before the fixture that handed it out.
    m_db.reset();
    m_fixture.reset();
}

std::unique_ptr<data::Table> TestTable::table(const QString& name, const QString& db) {
    auto t = std::make_unique<data::Table>(name);
    t->setDatabaseName(db);
    t->setTableName("dbo.Property");
    t->setKeyFields("Id");
    t->setFieldDefs(DataFixture::propertyFields());
    // The tests below rely on auto-refresh to see a row's new values, such as the identity,
    // straight after a post without calling refresh.
    t->setAutoRefresh(true);
    return t;
}

// The three rows are read back a, b, c, so the table orders rows by its key field Id and not by
// the order they were inserted.
void TestTable::opensInKeyOrder() {
    // Inserted out of key order on purpose.
    m_fixture->exec(
        "INSERT INTO Property (Id, Description) VALUES (30, 'c'), (10, 'a'), (20, 'b')");
    auto t = table("PropertyTable");
    t->open();
    QStringList seen;
    for (t->first(); !t->eof(); t->next())
        seen << t->fieldByName("Description")->asString();
    QCOMPARE(seen, QStringList({"a", "b", "c"}));
    QCOMPARE(t->recordCount(), 3);
}

namespace {

// 2000 rows with ids 2, 4, ... 4000 and Rooms = id / 2 % 100.
void fillManyRows(DataFixture& fixture) {
    // Row r, counting from zero, has Id (r + 1) * 2 and Rooms (r + 1) % 100. For example, row 1500
    // has Id 3002 and Rooms 1, and row 1999 has Id 4000 and Rooms 0.
    fixture.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO Property (Id, Rooms) SELECT i * 2, i % 100 FROM n");
}

} // namespace

void TestTable::walksManyRowsThroughWindows() {
    fillManyRows(*m_fixture);
    auto t = table("PropertyTable");
    t->open();
    // The count is known as soon as the table opens, before any row has been fetched.
    QCOMPARE(t->recordCount(), 2000);
    int rows = 0;
    for (t->first(); !t->eof(); t->next()) {
        QCOMPARE(t->fieldByName("Id")->asInteger(), (rows + 1) * 2);
        ++rows;
    }
    QCOMPARE(rows, 2000);
    // Backwards, and jumping about, every row is the right one.
    for (t->last(); !t->bof(); t->prior())
        QCOMPARE(t->fieldByName("Id")->asInteger(), (t->recNo() + 1) * 2);
    // Rows are read out of order so each read falls in a different window: 1500, then 3, then 1999
    // and so on. Column 0 is Id and column 3 is Rooms in the property field list.
    for (int row : {1500, 3, 1999, 0, 777}) {
        QCOMPARE(t->rowValues(row).at(0).toInt(), (row + 1) * 2);
        QCOMPARE(t->rowValues(row).at(3).toInt(), (row + 1) % 100);
    }
    // A row deleted elsewhere after the keys were read shows empty rather than another row.
    m_fixture->exec("DELETE FROM Property WHERE Id = 2002");
    // Row 1000 has Id (1000 + 1) * 2 = 2002. The key list read at open still holds that slot, so
    // the row comes back as nulls. Row 1001 keeps Id 2004 because later rows do not shift up.
    QVERIFY(t->rowValues(1000).at(0).isNull());
    QCOMPARE(t->rowValues(1001).at(0).toInt(), 2004);
}

void TestTable::deleteInsideACachedWindow() {
    fillManyRows(*m_fixture);
    auto t = table("PropertyTable");
    t->open();
    // Rows 490..510 are read into the cache around the current row.
    for (int row = 490; row <= 510; ++row)
        t->rowValues(row);
    // Id 1002 sits at row (1002 / 2) - 1 = 500, which is inside the window just cached.
    QVERIFY(t->findKey({1002})); // row 500
    t->remove();
    // Every row after the deleted one moves up by one, the current row first.
    QCOMPARE(t->fieldByName("Id")->asInteger(), 1004);
    // The row that moves into place 500 has Id 1004, so i = 502, and its Rooms is 502 % 100 = 2.
    // This shows the cached values moved along with the key.
    QCOMPARE(t->fieldByName("Rooms")->asInteger(), 2);
    for (int row : {499, 500, 501, 510})
        QCOMPARE(t->rowValues(row).at(0).toInt(), row < 500 ? (row + 1) * 2 : (row + 2) * 2);
    QCOMPARE(t->recordCount(), 1999);
}

void TestTable::editSurvivesScrollingPastTheCache() {
    fillManyRows(*m_fixture);
    auto t = table("PropertyTable");
    t->open();
    // Id 2000 is row 999, in the middle of the 2000 rows, so a scroll from 0 to the end moves the
    // cache away from it and back.
    QVERIFY(t->findKey({2000})); // row 999
    t->edit();
    t->fieldByName("Description")->setValue("mine");
    // A grid scrolls through every row while the edit is pending: the cache moves on many times.
    for (int row = 0; row < t->recordCount(); ++row)
        t->rowValues(row);
    // The pending value outlives every window change; it is not replaced by the row re-read from
    // the database.
    QCOMPARE(t->fieldByName("Description")->asString(), QString("mine"));
    // Another workstation changes the row meanwhile: the post must see it, not overwrite it.
    m_fixture->exec("UPDATE Property SET Rooms = 77 WHERE Id = 2000");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t->post());
    // The failed post leaves the table in Edit, so the user's change can still be kept or
    // cancelled. The two queries below show the database keeps the other writer's Rooms and has no
    // "mine".
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(m_fixture->scalar("SELECT Rooms FROM Property WHERE Id = 2000").toInt(), 77);
    QVERIFY(m_fixture->scalar("SELECT Description FROM Property WHERE Id = 2000").isNull());
}

void TestTable::findKeyMovesOrStays() {
    m_fixture->exec("INSERT INTO Property (Id, Description) VALUES (5, 'five'), (7, 'seven')");
    auto t = table("PropertyTable");
    t->open();
    QVERIFY(t->findKey({7}));
    QCOMPARE(t->fieldByName("Description")->asString(), QString("seven"));
    // A miss leaves the current row alone. This holds for a key of the wrong type as well, as the
    // check after the "x" search shows.
    QVERIFY(!t->findKey({6}));
    QVERIFY(!t->findKey({"x"}));
    QCOMPARE(t->fieldByName("Description")->asString(), QString("seven"));
    // A pending change is posted before the search.
    t->edit();
    t->fieldByName("Description")->setValue("SEVEN");
    // Moving to another key posts the pending edit of row 7 first, as the query on Id 7 confirms.
    QVERIFY(t->findKey({5}));
    QCOMPARE(m_fixture->scalar("SELECT Description FROM Property WHERE Id = 7").toString(),
             QString("SEVEN"));

    // Another workstation adds one property and deletes another after this table opened: the
    // new one is found, the deleted one is a miss that leaves the table where it was.
    m_fixture->exec("INSERT INTO Property (Id, Description) VALUES (9, 'nine')");
    m_fixture->exec("DELETE FROM Property WHERE Id = 7");
    // Id 9 did not exist when the table opened, so findKey must look beyond the keys read at that
    // time.
    QVERIFY(t->findKey({9}));
    QCOMPARE(t->fieldByName("Description")->asString(), QString("nine"));
    QVERIFY(t->findKey({5}));
    QVERIFY(!t->findKey({7}));
    QCOMPARE(t->fieldByName("Id")->asInteger(), 5);
    // The count now covers 5 and 9: the new row is counted and the deleted 7 is not.
    QCOMPARE(t->recordCount(), 2);
}

void TestTable::identityKnownRightAfterPost() {
    m_fixture->exec("INSERT INTO Property (Id, Description) VALUES (41, 'old')");
    auto t = table("PropertyTable");
    t->open();
    t->insert();
    QVERIFY(t->fieldByName("Id")->isNull());
    t->fieldByName("Description")->setValue("new");
    t->post();
    // The database gives the new row the id after the existing 41. Auto-refresh reads that id back
    // into the field during post.
    QCOMPARE(t->fieldByName("Id")->asInteger(), 42);
    QCOMPARE(t->fieldByName("Description")->asString(), QString("new"));
    // The row index counts from zero, so index 1 places 42 after 41 in key order, not at the spot
    // where insert began.
    QCOMPARE(t->recNo(), 1);
    // A second insert placed before the first row still lands at its key's place.
    t->first();
    t->insert();
    t->fieldByName("Description")->setValue("newer");
    t->post();
    // The insert began before the first row, yet the row with Id 43 ends at index 2, after 41 and
    // 42.
    QCOMPARE(t->fieldByName("Id")->asInteger(), 43);
    QCOMPARE(t->recNo(), 2);
}

void TestTable::valuesRoundTrip() {
    auto t = table("PropertyTable");
    t->open();
    t->insert();
    const QByteArray picture("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    t->fieldByName("Description")->setValue(QString::fromUtf8("Żółty dom — 東京 and more"));
    t->fieldByName("Rooms")->setValue(-32768);
    t->fieldByName("ListPrice")->setValue(249999.99);
    t->fieldByName("Pool")->setValue(false);
    t->fieldByName("Image1")->setValue(picture);
    t->post();
    t->close();
    t->open();
    // The expected read-back is only the first ten characters of the text that was set, "Żółty dom
    // ".
    QCOMPARE(t->fieldByName("Description")->asString(), QString::fromUtf8("Żółty dom "));
    QCOMPARE(t->fieldByName("Rooms")->value(), QVariant(-32768));
    QCOMPARE(t->fieldByName("ListPrice")->asFloat(), 249999.99);
    QCOMPARE(t->fieldByName("Pool")->value(), QVariant(false));
    // Active was never assigned, so a boolean the user did not set reads back null rather than
    // false.
    QVERIFY(t->fieldByName("Active")->isNull()); // never set: empty, not false
    QCOMPARE(t->fieldByName("Image1")->asBytes(), picture);
    // SQLite's typeof shows that false is stored as the integer 0, not as text.
    QCOMPARE(m_fixture->scalar("SELECT typeof(Pool) || Pool FROM Property").toString(),
             QString("integer0"));
}

void TestTable::storesDateTimeAsOrderedText() {
    auto t = table("PropertyTable");
    t->open();
    t->insert();
    const QDateTime when(QDate(2003, 11, 4), QTime(9, 5, 7, 30));
    t->fieldByName("Date")->setValue(when);
    t->post();
    QCOMPARE(m_fixture->scalar("SELECT \"Date\" FROM Property").toString(),
             QString("2003-11-04 09:05:07.030"));
    QCOMPARE(t->fieldByName("Date")->asDateTime(), when);
    // A value another program stored without milliseconds still reads and still updates.
    m_fixture->exec("UPDATE Property SET \"Date\" = '2001-02-03 04:05:06'");
    t->refresh();
    QCOMPARE(t->fieldByName("Date")->asDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    t->edit();
    t->fieldByName("Rooms")->setValue(4);
    t->post();
    QCOMPARE(m_fixture->scalar("SELECT Rooms FROM Property").toInt(), 4);
}

void TestTable::rangeErrorWritesNothing() {
    m_fixture->exec("INSERT INTO Property (Description, Rooms) VALUES ('a', 3)");
    auto t = table("PropertyTable");
    t->open();
    t->edit();
    // The rejected value is never applied: the field keeps 3 and the record does not count as
    // modified.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t->fieldByName("Rooms")->setAsString("40000"));
    QCOMPARE(t->fieldByName("Rooms")->asInteger(), 3);
    QVERIFY(!t->modified());
    // An empty string clears the field, and the post stores NULL.
    t->fieldByName("Rooms")->setAsString("");
    t->post();
    QVERIFY(m_fixture->scalar("SELECT Rooms IS NULL FROM Property").toBool());
}

void TestTable::updateAndDeleteOfAChangedRowFail_data() {
    QTest::addColumn<QString>("otherChange");
    QTest::addColumn<bool>("deleting");
    QTest::newRow("update after another update") << "UPDATE Property SET Rooms = 8" << false;
    // Pool was never set by the insert, so its original value is null. The update must still
    // notice that another user gave it a value.
    QTest::newRow("update after a null became a value") << "UPDATE Property SET Pool = 1" << false;
    // The same row text feeds both cases; the deleting column chooses between post and remove.
    QTest::newRow("update of a row deleted meanwhile") << "DELETE FROM Property" << false;
    QTest::newRow("delete after another update") << "UPDATE Property SET ListPrice = 1" << true;
    QTest::newRow("delete of a row deleted meanwhile") << "DELETE FROM Property" << true;
}

void TestTable::updateAndDeleteOfAChangedRowFail() {
    QFETCH(QString, otherChange);
    QFETCH(bool, deleting);
    m_fixture->exec("INSERT INTO Property (Description, Rooms, ListPrice) VALUES ('a', 3, 2.5)");
    auto t = table("PropertyTable");
    t->open();
    t->edit();
    // The other change is made after edit has read the row, so the table still holds the row's
    // earlier values as its originals.
    m_fixture->exec(otherChange);
    if (deleting) {
        // Removing a row that changed, or has gone since it was read, fails as well; the delete
        // also checks the originals.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t->remove());
        return;
    }
    t->fieldByName("Description")->setValue("mine");
    try {
        t->post();
        QFAIL("the post overwrote another user's change");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.text().startsWith("The record was changed or deleted by another user"),
                 qPrintable(e.text()));
    }
    // After the failure the edit stays pending with the user's value, as in the scrolling test.
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(t->fieldByName("Description")->asString(), QString("mine"));
}

void TestTable::conflictBetweenTwoConnections() {
    m_fixture->exec("INSERT INTO Property (Description, Rooms) VALUES ('start', 3)");
    auto other = m_fixture->database("OTHER");
    auto first = table("FirstTable");
    // Both tables open the same row, one through the "RE" connection and one through "OTHER".
    auto second = table("SecondTable", "OTHER");
    first->open();
    second->open();
    first->edit();
    second->edit();
    first->fieldByName("Rooms")->setValue(4);
    second->fieldByName("Description")->setValue("second");
    // The first post succeeds and changes only Rooms. The second table changed a different column,
    // yet its post must fail because its original Rooms (3) no longer matches.
    first->post();
    try {
        second->post();
        QFAIL("the second workstation overwrote the first");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), QString("The record was changed or deleted by another user since it "
                                   "was read. Your changes have not been saved."));
    }
    QCOMPARE(second->state(), DataSetState::Edit);
    QCOMPARE(second->fieldByName("Description")->asString(), QString("second"));
    // The database shows the first writer's value, "start4", and nothing of the second table's
    // change.
    QCOMPARE(m_fixture->scalar("SELECT Description || Rooms FROM Property").toString(),
             QString("start4"));
    // Once re-read, the second workstation can write over the new values.
    second->cancel();
    second->refresh();
    QCOMPARE(second->fieldByName("Rooms")->asInteger(), 4);
    second->edit();
    second->fieldByName("Description")->setValue("second");
    second->post();
    QCOMPARE(m_fixture->scalar("SELECT Description || Rooms FROM Property").toString(),
             QString("second4"));
}

void TestTable::nullOriginalsStillMatch() {
    m_fixture->exec("INSERT INTO Property (Id) VALUES (1)");
    auto t = table("PropertyTable");
    t->open();
    t->edit();
    // Pool starts out null. The first post must match a null original, the second matches true and
    // writes null back, and the remove must match that null again.
    t->fieldByName("Pool")->setValue(true);
    t->post();
    t->edit();
    t->fieldByName("Pool")->clear();
    t->post();
    t->remove();
    QCOMPARE(m_fixture->scalar("SELECT count(*) FROM Property").toInt(), 0);
    QVERIFY(t->isEmpty());
}

void TestTable::masterDetail() {
    m_fixture->exec(
        "INSERT INTO Property (Id, Description) VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    m_fixture->exec("INSERT INTO PropertyTask (Id, TaskDescription) VALUES "
                    "(2, 'paint'), (1, 'clean'), (2, 'fix roof')");
    auto master = table("PropertyTable");
    data::DataSource source("PropertySource");
    source.setDataSet(master.get());
    data::Table tasks("TaskTable");
    tasks.setDatabaseName("RE");
    tasks.setTableName("dbo.PropertyTask");
    tasks.setFieldDefs(DataFixture::taskFields());
    tasks.setKeyFields("Id;TaskId");
    // The detail follows the table behind source, linked through the Id field; each move of the
    // master selects the tasks whose Id equals the master's.
    tasks.setMasterSource(&source, "Id");
    master->open();
    tasks.open();
    const auto descriptions = [&] {
        QStringList seen;
        for (tasks.first(); !tasks.eof(); tasks.next())
            seen << tasks.fieldByName("TaskDescription")->asString();
        return seen;
    };
    QCOMPARE(descriptions(), QStringList({"clean"}));
    master->next();
    QCOMPARE(descriptions(), QStringList({"paint", "fix roof"}));
    master->next();
    QVERIFY(tasks.isEmpty());
    // A new task takes the master's id by itself.
    tasks.insert();
    // Inserting in the detail fills the link field from the current master row, property 3.
    QCOMPARE(tasks.fieldByName("Id")->asInteger(), 3);
    tasks.fieldByName("TaskDescription")->setValue("sell");
    tasks.post();
    // TaskId was never set, but after the post it holds the value read back from the database.
    QVERIFY(!tasks.fieldByName("TaskId")->isNull());
    // A pending task is posted before the master moves on.
    tasks.edit();
    tasks.fieldByName("TaskDescription")->setValue("sold");
    // Moving the master posts the pending detail edit first, as the query below confirms, before
    // the detail switches to property 2's tasks.
    master->prior();
    QCOMPARE(m_fixture->scalar("SELECT TaskDescription FROM PropertyTask WHERE Id = 3").toString(),
             QString("sold"));
    QCOMPARE(descriptions(), QStringList({"paint", "fix roof"}));
    QVERIFY(tasks.locate("TaskDescription", {"fix roof"}));
    // locate only searches the detail rows of the current master. "clean" belongs to property 1,
    // so it is not found here.
    QVERIFY(!tasks.locate("TaskDescription", {"clean"})); // another property's task
}

void TestTable::detailIsEmptyWhileMasterInserts() {
    m_fixture->exec("INSERT INTO Property (Id) VALUES (1)");
    m_fixture->exec("INSERT INTO PropertyTask (Id, TaskDescription) VALUES (1, 'a')");
    auto master = table("PropertyTable");
    data::DataSource source("PropertySource");
    source.setDataSet(master.get());
    data::Table tasks("TaskTable");
    tasks.setDatabaseName("RE");
    tasks.setTableName("dbo.PropertyTask");
    tasks.setFieldDefs(DataFixture::taskFields());
    tasks.setKeyFields("Id;TaskId");
    tasks.setMasterSource(&source, "Id");
    master->open();
    tasks.open();
    QCOMPARE(tasks.recordCount(), 1);
    master->insert();
    // While the master row is being inserted it has no Id yet, so the detail shows no rows.
    QVERIFY(tasks.isEmpty());
    // Its tasks need its id: without one the required field stops the post.
    tasks.insert();
    tasks.fieldByName("TaskDescription")->setValue("early");
    // The new task's Id is empty because the master has none, and the post is refused.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, tasks.post());
    tasks.cancel();
    master->fieldByName("Description")->setValue("x");
    master->post();
    // After its post the new master has an Id but no tasks. Returning to the first master shows
    // its one task again.
    QVERIFY(tasks.isEmpty());
    master->first();
    QCOMPARE(tasks.recordCount(), 1);
}

void TestTable::tableWithoutKeyLoadsWhole() {
    m_fixture->exec("INSERT INTO GeneralSettings VALUES ('http://localhost')");
    data::Table settings("SettingsTable");
    settings.setDatabaseName("RE");
    settings.setTableName("dbo.GeneralSettings");
    // No key fields are given, so the table has no key order to fetch by. It is loaded whole, and
    // its single row can still be edited and posted.
    settings.setFieldDefs({{"IISServer", data::FieldType::Text, 80}});
    settings.open();
    QCOMPARE(settings.fieldByName("IISServer")->asString(), QString("http://localhost"));
    settings.edit();
    settings.fieldByName("IISServer")->setValue("http://web");
    settings.post();
    QCOMPARE(m_fixture->scalar("SELECT IISServer FROM GeneralSettings").toString(),
             QString("http://web"));
}

void TestTable::readOnlyTableRefusesEdits() {
    m_fixture->exec("INSERT INTO Property (Id) VALUES (1)");
    auto t = table("PropertyTable");
    t->setReadOnly(true);
    t->open();
    QVERIFY(!t->canModify());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t->edit());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t->insert());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, t->remove());
    // Each refused call leaves the table in Browse, so no edit or insert is left pending.
    QCOMPARE(t->state(), DataSetState::Browse);
}

void TestTable::columnMismatchFailsOpen_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing column")
        << "Garage" << int(data::FieldType::Text)
        << "The table dbo.Property has no column 'Garage' for the field PropertyTableGarage.";
    QTest::newRow("text field on a number column")
        << "Rooms" << int(data::FieldType::Text)
        << "The column 'Rooms' of the table dbo.Property holds int values, which do not suit "
           "the field PropertyTableRooms (Text).";
    QTest::newRow("number field on a text column")
        << "Description" << int(data::FieldType::Integer)
        << "The column 'Description' of the table dbo.Property holds QString values, which do "
           "not suit the field PropertyTableDescription (Integer).";
}

void TestTable::columnMismatchFailsOpen() {
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(QString, message);
    auto t = table("PropertyTable");
    data::FieldDefs defs = DataFixture::propertyFields();
    // One extra field definition is added to the normal property fields, so only that definition
    // can cause the failure.
    defs << data::FieldDef{field, data::FieldType(type), 10};
    t->setFieldDefs(defs);
    try {
        t->open();
        QFAIL("the table opened");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), message);
    }
    // When the column check fails the table stays closed.
    QVERIFY(!t->active());
}

QTEST_GUILESS_MAIN(TestTable)
#include "test_table.moc"
