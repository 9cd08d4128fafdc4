/*
 * Runs LocalSettingsTable and the settings path functions against a throwaway machine root, where
 * drives/c in the root stands for drive C: and the registry is a file in the root. init and
 * cleanup give each test a fresh root and clear the session's passwords, so no file or password
 * leaks between tests. A table opens after setTableName and open; its password comes from the
 * session's stored passwords, a beforeOpen step or the session's passwordPrompt hook, and a
 * failure throws hb::DatabaseError naming the table. Prompt calls are recorded in m_prompts so
 * each test can check how often, and for which name, the user was asked.
 */
#include "data/field.h"
#include "data/session.h"
#include "paradox/paradoxfixtures.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/scopedhook.h"
#include "settings/localsettings.h"
#include "settings/localsettingstable.h"
#include "temproot.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace hb::settings;
using namespace fixtures;
using hb::data::Session;
using hb::platform::ScopedHook;

namespace {

// Key under which ProgramFilesDir is written to steer settingsPath.
const QString CurrentVersionKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
const QString TablePath = QStringLiteral("C:\\Program Files\\Quorlen\\LocalSettings.DB");
// Scripted answer standing for a cancelled prompt; the hook turns it into an empty optional.
const QString Cancel = QStringLiteral("<cancel>");

} // namespace

// The local settings table on a throwaway machine: where it is, how its password is found,
// what it reads and how a wrong file fails.
class TestLocalSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsPathFollowsTheRegistry_data();
    void settingsPathFollowsTheRegistry();
    void passwordComesFromTheSessionOrThePrompt_data();
    void passwordComesFromTheSessionOrThePrompt();
    void readsTheFirstRowAsText_data();
    void fileIsReadableByItsOwnerOnly();
    void unreadableRegistryIsNamed_data();
    void unreadableRegistryIsNamed();
    void readsTheFirstRowAsText();
    void wrongFileFailsTheOpen_data();
    void wrongFileFailsTheOpen();
    void openingAgainUnderTheSameNameReadsNothingAnew();
    void beforeOpenStepRunsFirst();
    void fieldObjectsCarryTheirNames();
    void installedFileOpensWithTheLocalTablePassword();

private:
    // Writes LocalSettings.DB at the spot in the root that TablePath names, with the installed
    // fields and password unless a test passes others.
    void writeTable(const QVector<ParadoxRow>& rows, const ParadoxFields& fields = settingsFields(),
                    const QString& password = SettingsPassword);
    std::unique_ptr<TempMachineRoot> m_root;
    QStringList m_prompts; // table names the prompt was asked for
};

// Runs before each test: a new root and an empty session password list.
void TestLocalSettings::init() {
    m_root = std::make_unique<TempMachineRoot>();
    Session::defaultSession().removeAllPasswords();
    m_prompts.clear();
}

// Passwords are cleared before the root goes, so no later test inherits one that would open a
// table without asking.
void TestLocalSettings::cleanup() {
    Session::defaultSession().removeAllPasswords();
    m_root.reset();
}

void TestLocalSettings::writeTable(const QVector<ParadoxRow>& rows, const ParadoxFields& fields,
                                   const QString& password) {
    const QString path =
        m_root->file(QStringLiteral("drives/c/Program Files/Quorlen/LocalSettings.DB"));
    // QVERIFY returns from this helper only; the failure is still recorded, but the caller goes
    // on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeParadoxTable(path, fields, rows, password);
}

void TestLocalSettings::settingsPathFollowsTheRegistry_data() {
    QTest::addColumn<QString>("programFiles"); // "<none>": no value
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    QTest::newRow("program files on C:") << "C:\\Program Files"
                                         << "C:\\Program Files"
                                         << "C:\\Program Files\\Quorlen\\LocalSettings.DB";
    QTest::newRow("another drive") << "D:\\Apps"
                                   << "D:\\Apps"
                                   << "D:\\Apps\\Quorlen\\LocalSettings.DB";
    // Without a value the folder is empty and the path is just the fixed tail, starting at the
    // drive's root with a backslash.
    QTest::newRow("no value") << "<none>"
                              << ""
                              << "\\Quorlen\\LocalSettings.DB";
}

void TestLocalSettings::settingsPathFollowsTheRegistry() {
    QFETCH(QString, programFiles);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    // The fresh root holds no ProgramFilesDir, so skipping the write tests the missing value.
    if (programFiles != QStringLiteral("<none>"))
        hb::platform::writeRegistryString(CurrentVersionKey, QStringLiteral("ProgramFilesDir"),
                                          programFiles);
    QCOMPARE(ReadProgramFilesDir(), folder);
    QCOMPARE(settingsPath(), path);
}

