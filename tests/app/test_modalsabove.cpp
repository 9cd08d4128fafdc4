#include "appfixture.h"
#include "x11windows.h"

#include "app/passwordprompt.h"
#include "data/session.h"
#include "data/table.h"
#include "settings/wizard/checkdbconnection.h"
#include "widgets/errorbox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

using hb::app::TREMainForm;

// Every modal box the program shows while the always-on-top sponsor window is up comes up above
// it, shows itself whole and takes the keyboard and the mouse: judged by the X server's
// stacking, its keyboard focus, the screen's pixels and real input, with and without a window
// manager.
class TestModalsAbove : public QObject {
    Q_OBJECT
private slots:
    void modalBoxComesUpAboveTheSponsor_data();
    void modalBoxComesUpAboveTheSponsor();
};

namespace {

// The office with the real dialogs: nothing answers for the user here but real input.
struct RealOffice {
    InstalledOffice office{DemoOffice::demo()};
    RecordedSteps recorded;
};

// What was seen of the modal box while it was up.
struct Seen {
    QString className;
    bool onTop = false;
    bool keyboard = false;
    double onScreen = 0;
    QPoint offCentre; // from the main window's centre
    bool closedByClick = false;
};

// The button a user presses to close each box.
QAbstractButton* closingButton(QWidget& box) {
    for (const QString& text :
         {QStringLiteral("CLOSE"), QStringLiteral("&No"), QStringLiteral("&Cancel"),
          QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("&OK")})
        for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisible())
                return button;
    return nullptr;
}

// Watches for the modal box, looks at it once it is shown and closes it by a real click.
void watchModal(TREMainForm& form, Seen& seen) {
    auto* timer = new QTimer(&form);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, &form, [timer, &form, &seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> guard = box;
        seen.className = QString::fromLatin1(box->metaObject()->className());
        const QList<QWidget*> windows{&form, form.AdvertisingForm.get(), box};
        // The window manager stacks, focuses and draws it in its own time.
        QDeadlineTimer settled(10000);
        do {
            QTest::qWait(50);
            if (!guard)
                return;
            seen.onTop = x11::stackingOrder(windows).last() == box;
            seen.keyboard = x11::hasKeyboardFocus(*box);
            seen.onScreen = x11::shareOnScreen(*box);
        } while (!(seen.onTop && seen.keyboard && seen.onScreen > 0.97) && !settled.hasExpired());
        seen.offCentre = box->frameGeometry().center() - form.frameGeometry().center();
        if (QAbstractButton* button = closingButton(*box)) {
            x11::clickWithMouse(*button);
            QDeadlineTimer clicked(5000);
            while (guard && guard->isVisible() && !clicked.hasExpired())
                QTest::qWait(50);
            seen.closedByClick = !guard || !guard->isVisible();
        }
        if (guard && guard->isVisible()) // never leave the test waiting on a box
            guard->close();
    });
    timer->start();
}

} // namespace

void TestModalsAbove::modalBoxComesUpAboveTheSponsor_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("className");
    QTest::newRow("About") << "about"
                           << "hb::about::TAboutBox";
    QTest::newRow("error box") << "error"
                               << "QMessageBox";
    QTest::newRow("delete question") << "delete"
                                     << "QMessageBox";
    QTest::newRow("password prompt") << "password"
                                     << "QInputDialog";
    QTest::newRow("connection wizard") << "wizard"
                                       << "hb::settings::TDBConnectionForm";
}

void TestModalsAbove::modalBoxComesUpAboveTheSponsor() {
    QFETCH(QString, box);
    QFETCH(QString, className);
    if (!x11::x11Display())
        QSKIP("stacking is a matter of an X display");
    RealOffice office;
    auto form = hb::app::startUp(office.recorded.steps());
    hb::about::TAdvertisingForm* sponsor = form->AdvertisingForm.get();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(QTest::qWaitForWindowExposed(sponsor));
    // The sponsor window stays above the main window, clicked or not.
    QTRY_COMPARE(x11::stackingOrder({form.get(), sponsor}).last(), sponsor);
    const int properties = form->PropertyData->PropertyTable->recordCount();

    Seen seen;
    watchModal(*form, seen);
    if (box == QLatin1String("about")) {
        x11::clickWithMouse(*form->cxButton6);
    } else if (box == QLatin1String("error")) {
        hb::widgets::guarded([] { throw hb::Error(QStringLiteral("Something went wrong.")); });
    } else if (box == QLatin1String("delete")) {
        x11::clickWithMouse(*form->cxButton4);
    } else if (box == QLatin1String("password")) {
        hb::app::askTablePasswordsThroughDialogs();
        QCOMPARE(hb::data::Session::defaultSession().passwordPrompt(QStringLiteral("X.DB")),
                 std::nullopt);
    } else {
        hb::settings::TDBConnectionForm wizard;
        hb::widgets::dialogs().execModal(wizard);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!seen.className.isEmpty() && !QApplication::activeModalWidget(),
                             30000);
    QCOMPARE(seen.className, className);
    QVERIFY2(seen.onTop, "the box is not stacked above the sponsor window");
    QVERIFY2(seen.keyboard, "the box does not have the keyboard");
    QVERIFY2(seen.onScreen > 0.97,
             qPrintable(QStringLiteral("only %1 of the box is seen").arg(seen.onScreen)));
    QVERIFY2(seen.closedByClick, "a click on the box's button did not reach it");
    if (box == QLatin1String("about"))
        QVERIFY2(
            seen.offCentre.manhattanLength() <= 30, // still centred over the main window
            qPrintable(QStringLiteral("%1,%2").arg(seen.offCentre.x()).arg(seen.offCentre.y())));
    QCOMPARE(form->PropertyData->PropertyTable->recordCount(), properties); // "No" deleted none
    QVERIFY(sponsor->isVisible());
}

HB_BROWSER_TEST_MAIN(TestModalsAbove)
#include "test_modalsabove.moc"
