#include "wizardfixture.h"

#include "app/startup.h"
#include "browsertestmain.h"
#include "data/query.h"
#include "property/propertydata.h"
#include "settings/wizard/checkdbconnection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

using hb::app::TREMainForm;
using hb::settings::TDBConnectionForm;

// The program's start-up with the connection wizard in its place and the real osql doing the
// repair: the main window's first attempt fails, the wizard repairs, the second attempt connects
// and the list shows the properties.
class TestWizardStartup : public QObject {
    Q_OBJECT
private slots:
    void detachedDocumentIsRepairedUnseen();
    void movedDocumentIsRepairedThroughExecute();
    void movedDocumentWithTheProgramsOwnLaunches();
};

namespace {

const QString Modal = QStringLiteral("modal Database Connection Wizard");
const QString OtherFolder = QStringLiteral("C:\\Office Data");
const QString InstalledFolder =
    QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data");

// The program's steps, with the wizard; the translations and the web page are not this test's.
std::unique_ptr<TREMainForm> startProgram() {
    hb::app::StartupSteps steps;
    steps.connectionWizard = hb::app::programSteps().connectionWizard;
    steps.loadLanguage = [](TREMainForm&, const QString&) {};
    steps.showWebStartPage = [](TREMainForm&) {};
    return hb::app::startUp(std::move(steps));
}

void verifyListed(const TREMainForm& form) {
    QVERIFY(form.DocumentDatabase->connected());
    QVERIFY(form.PropertyData->PropertyListQuery->active());
    QCOMPARE(form.PropertyData->PropertyListQuery->recordCount(), 5);
}

// The user's correction of the first batch: both file names point at `folder`; then "Execute"
// and "CLOSE".
hb::widgets::ScriptedDialogs::ModalScript correctAndExecute(const QString& folder) {
    return [folder](QDialog& dialog) {
        auto& form = static_cast<TDBConnectionForm&>(dialog);
        QTextCursor cursor(form.ScriptMemo->document());
        for (int i = 0; i < 2; ++i) {
            cursor = form.ScriptMemo->document()->find(InstalledFolder, cursor);
            cursor.insertText(folder);
        }
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    };
}

// The osql processes started for this machine root that still run.
int runningQueryTools(const QString& root) {
    const QByteArray mark = "HOLLENBY_ROOT=" + root.toLocal8Bit();
    int running = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (!pid.front().isDigit())
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!exe.endsWith(QLatin1String("/osql")))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray state = stat.readAll();
        if (!environ.readAll().split('\0').contains(mark) ||
            state.mid(state.lastIndexOf(')') + 2, 1) == "Z")
            continue;
        ++running;
    }
    return running;
}

} // namespace

void TestWizardStartup::detachedDocumentIsRepairedUnseen() {
    WizardOffice office;
    office.detachDocument();
    office.dropLogin();
    auto form = startProgram();
    QCOMPARE(office.log, (WizardLog{"launch attach", "pause 5000"}));
    QCOMPARE(office.dialogs.asked().size(), 0); // no window, no error
    QVERIFY(office.documentAttached());
    verifyListed(*form);
    QVERIFY(!hb::data::Session::defaultSession().findDatabase(QStringLiteral("ConnectionDB")));
}

void TestWizardStartup::movedDocumentIsRepairedThroughExecute() {
    WizardOffice office;
    office.moveDocumentTo(OtherFolder);
    office.dropLogin();
    office.dialogs.answerModal(correctAndExecute(OtherFolder));
    auto form = startProgram();
    // The automatic run could not find the files; the user's corrected script could.
    QCOMPARE(office.log, (WizardLog{"launch attach", "pause 5000", Modal, "launch and wait login",
                                    "pause 1000", "launch edited", "pause 5000"}));
    QCOMPARE(office.dialogs.errors(), QStringList());
    QVERIFY(office.scriptsRun.last().contains(
        QStringLiteral("@filename1='%1\\Document.mdf',\r\n").arg(OtherFolder).toLatin1()));
    verifyListed(*form);
}

// No launcher of the test's: the wizard starts osql through the shell itself, and each pause
// lasts until the osql runs of this office have ended instead of sleeping.
void TestWizardStartup::movedDocumentWithTheProgramsOwnLaunches() {
    WizardOffice office;
    const hb::platform::ScopedHook ownLaunches(hb::platform::setLauncher, hb::platform::Launcher());
    const hb::platform::ScopedHook ownWaitingLaunches(hb::platform::setWaitingLauncher,
                                                      hb::platform::WaitingLauncher());
    QStringList pauses;
    const QString root = office.office.path();
    const hb::platform::ScopedHook untilEnded(hb::platform::setPauseFunction, [&](int ms) {
        pauses << QStringLiteral("pause %1, %2 running").arg(ms).arg(runningQueryTools(root));
        QDeadlineTimer deadline(60000);
        while (runningQueryTools(root) > 0 && !deadline.hasExpired())
            QThread::msleep(20);
    });
    office.moveDocumentTo(OtherFolder);
    office.dropLogin();
    office.dialogs.answerModal(correctAndExecute(OtherFolder));
    auto form = startProgram();
    QCOMPARE(pauses.size(), 3);
    // The login run has ended before the pause that precedes the attach script's writing.
    QCOMPARE(pauses[1], QStringLiteral("pause 1000, 0 running"));
    QVERIFY(pauses[2].startsWith(QLatin1String("pause 5000")));
    QCOMPARE(office.dialogs.errors(), QStringList());
    QFile log(hb::platform::nativePath(QStringLiteral("C:\\temp.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(office.documentAttached());
    verifyListed(*form);
}

HB_BROWSER_TEST_MAIN(TestWizardStartup)

#include "test_wizardstartup.moc"
