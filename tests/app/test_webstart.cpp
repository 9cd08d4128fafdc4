#include "appfixture.h"
#include "publisherprocess.h"

#include "web/webaddresses.h"
#include "web/webpagetab.h"
#include "webfixture.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>

using hb::app::TREMainForm;

// The web tab's start address as the program's own show step chooses it, from the general
// settings of a real office.
class TestWebStart : public QObject {
    Q_OBJECT
private slots:
    void startPageFromTheOfficesSettings_data();
    void startPageFromTheOfficesSettings();
    void withoutADatabaseTheOnlyErrorIsTheConnections();
    void theTabShowsTheListHollenbyWebPublishes();
};

namespace {

// Sets IISServer in the office's general settings, as an administrator would.
void setIISServer(const QString& value) {
    const QString name = QStringLiteral("settings-writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(hb::platform::nativePath(QString::fromLatin1(hb::setup::DataFile)));
        QVERIFY(db.open());
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE GeneralSettings SET IISServer = ?"));
        update.addBindValue(value);
        QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

// The program's own steps, with no wizard to run.
hb::app::StartupSteps programStepsWithoutWizard() {
    hb::app::StartupSteps steps = hb::app::programSteps();
    steps.connectionWizard = [] {};
    return steps;
}

} // namespace

void TestWebStart::startPageFromTheOfficesSettings_data() {
    QTest::addColumn<bool>("configured"); // IISServer set to the office's web server
    QTest::newRow("as installed: this machine, without the web application") << false;
    QTest::newRow("the office's web server") << true;
}

void TestWebStart::startPageFromTheOfficesSettings() {
    QFETCH(bool, configured);
    DemoOffice office;
    OfficeWebServer server;
    if (configured)
        setIISServer(server.address());
    std::unique_ptr<TREMainForm> form = hb::app::startUp(programStepsWithoutWizard());
    hb::web::TWebPageTab* tab = form->WebPageTab;
    QVERIFY(waitForDocument(tab->WebBrowser10));
    QCOMPARE(tab->Edit1->text(), configured
                                     ? server.published()
                                     : QUrl::fromLocalFile(hb::web::warningPagePath()).toString());
    QCOMPARE(server.requestedPaths().contains(QString::fromLatin1(hb::web::PagePath)), configured);
    QVERIFY(form->AdvertisingForm->isVisible());
    QCOMPARE(office.dialogs.asked().size(), 0);

    // Shown, the tab has the window's width between the spacers: the list panel is hidden.
    QTabBar* bar = form->PageControl8->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(form->PageControl8->indexOf(form->TabSheet9)).center());
    QVERIFY(tab->WebBrowser10->isVisible());
    QVERIFY(!form->dxDockSite1->isVisible());
    QTRY_COMPARE(form->PageControl8->width(), 1031 - 6 - 6);
    QTRY_COMPARE(tab->WebBrowser10->width(), form->TabSheet9->width());
}

void TestWebStart::withoutADatabaseTheOnlyErrorIsTheConnections() {
    DemoOffice office;
    office.breakDatabase();
    std::unique_ptr<TREMainForm> form = hb::app::startUp(programStepsWithoutWizard());
    // No settings can be read: the browser is asked for the page path alone and shows its own
    // error page; the show step goes on to the sponsor window.
    QVERIFY(waitForDocument(form->WebPageTab->WebBrowser10));
    QCOMPARE(form->WebPageTab->Edit1->text(),
             QStringLiteral("file://") + QString::fromLatin1(hb::web::PagePath));
    QCOMPARE(office.dialogs.errors().size(), 1);
    QVERIFY(form->AdvertisingForm->isVisible());
}

void TestWebStart::theTabShowsTheListHollenbyWebPublishes() {
    DemoOffice office;
    PublisherProcess web(office.office.path());
    QVERIFY(web.running());
    setIISServer(web.base());
    std::unique_ptr<TREMainForm> form = hb::app::startUp(programStepsWithoutWizard());
    hb::web::TWebPageTab* tab = form->WebPageTab;
    QVERIFY(waitForDocument(tab->WebBrowser10));
    QCOMPARE(tab->Edit1->text(), web.base() + QString::fromLatin1(hb::web::PagePath));
    const QString shown = shownText(tab->WebBrowser10);
    QVERIFY2(shown.contains(QStringLiteral("Properties for sale")), qPrintable(shown));
    // The browser shows what the office offers: each active property by its description.
    QSqlQuery q(form->DocumentDatabase->sqlDatabase());
    QVERIFY(q.exec(QStringLiteral("SELECT Description, \"Active\" FROM dbo.Property")));
    int active = 0;
    while (q.next()) {
        QCOMPARE(shown.contains(q.value(0).toString()), q.value(1).toBool());
        active += q.value(1).toBool();
    }
    QVERIFY(active > 0);
}

HB_BROWSER_TEST_MAIN(TestWebStart)

#include "test_webstart.moc"
