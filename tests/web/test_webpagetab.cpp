/*
 * Checks TWebPageTab's fixed layout, texts, colours, arrow icons, folding and progress rules
 * without loading any site. init builds the tab with a server lambda that names an .invalid host,
 * sizes it to 1015 by 588 and waits until it is on screen. The geometry rows give each control's
 * parent and rectangle, with right ends derived from that width. The pixel checks grab the title
 * panel or the icons and test colour ranges through isWhite and isGreen. progressRules calls
 * WebBrowser10ProgressChange and WebBrowser10DocumentComplete directly, and
 * browserEnvironmentAsRoot runs only as root and restores the flags variable before it asserts
 * anything.
 */
#include "browsertestmain.h"
#include "temproot.h"
#include "web/browserenvironment.h"
#include "web/webaddresses.h"
#include "web/webpagetab.h"
#include "widgets/titledpanel.h"

#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWebEngineView>
#include <unistd.h>

using hb::web::TWebPageTab;

class TestWebPageTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void barFollowsTheWidth();
    void texts();
    void looks();
    void arrowPictures();
    void foldButtonFoldsToTheStripAndBack();
    void progressRules_data();
    void progressRules();
    void browserEnvironmentAsRoot();

private:
    std::unique_ptr<TempMachineRoot> m_root;
    std::unique_ptr<TWebPageTab> m_tab;
};

namespace {

// Near white: every channel is above 245 of 255, so bright antialiased edges of white shapes still
// count.
bool isWhite(QRgb pixel) {
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// Green has to beat both red and blue by more than 40: (30, 160, 40) counts, (120, 150, 120) does
// not.
bool isGreen(QRgb pixel) {
    return qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 40;
}

} // namespace

void TestWebPageTab::init() {
    m_root = std::make_unique<TempMachineRoot>();
    // The reserved .invalid name never resolves, and no test here asks the tab to show its start
    // page.
    m_tab = std::make_unique<TWebPageTab>([] { return QStringLiteral("http://web.invalid"); });
    // The tab's size with the list panel hidden, as the main window gives it.
    m_tab->resize(1015, 588);
    m_tab->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
}

void TestWebPageTab::cleanup() {
    m_tab.reset();
    m_root.reset();
}

void TestWebPageTab::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("SpeedButton16") << "SpeedButton16"
                                   << "suiPanel5" << QRect(38, 22, 20, 21);
    QTest::newRow("SpeedButton15") << "SpeedButton15"
                                   << "suiPanel5" << QRect(60, 22, 20, 21);
    QTest::newRow("SpeedButton14") << "SpeedButton14"
                                   << "suiPanel5" << QRect(86, 22, 30, 21);
    QTest::newRow("ProgressBar4") << "ProgressBar4"
                                  << "suiPanel5" << QRect(34, 6, 150, 11);
    // Edit1 runs up to Panel5, which keeps to the bar's right end inside its border.
    QTest::newRow("Edit1") << "Edit1"
                           << "suiPanel5" << QRect(128, 26, 1015 - 1 - 97 - 128, 17);
    // x 917 plus width 97 gives right() 1013, one pixel inside the 1015-wide tab.
    QTest::newRow("Panel5") << "Panel5"
                            << "suiPanel5" << QRect(1015 - 1 - 97, 20, 97, 24);
    QTest::newRow("cxButton7") << "cxButton7"
                               << "Panel5" << QRect(6, 0, 81, 16);
    QTest::newRow("suiPanel5") << "suiPanel5"
                               << "WebPageTab" << QRect(0, 0, 1015, 45);
    // The browser fills the space below the 45-high bar: 588 - 45 = 543.
    QTest::newRow("WebBrowser10") << "WebBrowser10"
                                  << "WebPageTab" << QRect(0, 45, 1015, 543);
}

void TestWebPageTab::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    // findChild searches by objectName through all descendants, so the controls' object names must
    // equal the row names.
    auto* control = m_tab->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
}

void TestWebPageTab::barFollowsTheWidth() {
    m_tab->resize(700, 588);
    // At width 700 Panel5's right() is 698, the same one-pixel margin as 1013 at width 1015.
    QCOMPARE(m_tab->Panel5->geometry().right(), 700 - 2);
    // Edit1 ends exactly where Panel5 begins, with no gap and no overlap.
    QCOMPARE(m_tab->Edit1->geometry().right() + 1, m_tab->Panel5->x());
    QCOMPARE(m_tab->WebBrowser10->geometry(), QRect(0, 45, 700, 543));
}

