/*
 * Drives TDBConnectionForm and runConnectionWizard inside a WizardOffice fixture, which records
 * launches, pauses, modal windows and messages in its log and each script run's bytes in
 * scriptsRun. A case first arranges the office (document detached or moved, login dropped, script
 * file blocked, tool not starting), then either calls create, the creation step, directly or runs
 * the whole wizard with answerModal scripting what happens while the form is modal. Creation
 * probes the database through ConnectionDB with the login from the settings table; when the probe
 * fails the attach script is launched and, if that does not help, the form opens modally. Expected
 * logs are compared as whole lists.
 */
#include "wizardfixture.h"

#include "data/database.h"
#include "settings/localsettingstable.h"
#include "settings/wizard/checkdbconnection.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

using hb::settings::TDBConnectionForm;

// The connection wizard on its own: its window, its scripts as written for the query tool, its
// creation step and "Execute", with the real osql doing the runs.
class TestWizard : public QObject {
    Q_OBJECT
private slots:
    void windowAsLaidOut();
    void controls_data();
    void controls();
    void keyboardOrder();
    void scriptsAreWrittenByteForByte();
    void creationStep_data();
    void creationStep();
    void execute_data();
    void execute();
    void modalPhaseEnds_data();
    void modalPhaseEnds();
    void probeTakesTheLoginFromItsSettingsTable_data();
    void probeTakesTheLoginFromItsSettingsTable();
    void destroyedWithItsProbe();
};

namespace {

const QString Caption = QStringLiteral("Database Connection Wizard");
// Log entry written when the form is shown modally.
const QString Modal = QStringLiteral("modal ") + Caption;
// A folder that no batch of the attach script names.
const QString OtherFolder = QStringLiteral("C:\\Office Data");
// Folder the shipped attach script names; pointFirstBatchAt replaces its first two occurrences.
const QString InstalledFolder =
    QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data");

// The user's correction: the first batch's two file names pointed at `folder`.
void pointFirstBatchAt(QPlainTextEdit& memo, const QString& folder) {
    // Each find starts after the text just inserted, so the two replacements hit two different
    // occurrences; a null cursor means fewer than two were found.
    QTextCursor cursor(memo.document());
    for (int i = 0; i < 2; ++i) {
        cursor = memo.document()->find(InstalledFolder, cursor);
        QVERIFY(!cursor.isNull());
        cursor.insertText(folder);
    }
}

// A real mouse click, so the button's clicked signal fires as it would for a user.
void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// The log with message texts cut to their first words, which is what the cases compare.
WizardLog shortened(WizardLog log) {
    // Cuts at the first ": "; an entry without one stays whole, since left(-1) returns the entire
    // string.
    for (QString& entry : log)
        if (entry.startsWith(QLatin1String("message ")))
            entry = entry.left(entry.indexOf(QLatin1String(": ")));
    return log;
}

// The shortened form of the message given when c:\temp.sql cannot be written.
const QString CannotWrite =
    QStringLiteral("message The script file c:\\temp.sql cannot be written");

} // namespace

