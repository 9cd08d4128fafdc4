/*
 * Checks the dialog seam behind message boxes, password prompts, file choices, modal windows and
 * print previews. `dialogs()` returns the innermost live ScriptedDialogs, which answers from
 * queues filled in advance, first in first out, and records every request in `asked()`. A request
 * with no queued answer gets its default button, no value, an empty name or a rejection. A modal
 * window runs truly modal while its script callback runs. Cases where the seam must fail a test
 * run as FailingScripts in a child copy of this executable, chosen by an environment variable in
 * `main`.
 */
#include "scripteddialogs.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using hb::widgets::dialogs;
using hb::widgets::MessageRequest;
using hb::widgets::ScriptedDialogs;

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void unansweredQuestionsCommitToNothing();
    void answersAreGivenInOrderAndQuestionsRecorded();
    void modalWindowRunsModallyAndScriptCloses();
    void modalWindowLeftOpenIsRejected();
    void printPreviewDrawsThePages();
    void scriptsNest();
    void boxThatNeverComesFailsAtOnce_data();
    void boxThatNeverComesFailsAtOnce();
};

// Tests that are meant to fail, each run in a process of its own by the test above.
class FailingScripts : public QObject {
    Q_OBJECT
private slots:
    // Runs a real box directly instead of through `dialogs()`. The seam must then fail the test,
    // naming the box's class, caption and object name.
    void modalPastTheSeam() {
        ScriptedDialogs script;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Stray"), QStringLiteral("Nobody"),
                        QMessageBox::Ok);
        box.setObjectName(QStringLiteral("StrayBox"));
        box.exec(); // past the seam: nothing would ever press a button
    }
    // Queues one modal script and one message answer and never asks for either; the script ending
    // with them unused must fail the test.
    void answerNeverAsked() {
        ScriptedDialogs script;
        script.answerModal([](QDialog&) {});
        script.answerMessage(QMessageBox::Yes);
    }
};

