// The record-set state machine and its events on a real table: states, navigation, the order
// of the before/after events, the modified flag, settling, data-source notifications.
#include "data/datasource.h"
#include "data/table.h"
#include "datafixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace hb;
using data::DataSetState;

// Qt Test runs each private slot as a separate test, calling init() before it and cleanup() after
// it, so every test gets a fresh fixture, database and table. Slots ending in _data supply the
// rows for the slot of the same name without the suffix.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openAndCloseAreIdempotent();
    void navigationSetsBofAndEof();
    void eventOrder_data();
    void eventOrder();
    void newRecordStartsNull();
    void writesNeedEditState();
    void readOnlyFieldRefusesWrites();
    void requiredFieldChecksOnPost();
    void checkBrowseModePostsOnlyChanges();
    void editOfEmptyTableInserts();
    void cancelInsertReturnsToRow();
    void failedNewRecordStepCancels();
    void dataSourceWritesBeforePost();
    void rowValuesShowPendingRecord();
    void locateAndBookmarks();
    void everySubscriberRunsInOrder();
    void throwingSubscriberStopsTheStep();
    void subscriptionEndsWithItsOwner();

private:
    // Owns the test database that backs m_db. Tests also use it to write and read rows directly,
    // without going through the table.
    std::unique_ptr<DataFixture> m_fixture;
    std::unique_ptr<data::Database> m_db;
    // The dataset under test. It is configured in init() but not opened, so each test chooses when
    // open() runs and which events it sees.
    std::unique_ptr<data::Table> m_table;
    // Event names in the order they fired, appended by the handlers that record() installs. init()
    // clears it.
    QStringList m_events;
    void record(data::DataSet& ds);
};

// Builds three Property rows, then a table on dbo.Property keyed on Id that reaches the "RE"
// database by its logical name. Later tests expect the first row to have Id 1 and the rows to be
// read in insertion order.
void TestDataSet::init() {
    m_fixture = std::make_unique<DataFixture>();
    // arg(i) fills both %1 placeholders, so i = 2 inserts ('House 2', 2). The rows run from 'House
    // 1' with 1 room to 'House 3' with 3 rooms.
    for (int i = 1; i <= 3; ++i)
        m_fixture->exec(QStringLiteral("INSERT INTO Property (Description, Rooms) VALUES "
                                       "('House %1', %1)")
                            .arg(i));
    m_db = m_fixture->database("RE");
    m_table = std::make_unique<data::Table>("PropertyTable");
    m_table->setDatabaseName("RE");
    m_table->setTableName("dbo.Property");
    m_table->setKeyFields("Id");
    m_table->setFieldDefs(DataFixture::propertyFields());
    m_events.clear();
}

// Releases the table first, then the database it uses, then the fixture behind that database.
void TestDataSet::cleanup() {
    m_table.reset();
    m_db.reset();
    m_fixture.reset();
}

// Subscribes one logging handler to each of the 17 events, so a test can compare the whole
// sequence of before/after steps against an expected list.
void TestDataSet::record(data::DataSet& ds) {
    // A handler factory: each handler captures its own name. The names are string literals, so
    // they stay valid for as long as the handlers do.
    const auto hook = [this](const char* name) {
        return [this, name](data::DataSet&) { m_events << QString::fromLatin1(name); };
    };
    ds.beforeOpen.add(hook("beforeOpen"));
    ds.afterOpen.add(hook("afterOpen"));
    ds.beforeClose.add(hook("beforeClose"));
    ds.afterClose.add(hook("afterClose"));
    ds.beforeInsert.add(hook("beforeInsert"));
    ds.afterInsert.add(hook("afterInsert"));
    ds.beforeEdit.add(hook("beforeEdit"));
    ds.afterEdit.add(hook("afterEdit"));
    ds.beforePost.add(hook("beforePost"));
    ds.afterPost.add(hook("afterPost"));
    ds.beforeCancel.add(hook("beforeCancel"));
    ds.afterCancel.add(hook("afterCancel"));
    ds.beforeDelete.add(hook("beforeDelete"));
    ds.afterDelete.add(hook("afterDelete"));
    ds.beforeScroll.add(hook("beforeScroll"));
    ds.afterScroll.add(hook("afterScroll"));
    ds.onNewRecord.add(hook("onNewRecord"));
}

