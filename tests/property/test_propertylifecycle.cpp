// The property row's life through the buttons: delete asks, removes the tasks and the row
// together or nothing; "New" settles the row; a post re-reads the list and returns to the row;
// a refused post keeps the user's values.
#include "editorfixture.h"
#include "platform/scopedhook.h"
#include "widgets/dbtextedit.h"

#include <QMessageBox>
#include <QTimer>
#include <optional>

using namespace hb;
using data::DataSetState;

namespace {

// Gives the current property exactly three tasks; returns the other properties' task count.
int giveThreeTasks(EditorOffice& o) {
    // The current property's Id is read once and reused by the delete, the three inserts and the
    // count, so every statement names the same property.
    const QVariant id = o.id();
    // Clearing the property's existing tasks first makes the count exactly three, whatever the
    // fixture seeded.
    o.scalar("DELETE FROM dbo.PropertyTask WHERE Id = ?", {id});
    for (const char* task : {"Paint the fence", "Open house", "Call the seller"})
        o.scalar("INSERT INTO dbo.PropertyTask (Id, TaskDescription) VALUES (?, ?)",
                 {id, QString::fromLatin1(task)});
    // Tasks of every other property; a test that deletes the current property compares the whole
    // table against this number afterwards to show only its own tasks went.
    return o.count("SELECT COUNT(*) FROM dbo.PropertyTask WHERE Id <> ?", {id});
}

// True only when the list query is open and a row with this Id can be located in it, so a closed
// list never counts as listing the property.
bool listHas(EditorOffice& o, const QVariant& id) {
    data::Query& list = *o.data.PropertyListQuery;
    return list.active() && list.locate(QStringLiteral("Id"), {id});
}

// Changes the current property behind the workstation's back, as another workstation would.
void changeElsewhere(EditorOffice& o) {
    // The row is changed in the database directly, not through the table. The table's later delete
    // or post of that row then fails with the "changed or deleted by another user" error the tests
    // look for.
    o.scalar("UPDATE dbo.Property SET Description = 'Changed elsewhere' WHERE Id = ?", {o.id()});
}

} // namespace

// Each slot builds its own EditorOffice with the given number of properties, so no slot depends on
// what another left in the database.
class PropertyLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void deleteRemovesTheTasksAndTheRowOnly();
    void declinedDeleteLeavesEverything_data();
    void declinedDeleteLeavesEverything();
    void deleteOnANewRowAsksNothing();
    void failingRowDeleteKeepsTheTasks();
    void postedNewPropertyIsCurrentAndListed();
    void newTwiceStoresNothing();
    void deleteIsDisabledOnAnEmptyTable();
    void refusedPostKeepsTheUsersValues();
    void actionsCaptionsHintsAndEnabling();
};

void PropertyLifecycleTest::deleteRemovesTheTasksAndTheRowOnly() {
    // Four properties; after the delete the table and the list are both expected to hold three.
    EditorOffice o(4);
    // The table is placed on a fixed record before its Id is captured, so id names the row the
    // Delete button acts on.
    o.table().setRecNo(1);
    const QVariant id = o.id();
    const int others = giveThreeTasks(o);
    // Without other tasks, a delete that wiped the whole task table would also pass the later
    // total check.
    QVERIFY(others > 0);
    QVERIFY(listHas(o, id));

    // No answer queued: the box's default button answers, and that is Yes.
    QTest::mouseClick(o.deleteButton, Qt::LeftButton);

    // Exactly one question: the confirmation, with no error box after it.
    QCOMPARE(o.dialogs.asked().size(), 1);
    const auto& asked = o.dialogs.asked().first();
    QCOMPARE(asked.caption, QStringLiteral("Warning"));
    QCOMPARE(asked.text, QStringLiteral("This record will be deleted, are you sure?"));
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    // The update query's last statement is the task delete keyed by the property's Id text; for Id
    // 2 its two lines are "DELETE FROM dbo.PropertyTask" and "WHERE Id = 2".
    QCOMPARE(o.data.UpdateQuery->sql(),
             (QStringList{"DELETE FROM dbo.PropertyTask", "WHERE Id = " + id.toString()}));
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property WHERE Id = ?", {id}), 0);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.PropertyTask WHERE Id = ?", {id}), 0);
    // The whole task table now equals the other properties' count, so only this property's three
    // tasks were removed.
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.PropertyTask"), others);
    // Four minus the deleted one, and the cursor now rests on a different property.
    QCOMPARE(o.table().recordCount(), 3);
    QVERIFY(o.id() != id);
    // The tasks and the row were deleted in one transaction, and it is closed again.
    QVERIFY(!o.database.inTransaction());
    // The list was re-read: the deleted property is gone from it.
    QVERIFY(!listHas(o, id));
    QCOMPARE(o.data.PropertyListQuery->recordCount(), 3);
}