void TestDialogs::unansweredQuestionsCommitToNothing() {
    ScriptedDialogs script;
    MessageRequest confirm{QMessageBox::Question, QStringLiteral("Confirm"),
                           QStringLiteral("This record will be deleted, are you sure?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    // With nothing queued, the box returns its default button, No, so the delete is not confirmed.
    QCOMPARE(dialogs().message(nullptr, confirm), QMessageBox::No);
    QCOMPARE(dialogs().password(nullptr, QStringLiteral("Password"), QStringLiteral("Enter")),
             std::nullopt);
    QCOMPARE(dialogs().openFileName(nullptr, {QStringLiteral("Open"), {}, QStringLiteral("*.jpg")}),
             QString());
    QDialog window;
    QCOMPARE(dialogs().execModal(window), int(QDialog::Rejected));
    // All four requests are recorded, whether or not anything answered them.
    QCOMPARE(script.asked().size(), 4);
}

void TestDialogs::answersAreGivenInOrderAndQuestionsRecorded() {
    ScriptedDialogs script;
    // Both message answers are used in order: Yes goes to the first box and No to the second.
    script.answerMessage(QMessageBox::Yes);
    script.answerMessage(QMessageBox::No);
    script.answerPassword(QStringLiteral("secret"));
    script.answerOpenFile(QStringLiteral("/tmp/house.jpg"));
    MessageRequest ask{QMessageBox::Question, QStringLiteral("Hollenby"), QStringLiteral("first"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    QCOMPARE(dialogs().message(nullptr, ask), QMessageBox::Yes);
    ask.text = QStringLiteral("second");
    QCOMPARE(dialogs().message(nullptr, ask), QMessageBox::No);
    QCOMPARE(dialogs().password(nullptr, QStringLiteral("Database"), QStringLiteral("Password:")),
             std::optional<QString>(QStringLiteral("secret")));
    QCOMPARE(dialogs().openFileName(nullptr, {QStringLiteral("Open picture"), {}, {}}),
             QStringLiteral("/tmp/house.jpg"));
    QCOMPARE(script.messages(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // `asked()` lists every kind of request in call order: messages at 0 and 1, the password at 2
    // and the file at 3.
    QCOMPARE(script.asked().at(0).icon, QMessageBox::Question);
    QCOMPARE(script.asked().at(2).kind, ScriptedDialogs::Kind::Password);
    QCOMPARE(script.asked().at(2).text, QStringLiteral("Password:"));
    QCOMPARE(script.asked().at(3).caption, QStringLiteral("Open picture"));
    QVERIFY(script.errors().isEmpty());
}

void TestDialogs::modalWindowRunsModallyAndScriptCloses() {
    ScriptedDialogs script;
    QWidget owner;
    owner.show();
    QDialog window(&owner);
    window.setObjectName(QStringLiteral("DBConnectionForm"));
    window.setWindowTitle(QStringLiteral("Connection"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    bool ownerBlocked = false;
    // Runs inside the window's event loop. A disabled owner, or the window being the active modal
    // widget, shows that it runs modal. Return presses the default OK, which accepts.
    script.answerModal([&](QDialog& d) {
        ownerBlocked = !owner.isEnabled() || QApplication::activeModalWidget() == &d;
        QTest::keyClick(&d, Qt::Key_Return);
    });
    QCOMPARE(dialogs().execModal(window), int(QDialog::Accepted));
    QVERIFY(ownerBlocked);
    QVERIFY(!window.isVisible());
    const auto& asked = script.asked().at(0);
    QCOMPARE(asked.kind, ScriptedDialogs::Kind::Modal);
    QCOMPARE(asked.objectName, QStringLiteral("DBConnectionForm"));
    QCOMPARE(asked.className, QStringLiteral("QDialog"));
    QCOMPARE(asked.caption, QStringLiteral("Connection"));
    QVERIFY(asked.wasModal);
}

void TestDialogs::modalWindowLeftOpenIsRejected() {
    ScriptedDialogs script;
    QDialog window;
    bool ran = false;
    // The callback leaves the window open, so the seam closes it and returns Rejected.
    script.answerModal([&](QDialog&) { ran = true; });
    QCOMPARE(dialogs().execModal(window), int(QDialog::Rejected));
    QVERIFY(ran);
    QVERIFY(!window.isVisible());
}

void TestDialogs::printPreviewDrawsThePages() {
    ScriptedDialogs script;
    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    int painted = 0;
    // Two pages per request. The preview may ask more than once, so the check only needs at least
    // one.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
        QPainter painter(p);
        painter.drawText(100, 100, QStringLiteral("Property list"));
        p->newPage();
        painter.drawText(100, 100, QStringLiteral("page 2"));
        ++painted;
    });
    bool wasShown = false;
    script.answerModal([&](QDialog& dialog) { wasShown = dialog.isVisible(); });
    dialogs().printPreview(preview);
    QVERIFY(painted >= 1);
    QVERIFY(wasShown);
    QVERIFY(!preview.isVisible());
    QCOMPARE(script.asked().size(), 1);
    QCOMPARE(script.asked().at(0).caption, QStringLiteral("Print Preview"));
    QVERIFY(script.asked().at(0).wasModal);
    // The seam also writes the pages to a PDF file and records its path; a PDF file begins with
    // "%PDF".
    QFile pdf(script.asked().at(0).previewFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
}

void TestDialogs::scriptsNest() {
    ScriptedDialogs outer;
    {
        ScriptedDialogs inner;
        // The newest script is the seam while it lives, and destroying it hands the seam back to
        // the outer one.
        QCOMPARE(&dialogs(), static_cast<hb::widgets::Dialogs*>(&inner));
    }
    QCOMPARE(&dialogs(), static_cast<hb::widgets::Dialogs*>(&outer));
}

void TestDialogs::boxThatNeverComesFailsAtOnce_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("message");
    QTest::newRow("modal window past the seam")
        << "modalPastTheSeam"
        << "A modal window came up past the dialog seam, where no test answers it: QMessageBox "
           "\"Stray\" named \"StrayBox\"";
    QTest::newRow("answers never asked for")
        << "answerNeverAsked"
        << "Scripted answers that nothing asked for: 1 message box answer(s), 1 modal window "
           "script(s)";
}

void TestDialogs::boxThatNeverComesFailsAtOnce() {
    QFETCH(QString, scenario);
    QFETCH(QString, message);
    // The child is this same executable; giving the scenario as an argument runs only that test
    // function.
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HB_FAILING_SCRIPTS"), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    // Merged, so the failure message is read whichever channel prints it.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {scenario});
    // The bound is only there so that a regression ends here rather than at ctest's timeout.
    QVERIFY(run.waitForFinished(300000));
    const QString output = QString::fromUtf8(run.readAll());
    QVERIFY2(output.contains(message), qPrintable(output));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    // QTest::qExec returns the number of failed tests, so a normal exit with 1 means the child ran
    // and exactly one test failed.
    QCOMPARE(run.exitCode(), 1); // one failed test
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet("HB_FAILING_SCRIPTS")) {
        // Set only in the child that the failure test starts.
        FailingScripts failing;
        return QTest::qExec(&failing, argc, argv);
    }
    TestDialogs t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_dialogs.moc"