// A second open() and a second close() add no events. Opening lands on the first record, so one
// afterScroll follows afterOpen.
void TestDataSet::openAndCloseAreIdempotent() {
    record(*m_table);
    m_table->open(); // connects the database on the way
    QVERIFY(m_db->connected());
    m_table->open();
    QCOMPARE(m_events, QStringList({"beforeOpen", "afterOpen", "afterScroll"}));
    m_events.clear();
    m_table->close();
    m_table->close();
    QCOMPARE(m_events, QStringList({"beforeClose", "afterClose"}));
    QCOMPARE(m_table->state(), DataSetState::Inactive);
}

// With three rows recNo counts from 0. prior() on the first row leaves bof set. Two next() calls
// reach 'House 3' without eof. A third sets eof while recNo stays 2. moveBy(10) from the first row
// also ends at eof. setRecNo(1) selects the second row, which has Rooms 2.
void TestDataSet::navigationSetsBofAndEof() {
    m_table->open();
    QVERIFY(m_table->bof());
    QCOMPARE(m_table->recNo(), 0);
    m_table->prior();
    QVERIFY(m_table->bof());
    m_table->next();
    m_table->next();
    QVERIFY(!m_table->eof());
    QCOMPARE(m_table->fieldByName("Description")->asString(), QString("House 3"));
    m_table->next();
    QVERIFY(m_table->eof());
    QCOMPARE(m_table->recNo(), 2);
    m_table->first();
    m_table->moveBy(10);
    QVERIFY(m_table->eof());
    m_table->setRecNo(1);
    QCOMPARE(m_table->fieldByName("Rooms")->asInteger(), 2);
}

// Each row pairs an action word with the events it must fire. Inserts show beforeScroll before
// onNewRecord, and deletes show beforeScroll before afterDelete.
void TestDataSet::eventOrder_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("edit") << "edit" << QStringList{"beforeEdit", "afterEdit"};
    QTest::newRow("insert") << "insert"
                            << QStringList{"beforeInsert", "beforeScroll", "onNewRecord",
                                           "afterInsert", "afterScroll"};
    QTest::newRow("edit, change, post")
        << "edit-post" << QStringList{"beforeEdit", "afterEdit", "beforePost", "afterPost"};
    QTest::newRow("edit, change, cancel")
        << "edit-cancel" << QStringList{"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"};
    QTest::newRow("moving a changed record posts it first")
        << "edit-next" << QStringList{"beforeEdit", "afterEdit",    "beforePost",
                                      "afterPost",  "beforeScroll", "afterScroll"};
    QTest::newRow("moving an unchanged insert drops it")
        << "insert-next"
        << QStringList{"beforeInsert", "beforeScroll", "onNewRecord",  "afterInsert", "afterScroll",
                       "beforeCancel", "afterCancel",  "beforeScroll", "afterScroll"};
    QTest::newRow("delete") << "delete"
                            << QStringList{"beforeDelete", "beforeScroll", "afterDelete",
                                           "afterScroll"};
}

// The table is opened before record() is called, so the open events stay out of m_events. The
// action word composes the steps: "edit-post" means edit, set Rooms to 9, then post. "insert-next"
// inserts and moves on without a value, so the empty insert is cancelled.
void TestDataSet::eventOrder() {
    QFETCH(QString, action);
    QFETCH(QStringList, events);
    m_table->open();
    record(*m_table);
    if (action.startsWith("edit"))
        m_table->edit();
    if (action.startsWith("insert"))
        m_table->insert();
    // Only actions starting with "edit-" change a value. A plain "edit" and every "insert" action
    // leave the record unmodified.
    if (action.startsWith("edit-"))
        m_table->fieldByName("Rooms")->setValue(9);
    if (action.endsWith("-post"))
        m_table->post();
    if (action.endsWith("-cancel"))
        m_table->cancel();
    if (action.endsWith("-next"))
        m_table->next();
    if (action == "delete")
        m_table->remove();
    QCOMPARE(m_events, events);
    // Only the plain edit and insert actions stay in their editing state. Posting, cancelling,
    // moving and deleting all end in Browse.
    QCOMPARE(m_table->state(), action == "edit"     ? DataSetState::Edit
                               : action == "insert" ? DataSetState::Insert
                                                    : DataSetState::Browse);
}