// answer is an int so that -1 can stand for the real box; NoButton is what a box closed without a
// button returns.
void PropertyLifecycleTest::declinedDeleteLeavesEverything_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("editing");
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("box closed") << int(QMessageBox::NoButton) << false;
    QTest::newRow("No while editing") << int(QMessageBox::No) << true;
    // -1: the real message box, answered with the Escape key.
    QTest::newRow("Escape on the real box") << -1 << false;
}

void PropertyLifecycleTest::declinedDeleteLeavesEverything() {
    QFETCH(int, answer);
    QFETCH(bool, editing);
    EditorOffice o(3);
    const QVariant id = o.id();
    const int tasks = o.count("SELECT COUNT(*) FROM dbo.PropertyTask");
    // cxDBTextEdit1 is the editor bound to the Description column, as the posting test confirms.
    auto* description = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit1"));
    // In the editing row the user has typed into the description and left the field, so the row
    // has unposted changes when Delete is pressed.
    if (editing) {
        o.focus(description);
        QTest::keyClicks(description, " (sold)");
        o.leave();
    }
    // State and shown text are captured after the edit, so a declined delete must neither post nor
    // cancel the pending change.
    const DataSetState state = o.table().state();
    const QString shown = description->text();

    // While the hook lives, setDialogs is given nullptr and the real message box appears instead
    // of the scripted dialogs; reset right after the click ends it.
    std::optional<platform::ScopedHook<widgets::Dialogs*>> realBox;
    if (answer >= 0) {
        o.dialogs.answerMessage(QMessageBox::StandardButton(answer));
    } else {
        realBox.emplace(widgets::setDialogs, nullptr);
        // A zero timer fires once the event loop runs, which happens inside the open modal box, so
        // Escape reaches the box; with no modal widget up, nothing is sent.
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            if (box)
                QTest::keyClick(box, Qt::Key_Escape);
        });
    }
    QTest::mouseClick(o.deleteButton, Qt::LeftButton);
    realBox.reset();

    // The real box bypasses the scripted dialogs, so in the Escape case nothing is recorded there.
    QCOMPARE(o.dialogs.asked().size(), answer >= 0 ? 1 : 0); // no further message
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property WHERE Id = ?", {id}), 1);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.PropertyTask"), tasks);
    QCOMPARE(o.table().state(), state);
    QCOMPARE(o.id(), id);
    QCOMPARE(description->text(), shown);
    QVERIFY(!o.database.inTransaction());
}

// Two properties. A row started with "New" and typed into, but never posted, is dropped by Delete
// without a question.
void PropertyLifecycleTest::deleteOnANewRowAsksNothing() {
    EditorOffice o(2);
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    auto* description = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit1"));
    o.focus(description);
    QTest::keyClicks(description, "Never stored");
    // Delete stays enabled on an inserted row.
    QVERIFY(o.deleteButton->isEnabled());
    QTest::mouseClick(o.deleteButton, Qt::LeftButton);
    QVERIFY(o.dialogs.asked().isEmpty());
    QCOMPARE(o.table().state(), DataSetState::Browse);
    // Nothing was added: the table and the database both still hold two.
    QCOMPARE(o.table().recordCount(), 2);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property"), 2);
    // The editor no longer shows the typed text, because the inserted row was cancelled.
    QVERIFY(description->text() != QStringLiteral("Never stored"));
}

