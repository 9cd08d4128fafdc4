#include "about/advertisingform.h"
#include "browsertestmain.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using hb::about::TAdvertisingForm;

class TestAdvertisingForm : public QObject {
    Q_OBJECT
private slots:
    void builtHiddenAsAToolWindowOnTop();
    void showingLoadsTheSponsorPageOrTheBrowsersErrorPage();
    void closeBoxOnlyHides();
};

void TestAdvertisingForm::builtHiddenAsAToolWindowOnTop() {
    TAdvertisingForm form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.objectName(), QStringLiteral("AdvertisingForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Try Quorlen Tarnwick 4.0"));
    QCOMPARE(form.size(), QSize(860, 407));
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(form.findChild<QWebEngineView*>(QStringLiteral("WebBrowser1")), form.WebBrowser1);
    const QPoint offCentre =
        form.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY(offCentre.manhattanLength() <= 2);
    QVERIFY(form.WebBrowser1->url().isEmpty()); // nothing loads before it is shown
}

void TestAdvertisingForm::showingLoadsTheSponsorPageOrTheBrowsersErrorPage() {
    TAdvertisingForm form;
    QSignalSpy finished(form.WebBrowser1, &QWebEngineView::loadFinished);
    form.show();
    QCOMPARE(form.WebBrowser1->geometry(), form.rect()); // fills the whole window
    // There is no network here: the page cannot be reached and the browser says so itself.
    QVERIFY(finished.wait(60000));
    QCOMPARE(form.WebBrowser1->url(), TAdvertisingForm::SponsorPage);
    QCOMPARE(finished.first().first().toBool(), false);
    QString shown;
    form.WebBrowser1->page()->toPlainText([&](const QString& text) { shown = text; });
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
    QVERIFY2(shown.contains(QStringLiteral("quorlen.example")) &&
                 shown.contains(QStringLiteral("be reached")),
             qPrintable(shown));
}

void TestAdvertisingForm::closeBoxOnlyHides() {
    QPointer<TAdvertisingForm> form = new TAdvertisingForm;
    form->show();
    QVERIFY(form->close());
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    delete form;
}

HB_BROWSER_TEST_MAIN(TestAdvertisingForm)

#include "test_advertisingform.moc"