// Every field of a new record is null and the record is not modified until a value is set. Posting
// writes NULL into the Pool and Active columns that were never set, so exactly one matching row
// exists.
void TestDataSet::newRecordStartsNull() {
    m_table->open();
    m_table->insert();
    for (const auto& field : m_table->fields())
        QVERIFY2(field->isNull(), qPrintable(field->name()));
    QVERIFY(!m_table->modified());
    m_table->fieldByName("Description")->setAsString("New");
    QVERIFY(m_table->modified());
    m_table->post();
    QCOMPARE(m_fixture
                 ->scalar("SELECT count(*) FROM Property WHERE Pool IS NULL AND "
                          "\"Active\" IS NULL AND Description = 'New'")
                 .toInt(),
             1);
}

// In Browse state a write throws and the first row keeps Rooms 1.
void TestDataSet::writesNeedEditState() {
    m_table->open();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_table->fieldByName("Rooms")->setValue(4));
    QCOMPARE(m_table->fieldByName("Rooms")->asInteger(), 1);
}

// The table is closed first so the new field definitions take effect on the next open. defs[0] is
// the Id field, as the expected message shows. The refused write leaves Id at 1.
void TestDataSet::readOnlyFieldRefusesWrites() {
    m_table->close();
    data::FieldDefs defs = DataFixture::propertyFields();
    defs[0].readOnly = true;
    m_table->setFieldDefs(defs);
    m_table->open();
    m_table->edit();
    try {
        m_table->fieldByName("Id")->setValue(77);
        QFAIL("a read-only field took a value");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), QString("Field 'Id' cannot be modified."));
    }
    QCOMPARE(m_table->fieldByName("Id")->asInteger(), 1);
}

// defs[1] is the Description field. A post without it throws, keeps the Insert state and the typed
// Rooms, and writes nothing, so the table still has 3 rows.
void TestDataSet::requiredFieldChecksOnPost() {
    data::FieldDefs defs = DataFixture::propertyFields();
    defs[1].required = true;
    m_table->setFieldDefs(defs);
    m_table->open();
    m_table->insert();
    m_table->fieldByName("Rooms")->setValue(3);
    try {
        m_table->post();
        QFAIL("posted without the required value");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), QString("Field 'Description' must have a value"));
    }
    QCOMPARE(m_table->state(), DataSetState::Insert);
    QCOMPARE(m_table->fieldByName("Rooms")->asInteger(), 3);
    QCOMPARE(m_fixture->scalar("SELECT count(*) FROM Property").toInt(), 3);
}

// An edit with no change is simply left for Browse. An edit with a change is posted, so the row
// with Id 1 gets 'Changed'.
void TestDataSet::checkBrowseModePostsOnlyChanges() {
    m_table->open();
    m_table->edit();
    m_table->checkBrowseMode();
    QCOMPARE(m_table->state(), DataSetState::Browse);
    m_table->edit();
    m_table->fieldByName("Description")->setValue("Changed");
    m_table->checkBrowseMode();
    QCOMPARE(m_table->state(), DataSetState::Browse);
    QCOMPARE(m_fixture->scalar("SELECT Description FROM Property WHERE Id = 1").toString(),
             QString("Changed"));
}

// An empty table is at bof and eof together, and edit() on it starts an insert instead.
void TestDataSet::editOfEmptyTableInserts() {
    m_fixture->exec("DELETE FROM Property");
    m_table->open();
    QVERIFY(m_table->isEmpty());
    QVERIFY(m_table->bof() && m_table->eof());
    m_table->edit();
    QCOMPARE(m_table->state(), DataSetState::Insert);
    // The comma operator runs cancel() and then remove() inside the one checked expression. The
    // check passes if either of them throws DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, (m_table->cancel(), m_table->remove()));
}

// Inserting at recNo 1 adds a pending row, raising the count from 3 to 4. Cancelling removes it
// and returns to the row the insert started from, 'House 2'.
void TestDataSet::cancelInsertReturnsToRow() {
    m_table->open();
    m_table->setRecNo(1);
    m_table->insert();
    QCOMPARE(m_table->recordCount(), 4);
    m_table->fieldByName("Description")->setValue("Dropped");
    m_table->cancel();
    QCOMPARE(m_table->recordCount(), 3);
    QCOMPARE(m_table->fieldByName("Description")->asString(), QString("House 2"));
}

