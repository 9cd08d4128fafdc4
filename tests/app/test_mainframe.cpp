/*
 * Checks the main window as its constructor builds it, never shown and with no startup run: its
 * title, size, font and centring, the names of its components, the fixed sizes of the frame's
 * panels, button positions across resizes, the tabs, the dock panel that cannot float or close,
 * and that building opens no data. init() gives each test a fresh machine root and window, and
 * cleanup() destroys the window before the root. The last test checks that a table password is
 * asked through the scripted dialogs and that the answer comes back unchanged, cancel included.
 */
#include "app/dockpanel.h"
#include "app/mainform.h"
#include "app/passwordprompt.h"
#include "app/startupsteps.h"
#include "browsertestmain.h"
#include "data/session.h"
#include "property/propertydata.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "temproot.h"

#include <QFrame>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using hb::app::TREMainForm;

// QTest data columns and QFETCH need a registered metatype, hence this declaration for
// std::optional<QString>.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestMainFrame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void window();
    void componentsKeepTheirNames();
    void areasOfTheFrame_data();
    void areasOfTheFrame();
    void buttonsStayWhereTheyAre_data();
    void buttonsStayWhereTheyAre();
    void tabs();
    void dockPanelStaysDocked();
    void maximisedListTakesTheWorkArea();
    void buildingOpensNoData();
    void tablePasswordIsAskedThroughTheDialogs_data();
    void tablePasswordIsAskedThroughTheDialogs();

private:
    // The temporary machine root each test's window is built against.
    std::unique_ptr<TempMachineRoot> m_root;
    // A fresh window per test, built but never shown.
    std::unique_ptr<TREMainForm> m_form;
};

// The root is made before the window, so the window's constructor already sees it.
void TestMainFrame::init() {
    m_root = std::make_unique<TempMachineRoot>();
    m_form = std::make_unique<TREMainForm>(hb::app::programSteps());
}

// The window goes first, while the root it was built against still exists.
void TestMainFrame::cleanup() {
    m_form.reset();
    m_root.reset();
}

void TestMainFrame::window() {
    QCOMPARE(m_form->objectName(), QStringLiteral("REMainForm"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Quorlen Hollenby 2.0"));
    QCOMPARE(m_form->size(), QSize(1031, 659));
    QCOMPARE(m_form->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(m_form->font().pointSize(), 8);
    // The window must sit centred on the primary screen's work area; a Manhattan distance of at
    // most 2 leaves a pixel each way for halving an odd size, such as 1031 / 2 = 515.5.
    const QPoint offCentre = m_form->geometry().center() -
                             QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY(offCentre.manhattanLength() <= 2);
}

void TestMainFrame::componentsKeepTheirNames() {
    const QList<QPair<QString, QObject*>> components = {
        {"Panel1", m_form->Panel1},
        {"Panel4", m_form->Panel4},
        {"Panel2", m_form->Panel2},
        {"dxDockSite1", m_form->dxDockSite1},
        {"dxLayoutDockSite1", m_form->dxLayoutDockSite1},
        {"dxDockPanel1", m_form->dxDockPanel1},
        {"cxSplitter1", m_form->cxSplitter1},
        {"Panel3", m_form->Panel3},
        {"PageControl8", m_form->PageControl8},
        {"TabSheet23", m_form->TabSheet23},
        {"TabSheet2", m_form->TabSheet2},
        {"TabSheet9", m_form->TabSheet9},
        {"cxButton6", m_form->cxButton6},
        {"cxButton3", m_form->cxButton3},
        {"cxButton4", m_form->cxButton4},
        {"cxButton1", m_form->cxButton1},
        {"dxDockingManager1", m_form->dxDockingManager1},
        {"DocumentDatabase", m_form->DocumentDatabase},
        {"PropertyTable", m_form->PropertyData->PropertyTable},
        {"PropertyListQuery", m_form->PropertyData->PropertyListQuery},
    };
    for (const auto& [name, component] : components) {
        QCOMPARE(component->objectName(), name);
        // findChild searches the whole tree, so the data module's tables nested below the form are
        // found by name as well.
        QCOMPARE(m_form->findChild<QObject*>(name), component); // one of that name
    }
}

void TestMainFrame::areasOfTheFrame_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");  // fixed width, or -1
    QTest::addColumn<int>("height"); // fixed height, or -1
    QTest::newRow("top spacer") << "Panel1" << -1 << 8;
    QTest::newRow("button bar") << "Panel4" << -1 << 37;
    QTest::newRow("left spacer") << "Panel2" << 6 << -1;
    QTest::newRow("right spacer") << "Panel3" << 6 << -1;
}

void TestMainFrame::areasOfTheFrame() {
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    auto* panel = m_form->findChild<QFrame*>(name);
    QVERIFY(panel);
    QCOMPARE(panel->frameShape(), QFrame::NoFrame);
    // A -1 in the data skips that dimension.
    if (width >= 0)
        QCOMPARE(panel->maximumWidth(), width);
    if (height >= 0)
        QCOMPARE(panel->maximumHeight(), height);
}

void TestMainFrame::buttonsStayWhereTheyAre_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("About") << "cxButton6" << QRect(13, 7, 79, 25) << "About";
    QTest::newRow("New") << "cxButton3" << QRect(359, 7, 71, 22) << "New";
    QTest::newRow("Delete") << "cxButton4" << QRect(433, 7, 75, 22) << "Delete";
    QTest::newRow("Close") << "cxButton1" << QRect(938, 7, 80, 25) << "Close";
}

void TestMainFrame::buttonsStayWhereTheyAre() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    auto* button = m_form->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    // Every button sits directly on the button bar, so its geometry is relative to Panel4.
    QCOMPARE(button->parentWidget(), static_cast<QWidget*>(m_form->Panel4));
    QCOMPARE(button->text(), caption);
    // The design size, a larger one and a smaller one: the buttons must not move or stretch with
    // the window, so Close stays at x 938 even in a window 700 wide.
    for (const QSize size : {QSize(1031, 659), QSize(1400, 900), QSize(700, 500)}) {
        m_form->resize(size);
        // activate() applies the layout at once, since the window is never shown and no event loop
        // runs between resizes.
        m_form->layout()->activate();
        QCOMPARE(button->geometry(), geometry);
    }
}