void PropertyLifecycleTest::failingRowDeleteKeepsTheTasks() {
    EditorOffice o(2);
    const QVariant id = o.id();
    giveThreeTasks(o);
    // The row changed in the database between the read and the delete.
    changeElsewhere(o); // the row as read is gone, so its delete fails
    o.dialogs.answerMessage(QMessageBox::Yes);
    QTest::mouseClick(o.deleteButton, Qt::LeftButton);
    // The failure reaches the user as one error message.
    QCOMPARE(o.dialogs.errors().size(), 1);
    QVERIFY2(o.dialogs.errors().first().contains("changed or deleted by another user"),
             qPrintable(o.dialogs.errors().first()));
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property WHERE Id = ?", {id}), 1);
    // The task delete ran first, yet all three tasks are still there, so it was rolled back
    // together with the failed row delete.
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.PropertyTask WHERE Id = ?", {id}), 3);
    QVERIFY(!o.database.inTransaction());
    QCOMPARE(o.table().recordCount(), 2);
}

void PropertyLifecycleTest::postedNewPropertyIsCurrentAndListed() {
    // Five properties, so after the post the list must hold six.
    EditorOffice o(5);
    // The list panel moves the table to the list's focused row whenever the list reopens.
    o.data.PropertyListQuery->afterOpen.add(
        [&](data::DataSet& list) { o.table().findKey({list.fieldByName("Id")->value()}); });
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    auto* description = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit1"));
    o.focus(description);
    QTest::keyClicks(description, "New listing");
    // The Post action is triggered directly rather than through a button.
    o.page->ActionList1->DataSetPost1->trigger();
    QVERIFY(o.dialogs.errors().isEmpty());
    QCOMPARE(o.table().state(), DataSetState::Browse);
    const QVariant id = o.id();
    // The Id was given by the database on insert; cxDBTextEdit8 shows that value.
    QVERIFY(!id.isNull());
    QCOMPARE(o.column("Description").toString(), QStringLiteral("New listing"));
    QCOMPARE(o.page->cxDBTextEdit8->text(), id.toString());
    // The new row holds the highest Id in the table, so it is the property just inserted.
    QCOMPARE(o.scalar("SELECT MAX(Id) FROM dbo.Property"), id);
    QCOMPARE(o.data.PropertyListQuery->recordCount(), 6);
    QVERIFY(listHas(o, id));
}

// Two properties; "New" pressed on an untouched inserted row starts over without storing anything.
void PropertyLifecycleTest::newTwiceStoresNothing() {
    EditorOffice o(2);
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    QCOMPARE(o.table().state(), DataSetState::Insert);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property"), 2);
    // An unchanged edit is dropped, not posted, by "New" as well.
    o.table().cancel();
    o.table().edit();
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property"), 2);
    // A changed row is posted before the new one starts.
    auto* description = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit1"));
    o.focus(description);
    QTest::keyClicks(description, "Kept");
    // With the description changed, "New" posts the edited row before starting the next insert.
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property WHERE Description = 'Kept'"), 1);
    QCOMPARE(o.table().state(), DataSetState::Insert);
}

// With no properties, Delete is off and New is on; clicking the disabled button asks nothing.
void PropertyLifecycleTest::deleteIsDisabledOnAnEmptyTable() {
    EditorOffice o(0);
    QVERIFY(!o.page->ActionList1->DataSetDelete1->isEnabled());
    QVERIFY(!o.deleteButton->isEnabled());
    QVERIFY(o.newButton->isEnabled());
    QCOMPARE(o.newButton->text(), QStringLiteral("New"));
    QCOMPARE(o.deleteButton->text(), QStringLiteral("Delete"));
    QTest::mouseClick(o.deleteButton, Qt::LeftButton);
    QVERIFY(o.dialogs.asked().isEmpty());
    // Once the database is closed, New is disabled too.
    o.database.close();
    QVERIFY(!o.newButton->isEnabled());
}

