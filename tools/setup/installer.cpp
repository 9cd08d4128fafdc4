#include "installer.h"

#include "demooffice.h"
#include "engine/config.h"
#include "engine/ddl.h"
#include "engine/localinstance.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "property/schema.h"
#include "settings/documentdatabase.h"
#include "settings/localsettings.h"
#include "settings/paradox/paradoxfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace hb::setup {

namespace {

const QString RegistryKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
const QString AliasName = QStringLiteral("DocumentSQL");
const QString DatabaseName = QStringLiteral("Document");
const QString LoginName = QStringLiteral("quorlen");

const char* const PropertyTypes[] = {
    "Single Family Home", "Condominium", "Townhouse",  "Apartment", "Duplex",
    "Mobile Home",        "Land",        "Farm/Ranch", "Commercial"};
const char* const GarageTypes[] = {"None",    "Attached Garage", "Detached Garage",
                                   "Carport", "Street Parking",  "Underground"};

engine::ColumnDef columnOf(const data::FieldDef& def) {
    using T = engine::ColumnDef::Type;
    static const QMap<data::FieldType, T> types{
        {data::FieldType::Integer, T::Integer},  {data::FieldType::SmallInt, T::SmallInt},
        {data::FieldType::Text, T::Text},        {data::FieldType::Float, T::Float},
        {data::FieldType::Boolean, T::Boolean},  {data::FieldType::Memo, T::Memo},
        {data::FieldType::Blob, T::Blob},        {data::FieldType::DateTime, T::DateTime},
        {data::FieldType::Identity, T::Identity}};
    return {def.name, types.value(def.type), def.size, def.required, false};
}

QList<engine::ColumnDef> columnsOf(const data::FieldDefs& defs) {
    QList<engine::ColumnDef> columns;
    for (const data::FieldDef& def : defs)
        columns << columnOf(def);
    return columns;
}

void run(QSqlDatabase& db, const QString& statement, const QVariantList& values = {}) {
    // PostgreSQL cannot prepare DDL, so only statements with values are prepared.
    QSqlQuery q(db);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(statement);
    } else {
        q.prepare(statement);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        ok = q.exec();
    }
    if (!ok)
        throw DatabaseError(QStringLiteral("Cannot prepare the property database: %1\n%2")
                                .arg(q.lastError().text(), statement));
}

bool hasPropertyTable(QSqlDatabase& db, bool postgres) {
    QSqlQuery q(db);
    const bool ok = postgres ? q.exec(QStringLiteral("SELECT 1 FROM information_schema.tables "
                                                     "WHERE table_schema = 'dbo' AND "
                                                     "table_name = 'property'"))
                             : q.exec(QStringLiteral("SELECT 1 FROM dbo.sqlite_master WHERE "
                                                     "type = 'table' AND name = 'Property'"));
    return ok && q.next();
}

void fillTypeList(QSqlDatabase& db, const char* table, const auto& names) {
    for (const char* name : names)
        run(db, QStringLiteral("INSERT INTO %1 (Type) VALUES (?)").arg(QLatin1String(table)),
            {QString::fromLatin1(name)});
}

// The database the alias names, opened for the installer's own statements.
std::unique_ptr<engine::Connection> openAlias(const QString& user, const QString& password) {
    engine::ConnectParams params;
    if (!user.isEmpty())
        params.set(QStringLiteral("USER NAME"), user);
    if (!password.isEmpty())
        params.set(QStringLiteral("PASSWORD"), password);
    return engine::connectAlias(AliasName, params);
}

void prepareLocalInstance() {
    engine::LocalInstance instance = engine::LocalInstance::create(QString::fromLatin1(LocalServer),
                                                                   QString::fromLatin1(DataFolder));
    if (!instance.findDatabase(DatabaseName)) {
        if (QFileInfo::exists(platform::nativePath(QString::fromLatin1(DataFile))))
            instance.attachDatabase(DatabaseName, QString::fromLatin1(DataFile),
                                    QString::fromLatin1(LogFile));
        else
            instance.createDatabase(DatabaseName, QString::fromLatin1(DataFile),
                                    QString::fromLatin1(LogFile));
    }
    if (!instance.findLogin(LoginName)) {
        instance.addLogin(LoginName, {}, DatabaseName);
        instance.grantDbAccess(DatabaseName, LoginName, LoginName);
        instance.addRoleMember(DatabaseName, QStringLiteral("db_owner"), LoginName);
    }
    engine::AliasConfig alias;
    alias.name = AliasName;
    alias.driver = engine::Driver::Local;
    alias.settings.insert(QStringLiteral("SERVER NAME"), QString::fromLatin1(LocalServer));
    alias.settings.insert(QStringLiteral("DATABASE NAME"), DatabaseName);
    engine::writeAlias(alias);
}

void pointAliasAtServer(const QUrl& server) {
    if (server.scheme() != QLatin1String("postgres") &&
        server.scheme() != QLatin1String("postgresql"))
        throw Error(QStringLiteral("The server address must begin with postgres://, as in "
                                   "postgres://user:password@host:5432/database."));
    const QString database = server.path().mid(1);
    if (server.host().isEmpty() || database.isEmpty() || server.userName().isEmpty())
        throw Error(QStringLiteral("The server address must name a user, a host and a database, "
                                   "as in postgres://user:password@host:5432/database."));
    engine::AliasConfig alias;
    alias.name = AliasName;
    alias.driver = engine::Driver::Postgres;
    alias.settings.insert(QStringLiteral("HOST"), server.host());
    alias.settings.insert(QStringLiteral("PORT"), QString::number(server.port(5432)));
    alias.settings.insert(QStringLiteral("DATABASE NAME"), database);
    engine::writeAlias(alias);
}

} // namespace