void TestMainFrame::tabs() {
    QTabWidget* pages = m_form->PageControl8;
    QCOMPARE(pages->count(), 3);
    const QList<QPair<QWidget*, QString>> expected = {{m_form->TabSheet23, "Property"},
                                                      {m_form->TabSheet2, "Query"},
                                                      {m_form->TabSheet9, "Web Server"}};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(pages->widget(i), expected[i].first);
        QCOMPARE(pages->tabText(i), expected[i].second);
        // No tab carries an icon.
        QVERIFY(pages->tabIcon(i).isNull());
    }
    // The first tab, Property, is current once the window is built.
    QCOMPARE(pages->currentWidget(), m_form->TabSheet23);
}

void TestMainFrame::dockPanelStaysDocked() {
    hb::app::TDockPanel* panel = m_form->dxDockPanel1;
    QCOMPARE(panel->windowTitle(), QStringLiteral("Property List"));
    QCOMPARE(panel->features(), QDockWidget::NoDockWidgetFeatures); // no float, no close
    QVERIFY(!panel->isFloating());
    QCOMPARE(m_form->dxLayoutDockSite1->dockWidgetArea(panel), Qt::LeftDockWidgetArea);
    // Only the maximise button sits in the caption.
    QCOMPARE(panel->titleBarWidget()->findChildren<QAbstractButton*>().size(), 1);
    // isVisibleTo(panel) rather than isVisible(), since the window is never shown and isVisible()
    // would be false for every widget in it.
    QVERIFY(panel->maximizeButton()->isVisibleTo(panel));
}

void TestMainFrame::maximisedListTakesTheWorkArea() {
    // One click maximises the list over the work area and hides the pages; a second click brings
    // both the pages and the dock site back.
    m_form->dxDockPanel1->maximizeButton()->click();
    QVERIFY(m_form->dxDockPanel1->isMaximized());
    QVERIFY(m_form->PageControl8->isHidden());
    m_form->dxDockPanel1->maximizeButton()->click();
    QVERIFY(!m_form->PageControl8->isHidden());
    QVERIFY(!m_form->dxDockSite1->isHidden());
}

void TestMainFrame::buildingOpensNoData() {
    // Building alone must not touch the database: no connection, no table open in the data
    // module's open order, and no advertising form, which a later step creates.
    QVERIFY(!m_form->DocumentDatabase->connected());
    for (hb::data::DataSet* set : m_form->PropertyData->tablesInOpenOrder())
        QVERIFY(!set->active());
    QVERIFY(!m_form->AdvertisingForm);
}

void TestMainFrame::tablePasswordIsAskedThroughTheDialogs_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    // Three answers: a password, an empty password and cancel; the empty one must come back as an
    // empty string, not as a cancel.
    QTest::newRow("a password") << std::optional<QString>(QStringLiteral("07*Fennick*2003"));
    QTest::newRow("an empty one") << std::optional<QString>(QString());
    QTest::newRow("cancelled") << std::optional<QString>();
}

void TestMainFrame::tablePasswordIsAskedThroughTheDialogs() {
    QFETCH(std::optional<QString>, answer);
    hb::widgets::ScriptedDialogs dialogs;
    dialogs.answerPassword(answer);
    // Installs the dialog-based prompt on the default session, which passwordPrompt calls below.
    hb::app::askTablePasswordsThroughDialogs();
    const QString table = QStringLiteral("C:\\Program Files\\Quorlen\\LocalSettings.DB");
    // The prompt returns the scripted answer unchanged, std::nullopt for cancel included.
    QCOMPARE(hb::data::Session::defaultSession().passwordPrompt(table), answer);
    // One dialog per request: a password dialog whose text names the table asked for.
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().at(0).kind, hb::widgets::ScriptedDialogs::Kind::Password);
    QCOMPARE(dialogs.asked().at(0).caption, QStringLiteral("Hollenby"));
    QVERIFY(dialogs.asked().at(0).text.contains(table));
}

HB_BROWSER_TEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
