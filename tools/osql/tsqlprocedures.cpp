/*
 * Runs the system procedures that manage the instance's databases, logins, users and roles.
 * callSystemProcedure looks up the procedure by the last part of its name in a fixed table.
 * Parameters matches the call's arguments to that table entry's parameter list. A Call holding the
 * session, the matched parameters and the line then goes to the procedure's function. The
 * functions check permissions through Permissions, read their arguments, test the catalog's state,
 * and make changes through Call::change, which turns a DatabaseError into a TsqlError with the
 * procedure's own message number. Argument mismatches throw before any procedure code runs.
 */
#include "tsqlprocedures.h"

#include "engine/localinstance.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "tsqlerror.h"
#include "tsqlsession.h"

#include <QFileInfo>
#include <QHash>
#include <functional>

namespace hb::osql {

using engine::Login;
using tsql::Value;

namespace {

// The arguments of one call, matched to the procedure's parameters by name or
// position.
class Parameters {
public:
    // Positional arguments fill slots 0, 1, 2 in order, and a named one goes to its parameter's
    // slot. Once a named argument has appeared, a positional one fails with 119. For names {@a,
    // @b}, ('x', @b = 'y') fills slots 0 and 1, while (@b = 'y', 'x') fails.
    Parameters(const QString& procedure, const QStringList& names,
               const QList<ProcedureArgument>& arguments, int line)
        : m_procedure(procedure), m_names(names), m_line(line) {
        bool named = false;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const ProcedureArgument& argument = arguments[i];
            qsizetype index = i;
            if (!argument.name.isEmpty()) {
                named = true;
                index = indexOf(argument.name);
                // Names are compared without regard to case, so @DBName reaches @dbname.
                if (index < 0)
                    fail(8145, QStringLiteral("%1 is not a parameter for procedure %2.")
                                   .arg(argument.name, procedure));
            } else if (named) {
                fail(119, QStringLiteral("Must pass parameter number %1 and subsequent "
                                         "parameters as '@name = value'. After the form "
                                         "'@name = value' has been used, all subsequent "
                                         "parameters must be passed in the form '@name = "
                                         "value'.")
                              .arg(i + 1));
            } else if (index >= names.size()) {
                fail(8144, QStringLiteral("Procedure or function %1 has too many arguments "
                                          "specified.")
                               .arg(procedure));
            }
            // The check covers named and positional slots alike, so ('x', @a = 'y') fails with
            // 8143 for @a.
            if (m_values.contains(index))
                fail(8143, QStringLiteral("Parameter '%1' was supplied multiple times.")
                               .arg(names[index]));
            // A DEFAULT argument fills no slot, so the procedure sees it as not given: given() is
            // false and value() is NULL.
            if (!argument.isDefault)
                m_values.insert(index, argument.value);
        }
    }

    // NULL when not given.
    Value value(qsizetype index) const { return m_values.value(index); }
    QString text(qsizetype index) const { return value(index).toText(); }
    bool given(qsizetype index) const { return m_values.contains(index); }

    // A text of blanks counts as missing just like NULL, so sp_addlogin '  ' fails with 201 before
    // reaching the catalog.
    QString required(qsizetype index) const {
        const Value v = value(index);
        if (v.isNull() || v.toText().trimmed().isEmpty())
            fail(201, QStringLiteral("Procedure '%1' expects parameter '%2', which was not "
                                     "supplied.")
                          .arg(m_procedure, m_names[index]));
        return v.toText();
    }

