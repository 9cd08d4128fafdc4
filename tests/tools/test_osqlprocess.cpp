/*
 * Runs the built osql program as a child process against an installed office, the way the
 * connection wizard runs it, and then inspects the instance through LocalInstance. Each test
 * builds an InstalledOffice and usually breaks it by detaching Document and dropping the login. It
 * then writes one of the wizard's scripts to C:\temp.sql, runs osql with the wizard's switches and
 * reads C:\temp.log. Tests check both the messages in the log with their counts and the state left
 * behind: database files, login properties, roles and database options.
 */
#include "engine/localinstance.h"
#include "office.h"
#include "platform/machine.h"
#include "settings/wizard/scriptrun.h"
#include "settings/wizard/wizardscripts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace hb::engine;

// The real osql process on an installed machine root, run as the connection wizard runs it.
class OsqlProcessTest : public QObject {
    Q_OBJECT
private slots:
    void attachScriptRepairsADetachedDatabase();
    void attachScriptRunTwiceReportsTheAttachedDatabase();
    void loginScriptThenAttachScript();
    void detachAndDropLoginUndoAndTheScriptRedoes();
    void fullOutputFileIsTold();
};

namespace {

const QString Server = QString::fromLatin1(hb::setup::LocalServer);
const QString LoginName = QStringLiteral("quorlen");
const QString Document = QStringLiteral("Document");
// Each run reads C:\temp.log back, and the counts in the tests treat it as holding that run's
// output alone.
const QStringList WizardArguments = {QStringLiteral("-E"), QStringLiteral("-S(local)\\msde"),
                                     QStringLiteral("-iC:\\temp.sql"),
                                     QStringLiteral("-oC:\\temp.log")};

QString osqlProgram() {
    // HOLLENBY_BIN_DIR overrides where the program is found; without it the program is taken from
    // ../bin beside this test's executable.
    const QString dir = qEnvironmentVariable(
        "HOLLENBY_BIN_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    return dir + QStringLiteral("/osql");
}

// Runs osql to its end and returns the log it wrote.
QString runOsql(const QStringList& arguments) {
    QProcess process;
    process.start(osqlProgram(), arguments);
    // A hung osql is killed after one minute, and that outcome is returned as text in place of a
    // log.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("osql did not finish");
    }
    // A crash or a non-zero exit returns standard error instead of the log, so the failing check
    // shows why.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("osql failed: ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    QFile log(hb::platform::nativePath(QStringLiteral("C:\\temp.log")));
    // A missing log gives an empty string.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Writes the script to c:\temp.sql and runs osql on it as the wizard does.
QString runScript(const QStringList& lines, const QStringList& extraArguments = {}) {
    QFile script(hb::platform::nativePath(QStringLiteral("C:\\temp.sql")));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("c:\\temp.sql cannot be written");
    // scriptFileBytes turns the lines into the bytes the wizard writes, so osql reads the file as
    // the wizard would leave it.
    script.write(hb::settings::scriptFileBytes(lines));
    script.close();
    // Extra switches such as -dDocument come after the wizard's own.
    return runOsql(WizardArguments + extraArguments);
}

// The installed office with "Document" detached and its login gone: what the wizard repairs.
void breakTheInstance() {
    LocalInstance instance = LocalInstance::open(Server);
    instance.detachDatabase(Document);
    instance.dropLogin(LoginName);
}

QStringList rolesOf(LocalInstance& instance, const QString& login) {
    for (const DatabaseUser& user : instance.users(Document))
        if (user.login == login)
            return user.roles;
    // A sentinel, so a missing user never compares equal to a user with an empty role list.
    return {QStringLiteral("no user")};
}

// Twelve candidate folders that the attach script tries and the installed root lacks. Each one
// costs one Msg 5120, which makes 12 the expected message count.
const QStringList MissingFolders = {QStringLiteral("C:\\Archivos de programa"),
                                    QStringLiteral("C:\\Programlar"),
                                    QStringLiteral("C:\\Programme"),
                                    QStringLiteral("C:\\Programas"),
                                    QStringLiteral("C:\\Programmi"),
                                    QStringLiteral("C:\\Program"),
                                    QStringLiteral("D:\\Program Files"),
                                    QStringLiteral("D:\\Archivos de programa"),
                                    QStringLiteral("D:\\Programlar"),
                                    QStringLiteral("D:\\Programme"),
                                    QStringLiteral("E:\\Program Files"),
                                    QStringLiteral("F:\\Program Files")};

} // namespace

void OsqlProcessTest::attachScriptRepairsADetachedDatabase() {
    InstalledOffice office;
    breakTheInstance();
    const QString log = runScript(hb::settings::attachScript());

    // Every folder of the list but the real one fails its batch, and says which folder.
    QCOMPARE(log.count(QLatin1String("Msg ")), MissingFolders.size());
    QCOMPARE(log.count(QLatin1String("Msg 5120, Level 16")), MissingFolders.size());
    for (const QString& folder : MissingFolders)
        QVERIFY2(
            log.contains(QStringLiteral("the folder %1\\Microsoft SQL Server\\MSSQL$MSDE\\Data "
                                        "does not exist")
                             .arg(folder)),
            qPrintable(folder + QLatin1Char('\n') + log));
    QVERIFY(log.contains(QLatin1String("New login created.")));

    LocalInstance instance = LocalInstance::open(Server);
    const auto database = instance.findDatabase(Document);
    QVERIFY(database);
    // Document is attached from the installed data and log files, not from copies.
    QCOMPARE(database->dataFile, QString::fromLatin1(hb::setup::DataFile));
    QCOMPARE(database->logFile, QString::fromLatin1(hb::setup::LogFile));

    const auto login = instance.findLogin(LoginName);
    QVERIFY(login);
    // The login has no password, and it is authenticated below with an empty one.
    QVERIFY(!login->hasPassword);
    QCOMPARE(login->defaultDatabase, QStringLiteral("master"));
    QCOMPARE(login->language, QStringLiteral("us_english"));
    QCOMPARE(login->serverRoles,
             (QStringList{"dbcreator", "diskadmin", "processadmin", "securityadmin", "serveradmin",
                          "setupadmin", "sysadmin"}));
    // An empty list rather than "no user": after the attach script alone, the login is a user of
    // Document with no database roles.
    QCOMPARE(rolesOf(instance, LoginName), QStringList());
    instance.checkAccess(instance.authenticate(LoginName, {}), Document);

    const QList<std::pair<QString, bool>> options = {{"autoclose", false},
                                                     {"select into/bulkcopy", false},
                                                     {"trunc. log on chkpt.", false},
                                                     {"torn page detection", true},
                                                     {"read only", false},
                                                     {"dbo use only", false},
                                                     {"single user", false},
                                                     {"autoshrink", false},
                                                     {"ANSI null default", false},
                                                     {"recursive triggers", false},
                                                     {"ANSI nulls", false},
                                                     {"concat null yields null", false},
                                                     {"cursor close on commit", false},
                                                     {"default to local cursor", false},
                                                     {"quoted identifier", false},
                                                     {"ANSI warnings", false},
                                                     {"auto create statistics", true},
                                                     {"auto update statistics", true},
                                                     {"db chaining", false}};
    // The option name goes into the failure message, so a mismatch names the option.
    for (const auto& [option, on] : options)
        QVERIFY2(instance.databaseOption(Document, option) == on, qPrintable(option));
}

void OsqlProcessTest::attachScriptRunTwiceReportsTheAttachedDatabase() {
    InstalledOffice office;
    breakTheInstance();
    runScript(hb::settings::attachScript());
    const QString log = runScript(hb::settings::attachScript());
    // One message more than a first run: the 12 missing folders again, plus Msg 1801 from the real
    // folder because Document is already attached.
    QCOMPARE(log.count(QLatin1String("Msg ")), MissingFolders.size() + 1);
    QCOMPARE(log.count(QLatin1String("Msg 1801, Level 16, State 3")), 1);
    QVERIFY(log.contains(QLatin1String("Database 'Document' already exists.")));
    // The login made by the first run is kept and not made again.
    QVERIFY(!log.contains(QLatin1String("New login created.")));

    LocalInstance instance = LocalInstance::open(Server);
    // Still exactly one database listed: the second run attaches no duplicate.
    QCOMPARE(instance.databases().size(), 1);
    QCOMPARE(rolesOf(instance, LoginName), QStringList());
    QVERIFY(instance.findLogin(LoginName)->isServerAdmin());
}

// "Execute": the login script first, then the attach script, each as its own osql run.
void OsqlProcessTest::loginScriptThenAttachScript() {
    InstalledOffice office;
    breakTheInstance();
    QString log = runScript(hb::settings::loginScript());
    // The run starts in master, where this instance keeps no users: the grant and the nine role
    // batches say so, and the login is made all the same.
    QVERIFY(log.contains(QLatin1String("New login created.")));
    // 10 = one grant batch plus nine role batches, each failing in master with Msg 15247.
    QCOMPARE(log.count(QLatin1String("Msg 15247")), 10);
    QCOMPARE(log.count(QLatin1String("no users in the master database")), 10);
    LocalInstance instance = LocalInstance::open(Server);
    QVERIFY(instance.findLogin(LoginName));
    QVERIFY(!instance.findLogin(LoginName)->hasPassword);

    log = runScript(hb::settings::attachScript());
    // Only the 12 folder messages appear, and no login is created, because the login script
    // already made it.
    QCOMPARE(log.count(QLatin1String("Msg ")), MissingFolders.size());
    QVERIFY(!log.contains(QLatin1String("New login created.")));
    QVERIFY(instance.findDatabase(Document));
    QCOMPARE(rolesOf(instance, LoginName), QStringList());

    // In the database itself the login script grants the nine roles.
    log = runScript(hb::settings::loginScript(), {QStringLiteral("-dDocument")});
    // -dDocument starts the run in Document, where the grant and the role batches succeed.
    QVERIFY2(!log.contains(QLatin1String("Msg ")), qPrintable(log));
    QCOMPARE(rolesOf(instance, LoginName),
             (QStringList{"db_accessadmin", "db_backupoperator", "db_datareader", "db_datawriter",
                          "db_ddladmin", "db_denydatareader", "db_denydatawriter", "db_owner",
                          "db_securityadmin"}));
}

void OsqlProcessTest::detachAndDropLoginUndoAndTheScriptRedoes() {
    InstalledOffice office;
    // The detach and the drop go through osql itself, as -Q query strings, rather than through
    // LocalInstance.
    QString log = runOsql({QStringLiteral("-E"), QStringLiteral("-S(local)\\msde"),
                           QStringLiteral("-Qexec sp_detach_db N'Document'"),
                           QStringLiteral("-oC:\\temp.log")});
    QVERIFY2(!log.contains(QLatin1String("Msg ")), qPrintable(log));
    log = runOsql({QStringLiteral("-E"), QStringLiteral("-S(local)\\msde"),
                   QStringLiteral("-Qexec sp_droplogin N'quorlen'"),
                   QStringLiteral("-oC:\\temp.log")});
    QVERIFY2(log.contains(QLatin1String("Login dropped.")), qPrintable(log));
    {
        LocalInstance instance = LocalInstance::open(Server);
        QVERIFY(!instance.findDatabase(Document));
        QVERIFY(!instance.findLogin(LoginName));
    }
    // Detaching leaves the data file on disk, and the attach script finds it there.
    QVERIFY(QFileInfo::exists(hb::platform::nativePath(QString::fromLatin1(hb::setup::DataFile))));

    runScript(hb::settings::attachScript());
    LocalInstance instance = LocalInstance::open(Server);
    QVERIFY(instance.findDatabase(Document));
    instance.checkAccess(instance.authenticate(LoginName, {}), Document);
}

// A log that cannot be written (a full disk) ends the run as a failure that says so.
void OsqlProcessTest::fullOutputFileIsTold() {
    // /dev/full can be opened but fails every write, which stands in for a full disk; systems
    // without it skip this test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full to stand for a full disk");
    InstalledOffice office;
    QProcess process;
    process.start(osqlProgram(),
                  {QStringLiteral("-E"), QStringLiteral("-S(local)\\msde"), QStringLiteral("-Q"),
                   QStringLiteral("SELECT name FROM sysdatabases"), QStringLiteral("-o/dev/full")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    // The message names the file, and the text after the colon is not checked.
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardError())
                .startsWith(QLatin1String("Cannot write the output file /dev/full: ")));
}

QTEST_GUILESS_MAIN(OsqlProcessTest)
#include "test_osqlprocess.moc"
