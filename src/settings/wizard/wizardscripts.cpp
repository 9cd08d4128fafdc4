/*
 * Builds the two SQL scripts that the connection wizard puts into its text boxes. attachScript has
 * one attach batch per folder root in AttachFolders. After those it ensures the probe login
 * exists, sets the database options, adds the login to the server roles and grants it database
 * access. loginScript only ensures the login and its database user exist and adds the user to each
 * database role. The option and role tables are expanded one batch per entry, so a new entry adds
 * a batch with no other change.
 */
#include "settings/wizard/wizardscripts.h"

namespace hb::settings {

namespace {

// Each root becomes a data path by appending the instance's data folder; for the first root,
// @filename1 is 'C:\Program Files\Microsoft SQL Server\MSSQL$MSDE\Data\Document.mdf'.
const QStringList AttachFolders = {QStringLiteral("C:\\Program Files"),
                                   QStringLiteral("C:\\Archivos de programa"),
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

// Each entry holds an option name and its value, split at '|'.
const QStringList Options = {QStringLiteral("autoclose|false"),
                             QStringLiteral("bulkcopy|false"),
                             QStringLiteral("trunc. log|false"),
                             QStringLiteral("torn page detection|true"),
                             QStringLiteral("read only|false"),
                             QStringLiteral("dbo use|false"),
                             QStringLiteral("single|false"),
                             QStringLiteral("autoshrink|false"),
                             QStringLiteral("ANSI null default|false"),
                             QStringLiteral("recursive triggers|false"),
                             QStringLiteral("ANSI nulls|false"),
                             QStringLiteral("concat null yields null|false"),
                             QStringLiteral("cursor close on commit|false"),
                             QStringLiteral("default to local cursor|false"),
                             QStringLiteral("quoted identifier|false"),
                             QStringLiteral("ANSI warnings|false"),
                             QStringLiteral("auto create statistics|true"),
                             QStringLiteral("auto update statistics|true")};

// Each role here adds one sp_addsrvrolemember batch to attachScript.
const QStringList ServerRoles = {QStringLiteral("sysadmin"),     QStringLiteral("securityadmin"),
                                 QStringLiteral("serveradmin"),  QStringLiteral("setupadmin"),
                                 QStringLiteral("processadmin"), QStringLiteral("diskadmin"),
                                 QStringLiteral("dbcreator")};

// Each role here adds one sp_addrolemember batch to loginScript.
const QStringList DatabaseRoles = {
    QStringLiteral("db_accessadmin"),    QStringLiteral("db_backupoperator"),
    QStringLiteral("db_datareader"),     QStringLiteral("db_datawriter"),
    QStringLiteral("db_ddladmin"),       QStringLiteral("db_denydatareader"),
    QStringLiteral("db_denydatawriter"), QStringLiteral("db_owner"),
    QStringLiteral("db_securityadmin")};

} // namespace

QStringList attachScript() {
    QStringList lines;
    for (qsizetype i = 0; i < AttachFolders.size(); ++i) {
        const QString data =
            AttachFolders[i] + QStringLiteral("\\Microsoft SQL Server\\MSSQL$MSDE\\Data\\");
        lines << QStringLiteral("exec sp_attach_db @dbname='Document', ")
              << QStringLiteral("    @filename1='%1Document.mdf',").arg(data)
              << QStringLiteral("    @filename2='%1Document_log.LDF'").arg(data)
              << QStringLiteral("GO") << QString();
        // Indices 6 and 11 are the last C: and D: roots and 12 the only E: root, so two extra
        // blank lines follow each of those groups in the box.
        if (i == 6 || i == 11 || i == 12)
            lines << QString() << QString();
    }
    // The login is added only when master lacks it. Its default database is master and its
    // language us_english, or the session's @@language when us_english is not found.
    lines << QStringLiteral("USE [document]") << QStringLiteral("GO") << QString()
          << QStringLiteral(
                 "if not exists (select * from master.dbo.syslogins where loginname = N'quorlen')")
          << QStringLiteral("BEGIN")
          << QStringLiteral("\tdeclare @logindb nvarchar(132), @loginlang nvarchar(132) select "
                            "@logindb = N'master', @loginlang = N'us_english'")
          << QStringLiteral("\tif @logindb is null or not exists (select * from "
                            "master.dbo.sysdatabases where name = @logindb)")
          << QStringLiteral("\t\tselect @logindb = N'master'")
          << QStringLiteral("\tif @loginlang is null or (not exists (select * from "
                            "master.dbo.syslanguages where name = @loginlang) and @loginlang <>")
          << QStringLiteral("N'us_english')")
          << QStringLiteral("\t\tselect @loginlang = @@language")
          << QStringLiteral("\texec sp_addlogin N'quorlen', null, @logindb, @loginlang")
          << QStringLiteral("END") << QString() << QString();
    // section 0 is the name and section(1) is everything after the first '|'. For example, 'trunc.
    // log|false' gives exec sp_dboption N'Document', N'trunc. log', N'false'.
    for (const QString& option : Options)
        lines << QStringLiteral("exec sp_dboption N'Document', N'%1', N'%2'")
                     .arg(option.section(QLatin1Char('|'), 0, 0),
                          option.section(QLatin1Char('|'), 1))
              << QStringLiteral("GO") << QString();
    // The top byte of @@microsoftversion is the major version and its low 16 bits the build, since
    // & binds tighter than >= in T-SQL. So 'db chaining' is set only for major 8 from build 724
    // on, or major 7 from build 1082 on. The login block after it repeats the earlier check, so it
    // adds nothing once the login exists.
    lines << QStringLiteral("if( ( (@@microsoftversion / power(2, 24) = 8) and (@@microsoftversion "
                            "& 0xffff >= 724) ) or ( (@@microsoftversion / power(2, 24) = 7) and "
                            "(@@microsoftversion & 0xffff >= 1082) ) )")
          << QStringLiteral("\texec sp_dboption N'Document', N'db chaining', N'false'")
          << QStringLiteral("GO") << QString() << QStringLiteral("use [Document]")
          << QStringLiteral("GO") << QString()
          << QStringLiteral(
                 "if not exists (select * from master.dbo.syslogins where loginname = N'quorlen')")
          << QStringLiteral("BEGIN")
          << QStringLiteral("\tdeclare @logindb nvarchar(132), @loginlang nvarchar(132) select "
                            "@logindb = N'master', @loginlang = N'us_english'")
          << QStringLiteral("\tif @logindb is null or not exists (select * from "
                            "master.dbo.sysdatabases where name = @logindb)")
          << QStringLiteral("\t\tselect @logindb = N'master'")
          << QStringLiteral(
                 "\tif @loginlang is null or (not exists (select * from master.dbo.syslanguages "
                 "where name = @loginlang) and @loginlang <> N'us_english')")
          << QStringLiteral("\t\tselect @loginlang = @@language")
          << QStringLiteral("\texec sp_addlogin N'quorlen', null, @logindb, @loginlang")
          << QStringLiteral("END") << QStringLiteral("GO") << QString();
    // The role name goes in bare, not quoted; for sysadmin the statement ends with ', sysadmin'.
    for (const QString& role : ServerRoles)
        lines << QStringLiteral("exec sp_addsrvrolemember N'quorlen', %1").arg(role)
              << QStringLiteral("GO") << QString();
    // Database access is granted only when no user of that name with uid below 16382 exists, so
    // running the script again grants nothing new. The list ends at GO with no blank line after
    // it.
    lines
        << QStringLiteral(
               "if not exists (select * from dbo.sysusers where name = N'quorlen' and uid < 16382)")
        << QStringLiteral("\tEXEC sp_grantdbaccess N'quorlen', N'quorlen'") << QStringLiteral("GO");
    return lines;
}

QStringList loginScript() {
    // A statement may run over several lines; the query tool sends all lines up to GO as one
    // batch.
    QStringList lines = {
        QStringLiteral("if not exists (select * from master.dbo.syslogins where loginname = "),
        QStringLiteral("N'quorlen')"),
        QStringLiteral("BEGIN"),
        QStringLiteral("\tdeclare @logindb nvarchar(132), @loginlang "),
        QStringLiteral("nvarchar(132) select @logindb = N'master', @loginlang = "),
        QStringLiteral("N'us_english'"),
        QStringLiteral("\tif @logindb is null or not exists (select * from "),
        QStringLiteral("master.dbo.sysdatabases where name = @logindb)"),
        QStringLiteral("\t\tselect @logindb = N'master'"),
        QStringLiteral("\tif @loginlang is null or (not exists (select * from "),
        QStringLiteral("master.dbo.syslanguages where name = @loginlang) and "),
        QStringLiteral("@loginlang <> N'us_english')"),
        QStringLiteral("\t\tselect @loginlang = @@language"),
        QStringLiteral("\texec sp_addlogin N'quorlen', null, @logindb, @loginlang"),
        QStringLiteral("END"),
        QStringLiteral("GO"),
        QString(),
        QStringLiteral("if not exists (select * from dbo.sysusers where name = N'quorlen' and "),
        QStringLiteral("uid < 16382)"),
        QStringLiteral("\tEXEC sp_grantdbaccess N'quorlen', N'quorlen'"),
        QStringLiteral("GO"),
        QString()};
    // Each role adds three lines: the statement, GO and a blank line; for db_owner the statement
    // is exec sp_addrolemember N'db_owner' followed by the login.
    for (const QString& role : DatabaseRoles)
        lines << QStringLiteral("exec sp_addrolemember N'%1', N'quorlen'").arg(role)
              << QStringLiteral("GO") << QString();
    lines.removeLast(); // the last batch ends with its GO line
    return lines;
}

} // namespace hb::settings
