#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUrl>

namespace hb::setup {

struct InstallOptions {
    bool demo = false; // fill a new database with demo properties and tasks
    int demoProperties = 36;
    QUrl server;       // postgres://user:password@host:port/database, or empty
    QString webServer; // the office's web server (IISServer), or empty to keep it
    QString language;  // the workstation's user-interface language; empty keeps the one it has
};

// Lays out the machine root (platform::machineRoot()): drive C:, the program-files folder in
// the registry, the protected local settings table, the local instance with "Document"
// attached and its login (or, with a server, that PostgreSQL database), the engine alias
// "DocumentSQL", the five tables with their type lists and a general-settings row. Running it
// again does no harm and never overwrites an existing database. Throws hb::Error.
void installMachine(const InstallOptions& options);

// The pieces, for tests that build a machine root in another shape.
inline constexpr const char* LocalServer = "(local)\\msde";
inline constexpr const char* DataFolder =
    "C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data";
inline constexpr const char* DataFile =
    "C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data\\Document.mdf";
inline constexpr const char* LogFile =
    "C:\\Program Files\\Microsoft SQL Server\\MSSQL$MSDE\\Data\\Document_log.LDF";

void writeLocalSettings(const QString& user, const QString& password, const QString& language);
// Creates the five tables (when "dbo.Property" is not there yet) and fills the type lists and
// the general-settings row. Returns false when the database had them already.
bool createPropertyTables(QSqlDatabase db, bool postgres);
// Points the office at the web server that publishes its list ("http://host:port"). Throws.
void setWebServer(QSqlDatabase db, const QString& url);

} // namespace hb::setup
