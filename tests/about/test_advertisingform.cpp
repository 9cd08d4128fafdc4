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
    void initTestCase();
    void builtHiddenAsAToolWindowOnTop();
    void showingLoadsTheSponsorPageOrTheBrowsersErrorPage();
    void closeBoxOnlyHides();
    void browserStartsQuietly();
};

namespace {

// Every message the program logged, with its category; the console still gets them.
QStringList logged;
QtMessageHandler consoleHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
    consoleHandler(type, context, text);
}

} // namespace

void TestAdvertisingForm::initTestCase() {
    // Before any browser starts; the test log's own handler still gets every message.
    consoleHandler = qInstallMessageHandler(recordMessage);
}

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

void TestAdvertisingForm::browserStartsQuietly() {
    // The browser started in the tests above; one more page so that it has said its piece.
    // Everything logged since the tests began was recorded.
    TAdvertisingForm form;
    QSignalSpy finished(form.WebBrowser1, &QWebEngineView::loadFinished);
    form.show();
    QVERIFY(finished.wait(60000));
    for (const QString& line : std::as_const(logged))
        QVERIFY2(!line.startsWith(QLatin1String("qt.webenginecontext")), qPrintable(line));
}

int main(int argc, char** argv) {
    hb::web::prepareWebBrowser();
    QApplication app(argc, argv);
    TestAdvertisingForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_advertisingform.moc"