void PropertyLifecycleTest::refusedPostKeepsTheUsersValues() {
    EditorOffice o(2);
    // Counts how often the list reopens after a post; a refused post must not reach that step.
    int reopened = 0;
    o.data.PropertyListQuery->afterOpen.add([&](data::DataSet&) { ++reopened; });
    auto* description = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit1"));
    auto* rooms = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit4"));
    o.focus(description);
    // Selecting all first makes the typed text replace the old value rather than add to it.
    description->selectAll();
    QTest::keyClicks(description, "Mine");
    o.focus(rooms);
    rooms->selectAll();
    QTest::keyClicks(rooms, "9");
    // The stored row is changed after the user's edits but before the post, so the post is
    // refused.
    changeElsewhere(o);
    o.page->ActionList1->DataSetPost1->trigger();
    QCOMPARE(o.dialogs.errors().size(), 1);
    QVERIFY(o.dialogs.errors().first().contains("changed or deleted by another user"));
    // The row stays in Edit with both the editors and the fields holding the user's values, so the
    // user can retry or cancel.
    QCOMPARE(o.table().state(), DataSetState::Edit);
    QCOMPARE(description->text(), QStringLiteral("Mine"));
    QCOMPARE(rooms->text(), QStringLiteral("9"));
    QCOMPARE(o.column("Description").toString(), QStringLiteral("Mine"));
    QCOMPARE(o.column("Rooms").toInt(), 9);
    QCOMPARE(reopened, 0); // the after-post step did not run
    // The other workstation's value is still stored; nothing of the refused post was written.
    QCOMPARE(o.scalar("SELECT Description FROM dbo.Property WHERE Id = ?", {o.id()}).toString(),
             QStringLiteral("Changed elsewhere"));
}

void PropertyLifecycleTest::actionsCaptionsHintsAndEnabling() {
    EditorOffice o(3);
    const QStringList expected{"DataSetFirst1 First First",    "DataSetPrior1 Prior Prior",
                               "DataSetNext1 Next Next",       "DataSetLast1 Last Last",
                               "DataSetInsert1 New Insert",    "DataSetDelete1 Delete Delete",
                               "DataSetEdit1 Edit Edit",       "DataSetPost1 Post Post",
                               "DataSetCancel1 Cancel Cancel", "DataSetRefresh1 Refresh Refresh"};
    QStringList actual;
    // Every call appends the ten action descriptions to actual and returns one flag per action, in
    // the order of actions(); only the first call's ten entries are compared.
    const auto enabled = [&] {
        QString flags;
        for (QAction* a : o.page->ActionList1->actions()) {
            actual << a->objectName() + ' ' + a->text() + ' ' + a->toolTip();
            flags += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
        return flags;
    };
    // First Prior Next Last Insert Delete Edit Post Cancel Refresh
    QCOMPARE(enabled(), QStringLiteral("0011111001")); // at the start
    QCOMPARE(actual.mid(0, 10), expected);
    o.page->ActionList1->DataSetLast1->trigger();
    // At the last record Next and Last are off instead.
    QCOMPARE(enabled(), QStringLiteral("1100111001")); // at the end
    o.page->ActionList1->DataSetPrior1->trigger();
    QCOMPARE(enabled(), QStringLiteral("1111111001"));
    o.page->ActionList1->DataSetEdit1->trigger();
    // While editing, Edit is off and Post and Cancel are on.
    QCOMPARE(enabled(), QStringLiteral("1111110111")); // editing
    o.page->ActionList1->DataSetCancel1->trigger();
    QCOMPARE(o.table().state(), DataSetState::Browse);
    o.table().close();
    // A closed table disables all ten actions, Insert and Refresh included.
    QCOMPARE(enabled(), QStringLiteral("0000000000"));
}

QTEST_MAIN(PropertyLifecycleTest)
#include "test_propertylifecycle.moc"