void TestWizard::windowAsLaidOut() {
    WizardOffice office;
    TDBConnectionForm form;
    QCOMPARE(form.objectName(), QStringLiteral("DBConnectionForm"));
    QCOMPARE(form.windowTitle(), Caption);
    // Minimum and maximum equal to the size make the window fixed.
    QCOMPARE(form.size(), QSize(677, 287));
    QCOMPARE(form.minimumSize(), QSize(677, 287)); // fixed: not resizable
    QCOMPARE(form.maximumSize(), QSize(677, 287));
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pointSize(), 8);
    QCOMPARE(form.Panel6->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(form.Panel6->autoFillBackground());
    QCOMPARE(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(form.Label4->wordWrap());
    QVERIFY(!form.Label4->autoFillBackground()); // transparent on the white panel

    // Our own picture, 169 × 312, shown from its top in the 169-wide strip.
    const QPixmap picture = form.Image1->pixmap();
    QCOMPARE(picture.size(), QSize(169, 312));
    QCOMPARE(form.Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // Two points of the picture differ, so a blank or one-coloured pixmap fails.
    QVERIFY(picture.toImage().pixelColor(5, 5) != picture.toImage().pixelColor(84, 100));

    // The scripts exactly, line by line; the login script is there but hidden.
    QCOMPARE(form.ScriptMemo->document()->blockCount(), 182);
    QCOMPARE(form.LoginMemo->document()->blockCount(), 48);
    QCOMPARE(form.ScriptMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(form.ScriptMemo->frameShape(), QFrame::NoFrame);
    QVERIFY(!form.ScriptMemo->isReadOnly());
    QVERIFY(!form.LoginMemo->isVisibleTo(&form));
    // The probe starts with the installed user name and an empty password line.
    QCOMPARE(form.ConnectionDB->params().lines(), (QStringList{"USER NAME=quorlen", "Password="}));
    QCOMPARE(form.ConnectionDB->aliasName(), QStringLiteral("DocumentSQL"));
    QCOMPARE(form.ConnectionDB->databaseName(), QStringLiteral("ConnectionDB"));
}

void TestWizard::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry"); // in the panel, which fills the window
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fontFamily");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("shown");
    const QString tahoma = QStringLiteral("Tahoma");
    const QString inherited = QStringLiteral("MS Sans Serif");
    // inherited is the form's own font, taken by controls that set none.
    QTest::newRow("Panel6") << "Panel6"
                            << "QFrame" << QRect(0, 0, 677, 287) << "" << inherited << 8 << false
                            << true;
    QTest::newRow("Image1") << "Image1"
                            << "QLabel" << QRect(0, 0, 169, 287) << "" << inherited << 8 << false
                            << true;
    QTest::newRow("Label4") << "Label4"
                            << "QLabel" << QRect(178, 26, 219, 19) << "Database Connection Error"
                            << tahoma << 12 << true << true;
    QTest::newRow("ScriptMemo") << "ScriptMemo"
                                << "QPlainTextEdit" << QRect(176, 60, 497, 69) << "" << tahoma << 8
                                << false << true;
    QTest::newRow("Label1")
        << "Label1"
        << "QLabel" << QRect(176, 136, 404, 13)
        << "You can fix the path of db files in the script and execute by clicking Execute button. "
        << tahoma << 8 << false << true;
    QTest::newRow("Button2") << "Button2"
                             << "QPushButton" << QRect(176, 160, 75, 25) << "Execute" << tahoma << 8
                             << false << true;
    QTest::newRow("LoginMemo") << "LoginMemo"
                               << "QPlainTextEdit" << QRect(176, 192, 321, 89) << "" << inherited
                               << 8 << false << false;
    QTest::newRow("Button1") << "Button1"
                             << "QPushButton" << QRect(536, 246, 89, 25) << "CLOSE" << tahoma << 8
                             << true << true;
}

void TestWizard::controls() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, fontFamily);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, shown);
    WizardOffice office;
    TDBConnectionForm form;
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    // Panel6 hangs directly from the form; every other control sits on Panel6, so geometry is
    // relative to it.
    QCOMPARE(control->parentWidget(),
             name == "Panel6" ? static_cast<QWidget*>(&form) : form.Panel6);
    QCOMPARE(control->geometry(), geometry);
    // Text is compared only for labels and buttons; the frame and memos are not checked for text.
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    QCOMPARE(control->font().family(), fontFamily);
    QCOMPARE(control->font().pointSize(), points);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->isVisibleTo(&form), shown);
}

void TestWizard::keyboardOrder() {
    WizardOffice office;
    TDBConnectionForm form;
    // The window must be active before focus moves by Tab.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ScriptMemo->setFocus();
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // The hidden login script takes no focus: the order goes round.
    QCOMPARE(order, (QStringList{"ScriptMemo", "Button1", "Button2", "ScriptMemo"}));
    QCOMPARE(form.ScriptMemo->document()->blockCount(), 182); // no tab typed into the script
}

