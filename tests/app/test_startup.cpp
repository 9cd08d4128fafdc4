/*
 * Checks the main window right after startup on a demo office: which data sets are open, the start
 * layout's sizes, and how switching tabs shows or hides the list panel. It also checks how the
 * startup steps behave when the connection fails, the language is not English, or a show step
 * fails. office.recorded collects the names of the steps the startup called ("wizard", "language
 * <name>", "web") and office.dialogs the boxes shown. Each test sets up its case (local settings,
 * breakDatabase, recorded.failing) before office.start() and compares those lists afterwards.
 */
#include "appfixture.h"

#include "app/dockpanel.h"

#include "data/query.h"
#include "data/table.h"
#include "settings/localsettingstable.h"

#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

using hb::app::TREMainForm;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheDemoOffice();
    void frameAtStartSize();
    void tabSwitchHidesTheListForTheWebPage_data();
    void tabSwitchHidesTheListForTheWebPage();
    void wizardRepairsAndSecondAttemptConnects();
    void bothAttemptsFailing();
    void languageStepRunsUnlessEnglish_data();
    void languageStepRunsUnlessEnglish();
    void failingShowStepSkipsTheRest_data();
    void failingShowStepSkipsTheRest();
};

namespace {

// Open tables in their opening order, then the list query last, which is the order EverythingOpen
// expects.
QStringList activeDataSets(const TREMainForm& form) {
    QStringList names;
    for (hb::data::DataSet* set : form.PropertyData->tablesInOpenOrder())
        if (set->active())
            names << set->objectName();
    if (form.PropertyData->PropertyListQuery->active())
        names << form.PropertyData->PropertyListQuery->objectName();
    return names;
}

const QStringList EverythingOpen = {
    QStringLiteral("PropertyTable"),      QStringLiteral("TaskTable"),
    QStringLiteral("GarageTypeLooTable"), QStringLiteral("PropertyTypeLooTable"),
    QStringLiteral("SettingsTable"),      QStringLiteral("PropertyListQuery")};

} // namespace