    // Argument errors carry severity 16 and state 1 and point at the line of the call.
    [[noreturn]] void fail(int number, const QString& text) const {
        throw TsqlError(number, 16, 1, m_line, text);
    }

private:
    qsizetype indexOf(const QString& name) const {
        for (qsizetype i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    QString m_procedure;
    QStringList m_names;
    int m_line;
    QHash<qsizetype, Value> m_values;
};

// Who may do what, in the manner of the fixed server and database roles.
class Permissions {
public:
    Permissions(TsqlSession& session, int line) : m_session(session), m_line(line) {}

    // A server admin passes every check. Any other login must hold the named role, compared
    // without regard to case.
    void requireServerRole(const QString& role) const {
        const Login login = m_session.login();
        if (!login.isServerAdmin() && !login.serverRoles.contains(role, Qt::CaseInsensitive))
            denied();
    }

    // The login passes if it is a server admin, or if one of the database's users is mapped to it
    // and holds db_owner there.
    void requireDatabaseOwner(const QString& database) const {
        const Login login = m_session.login();
        if (login.isServerAdmin())
            return;
        for (const engine::DatabaseUser& user : m_session.instance().users(database))
            if (user.login.compare(login.name, Qt::CaseInsensitive) == 0 &&
                user.roles.contains(QStringLiteral("db_owner"), Qt::CaseInsensitive))
                return;
        denied();
    }

private:
    [[noreturn]] void denied() const {
        throw TsqlError(15247, 16, 1, m_line,
                        QStringLiteral("User does not have permission to perform this action."));
    }

    TsqlSession& m_session;
    int m_line;
};

// A Call holds references only. It lives for one procedure run inside callSystemProcedure, and the
// session and Parameters outlive it.
struct Call {
    TsqlSession& session;
    const Parameters& parameters;
    int line;

    engine::LocalInstance& instance() const { return session.instance(); }
    Permissions permissions() const { return Permissions(session, line); }
    // Runs a change of the catalog; its refusal becomes the message `number`.
    void change(int number, const std::function<void()>& what) const {
        try {
            what();
        } catch (const DatabaseError& error) {
            // Only DatabaseError is converted. The catalog's own text becomes the message, and the
            // line is that of the call.
            throw TsqlError(number, 16, 1, line, error.text());
        }
    }
    // Every message gets its own trailing newline.
    void inform(const QString& text) const { session.inform(text + QLatin1Char('\n')); }
    // Users and roles live in the current database; master keeps none here.
    QString userDatabase() const {
        const QString database = session.currentDatabase();
        if (database.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
            throw TsqlError(15247, 16, 1, line,
                            QStringLiteral("This server keeps no users in the master database; "
                                           "USE the database the login is to work in."));
        return database;
    }
};

// Checks run in a fixed order: the dbcreator role, the name and first file, any extra files, the
// data file on disk, and last the name in the catalog.
void attachDb(const Call& call) {
    const Parameters& p = call.parameters;
    call.permissions().requireServerRole(QStringLiteral("dbcreator"));
    const QString name = p.required(0);
    const QString dataFile = p.required(1);
    // Slots 3 to 16 are @filename3 to @filename16. @filename1 is the data file, and @filename2 is
    // passed as the third argument of attachDatabase.
    for (int i = 3; i <= 16; ++i)
        if (p.given(i))
            p.fail(5120, QStringLiteral("Cannot attach the database '%1': this server keeps one "
                                        "data file and one log file for each database.")
                             .arg(name));
    // A missing file is reported before the name, so that a script trying folder after folder
    // says which folders are wrong even once one of them has worked.
    const QString path = platform::nativePath(dataFile);
    if (!QFileInfo::exists(path)) {
        // A missing file in an existing folder is told apart from a missing folder, so the message
        // names the part that is wrong.
        const bool folderExists = QFileInfo(QFileInfo(path).absolutePath()).isDir();
        QString folder = dataFile;
        // The path is cut at the last separator of either kind: 'C:\data\shop.mdf' gives
        // 'C:\data', and 'd:/db\a.mdf' gives 'd:/db'. The message quotes the path as the caller
        // wrote it, not its native form.
        folder.truncate(
            std::max(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/'))));
        p.fail(5120, folderExists ? QStringLiteral("Cannot attach the database '%1': its data "
                                                   "file %2 does not exist.")
                                        .arg(name, dataFile)
                                  : QStringLiteral("Cannot attach the database '%1': the folder "
                                                   "%2 does not exist.")
                                        .arg(name, folder));
    }
    // master is checked by name as well as by the catalog lookup; either match gives error 1801
    // with state 3.
    if (name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0 ||
        call.instance().findDatabase(name))
        throw TsqlError(1801, 16, 3, call.line,
                        QStringLiteral("Database '%1' already exists.").arg(name));
    call.change(5120, [&] { call.instance().attachDatabase(name, dataFile, p.text(2)); });
}

void detachDb(const Call& call) {
    call.permissions().requireServerRole(QStringLiteral("dbcreator"));
    const QString name = call.parameters.required(0);
    const auto database = call.instance().findDatabase(name);
    if (!database)
        throw TsqlError(15010, 16, 1, call.line,
                        QStringLiteral("The database '%1' does not exist. Supply a valid "
                                       "database name. To see available databases, use "
                                       "sysdatabases.")
                            .arg(name));
    // The comparison uses the catalog's spelling and ignores case, so 'SHOP' is refused while the
    // session uses shop.
    if (database->name.compare(call.session.currentDatabase(), Qt::CaseInsensitive) == 0)
        throw TsqlError(3703, 16, 2, call.line,
                        QStringLiteral("Cannot detach the database '%1' because it is currently "
                                       "in use.")
                            .arg(database->name));
    // The database is detached under the catalog's spelling of its name, not the argument's.
    call.change(15010, [&] { call.instance().detachDatabase(database->name); });
}

void addLogin(const Call& call) {
    const Parameters& p = call.parameters;
    call.permissions().requireServerRole(QStringLiteral("securityadmin"));
    const QString name = p.required(0);
    // This is checked first, so an existing login gets 15025 instead of whatever the catalog would
    // report.
    if (call.instance().findLogin(name))
        throw TsqlError(15025, 16, 1, call.line,
                        QStringLiteral("The login '%1' already exists.").arg(name));
    // Without @defdb, or with DEFAULT, the login's default database is master.
    const QString database = p.value(2).isNull() ? QStringLiteral("master") : p.text(2);
    call.change(15010, [&] { call.instance().addLogin(name, p.text(1), database, p.text(3)); });
    call.inform(QStringLiteral("New login created."));
}

void dropLogin(const Call& call) {
    call.permissions().requireServerRole(QStringLiteral("securityadmin"));
    const QString name = call.parameters.required(0);
    // A login cannot drop itself; the names are compared without regard to case.
    if (name.compare(call.session.loginName(), Qt::CaseInsensitive) == 0)
        throw TsqlError(15434, 16, 1, call.line,
                        QStringLiteral("Could not drop login '%1' as the user is currently "
                                       "logged in.")
                            .arg(name));
    call.change(15007, [&] { call.instance().dropLogin(name); });
    call.inform(QStringLiteral("Login dropped."));
}

void password(const Call& call) {
    const Parameters& p = call.parameters;
    // Without @loginame the caller changes its own password.
    const QString login = p.given(2) ? p.text(2) : call.session.loginName();
    // Changing another login's password needs securityadmin and skips the old password. Changing
    // one's own needs no role, but the old password in @old must authenticate first; otherwise the
    // call fails with 15151 and nothing is set.
    if (login.compare(call.session.loginName(), Qt::CaseInsensitive) != 0)
        call.permissions().requireServerRole(QStringLiteral("securityadmin"));
    else
        call.change(15151, [&] { call.instance().authenticate(login, p.text(0)); });
    call.change(15151, [&] { call.instance().setPassword(login, p.text(1)); });
    call.inform(QStringLiteral("Password changed."));
}

void addServerRoleMember(const Call& call) {
    const Parameters& p = call.parameters;
    const QString login = p.required(0);
    const QString role = p.required(1);
    // The caller must hold the role it hands out, or be a server admin, so a login can only add
    // members to roles it has itself.
    call.permissions().requireServerRole(role);
    call.change(15402, [&] { call.instance().addServerRoleMember(login, role); });
    call.inform(QStringLiteral("'%1' added to role '%2'.").arg(login, role));
}

void grantDbAccess(const Call& call) {
    const Parameters& p = call.parameters;
    // userDatabase runs first, so a call made from master fails before the owner check.
    const QString database = call.userDatabase();
    call.permissions().requireDatabaseOwner(database);
    const QString login = p.required(0);
    // @name_in_db defaults to the login name, so sp_grantdbaccess 'ann' creates the user ann.
    const QString user = p.value(1).isNull() ? login : p.text(1);
    call.change(15023, [&] { call.instance().grantDbAccess(database, login, user); });
    call.inform(QStringLiteral("Granted database access to '%1'.").arg(login));
}

void revokeDbAccess(const Call& call) {
    const QString database = call.userDatabase();
    call.permissions().requireDatabaseOwner(database);
    const QString user = call.parameters.required(0);
    call.change(15008, [&] { call.instance().revokeDbAccess(database, user); });
    call.inform(QStringLiteral("User has been dropped from current database."));
}

void addRoleMember(const Call& call) {
    const Parameters& p = call.parameters;
    const QString database = call.userDatabase();
    call.permissions().requireDatabaseOwner(database);
    const QString role = p.required(0);
    const QString member = p.required(1);
    call.change(15410, [&] { call.instance().addRoleMember(database, role, member); });
    call.inform(QStringLiteral("'%1' added to role '%2'.").arg(member, role));
}

// An option may be named by any part of its name that fits no other option:
// "bulkcopy" is "select into/bulkcopy", "single" is "single user".
QString resolveOption(const QString& given, int line) {
    // An exact match returns at once, even if the text also appears inside other options.
    // Otherwise every option that contains the trimmed text is collected.
    const QStringList options = engine::LocalInstance::databaseOptionNames();
    QStringList matches;
    for (const QString& option : options) {
        if (option.compare(given.trimmed(), Qt::CaseInsensitive) == 0)
            return option;
        if (option.contains(given.trimmed(), Qt::CaseInsensitive))
            matches << option;
    }
    // 'bulkcopy' matches only 'select into/bulkcopy' and is accepted. A text found in two options
    // fails with 15242, and the message names both. Messages quote the text untrimmed.
    if (matches.size() == 1)
        return matches.first();
    if (matches.isEmpty())
        throw TsqlError(15011, 16, 1, line,
                        QStringLiteral("Database option '%1' does not exist. Specify a valid "
                                       "option name.")
                            .arg(given));
    throw TsqlError(15242, 16, 1, line,
                    QStringLiteral("Database option '%1' is not unique: it could be %2.")
                        .arg(given, matches.join(QStringLiteral(", "))));
}

// Existence is checked before ownership, so a missing database gives 15010 to any caller;
// ownership is then checked under the catalog's name.
void dbOption(const Call& call) {
    const Parameters& p = call.parameters;
    const QString name = p.required(0);
    const auto database = call.instance().findDatabase(name);
    if (!database)
        throw TsqlError(15010, 16, 1, call.line,
                        QStringLiteral("The database '%1' does not exist. Supply a valid "
                                       "database name.")
                            .arg(name));
    call.permissions().requireDatabaseOwner(database->name);
    const QString option = resolveOption(p.required(1), call.line);
    // Without @optvalue the call only reports the option. An option for which the instance returns
    // no value is shown as off.
    if (!p.given(2)) {
        const bool on = call.instance().databaseOption(database->name, option).value_or(false);
        call.inform(
            QStringLiteral("The option '%1' of the database '%2' is %3.")
                .arg(option, database->name, on ? QStringLiteral("on") : QStringLiteral("off")));
        return;
    }
    // The value is passed on as text; a DatabaseError from setDatabaseOption becomes 15241.
    call.change(15241,
                [&] { call.instance().setDatabaseOption(database->name, option, p.text(2)); });
}

// parameters fixes the order for positional arguments and gives the names for named ones.
struct Procedure {
    QStringList parameters;
    void (*run)(const Call&);
};

const QHash<QString, Procedure>& procedures() {
    // The table is built once, on first use. Its keys are lower case because callSystemProcedure
    // lowers the name before the lookup. sp_attach_db lists @dbname and then @filename1 to
    // @filename16, 17 slots in all.
    static const QHash<QString, Procedure> all = [] {
        QStringList attachParameters = {QStringLiteral("@dbname")};
        for (int i = 1; i <= 16; ++i)
            attachParameters << QStringLiteral("@filename%1").arg(i);
        return QHash<QString, Procedure>{
            {QStringLiteral("sp_attach_db"), {attachParameters, attachDb}},
            {QStringLiteral("sp_detach_db"),
             {{QStringLiteral("@dbname"), QStringLiteral("@skipchecks")}, detachDb}},
            {QStringLiteral("sp_addlogin"),
             {{QStringLiteral("@loginame"), QStringLiteral("@passwd"), QStringLiteral("@defdb"),
               QStringLiteral("@deflanguage"), QStringLiteral("@sid"),
               QStringLiteral("@encryptopt")},
              addLogin}},
            {QStringLiteral("sp_droplogin"), {{QStringLiteral("@loginame")}, dropLogin}},
            {QStringLiteral("sp_password"),
             {{QStringLiteral("@old"), QStringLiteral("@new"), QStringLiteral("@loginame")},
              password}},
            {QStringLiteral("sp_addsrvrolemember"),
             {{QStringLiteral("@loginame"), QStringLiteral("@rolename")}, addServerRoleMember}},
            {QStringLiteral("sp_grantdbaccess"),
             {{QStringLiteral("@loginame"), QStringLiteral("@name_in_db")}, grantDbAccess}},
            {QStringLiteral("sp_revokedbaccess"),
             {{QStringLiteral("@name_in_db")}, revokeDbAccess}},
            {QStringLiteral("sp_addrolemember"),
             {{QStringLiteral("@rolename"), QStringLiteral("@membername")}, addRoleMember}},
            {QStringLiteral("sp_dboption"),
             {{QStringLiteral("@dbname"), QStringLiteral("@optname"), QStringLiteral("@optvalue")},
              dbOption}},
        };
    }();
    return all;
}

} // namespace

void callSystemProcedure(TsqlSession& session, const QString& name,
                         const QList<ProcedureArgument>& arguments, int line) {
    // System procedures live in master.dbo; any qualification reaches them.
    const QString procedure = name.section(QLatin1Char('.'), -1).toLower();
    // The lookup key is the last dot-separated part, lowered: 'master.dbo.SP_AddLogin' looks up
    // 'sp_addlogin'. The error message quotes the name as written.
    const auto found = procedures().constFind(procedure);
    if (found == procedures().cend())
        throw TsqlError(2812, 16, 62, line,
                        QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    // Matching the arguments may throw here, before any permission or catalog check of the
    // procedure.
    const Parameters parameters(procedure, found->parameters, arguments, line);
    found->run(Call{session, parameters, line});
}

} // namespace hb::osql