void TestWebPageTab::texts() {
    QCOMPARE(m_tab->suiPanel5->caption(), QStringLiteral("URL"));
    QCOMPARE(m_tab->SpeedButton14->text(), QStringLiteral("GO"));
    QCOMPARE(m_tab->cxButton7->text(), QStringLiteral("Property List"));
    QVERIFY(m_tab->SpeedButton16->text().isEmpty() && m_tab->SpeedButton15->text().isEmpty());
    // Before anything loads, Edit1 already holds the local page address.
    QCOMPARE(m_tab->Edit1->text(), QString::fromLatin1(hb::web::LocalPageAddress));
    QVERIFY(m_tab->ProgressBar4->isHidden());
    QCOMPARE(m_tab->ProgressBar4->minimum(), 0);
    QCOMPARE(m_tab->ProgressBar4->maximum(), 100);
    QVERIFY(m_tab->WebBrowser10->url().isEmpty()); // nothing loads before the show step asks
}

void TestWebPageTab::looks() {
    const QFont go = m_tab->SpeedButton14->font();
    QCOMPARE(go.family(), QStringLiteral("Tahoma"));
    QCOMPARE(go.pointSize(), 8);
    QVERIFY(go.bold());
    QVERIFY(!m_tab->Edit1->hasFrame());
    for (QToolButton* button : {m_tab->SpeedButton16, m_tab->SpeedButton15, m_tab->SpeedButton14})
        QVERIFY2(button->autoRaise(), qPrintable(button->objectName()));

    // The grab uses the panel's own coordinates, so the rectangles in the geometry rows apply to
    // it directly.
    const QImage bar = m_tab->suiPanel5->grab().toImage();
    // The caption's strip is coloured, the body white, Panel5 white to the right end.
    const QRgb strip = bar.pixel(250, 10);
    QVERIFY2(qBlue(strip) > qRed(strip) && !isWhite(strip), qPrintable(QColor(strip).name()));
    // Left of the first button at x 38 and below the strip.
    QVERIFY(isWhite(bar.pixel(20, 35)));
    // x 1010, y 40 falls inside Panel5, which spans x 917 to 1013 and y 20 to 43.
    QVERIFY(isWhite(bar.pixel(1015 - 5, 40)));
    // "URL" in black at the strip's left.
    bool blackCaption = false;
    for (int x = 2; x < 30; ++x)
        for (int y = 2; y < 18; ++y)
            blackCaption |= qGray(bar.pixel(x, y)) < 60;
    QVERIFY(blackCaption);
    // "GO" is written in green.
    int greenPixels = 0;
    const QRect go14 = m_tab->SpeedButton14->geometry();
    for (int x = go14.left(); x <= go14.right(); ++x)
        for (int y = go14.top(); y <= go14.bottom(); ++y)
            greenPixels += isGreen(bar.pixel(x, y));
    // At least 10 green pixels inside the GO button's rectangle.
    QVERIFY2(greenPixels >= 10, qPrintable(QString::number(greenPixels)));
}

void TestWebPageTab::arrowPictures() {
    const QImage back = m_tab->SpeedButton16->icon().pixmap(16, 16).toImage();
    const QImage forward = m_tab->SpeedButton15->icon().pixmap(16, 16).toImage();
    QCOMPARE(back.size(), QSize(16, 16));
    // A white arrow on a green disc; the corners stay clear.
    QVERIFY(isWhite(back.pixel(7, 8)));
    QVERIFY(isGreen(back.pixel(12, 3)));
    // A zero alpha means the corner is fully transparent.
    QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
    // The arrow head is on the left of the back picture, on the right of the forward one.
    QVERIFY(isWhite(back.pixel(5, 6)) && !isWhite(back.pixel(10, 6)));
    QVERIFY(isWhite(forward.pixel(10, 6)) && !isWhite(forward.pixel(5, 6)));
    QVERIFY(isWhite(forward.pixel(8, 8)) && isGreen(forward.pixel(12, 3)));
}

void TestWebPageTab::foldButtonFoldsToTheStripAndBack() {
    hb::widgets::TitledPanel* panel = m_tab->suiPanel5;
    // 30 of 100 makes the bar visible before folding, so the folded strip can be seen to keep it.
    m_tab->WebBrowser10ProgressChange(30, 100); // a load in progress shows in the strip
    QTest::mouseClick(panel->foldButton(), Qt::LeftButton);
    QVERIFY(panel->folded());
    QCOMPARE(panel->height(), hb::widgets::TitledPanel::TitleHeight);
    // QTRY_COMPARE keeps processing events until the geometry matches; the browser grows by what
    // the panel lost: 588 - 20 = 568.
    QTRY_COMPARE(m_tab->WebBrowser10->geometry(),
                 QRect(0, 20, 1015, 568)); // the page gets the room
    QVERIFY(!m_tab->Edit1->isVisible());
    QVERIFY(!m_tab->cxButton7->isVisible());
    QVERIFY(m_tab->ProgressBar4->isVisible());
    QVERIFY(panel->foldButton()->isVisible());

    QTest::mouseClick(panel->foldButton(), Qt::LeftButton);
    QVERIFY(!panel->folded());
    // Unfolding restores the full 45-pixel bar.
    QCOMPARE(panel->height(), 45);
    QTRY_COMPARE(m_tab->WebBrowser10->geometry(), QRect(0, 45, 1015, 543));
    QVERIFY(m_tab->Edit1->isVisible());
    QVERIFY(m_tab->cxButton7->isVisible());
}

