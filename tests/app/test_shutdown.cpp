#include "appfixture.h"

#include "about/aboutbox.h"
#include "data/database.h"
#include "data/params.h"
#include "data/query.h"
#include "data/table.h"
#include "settings/localsettingstable.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QWindow>

using hb::app::TREMainForm;

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void closesInOrder();
    void pendingEditIsPosted_data();
    void pendingEditIsPosted();
    void refusedPostKeepsTheProgramOpen_data();
    void refusedPostKeepsTheProgramOpen();
    void closingAfterTheSponsorWasClosed();
    void aboutBoxIsModalAndFreshEachTime();
};

namespace {

// Another workstation on the same property database.
class OtherWorkstation {
public:
    OtherWorkstation() : m_db(QStringLiteral("OtherWorkstation")) {
        m_db.setAliasName(QStringLiteral("DocumentSQL"));
        m_db.setDatabaseName(QStringLiteral("OTHER"));
        m_db.params() =
            hb::data::Params({QStringLiteral("USER NAME=quorlen"), QStringLiteral("PASSWORD=")});
        m_db.open();
    }
    QVariant value(const QString& statement) {
        QSqlQuery q(m_db.sqlDatabase());
        if (!q.exec(statement) || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        return q.value(0);
    }
    void run(const QString& statement) {
        QSqlQuery q(m_db.sqlDatabase());
        if (!q.exec(statement))
            qFatal("%s", qPrintable(q.lastError().text()));
    }

private:
    hb::data::Database m_db;
};

enum class CloseBy { Button, TitleBar };

// Closes as the user would; returns whether the window went.
bool closeWindow(TREMainForm& form, CloseBy how) {
    if (how == CloseBy::Button) {
        form.cxButton1->click();
    } else {
        // What the window manager sends when the title-bar close box is pressed.
        QCloseEvent event;
        QCoreApplication::sendEvent(form.windowHandle(), &event);
    }
    return !form.isVisible();
}

void editListPrice(TREMainForm& form, double price) {
    hb::data::Table& table = *form.PropertyData->PropertyTable;
    table.first();
    table.edit();
    table.fieldByName(QStringLiteral("ListPrice"))->setValue(price);
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

void TestShutdown::closesInOrder() {
    DemoOffice office;
    auto form = office.start();
    QStringList closed;
    auto& data = *form->PropertyData;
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
    QCOMPARE(closed,
             (QStringList{"PropertyListQuery", "PropertyTable", "TaskTable", "GarageTypeLooTable",
                          "PropertyTypeLooTable", "SettingsTable", "sponsor after disconnect"}));
    QVERIFY(!form->DocumentDatabase->connected());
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
    QVERIFY(closeWindow(*form, how));
    QCOMPARE(office.dialogs.asked().size(), 0);
    OtherWorkstation other;
    QCOMPARE(other.value(QStringLiteral("SELECT ListPrice FROM dbo.Property WHERE Id = %1").arg(id))
                 .toDouble(),
             123456.5);
}

void TestShutdown::refusedPostKeepsTheProgramOpen_data() {
    pendingEditIsPosted_data();
}

void TestShutdown::refusedPostKeepsTheProgramOpen() {
    QFETCH(CloseBy, how);
    DemoOffice office;
    auto form = office.start();
    auto& data = *form->PropertyData;
    editListPrice(*form, 99000);
    const int id = data.PropertyTable->fieldByName("Id")->asInteger();
    OtherWorkstation other;
    other.run(QStringLiteral("UPDATE dbo.Property SET ListPrice = 1 WHERE Id = %1").arg(id));

    QVERIFY(!closeWindow(*form, how));
    QCOMPARE(office.dialogs.errors().size(), 1);
    QVERIFY(form->isVisible());
    QCOMPARE(data.PropertyTable->state(), hb::data::DataSetState::Edit);
    QCOMPARE(data.PropertyTable->fieldByName("ListPrice")->asFloat(), 99000.0); // kept
    for (hb::data::DataSet* table : data.tablesInOpenOrder())
        QVERIFY2(table->active(), qPrintable(table->objectName()));
    QVERIFY(form->DocumentDatabase->connected());
    QVERIFY(form->AdvertisingForm);
    QVERIFY(!data.PropertyListQuery->active()); // closed by the first step, which ran

    // Once the edit is given up, closing goes through.
    data.PropertyTable->cancel();
    QVERIFY(closeWindow(*form, how));
    QCOMPARE(office.dialogs.errors().size(), 1);
    QCOMPARE(other.value(QStringLiteral("SELECT ListPrice FROM dbo.Property WHERE Id = %1").arg(id))
                 .toDouble(),
             1.0);
}

void TestShutdown::closingAfterTheSponsorWasClosed() {
    DemoOffice office;
    auto form = office.start();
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
    office.dialogs.answerModal([&](QDialog& box) {
        first = &box;
        QCOMPARE(box.parentWidget(), form.get());
        auto* about = qobject_cast<hb::about::TAboutBox*>(&box);
        QVERIFY(about);
        about->Version->setText(QStringLiteral("touched"));
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
    });
    QString secondVersion;
    office.dialogs.answerModal([&](QDialog& box) {
        secondVersion = qobject_cast<hb::about::TAboutBox*>(&box)->Version->text();
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    });
    form->cxButton6->click();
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