// sessionPasswords are added before opening, answers go to successive prompts, opens is the
// expected outcome and prompts the number of times the user is asked.
void TestLocalSettings::passwordComesFromTheSessionOrThePrompt_data() {
    QTest::addColumn<QStringList>("sessionPasswords");
    QTest::addColumn<bool>("hasPrompt");
    QTest::addColumn<QStringList>("answers"); // in order; Cancel stands for cancelling
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("prompts");

    const QStringList none;
    // The right password anywhere in the session opens the table without asking, even behind a
    // wrong one.
    QTest::newRow("password in the session")
        << QStringList{"other", SettingsPassword} << true << none << true << 0;
    QTest::newRow("prompt answers right")
        << none << true << QStringList{SettingsPassword} << true << 1;
    QTest::newRow("wrong password, prompt answers right")
        << QStringList{"wrong"} << true << QStringList{SettingsPassword} << true << 1;
    // A wrong answer does not end the open: the prompt is asked again until a right answer or a
    // cancel.
    QTest::newRow("prompt asked again after a wrong answer")
        << QStringList{"wrong"} << true << QStringList{"bad", SettingsPassword} << true << 2;
    QTest::newRow("wrong password, prompt cancelled")
        << QStringList{"wrong"} << true << QStringList{Cancel} << false << 1;
    QTest::newRow("wrong answer, then cancelled")
        << none << true << QStringList{"bad", Cancel} << false << 2;
    // With no hook installed, a missing password fails at once and nobody is asked.
    QTest::newRow("no password and nobody to ask") << none << false << none << false << 0;
}

void TestLocalSettings::passwordComesFromTheSessionOrThePrompt() {
    QFETCH(QStringList, sessionPasswords);
    QFETCH(bool, hasPrompt);
    QFETCH(QStringList, answers);
    QFETCH(bool, opens);
    QFETCH(int, prompts);

    writeTable({settingsRow("quorlen", "", "English")});
    Session& session = Session::defaultSession();
    for (const QString& password : sessionPasswords)
        session.addPassword(password);
    // The hook is kept in an optional so it is installed only for rows that have a prompt, and it
    // stays in place until the test returns.
    std::optional<ScopedHook<Session::PasswordPrompt>> prompt;
    if (hasPrompt) {
        prompt.emplace(session.passwordPrompt, [&](const QString& table) -> std::optional<QString> {
            m_prompts << table;
            // Extra calls still land in m_prompts, so the final compare catches a prompt asked
            // more often than the row expects.
            if (m_prompts.size() > answers.size())
                return std::nullopt; // asked more often than scripted
            const QString answer = answers.at(m_prompts.size() - 1);
            return answer == Cancel ? std::nullopt : std::optional(answer);
        });
    }

    LocalSettingsTable table;
    table.setTableName(TablePath);
    if (opens) {
        table.open();
        QCOMPARE(table.LocalSettingsTableSQLUser->asString(), QStringLiteral("quorlen"));
        // A password learned from the prompt is kept in the session, so a later open would not ask
        // again.
        QVERIFY(session.passwords().contains(SettingsPassword));
    } else {
        try {
            table.open();
            QFAIL("the table opened without its password");
        } catch (const hb::DatabaseError& e) {
            QVERIFY2(e.text().contains(TablePath), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("password")), qPrintable(e.text()));
        }
        // A failed open leaves the table closed and the right password out of the session; wrong
        // answers given earlier are not checked.
        QVERIFY(!table.active());
        QVERIFY(!session.passwords().contains(SettingsPassword));
    }
    // The prompt gets the table name as set, TablePath, not the path on disk; e.g. two prompts
    // expect the list {TablePath, TablePath}.
    QCOMPARE(m_prompts, QStringList(QVector<QString>(prompts, TablePath)));
}