void TestWebPageTab::progressRules_data() {
    QTest::addColumn<int>("before"); // a position shown before, or -1 for the hidden bar
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("progressMax");
    QTest::addColumn<int>("shown"); // the position afterwards, or -1 for the hidden bar

    // 50 * 100 / 200 = 25.
    QTest::newRow("50 of 200") << -1 << 50 << 200 << 25;
    // 100 / 3 = 33.3 becomes 33: truncated, not rounded.
    QTest::newRow("1 of 3, truncated") << -1 << 1 << 3 << 33;
    QTest::newRow("2 of 3, truncated") << -1 << 2 << 3 << 66;
    QTest::newRow("200 of 200") << -1 << 200 << 200 << 100;
    QTest::newRow("0 of 100 shows the bar") << -1 << 0 << 100 << 0;
    QTest::newRow("count out of 100, as loading reports") << 20 << 64 << 100 << 64;
    // 1500000000 * 100 overflows a 32-bit int, yet 75 (1.5e9 of 2e9) is expected.
    QTest::newRow("counts too large for 32-bit products") << -1 << 1500000000 << 2000000000 << 75;
    // A progress of -1 leaves the bar as it was, hidden here.
    QTest::newRow("complete signal, bar hidden") << -1 << -1 << 100 << -1;
    QTest::newRow("complete signal, bar shown") << 40 << -1 << 100 << 40;
    // A zero maximum changes nothing, so there is no division by zero.
    QTest::newRow("zero maximum, bar hidden") << -1 << 0 << 0 << -1;
    QTest::newRow("zero maximum, bar shown") << 40 << 5 << 0 << 40;
    // A count above the maximum is ignored and 40 stays.
    QTest::newRow("count above maximum") << 40 << 201 << 200 << 40;
    QTest::newRow("count above maximum, bar hidden") << -1 << 101 << 100 << -1;
}

void TestWebPageTab::progressRules() {
    QFETCH(int, before);
    QFETCH(int, progress);
    QFETCH(int, progressMax);
    QFETCH(int, shown);
    // The earlier position is fed as a count out of 100 so that the bar starts out visible at that
    // value.
    if (before >= 0)
        m_tab->WebBrowser10ProgressChange(before, 100);
    m_tab->WebBrowser10ProgressChange(progress, progressMax);
    QCOMPARE(m_tab->ProgressBar4->isHidden(), shown < 0);
    // qMax turns the hidden case's -1 into the expected value 0.
    QCOMPARE(m_tab->ProgressBar4->value(), qMax(shown, 0));

    // Each completed document hides the bar again at 0.
    m_tab->WebBrowser10DocumentComplete();
    QVERIFY(m_tab->ProgressBar4->isHidden());
    QCOMPARE(m_tab->ProgressBar4->value(), 0);
}

void TestWebPageTab::browserEnvironmentAsRoot() {
    if (geteuid() != 0)
        QSKIP("only root needs the browser's sandbox and GPU switched off");
    // Saved so that the process environment can be put back for later tests.
    const QByteArray flagsBefore = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=de --disable-gpu");
    hb::web::prepareWebBrowser();
    // A second call must not append its flags again.
    hb::web::prepareWebBrowser(); // twice: nothing doubled
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
    const QStringList flags =
        QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(' ');
    // Restored before the checks, so a failing comparison does not leave the variable changed.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flagsBefore);
    // The user's own flags keep their place at the front.
    QCOMPARE(flags.first(), QStringLiteral("--lang=de")); // the user's own flags stay
    // --disable-gpu was already among the user's flags and must still appear only once.
    QCOMPARE(flags.count(QStringLiteral("--disable-gpu")), 1);
    QVERIFY(flags.contains(QStringLiteral("--no-sandbox")));
    QVERIFY(flags.contains(QStringLiteral("--disable-background-networking")));
}

HB_BROWSER_TEST_MAIN(TestWebPageTab)

#include "test_webpagetab.moc"
