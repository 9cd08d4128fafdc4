/*
 * Checks how the main window shuts down on a demo office. It covers the order in which the data
 * sets close relative to the database disconnect and the sponsor window's destruction, and that a
 * pending edit is posted on close. It also covers what happens when another workstation's change
 * makes that post fail, and that the About box is a modal child made anew each time. Each test
 * starts the form from a fresh DemoOffice and closes it with the Close button or a title-bar close
 * event through closeWindow. It then inspects the form, the dialogs recorded by office.dialogs
 * and, through OtherWorkstation, what reached the database. Answers to boxes are queued on
 * office.dialogs before the close that raises them.
 */
#include "appfixture.h"

#include "about/aboutbox.h"
#include "data/query.h"
#include "data/table.h"
#include "property/propertypage.h"
#include "settings/localsettingstable.h"
#include "widgets/gridtableview.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

using hb::app::TREMainForm;

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void closesInOrder();
    void pendingEditIsPosted_data();
    void pendingEditIsPosted();
    void refusedCloseLeavesTheWindowUsable();
    void titleBarCloseAsksWhenThePostIsRefused_data();
    void titleBarCloseAsksWhenThePostIsRefused();
    void closingAfterTheSponsorWasClosed();
    void aboutBoxIsModalAndFreshEachTime();
};

namespace {

// The two ways a user can close the window; registered as a metatype further down so that
// data-driven tests can fetch it as a column.
enum class CloseBy { Button, TitleBar };

// Closes as the user would; returns whether the window went.
bool closeWindow(TREMainForm& form, CloseBy how) {
    if (how == CloseBy::Button) {
        form.cxButton1->click();
    } else {
        // What the window manager sends when the title-bar close box is pressed.
        QCloseEvent event;
        // Sent to the window's QWindow rather than to the widget, which is the path a window
        // manager's close request takes.
        QCoreApplication::sendEvent(form.windowHandle(), &event);
    }
    return !form.isVisible();
}

// Leaves the first record in Edit state with the new price unposted; each caller decides how that
// edit ends.
void editListPrice(TREMainForm& form, double price) {
    hb::data::Table& table = *form.PropertyData->PropertyTable;
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("ListPrice"))->setValue(price);
}

} // namespace

// Needed so QTest::addColumn<CloseBy> and QFETCH(CloseBy, ...) can carry the enum.
Q_DECLARE_METATYPE(CloseBy)

void TestShutdown::closesInOrder() {
    DemoOffice office;
    auto form = office.start();
    QStringList closed;
    auto& data = *form->PropertyData;
    // The list query and LocalSettingsTable are watched as well as the tables, so the expected
    // list can show the query closing first and the settings table staying open.
    QList<hb::data::DataSet*> watched{data.PropertyListQuery, form->LocalSettingsTable};
    for (hb::data::DataSet* set : data.tablesInOpenOrder())
        watched << set;
    for (hb::data::DataSet* set : watched)
        connect(set, &hb::data::DataSet::stateChanged, this, [&, set] {
            if (!set->active())
                closed << set->objectName() +
                              (form->DocumentDatabase->connected() ? "" : " after disconnect");
        });
    connect(form->AdvertisingForm.get(), &QObject::destroyed, this, [&] {
        closed << (form->DocumentDatabase->connected() ? "sponsor" : "sponsor after disconnect");
    });
    QVERIFY(closeWindow(*form, CloseBy::Button));
    // Expected order: the list query, then the tables in their opening order, all while still
    // connected. The sponsor window is destroyed only after the disconnect. LocalSettingsTable is
    // absent because it does not close here.
    QCOMPARE(closed,
             (QStringList{"PropertyListQuery", "PropertyTable", "TaskTable", "GarageTypeLooTable",
                          "PropertyTypeLooTable", "SettingsTable", "sponsor after disconnect"}));
    QVERIFY(!form->DocumentDatabase->connected());
    // AdvertisingForm is an owning pointer that the shutdown resets, so null here means the
    // sponsor window was destroyed.
    QVERIFY(!form->AdvertisingForm);
    QVERIFY(form->LocalSettingsTable->active()); // it closes when the program ends
    QCOMPARE(office.dialogs.asked().size(), 0);
}

void TestShutdown::pendingEditIsPosted_data() {
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Close button") << CloseBy::Button;
    QTest::newRow("title-bar close") << CloseBy::TitleBar;
}