// rows go into the file, tableName is the name the table is opened under, texts are the expected
// SQLUser, SQLPassword and Language, and recordCount is what the open table reports.
void TestLocalSettings::readsTheFirstRowAsText_data() {
    QTest::addColumn<QVector<ParadoxRow>>("rows");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("texts"); // SQLUser, SQLPassword, Language
    QTest::addColumn<int>("recordCount");

    QTest::newRow("one row") << QVector<ParadoxRow>{settingsRow("quorlen", "", "English")}
                             << TablePath << QStringList{"quorlen", "", "English"} << 1;
    QTest::newRow("login with a password")
        << QVector<ParadoxRow>{settingsRow("agent", "s3cret", "Deutsch")} << TablePath
        << QStringList{"agent", "s3cret", "Deutsch"} << 1;
    // Two rows are written, yet the table reports one record and shows the first.
    QTest::newRow("two rows: the first counts")
        << QVector<ParadoxRow>{settingsRow("first", "one", "English"),
                               settingsRow("second", "two", "Nederlands")}
        << TablePath << QStringList{"first", "one", "English"} << 1;
    // An empty table opens with zero records, and its fields read as empty text.
    QTest::newRow("empty table") << QVector<ParadoxRow>{} << TablePath << QStringList{"", "", ""}
                                 << 0;
    QTest::newRow("lower-case english as it stands")
        << QVector<ParadoxRow>{settingsRow("quorlen", "", "english")} << TablePath
        << QStringList{"quorlen", "", "english"} << 1;
    // ParadoxRow(6) holds six null values; asString gives empty text for each.
    QTest::newRow("empty row") << QVector<ParadoxRow>{ParadoxRow(6)} << TablePath
                               << QStringList{"", "", ""} << 1;
    // A differently cased path still finds the file, so names are matched without regard to case.
    QTest::newRow("path in another case")
        << QVector<ParadoxRow>{settingsRow("quorlen", "", "English")}
        << "c:\\PROGRAM FILES\\quorlen\\localsettings.db" << QStringList{"quorlen", "", "English"}
        << 1;
}

void TestLocalSettings::readsTheFirstRowAsText() {
    QFETCH(QVector<ParadoxRow>, rows);
    QFETCH(QString, tableName);
    QFETCH(QStringList, texts);
    QFETCH(int, recordCount);

    writeTable(rows);
    // The password is stored up front, so these rows need no prompt.
    Session::defaultSession().addPassword(SettingsPassword);
    LocalSettingsTable table;
    table.setTableName(tableName);
    table.open();
    QCOMPARE(table.recordCount(), recordCount);
    QCOMPARE(table.LocalSettingsTableSQLUser->asString(), texts.at(0));
    QCOMPARE(table.LocalSettingsTableSQLPassword->asString(), texts.at(1));
    QCOMPARE(table.LocalSettingsTableLanguage->asString(), texts.at(2));
}

// writeFile false leaves the file absent; otherwise it is written with fields, and every string in
// messageParts must appear in the error.
void TestLocalSettings::wrongFileFailsTheOpen_data() {
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<ParadoxFields>("fields");
    QTest::addColumn<QStringList>("messageParts");

    QTest::newRow("missing file") << false << settingsFields()
                                  << QStringList{TablePath, "does not exist"};
    ParadoxFields noLanguage = settingsFields();
    // Removing index 2 drops Language, leaving five fields.
    noLanguage.removeAt(2);
    QTest::newRow("missing field") << true << noLanguage << QStringList{TablePath, "'Language'"};
    ParadoxFields textCategory = settingsFields();
    // StatupCategory turned into text: the error must name the field and say it is text.
    textCategory[3] = {QStringLiteral("StatupCategory"), ParadoxType::Alpha, 10};
    QTest::newRow("short field as text")
        << true << textCategory << QStringList{TablePath, "'StatupCategory'", "text"};
    ParadoxFields numberLanguage = settingsFields();
    // Language turned into a Short: the error must name the field and call it a short integer.
    numberLanguage[2] = {QStringLiteral("Language"), ParadoxType::Short, 2};
    QTest::newRow("text field as a number")
        << true << numberLanguage << QStringList{TablePath, "'Language'", "short integer"};
}

void TestLocalSettings::wrongFileFailsTheOpen() {
    QFETCH(bool, writeFile);
    QFETCH(ParadoxFields, fields);
    QFETCH(QStringList, messageParts);

    if (writeFile)
        writeTable({}, fields);
    Session::defaultSession().addPassword(SettingsPassword);
    LocalSettingsTable table;
    table.setTableName(TablePath);
    try {
        table.open();
        QFAIL("a wrong file opened");
    } catch (const hb::DatabaseError& e) {
        for (const QString& part : messageParts)
            QVERIFY2(e.text().contains(part), qPrintable(e.text()));
    }
    // Whatever the cause, the table is left closed.
    QVERIFY(!table.active());
}