// The runs find in c:\temp.sql exactly the golden files' bytes, even where a longer file was.
void TestWizard::scriptsAreWrittenByteForByte() {
    WizardOffice office;
    // With the tool not starting and the document detached, the probe never connects, so the form
    // opens and Execute runs both scripts.
    office.tool = WizardOffice::Tool::DoesNotStart;
    office.detachDocument();
    // c:\temp.sql first holds 20000 bytes, more than either script, so a write that did not
    // truncate would leave a tail and spoil the compare.
    QFile old(office.scriptFile());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(20000, 'x'));
    old.close();
    office.dialogs.answerModal(
        [](QDialog& dialog) { click(static_cast<TDBConnectionForm&>(dialog).Button2); });
    hb::settings::runConnectionWizard();
    // Attach before the form, then after Execute the login run waited on and the attach run again.
    QCOMPARE(office.log, (WizardLog{"launch attach", "pause 5000", Modal, "launch and wait login",
                                    "pause 1000", "launch attach", "pause 5000"}));
    const QByteArray attach = WizardOffice::goldenBytes(QStringLiteral("attach.sql"));
    const QByteArray login = WizardOffice::goldenBytes(QStringLiteral("login.sql"));
    // Counting CRLF pins down that the golden files use Windows line ends.
    QCOMPARE(attach.count("\r\n"), 182);
    QCOMPARE(login.count("\r\n"), 48);
    // Each run's bytes match a golden file exactly, including the second attach run after the
    // longer login script.
    QCOMPARE(office.scriptsRun, (QList<QByteArray>{attach, login, attach}));
}

// office is a phrase whose words select what to break, toolStarts whether the tool starts, log the
// expected log and probeStands whether ConnectionDB is connected when create returns.
void TestWizard::creationStep_data() {
    QTest::addColumn<QString>("office"); // what is wrong with it
    QTest::addColumn<bool>("toolStarts");
    QTest::addColumn<WizardLog>("log");
    QTest::addColumn<bool>("probeStands"); // when the creation step returns
    // Nothing broken: the first probe connects and nothing is launched.
    QTest::newRow("cause gone by the first probe") << "nothing" << true << WizardLog{} << true;
    QTest::newRow("detached: the attach run repairs it unseen")
        << "detached" << true << WizardLog{"launch attach", "pause 5000"} << true;
    QTest::newRow("detached, login dropped: repaired unseen")
        << "detached, no login" << true << WizardLog{"launch attach", "pause 5000"} << true;
    // With the files where no batch looks, the attach run cannot help, so the form is shown.
    QTest::newRow("files where no batch looks: the window opens")
        << "moved" << true << WizardLog{"launch attach", "pause 5000", Modal} << false;
    QTest::newRow("tool does not start: the window opens")
        << "detached" << false << WizardLog{"launch attach", "pause 5000", Modal} << false;
    // A blocked script file yields only the message: no launch and no window.
    QTest::newRow("script file cannot be written: told, no window")
        << "detached, blocked" << true << WizardLog{CannotWrite} << false;
}