// A throwing onNewRecord handler makes insert() rethrow. The dataset falls back to Browse on the
// record it was on.
void TestDataSet::failedNewRecordStepCancels() {
    m_table->open();
    m_table->onNewRecord.add([](data::DataSet&) { throw DatabaseError("no"); });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_table->insert());
    QCOMPARE(m_table->state(), DataSetState::Browse);
    QCOMPARE(m_table->fieldByName("Description")->asString(), QString("House 1"));
}

// Checks the DataSource signals through one open, edit and post. Open moves the state once, and
// edit plus post add two more state changes, for 3. The single field change comes from the
// updateData handler, and the row in the file ends up with 'Typed'.
void TestDataSet::dataSourceWritesBeforePost() {
    data::DataSource source("PropertySource");
    source.setDataSet(m_table.get());
    // A control with pending text writes it when asked, before the record is written.
    connect(&source, &data::DataSource::updateData, this, [this] {
        // The check avoids setting the value again when updateData is emitted more than once. That
        // keeps fieldChanged at exactly one.
        if (m_table->fieldByName("Description")->asString() != "Typed")
            m_table->fieldByName("Description")->setValue("Typed");
    });
    QSignalSpy states(&source, &data::DataSource::stateChanged);
    QSignalSpy fields(&source, &data::DataSource::fieldChanged);
    QSignalSpy data(&source, &data::DataSource::dataChanged);
    m_table->open();
    QCOMPARE(states.count(), 1);
    QVERIFY(data.count() >= 1);
    m_table->edit();
    m_table->post();
    QCOMPARE(states.count(), 3);
    QCOMPARE(fields.count(), 1);
    QCOMPARE(fields.first().first().value<data::Field*>()->name(), QString("Description"));
    QCOMPARE(m_fixture->scalar("SELECT Description FROM Property WHERE Id = 1").toString(),
             QString("Typed"));
    // Destroying the table makes the source drop it and report Inactive.
    m_table.reset(); // the source forgets a dataset that goes away
    QCOMPARE(source.dataSet(), nullptr);
    QCOMPARE(source.state(), DataSetState::Inactive);
}

// Checks rowValues and rowValue against each other. A pending insert at position 1 appears at row
// 1 and pushes 'House 2' and 'House 3' down to rows 2 and 3. An edit shows its unposted value at
// the row being edited. Column 1 is Description.
void TestDataSet::rowValuesShowPendingRecord() {
    // A grid reads single values; they must agree with whole rows in every state.
    const auto singleValuesAgree = [this] {
        // Compares every cell read alone with the same cell taken from the whole row.
        for (int row = 0; row < m_table->recordCount(); ++row)
            for (int f = 0; f < int(m_table->fields().size()); ++f)
                if (m_table->rowValue(row, f) != m_table->rowValues(row).value(f))
                    return false;
        return true;
    };
    m_table->open();
    QVERIFY(singleValuesAgree());
    m_table->setRecNo(1);
    m_table->insert();
    m_table->fieldByName("Description")->setValue("Pending");
    QCOMPARE(m_table->rowValues(0).at(1).toString(), QString("House 1"));
    QCOMPARE(m_table->rowValues(1).at(1).toString(), QString("Pending"));
    QCOMPARE(m_table->rowValues(2).at(1).toString(), QString("House 2"));
    QCOMPARE(m_table->rowValues(3).at(1).toString(), QString("House 3"));
    QVERIFY(singleValuesAgree());
    m_table->cancel();
    // cancel() has returned to row 1, so the edit applies to 'House 2'.
    m_table->edit();
    m_table->fieldByName("Description")->setValue("Edited");
    QCOMPARE(m_table->rowValues(1).at(1).toString(), QString("Edited"));
    QCOMPARE(m_table->rowValue(1, 1).toString(), QString("Edited"));
    QVERIFY(singleValuesAgree());
}