void TestStartup::opensOnTheDemoOffice() {
    DemoOffice office;
    auto form = office.start();
    QVERIFY(form->isVisible());
    QCOMPARE(office.dialogs.asked().size(), 0); // no error, no wizard window
    // English skips the language step, so "web" is the only step called.
    QCOMPARE(office.recorded.calls, QStringList{QStringLiteral("web")}); // English: no translation
    QVERIFY(form->DocumentDatabase->connected());
    QCOMPARE(activeDataSets(*form), EverythingOpen);
    QCOMPARE(form->PropertyData->PropertyListQuery->recordCount(), 5);
    QCOMPARE(form->PageControl8->currentWidget(), form->TabSheet23);
    QVERIFY(form->dxDockSite1->isVisible());
    QVERIFY(form->LocalSettingsTable->active());
    // The sponsor window comes up over the main window and stays above it.
    QVERIFY(form->AdvertisingForm);
    QVERIFY(form->AdvertisingForm->isVisible());
    QVERIFY(form->AdvertisingForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Having no parent, the sponsor window is a top-level window of its own, kept above the main
    // window by the stays-on-top flag.
    QVERIFY(!form->AdvertisingForm->parentWidget());
}

void TestStartup::frameAtStartSize() {
    DemoOffice office;
    auto form = office.start();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The start widths add up to the frame's inner width: 347 for the dock site, 3 for the
    // splitter handle and 669 for the pages make 1019, which is 1031 less 6 and 6 for the spacers.
    QCOMPARE(form->cxSplitter1->handleWidth(), 3);
    QCOMPARE(form->dxDockSite1->width(), 347);
    QCOMPARE(form->PageControl8->size(), QSize(669, 614));
    // The dock panel fills its site, with its caption showing.
    QVERIFY(!form->dxLayoutDockSite1->isWindow());
    QVERIFY(form->dxDockPanel1->isVisible());
    QVERIFY(form->dxDockPanel1->titleBarWidget()->isVisible());
    QCOMPARE(form->dxLayoutDockSite1->size(), QSize(347, 614));
    QCOMPARE(form->dxDockPanel1->width(), 347);
    QVERIFY(form->dxDockPanel1->height() >= 600);
    // The page control starts at x = 6 (spacer) + 347 (dock site) + 3 (handle) = 356 and y = 8 in
    // the form's coordinates, mapped into its parent's.
    QCOMPARE(form->PageControl8->geometry().topLeft(),
             form->PageControl8->parentWidget()->mapFrom(form.get(), QPoint(6 + 347 + 3, 8)));
    // Dragging the splitter resizes the list panel.
    form->cxSplitter1->setSizes({400, 616});
    QCOMPARE(form->dxDockSite1->width(), 400);
}

void TestStartup::tabSwitchHidesTheListForTheWebPage_data() {
    QTest::addColumn<QStringList>("tabs"); // switched to in this order
    QTest::addColumn<bool>("listShown");   // afterwards
    // Only the tab last switched to matters. The list is hidden just while the Web Server tab
    // (TabSheet9) is current.
    QTest::newRow("Web Server") << QStringList{"TabSheet9"} << false;
    QTest::newRow("Query") << QStringList{"TabSheet2"} << true;
    QTest::newRow("Web Server, back to Query") << QStringList{"TabSheet9", "TabSheet2"} << true;
    QTest::newRow("Web Server, back to Property") << QStringList{"TabSheet9", "TabSheet23"} << true;
    QTest::newRow("Query, then Web Server") << QStringList{"TabSheet2", "TabSheet9"} << false;
}

void TestStartup::tabSwitchHidesTheListForTheWebPage() {
    QFETCH(QStringList, tabs);
    QFETCH(bool, listShown);
    DemoOffice office;
    auto form = office.start();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTabWidget* pages = form->PageControl8;
    for (const QString& tab : tabs) {
        // As the user does it: a click on the tab.
        const int index = pages->indexOf(form->findChild<QWidget*>(tab));
        QTabBar* bar = pages->tabBar();
        // A click on the tab bar, not setCurrentIndex, so the switch takes the same signal path as
        // a user's click.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(pages->currentIndex(), index);
    }
    QCOMPARE(form->dxDockSite1->isVisible(), listShown);
    // Without the list the work area takes the whole width between the spacers.
    QTRY_COMPARE(pages->width(), listShown ? 669 : 1031 - 6 - 6);
    QCOMPARE(office.dialogs.asked().size(), 0);
}

void TestStartup::wizardRepairsAndSecondAttemptConnects() {
    DemoOffice office;
    // The value breakDatabase returns becomes the wizard step's work, so running the wizard
    // repairs the database before the second connection attempt.
    office.recorded.wizardWork = office.breakDatabase();
    auto form = office.start();
    // The first attempt's error is not shown: the wizard repaired what it was about.
    QCOMPARE(office.recorded.calls, (QStringList{QStringLiteral("wizard"), QStringLiteral("web")}));
    QCOMPARE(office.dialogs.errors(), QStringList());
    QVERIFY(form->DocumentDatabase->connected());
    QCOMPARE(activeDataSets(*form), EverythingOpen);
    QVERIFY(form->AdvertisingForm->isVisible());
}

void TestStartup::bothAttemptsFailing() {
    DemoOffice office;
    office.breakDatabase();
    auto form = office.start();
    // The wizard runs once; the single error is also the only box asked.
    QCOMPARE(office.recorded.calls.count(QStringLiteral("wizard")), 1);
    QCOMPARE(office.dialogs.errors().size(), 1);
    QCOMPARE(office.dialogs.asked().size(), 1);
    QVERIFY(form->isVisible());
    QVERIFY(!form->DocumentDatabase->connected());
    QCOMPARE(activeDataSets(*form), QStringList());
    // The show step still ran to its end.
    QVERIFY(office.recorded.calls.contains(QStringLiteral("web")));
    QVERIFY(form->AdvertisingForm->isVisible());

    // "Close" then ends the program without another error.
    QPointer<hb::about::TAdvertisingForm> sponsor = form->AdvertisingForm.get();
    // With nothing connected, Close ends the program without another box and the sponsor window is
    // destroyed.
    form->cxButton1->click();
    QCOMPARE(office.dialogs.asked().size(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(!sponsor);
}

void TestStartup::languageStepRunsUnlessEnglish_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("calls");
    // The check against "English" is exact. A lower-case name or an empty one runs the language
    // step, with the name passed along unchanged.
    QTest::newRow("English") << "English" << QStringList{"web"};
    QTest::newRow("German") << "German" << QStringList{"language German", "web"};
    QTest::newRow("letter case counts") << "english" << QStringList{"language english", "web"};
    QTest::newRow("empty is not English") << "" << QStringList{"language ", "web"};
}

void TestStartup::languageStepRunsUnlessEnglish() {
    QFETCH(QString, language);
    QFETCH(QStringList, calls);
    DemoOffice office;
    // Written before start so that the startup reads this language.
    hb::setup::writeLocalSettings(QStringLiteral("quorlen"), QString(), language);
    auto form = office.start();
    QCOMPARE(office.recorded.calls, calls);
    QCOMPARE(office.dialogs.asked().size(), 0);
}

void TestStartup::failingShowStepSkipsTheRest_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("sponsorShown");
    // A failing language step stops before "web". A failing web step stops before the sponsor
    // window. With no failure the sponsor window is shown.
    QTest::newRow("language step") << "German"
                                   << "language" << QStringList{"language German"} << false;
    QTest::newRow("start address step") << "German"
                                        << "web" << QStringList{"language German", "web"} << false;
    QTest::newRow("none") << "German"
                          << "" << QStringList{"language German", "web"} << true;
}

void TestStartup::failingShowStepSkipsTheRest() {
    QFETCH(QString, language);
    QFETCH(QString, failing);
    QFETCH(QStringList, calls);
    QFETCH(bool, sponsorShown);
    DemoOffice office;
    hb::setup::writeLocalSettings(QStringLiteral("quorlen"), QString(), language);
    // Names the step the recorded steps make fail; empty means none fails.
    office.recorded.failing = failing;
    auto form = office.start();
    QCOMPARE(office.recorded.calls, calls);
    // One error box names the failed step; no failure means no error.
    QCOMPARE(office.dialogs.errors(),
             failing.isEmpty() ? QStringList()
                               : QStringList{QStringLiteral("The %1 step failed.").arg(failing)});
    QVERIFY(form->isVisible());
    QCOMPARE(form->AdvertisingForm->isVisible(), sponsorShown);
    // The data stays open: only the show step stopped.
    QCOMPARE(activeDataSets(*form), EverythingOpen);
}

HB_BROWSER_TEST_MAIN(TestStartup)
#include "test_startup.moc"