void TestWizard::creationStep() {
    QFETCH(QString, office);
    QFETCH(bool, toolStarts);
    QFETCH(WizardLog, log);
    QFETCH(bool, probeStands);
    WizardOffice o;
    // Words are matched by substring, so "detached, no login" both detaches and drops the login.
    if (office.startsWith(QLatin1String("detached")))
        o.detachDocument();
    if (office.contains(QLatin1String("no login")))
        o.dropLogin();
    if (office.contains(QLatin1String("blocked")))
        o.blockScriptFile();
    if (office == QLatin1String("moved"))
        o.moveDocumentTo(OtherFolder);
    if (!toolStarts)
        o.tool = WizardOffice::Tool::DoesNotStart;

    TDBConnectionForm form;
    // create runs the creation step alone, without runConnectionWizard; any modal phase is over by
    // the time it returns.
    form.create();
    QCOMPARE(shortened(o.log), log);
    QCOMPARE(form.ConnectionDB->connected(), probeStands);
    QVERIFY(!form.isVisible());
    // For each dialog shown during creation, a modal one must be this form's class shown modally
    // and any other must carry the fixed caption.
    for (const auto& asked : o.dialogs.asked()) {
        if (asked.kind == hb::widgets::ScriptedDialogs::Kind::Modal) {
            QVERIFY(asked.wasModal);
            QCOMPARE(asked.className, QStringLiteral("hb::settings::TDBConnectionForm"));
        } else {
            QCOMPARE(asked.caption, QStringLiteral("Hollenby"));
        }
    }
    // After a working probe its parameters keep only the user line; the empty Password line is
    // gone.
    if (probeStands)
        QCOMPARE(form.ConnectionDB->params().lines(), QStringList{"USER NAME=quorlen"});
}

void TestWizard::execute_data() {
    QTest::addColumn<QString>("meanwhile"); // what changes before "Execute" is pressed
    QTest::addColumn<WizardLog>("log");     // from "Execute" on
    QTest::addColumn<bool>("attached");     // "Document", afterwards
    // With the folder corrected, the login script is waited on, then the edited attach script runs
    // and the document ends attached.
    QTest::newRow("corrected folder: login run, then the corrected attach run")
        << "corrected"
        << WizardLog{"launch and wait login", "pause 1000", "launch edited", "pause 5000"} << true;
    QTest::newRow("uncorrected: both run, nothing attached")
        << "nothing"
        << WizardLog{"launch and wait login", "pause 1000", "launch attach", "pause 5000"} << false;
    // Once the document is attached elsewhere the probe connects and Execute launches nothing.
    QTest::newRow("probe connects: nothing runs, nothing shown")
        << "repaired elsewhere" << WizardLog{} << true;
    QTest::newRow("script file cannot be written: told, the rest skipped")
        << "blocked" << WizardLog{CannotWrite} << false;
}

void TestWizard::execute() {
    QFETCH(QString, meanwhile);
    QFETCH(WizardLog, log);
    QFETCH(bool, attached);
    WizardOffice office;
    // The document is moved to a folder no batch names, so the first attach run fails and the form
    // opens.
    office.moveDocumentTo(OtherFolder);
    WizardLog atExecute;
    // Runs while the form is modal: applies the row's change, notes the log so far, presses
    // Execute, then CLOSE to end the modal phase.
    office.dialogs.answerModal([&](QDialog& dialog) {
        auto& form = static_cast<TDBConnectionForm&>(dialog);
        if (meanwhile == QLatin1String("corrected"))
            pointFirstBatchAt(*form.ScriptMemo, OtherFolder);
        if (meanwhile == QLatin1String("blocked"))
            office.blockScriptFile();
        if (meanwhile == QLatin1String("repaired elsewhere"))
            office.attachDocumentFrom(OtherFolder);
        atExecute = office.log;
        click(form.Button2);
        QVERIFY(form.isVisible()); // Execute leaves the window open
        click(form.Button1);
    });
    hb::settings::runConnectionWizard();
    // mid drops the entries logged before Execute, leaving only what Execute caused.
    QCOMPARE(shortened(office.log.mid(atExecute.size())), log);
    QCOMPARE(atExecute, (WizardLog{"launch attach", "pause 5000", Modal}));
    QCOMPARE(office.documentAttached(), attached);
    if (meanwhile == QLatin1String("corrected")) {
        // The last run is the edited script; it must carry the new folder on the first file name
        // line, ending in CRLF.
        const QString edited = QString::fromLatin1(office.scriptsRun.last());
        QVERIFY(
            edited.contains(QStringLiteral("@filename1='%1\\Document.mdf',\r\n").arg(OtherFolder)));
    }
}