void TestShutdown::pendingEditIsPosted() {
    QFETCH(CloseBy, how);
    DemoOffice office;
    auto form = office.start();
    editListPrice(*form, 123456.5);
    const int id = form->PropertyData->PropertyTable->fieldByName("Id")->asInteger();
    // No box is asked because the post succeeds; the window closes with the edit saved.
    QVERIFY(closeWindow(*form, how));
    QCOMPARE(office.dialogs.asked().size(), 0);
    OtherWorkstation other;
    // Read through a separate connection, so the value proves the price was committed and not just
    // held in the form.
    QCOMPARE(other.value(QStringLiteral("SELECT ListPrice FROM dbo.Property WHERE Id = %1").arg(id))
                 .toDouble(),
             123456.5);
}

void TestShutdown::refusedCloseLeavesTheWindowUsable() {
    DemoOffice office;
    auto form = office.start();
    auto& data = *form->PropertyData;
    auto* description = form->PropertyPage->findChild<QLineEdit*>("cxDBTextEdit1");
    const int id = data.PropertyTable->fieldByName("Id")->asInteger();
    // Typing through the editor puts PropertyTable into Edit state. The other workstation then
    // changes the same record, so the post on close conflicts.
    QTest::keyClicks(description, " (sold)");
    const QString mine = description->text();
    OtherWorkstation other;
    other.run(QStringLiteral("UPDATE dbo.Property SET ListPrice = 1 WHERE Id = %1").arg(id));

    // With the Close button the refused post shows an error box rather than a question, and the
    // window stays.
    QVERIFY(!closeWindow(*form, CloseBy::Button));
    QCOMPARE(office.dialogs.errors().size(), 1);
    QVERIFY(office.dialogs.errors().first().contains("changed or deleted by another user"));
    QVERIFY(form->isVisible());
    QCOMPARE(data.PropertyTable->state(), hb::data::DataSetState::Edit);
    // The typed description survives the refused close.
    QCOMPARE(data.PropertyTable->fieldByName("Description")->asString(), mine); // kept
    for (hb::data::DataSet* table : data.tablesInOpenOrder())
        QVERIFY2(table->active(), qPrintable(table->objectName()));
    QVERIFY(form->DocumentDatabase->connected());
    QVERIFY(form->AdvertisingForm);
    // The list is still filled and the editor still takes typing.
    QCOMPARE(data.PropertyListQuery->recordCount(), 5);
    auto* list = form->findChild<hb::widgets::GridTableView*>("cxGridDBTableView6");
    QVERIFY(list->model()->rowCount() > 0);
    QVERIFY(!description->isReadOnly());
    QTest::keyClicks(description, "!");
    QCOMPARE(description->text(), mine + "!");

    // The refusal offers to give the change up; then closing goes through.
    office.dialogs.answerMessage(QMessageBox::Discard);
    QVERIFY(!closeWindow(*form, CloseBy::Button));
    QCOMPARE(data.PropertyTable->state(), hb::data::DataSetState::Browse);
    QCOMPARE(data.PropertyTable->fieldByName("ListPrice")->asFloat(), 1.0);
    const QString stored =
        other.value(QStringLiteral("SELECT Description FROM dbo.Property WHERE Id = %1").arg(id))
            .toString();
    // mine plus "!" is the editor text just before the discard, so it must not be what is stored.
    QVERIFY(stored != mine + "!"); // nothing of the change was written
    QCOMPARE(description->text(), stored);
    // With nothing pending, the third close goes through. The error count stays at the two
    // refusals.
    QVERIFY(closeWindow(*form, CloseBy::Button));
    QCOMPARE(office.dialogs.errors().size(), 2);
}

void TestShutdown::titleBarCloseAsksWhenThePostIsRefused_data() {
    QTest::addColumn<bool>("deletedElsewhere");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Four rows: the other workstation either updates or deletes the edited record, and the single
    // question is answered No or Yes.
    QTest::newRow("changed elsewhere, No keeps the window") << false << QMessageBox::No;
    QTest::newRow("changed elsewhere, Yes closes without saving") << false << QMessageBox::Yes;
    QTest::newRow("deleted elsewhere, No keeps the window") << true << QMessageBox::No;
    QTest::newRow("deleted elsewhere, Yes closes without saving") << true << QMessageBox::Yes;
}