// locate() matches every field in a semicolon-separated list. 'House 3' has 3 rooms, so {'House
// 3', 2} fails and the position stays at 2. A value that is not a number for the integer Rooms
// field returns false instead of throwing, and the text "1" matches Rooms 1.
void TestDataSet::locateAndBookmarks() {
    m_table->open();
    QVERIFY(m_table->locate("Description", {"House 3"}));
    QCOMPARE(m_table->recNo(), 2);
    const data::DataSet::Bookmark third = m_table->bookmark();
    QVERIFY(!m_table->locate("Description;Rooms", {"House 3", 2}));
    QCOMPARE(m_table->recNo(), 2);
    QVERIFY(!m_table->locate("Rooms", {"not a number"}));
    QVERIFY(m_table->locate("Rooms", {"1"}));
    QCOMPARE(m_table->recNo(), 0);
    // A bookmark names the record, not the position: it holds across re-reads and inserts.
    m_fixture->exec("DELETE FROM Property WHERE Id = 1");
    m_table->refresh();
    QVERIFY(m_table->bookmarkValid(third));
    m_table->gotoBookmark(third);
    QCOMPARE(m_table->fieldByName("Description")->asString(), QString("House 3"));
    m_fixture->exec("DELETE FROM Property WHERE Id = 3");
    m_table->refresh();
    QVERIFY(!m_table->bookmarkValid(third));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_table->gotoBookmark(third));
}

// Handlers added to the same event run in the order they were added.
void TestDataSet::everySubscriberRunsInOrder() {
    QStringList runs;
    m_table->afterPost.add([&](data::DataSet&) { runs << "first"; });
    m_table->afterPost.add([&](data::DataSet&) { runs << "second"; });
    m_table->open();
    m_table->edit();
    m_table->fieldByName("Rooms")->setValue(7);
    m_table->post();
    QCOMPARE(runs, QStringList({"first", "second"}));
}

// The first beforePost handler throws. The second handler and afterPost never run, the state stays
// Edit, and Rooms in the file is still 1.
void TestDataSet::throwingSubscriberStopsTheStep() {
    QStringList runs;
    m_table->beforePost.add([&](data::DataSet&) {
        runs << "refuses";
        throw DatabaseError("not now");
    });
    m_table->beforePost.add([&](data::DataSet&) { runs << "later"; });
    m_table->afterPost.add([&](data::DataSet&) { runs << "posted"; });
    m_table->open();
    m_table->edit();
    m_table->fieldByName("Rooms")->setValue(7);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_table->post());
    QCOMPARE(runs, QStringList({"refuses"}));
    QCOMPARE(m_table->state(), DataSetState::Edit);
    QCOMPARE(m_fixture->scalar("SELECT Rooms FROM Property WHERE Id = 1").toInt(), 1);
}

// add() keeps a handler for the dataset's lifetime. subscribe() returns a Subscription that
// unsubscribes when it is destroyed or reset. The first next() runs 'kept' and 'scoped', and the
// next() after the scope runs 'kept' alone.
void TestDataSet::subscriptionEndsWithItsOwner() {
    QStringList runs;
    m_table->open();
    m_table->afterScroll.add([&](data::DataSet&) { runs << "kept"; });
    {
        const auto scoped =
            m_table->afterScroll.subscribe([&](data::DataSet&) { runs << "scoped"; });
        m_table->next();
    }
    m_table->next();
    QCOMPARE(runs, QStringList({"kept", "scoped", "kept"}));

    // A handler that ends a later one while the event runs: the later one no longer runs.
    runs.clear();
    data::DataSet::Event::Subscription later;
    const auto ender = m_table->afterScroll.subscribe([&](data::DataSet&) {
        runs << "ender";
        later.reset();
    });
    later = m_table->afterScroll.subscribe([&](data::DataSet&) { runs << "later"; });
    // After two next() calls the position is 2, so first() moves and fires afterScroll. 'later' is
    // reset by 'ender' before its turn.
    m_table->first();
    QCOMPARE(runs, QStringList({"kept", "ender"}));

    // Outliving the dataset is harmless.
    auto outliving = m_table->afterScroll.subscribe([](data::DataSet&) {});
    m_table.reset();
    outliving.reset();
}

// Generates a main() that runs the tests without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDataSet)
#include "test_dataset.moc"