void writeLocalSettings(const QString& user, const QString& password, const QString& language) {
    const QString path = platform::nativePath(settings::settingsPath());
    QDir().mkpath(QFileInfo(path).path());
    settings::writeLocalSettingsFile(
        path, user, password, language,
        QString::fromLatin1(settings::DocumentDatabase::LocalTablePassword));
}

namespace {

// Sets the language in the settings row, keeping the login it holds.
void setLanguage(const QString& language) {
    const settings::ParadoxFile file(platform::nativePath(settings::settingsPath()));
    const QVector<settings::ParadoxRow> rows =
        file.readRecords(QString::fromLatin1(settings::DocumentDatabase::LocalTablePassword));
    const auto value = [&](const char* field) {
        const int i = file.fieldIndex(QString::fromLatin1(field));
        return rows.isEmpty() || i < 0 ? QString() : rows.first().at(i).toString();
    };
    writeLocalSettings(value("SQLUser"), value("SQLPassword"), language);
}

} // namespace

bool createPropertyTables(QSqlDatabase db, bool postgres) {
    if (hasPropertyTable(db, postgres))
        return false;
    const engine::Driver driver = postgres ? engine::Driver::Postgres : engine::Driver::Local;
    if (!db.transaction())
        throw DatabaseError(db.lastError().text());
    try {
        for (const QString& s : engine::createSchemaStatements(driver))
            run(db, s);
        using namespace property::schema;
        run(db, engine::createTableStatement(driver, QString::fromLatin1(PropertyTableName),
                                             columnsOf(propertyFields())));
        run(db, engine::createTableStatement(driver, QString::fromLatin1(TaskTableName),
                                             columnsOf(taskFields())));
        run(db, engine::createTableStatement(driver, QString::fromLatin1(PropertyTypeTableName),
                                             columnsOf(lookupFields())));
        run(db, engine::createTableStatement(driver, QString::fromLatin1(GarageTypeTableName),
                                             columnsOf(lookupFields())));
        // The program reads one column; the row has its own identity like the other tables.
        QList<engine::ColumnDef> settingsColumns{
            {QStringLiteral("Id"), engine::ColumnDef::Type::Identity}};
        settingsColumns << columnsOf(generalSettingsFields());
        run(db, engine::createTableStatement(driver, QString::fromLatin1(GeneralSettingsTableName),
                                             settingsColumns));
        // Tasks are read by property; SQLite puts the schema on the index, PostgreSQL on the table.
        run(db, postgres ? QStringLiteral("CREATE INDEX PropertyTask_Id ON dbo.PropertyTask (Id)")
                         : QStringLiteral("CREATE INDEX dbo.PropertyTask_Id ON PropertyTask (Id)"));
        fillTypeList(db, PropertyTypeTableName, PropertyTypes);
        fillTypeList(db, GarageTypeTableName, GarageTypes);
        run(db, QStringLiteral("INSERT INTO dbo.GeneralSettings (IISServer) VALUES (?)"),
            {QStringLiteral("http://localhost")});
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
    return true;
}

void installMachine(const InstallOptions& options) {
    QDir().mkpath(platform::driveFolder(QLatin1Char('c')));
    if (!platform::readRegistryString(RegistryKey, QStringLiteral("ProgramFilesDir")))
        platform::writeRegistryString(RegistryKey, QStringLiteral("ProgramFilesDir"),
                                      QStringLiteral("C:\\Program Files"));
    QDir().mkpath(platform::nativePath(QStringLiteral("C:\\Program Files\\Quorlen")));

    const bool postgres = !options.server.isEmpty();
    const QString user = postgres ? options.server.userName() : LoginName;
    const QString password = postgres ? options.server.password() : QString();
    const QString settingsFile = platform::nativePath(settings::settingsPath());
    // A server changes where this workstation logs in; otherwise an existing row is kept.
    if (postgres || !QFileInfo::exists(settingsFile))
        writeLocalSettings(user, password, QStringLiteral("English"));
    if (!options.language.isEmpty())
        setLanguage(options.language);

    if (postgres)
        pointAliasAtServer(options.server);
    else
        prepareLocalInstance();

    const auto connection = openAlias(user, password);
    const bool created = createPropertyTables(connection->database(), postgres);
    if (created && options.demo)
        addDemoProperties(connection->database(), postgres, options.demoProperties);
    if (!options.webServer.isEmpty())
        setWebServer(connection->database(), options.webServer);
}

void setWebServer(QSqlDatabase db, const QString& url) {
    // Written as the web tab joins it to the page path: no trailing slash.
    QString base = url.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl parsed(base, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        throw Error(
            QStringLiteral("\"%1\" is not a web address such as http://127.0.0.1:8080.").arg(url));
    if (base.size() > 80)
        throw Error(QStringLiteral("The web server address \"%1\" is longer than 80 characters.")
                        .arg(base));
    run(db, QStringLiteral("UPDATE dbo.GeneralSettings SET IISServer = ?"), {base});
}

} // namespace hb::setup