void TestShutdown::titleBarCloseAsksWhenThePostIsRefused() {
    QFETCH(bool, deletedElsewhere);
    QFETCH(QMessageBox::StandardButton, answer);
    DemoOffice office;
    auto form = office.start();
    auto& data = *form->PropertyData;
    editListPrice(*form, 99000);
    const int id = data.PropertyTable->fieldByName("Id")->asInteger();
    OtherWorkstation other;
    other.run((deletedElsewhere
                   ? QStringLiteral("DELETE FROM dbo.Property WHERE Id = %1")
                   : QStringLiteral("UPDATE dbo.Property SET ListPrice = 1 WHERE Id = %1"))
                  .arg(id));

    // The answer must be queued before the close, since the box is raised during closeWindow.
    office.dialogs.answerMessage(answer);
    const bool closed = closeWindow(*form, CloseBy::TitleBar);
    // Unlike the Close button, the title-bar close puts the refusal and a Yes/No question into a
    // single box.
    QCOMPARE(office.dialogs.asked().size(), 1); // the refusal and the question in one box
    const auto& asked = office.dialogs.asked().first();
    QVERIFY2(asked.text.contains("changed or deleted by another user"), qPrintable(asked.text));
    QVERIFY(asked.text.endsWith("Close without saving your changes?"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.caption, QStringLiteral("Hollenby"));
    // Yes closes without saving; No keeps the window with the edit still pending.
    QCOMPARE(closed, answer == QMessageBox::Yes);
    if (closed) {
        QVERIFY(!form->DocumentDatabase->connected());
        QVERIFY(!form->AdvertisingForm);
    } else {
        QCOMPARE(data.PropertyTable->state(), hb::data::DataSetState::Edit);
        QCOMPARE(data.PropertyTable->fieldByName("ListPrice")->asFloat(), 99000.0);
        QCOMPARE(data.PropertyListQuery->recordCount(), 5);
    }
    // Either way the 99000 price never reaches the database. Yes discards it and No leaves it
    // unposted; after a delete there is no row to match at all.
    QCOMPARE(
        other.value(QStringLiteral("SELECT COUNT(*) FROM dbo.Property WHERE ListPrice = 99000"))
            .toInt(),
        0);
}

void TestShutdown::closingAfterTheSponsorWasClosed() {
    DemoOffice office;
    auto form = office.start();
    // close() on the sponsor window succeeds but only hides it. The main window's shutdown still
    // destroys it.
    QVERIFY(form->AdvertisingForm->close());
    QVERIFY(form->AdvertisingForm); // hidden, not destroyed
    QVERIFY(closeWindow(*form, CloseBy::Button));
    QVERIFY(!form->AdvertisingForm);
    QCOMPARE(office.dialogs.asked().size(), 0);
}

void TestShutdown::aboutBoxIsModalAndFreshEachTime() {
    DemoOffice office;
    auto form = office.start();
    QPointer<QDialog> first;
    // answerModal handlers are used one per modal box, in the order the boxes appear. The first
    // handler checks the parent, alters the Version label and accepts with Return.
    office.dialogs.answerModal([&](QDialog& box) {
        first = &box;
        QCOMPARE(box.parentWidget(), form.get());
        auto* about = qobject_cast<hb::about::TAboutBox*>(&box);
        QVERIFY(about);
        // Because the second box shows "Version 2.0" rather than "touched", each click builds a
        // new box instead of reusing the first.
        about->Version->setText(QStringLiteral("touched"));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
    });
    QString secondVersion;
    office.dialogs.answerModal([&](QDialog& box) {
        secondVersion = qobject_cast<hb::about::TAboutBox*>(&box)->Version->text();
        // The keypad Enter key also accepts the box.
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    });
    form->cxButton6->click();
    // The QPointer turned null, so the first box was deleted once its modal run ended.
    QVERIFY(!first); // destroyed as soon as it closed
    form->cxButton6->click();
    QCOMPARE(secondVersion, QStringLiteral("Version 2.0"));
    const auto& asked = office.dialogs.asked();
    QCOMPARE(asked.size(), 2);
    for (const auto& a : asked) {
        QCOMPARE(a.className, QStringLiteral("hb::about::TAboutBox"));
        QCOMPARE(a.caption, QStringLiteral("About"));
        QVERIFY(a.wasModal);
    }
}

HB_BROWSER_TEST_MAIN(TestShutdown)
#include "test_shutdown.moc"