// Open on an active table and setTableName with the current name are both no-ops, while any other
// name is refused until close.
void TestLocalSettings::openingAgainUnderTheSameNameReadsNothingAnew() {
    writeTable({settingsRow("first", "", "English")});
    Session::defaultSession().addPassword(SettingsPassword);
    LocalSettingsTable table;
    int opened = 0;
    // opened counts runs of beforeOpen, i.e. how often the file is really read.
    table.beforeOpen.add([&](hb::data::DataSet&) { ++opened; });
    table.setTableName(TablePath);
    table.open();

    // The file changes on disk, yet the second open under the same name must neither run
    // beforeOpen nor see "second".
    writeTable({settingsRow("second", "", "Deutsch")});
    table.setTableName(TablePath);
    table.open();
    QCOMPARE(opened, 1);
    QCOMPARE(table.LocalSettingsTableSQLUser->asString(), QStringLiteral("first"));

    // A new name while the table is open throws and leaves the old name in place.
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, table.setTableName(QStringLiteral("C:\\x.db")));
    QCOMPARE(table.tableName(), TablePath);

    // Only after close does open read the file again, now showing the second row.
    table.close();
    table.open();
    QCOMPARE(opened, 2);
    QCOMPARE(table.LocalSettingsTableSQLUser->asString(), QStringLiteral("second"));
}

// A password that beforeOpen adds to the session serves the open, showing that the step runs
// before the password is looked for.
void TestLocalSettings::beforeOpenStepRunsFirst() {
    writeTable({settingsRow("quorlen", "", "English")});
    // The hook records any prompt and answers with an empty optional, a cancel, so a prompt would
    // both show in m_prompts and fail the open.
    const ScopedHook prompt(Session::defaultSession().passwordPrompt, [&](const QString& name) {
        m_prompts << name;
        return std::optional<QString>();
    });
    LocalSettingsTable table;
    table.beforeOpen.add(
        [](hb::data::DataSet&) { Session::defaultSession().addPassword(SettingsPassword); });
    table.setTableName(TablePath);
    table.open();
    QVERIFY(m_prompts.isEmpty());
    QCOMPARE(table.LocalSettingsTableLanguage->asString(), QStringLiteral("English"));
}

// Field objects are named with the table's object name followed by the field name, and their sizes
// match the widths in settingsFields.
void TestLocalSettings::fieldObjectsCarryTheirNames() {
    LocalSettingsTable table;
    QCOMPARE(table.objectName(), QStringLiteral("LocalSettingsTable"));
    const QList<hb::data::Field*> fields{
        table.LocalSettingsTableSQLUser,        table.LocalSettingsTableSQLPassword,
        table.LocalSettingsTableLanguage,       table.LocalSettingsTableStatupCategory,
        table.LocalSettingsTableDefaultWebPage, table.LocalSettingsTableDefaultFileFolder};
    const QStringList names{
        "LocalSettingsTableSQLUser",        "LocalSettingsTableSQLPassword",
        "LocalSettingsTableLanguage",       "LocalSettingsTableStatupCategory",
        "LocalSettingsTableDefaultWebPage", "LocalSettingsTableDefaultFileFolder"};
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields[i]->objectName(), names[i]);
    QCOMPARE(table.LocalSettingsTableSQLUser->size(), 30);
    QCOMPARE(table.LocalSettingsTableSQLPassword->size(), 20);
    QCOMPARE(table.LocalSettingsTableLanguage->size(), 50);
    QCOMPARE(table.LocalSettingsTableStatupCategory->type(), hb::data::FieldType::SmallInt);
    QVERIFY(table.readOnly());
}

// writeLocalSettingsFile lays the table out as the installer does; unlike settingsRow it leaves
// StatupCategory null.
void TestLocalSettings::installedFileOpensWithTheLocalTablePassword() {
    const QString path =
        m_root->file(QStringLiteral("drives/c/Program Files/Quorlen/LocalSettings.DB"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    writeLocalSettingsFile(path, QStringLiteral("quorlen"), QString(), QStringLiteral("English"),
                           SettingsPassword);
    LocalSettingsTable table;
    table.setTableName(TablePath);
    // With no password in the session and no prompt hook the open throws; adding the password is
    // all the second open needs.
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, table.open()); // protected: no password yet
    Session::defaultSession().addPassword(SettingsPassword);
    table.open();
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.LocalSettingsTableSQLUser->asString(), QStringLiteral("quorlen"));
    QCOMPARE(table.LocalSettingsTableSQLPassword->asString(), QString());
    QCOMPARE(table.LocalSettingsTableLanguage->asString(), QStringLiteral("English"));
    QVERIFY(table.LocalSettingsTableStatupCategory->isNull());
}