void TestWizard::modalPhaseEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("CLOSE") << "CLOSE";
    QTest::newRow("title-bar close button") << "title bar";
}

void TestWizard::modalPhaseEnds() {
    QFETCH(QString, how);
    WizardOffice office;
    office.tool = WizardOffice::Tool::DoesNotStart;
    office.detachDocument();
    // Both start at the opposite of the expected value, so a handler that never runs fails both
    // checks.
    bool openAfterEscape = false;
    bool openAfterClosing = true;
    office.dialogs.answerModal([&](QDialog& dialog) {
        auto& form = static_cast<TDBConnectionForm&>(dialog);
        // Escape would throw away an edited script: only the two ways out close the window.
        QTest::keyClick(form.ScriptMemo, Qt::Key_Escape);
        openAfterEscape = form.isVisible();
        if (how == QLatin1String("CLOSE"))
            click(form.Button1);
        else
            form.close(); // what the title-bar button asks for
        openAfterClosing = form.isVisible();
    });
    hb::settings::runConnectionWizard();
    QVERIFY(openAfterEscape);
    QVERIFY(!openAfterClosing);
    // Neither way out runs anything: the log ends with the modal window.
    QCOMPARE(office.log, (WizardLog{"launch attach", "pause 5000", Modal}));
}

void TestWizard::probeTakesTheLoginFromItsSettingsTable_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("params"); // after the probe's connect step
    QTest::addColumn<bool>("connects");
    QTest::newRow("the installed login, no password")
        << "quorlen"
        << "" << QStringList{"USER NAME=quorlen"} << true;
    // A login with a password adds a Password line, and this probe is expected not to connect.
    QTest::newRow("another login with a password")
        << "agent"
        << "secret" << QStringList{"USER NAME=agent", "Password=secret"} << false;
}

void TestWizard::probeTakesTheLoginFromItsSettingsTable() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, params);
    QFETCH(bool, connects);
    WizardOffice office;
    office.tool = WizardOffice::Tool::DoesNotStart;
    // Writes the settings table that create reads the login from.
    hb::setup::writeLocalSettings(user, password, QStringLiteral("English"));
    TDBConnectionForm form;
    form.create();
    QCOMPARE(form.ConnectionDB->params().lines(), params);
    QCOMPARE(form.ConnectionDB->connected(), connects);
    // The form's settings table stays open after create, under the path in C:\Program Files.
    QVERIFY(form.LocalSettingsTable->active());
    QCOMPARE(form.LocalSettingsTable->tableName(),
             QStringLiteral("C:\\Program Files\\Quorlen\\LocalSettings.DB"));
    // The log is empty exactly when the probe connects; a failed probe launches the attach script.
    QCOMPARE(office.log.isEmpty(), connects);
}

void TestWizard::destroyedWithItsProbe() {
    WizardOffice office;
    auto* form = new TDBConnectionForm;
    form->create();
    QVERIFY(form->ConnectionDB->connected());
    // QPointer turns null when the database object is destroyed, so it shows the form took its
    // probe down with it.
    QPointer<hb::data::Database> probe = form->ConnectionDB;
    QVERIFY(hb::data::Session::defaultSession().findDatabase(QStringLiteral("ConnectionDB")));
    delete form;
    QVERIFY(!probe);
    // The session no longer finds a database called ConnectionDB, so the name is free again.
    QVERIFY(!hb::data::Session::defaultSession().findDatabase(QStringLiteral("ConnectionDB")));
    // Nothing of it is left behind: a second wizard starts afresh.
    hb::settings::runConnectionWizard();
    // A fresh wizard connects on its first probe and launches nothing.
    QCOMPARE(office.log, WizardLog{});
}

// QTEST_MAIN gives the widgets a full QApplication.
QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