void TestLocalSettings::fileIsReadableByItsOwnerOnly() {
    // It holds the server login: other local users must not read it, however the file was left
    // and whatever the umask says.
    const QString path = m_root->file(QStringLiteral("LocalSettings.DB"));
    // umask 0 makes the file's mode come from the writer alone; the previous mask is restored
    // after the last write, before any check can return.
    const mode_t previousMask = ::umask(0);
    const auto write = [&](const QString& user) {
        writeLocalSettingsFile(path, user, QStringLiteral("secret"), QStringLiteral("English"),
                               SettingsPassword);
    };
    // Returns the permission bits, 07777 masking out the file type, or -1 when stat fails, so a
    // missing file fails all three compares.
    const auto mode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                       : mode_t(-1);
    };
    write(QStringLiteral("first"));
    const mode_t created = mode();
    write(QStringLiteral("second"));
    const mode_t rewritten = mode();
    // Group and other read are added to the finished file, and a leftover .part file is created,
    // as a crash mid-write would leave.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup);
    QFile::setPermissions(path + QStringLiteral(".part"), QFile::ReadOther); // left by a crash
    QFile(path + QStringLiteral(".part")).open(QIODevice::WriteOnly);
    // This third write must narrow the mode back to 0600 and remove the leftover .part.
    write(QStringLiteral("third"));
    const mode_t afterWidening = mode();
    ::umask(previousMask);
    // 0600 is read and write for the owner and nothing for group or others.
    QCOMPARE(created, mode_t(0600));
    QCOMPARE(rewritten, mode_t(0600));
    QCOMPARE(afterWidening, mode_t(0600));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".part")));
}

void TestLocalSettings::unreadableRegistryIsNamed_data() {
    QTest::addColumn<bool>("folder"); // a folder where the file should be, or a file of root's
    QTest::newRow("a folder in its place") << true;
    QTest::newRow("not readable for this user") << false;
}

void TestLocalSettings::unreadableRegistryIsNamed() {
    QFETCH(bool, folder);
    // The settings table is where the registry says, but the registry cannot be read, so the
    // program looks at the root of the drive: the user must learn that the registry is the
    // matter, not the table.
    writeTable({settingsRow("quorlen", "", "English")});
    const QString registry = m_root->file(QStringLiteral("registry.ini"));
    // One case puts a directory where registry.ini belongs; the other, run as root, leaves it a
    // file that only root can read.
    if (folder) {
        QVERIFY(QDir().mkpath(registry));
    } else {
        if (geteuid() != 0)
            QSKIP("needs root to read the files as another user");
        hb::platform::writeRegistryString(CurrentVersionKey, QStringLiteral("ProgramFilesDir"),
                                          QStringLiteral("C:\\Program Files"));
        // 0755 on the root lets the other user reach the table file; 0600 on the registry keeps
        // that user from reading it.
        QVERIFY(::chmod(QFile::encodeName(m_root->path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(registry).constData(), 0600) == 0);
    }
    Session::defaultSession().addPassword(SettingsPassword);
    LocalSettingsTable table;
    QString error;
    // The user switch comes after the password is added and the table built, so only setTableName
    // and open run as the other user.
    if (!folder && ::seteuid(65534) != 0)
        QFAIL("cannot become another user");
    // Any hb::Error is caught, not only DatabaseError, and its text kept for the checks below.
    try {
        table.setTableName(settingsPath());
        table.open();
    } catch (const hb::Error& e) {
        error = e.text();
    }
    // Back to root before the checks, since a failed QVERIFY returns at once and would leave the
    // rest of the run as the other user.
    if (!folder)
        QVERIFY(::seteuid(0) == 0);
    // The message must name the fallback path, which lacks a drive as in the "no value" path row,
    // the registry file in native separators, and that it cannot be read.
    QVERIFY2(error.contains(QStringLiteral("\\Quorlen\\LocalSettings.DB")) &&
                 error.contains(QDir::toNativeSeparators(registry)) &&
                 error.contains(QStringLiteral("cannot be read")),
             qPrintable(error));
    // It must not blame the table as missing.
    QVERIFY(!error.contains(QStringLiteral("does not exist")));
}

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestLocalSettings)
#include "tst_localsettings.moc"
