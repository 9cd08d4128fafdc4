/*
 * Tests the T-SQL tool at three levels: splitting a script into batches at GO lines, running
 * scripts through an InstanceFixture and checking the printed output and the instance's state
 * afterwards, and parsing the command line into Options. Each test that runs a script builds its
 * own InstanceFixture, so logins, users, options and tables made by one row cannot reach another.
 * fixture.run returns everything the script printed, messages included, and can run as a given
 * login and password. Expectations compare printed text exactly or by ordered fragments, so
 * message numbers, levels and the layout of result sets are all part of what is checked.
 */
#include "instancefixture.h"
#include "osqltool.h"
#include "platform/errors.h"
#include "tsqllexer.h"

#include <QtTest>

using namespace hb;
using namespace hb::osql;

class TsqlTest : public QObject {
    Q_OBJECT
private slots:
    void batchesSplitAtGoLines_data();
    void batchesSplitAtGoLines();
    void expressions_data();
    void expressions();
    void aFailureEndsOnlyItsBatch_data();
    void aFailureEndsOnlyItsBatch();
    void loginsUsersAndRoles();
    void databaseOptionsByAnyUniquePartOfTheirName_data();
    void databaseOptionsByAnyUniquePartOfTheirName();
    void anOrdinaryLoginNeedsItsRoles();
    void otherStatementsGoToTheCurrentDatabase();
    void arguments_data();
    void arguments();
};

void TsqlTest::batchesSplitAtGoLines_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("batches"); // trimmed
    QTest::newRow("plain") << "a\nGO\nb\nGO\n" << QStringList{"a", "b"};
    // GO splits in any letter case, with blanks or tabs around it and with CR LF endings; the CR
    // characters left in the batch text are removed by the test itself.
    QTest::newRow("any case, blanks, CR LF")
        << "a\r\n  go\t\r\nb\r\nGo\r\nc" << QStringList{"a", "b", "c"};
    // Only a line holding GO and nothing else splits: a quoted 'GO', GOTO and a line ending in GO
    // all stay text, so the three lines form one batch.
    QTest::newRow("GO inside a line is text") << "print 'GO'\nGOTO\nx GO\n"
                                              << QStringList{"print 'GO'\nGOTO\nx GO"};
    // The test trims but does not filter, so the single expected batch shows that splitBatches
    // itself yields nothing for a leading GO or for batches of only blank lines.
    QTest::newRow("empty batches dropped") << "GO\n\n  \nGO\na" << QStringList{"a"};
    QTest::newRow("statement across lines stays one batch")
        << "exec sp_x @a=1,\n    @b=2\nGO" << QStringList{"exec sp_x @a=1,\n    @b=2"};
}

void TsqlTest::batchesSplitAtGoLines() {
    QFETCH(QString, script);
    QFETCH(QStringList, batches);
    QStringList found;
    // Trimming and dropping CR let every row state its batches with plain \n, whatever line
    // endings its script used.
    for (const tsql::Batch& batch : tsql::splitBatches(script))
        found << batch.text.trimmed().replace(QLatin1Char('\r'), QString());
    QCOMPARE(found, batches);
}

void TsqlTest::expressions_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("printed");
    // Wraps a condition in if/else so its truth shows as one printed word; a condition that is
    // unknown because of a null takes the else branch and prints false.
    const auto test = [](const char* condition) {
        return QStringLiteral("if %1 print 'true' else print 'false'")
            .arg(QLatin1String(condition));
    };
    // Dividing by 2^24 keeps the bits above the low 24, and the fixture's value gives 8; the next
    // row masks the low 16 bits and gives 760.
    QTest::newRow("version's major") << "print @@microsoftversion / power(2, 24)"
                                     << "8";
    QTest::newRow("version's build") << "print @@microsoftversion & 0xffff"
                                     << "760";
    // With major 8 and build 760, the first disjunct holds because 760 >= 724, so the whole
    // condition is true without the second alternative.
    QTest::newRow("the db chaining condition")
        << test("( ( (@@microsoftversion / power(2, 24) = 8) and (@@microsoftversion & 0xffff "
                ">= 724) ) or ( (@@microsoftversion / power(2, 24) = 7) and "
                "(@@microsoftversion & 0xffff >= 1082) ) )")
        << "true";
    // Integer operands give an integer quotient: 7 / 2 prints 3, not 3.5.
    QTest::newRow("integer division") << "print 7 / 2"
                                      << "3";
    // Multiplication binds first: 2 + (3 * 4) = 14, where left to right would give 20.
    QTest::newRow("* before +") << "print 2 + 3 * 4"
                                << "14";
    // The mask is taken before comparing: 0x10 & 0x30 is 0x10, which equals 0x10.
    QTest::newRow("& before comparison") << test("0x10 & 0x30 = 0x10") << "true";
    QTest::newRow("unary minus") << "print - 2 * 3"
                                 << "-6";
    QTest::newRow("escaped quote") << "print N'it''s'"
                                   << "it's";
    QTest::newRow("concatenation") << "print 'a' + N'b'"
                                   << "ab";
    // Adding to null yields null, so isnull falls back to its second argument.
    QTest::newRow("null propagates") << "print isnull(null + 1, 'empty')"
                                     << "empty";
    QTest::newRow("is null") << "declare @v int " + test("@v is null") << "true";
    QTest::newRow("is not null") << "declare @v int select @v = 1 " + test("@v is not null")
                                 << "true";
    // @v is null, so @v = 1 is unknown and not of unknown stays unknown; the else branch prints
    // false.
    QTest::newRow("unknown is not true") << "declare @v int " + test("not (@v = 1)") << "false";
    // Unknown or true is true, so the then branch runs even though @v is null.
    QTest::newRow("unknown or true") << "declare @v int " + test("@v = 1 or 1 = 1") << "true";
    // AND binds before OR: 1 = 1 or (1 = 0 and 1 = 0) is true, where left to right, (1 = 1 or 1 =
    // 0) and 1 = 0, would be false.
    QTest::newRow("and before or") << test("1 = 1 or 1 = 0 and 1 = 0") << "true";
    // Text compares without letter case and without trailing blanks, and N'' and plain literals
    // compare alike.
    QTest::newRow("text without case or trailing blanks")
        << test("N'US_English' = 'us_english  '") << "true";
    QTest::newRow("<> on text") << test("'a' <> 'b'") << "true";
    // Assigning 'abcdef' to an nvarchar(3) keeps only the first three characters.
    QTest::newRow("declared length cuts") << "declare @v nvarchar(3) select @v = 'abcdef' print @v"
                                          << "abc";
    // One declare can list several variables and one select can assign several, each print giving
    // its own line.
    QTest::newRow("several declarations and assignments")
        << "declare @a int, @b nvarchar(9) select @a = 1 + 1, @b = N'x' print @a print @b"
        << "2\nx";
    QTest::newRow("@@language") << "print @@language"
                                << "us_english";
    // suser_sname() names the login the fixture runs as, which syslogins must list.
    QTest::newRow("exists over syslogins")
        << test("exists (select * from master.dbo.syslogins where loginname = suser_sname())")
        << "true";
    QTest::newRow("not exists, another login")
        << test("not exists (select name from master.dbo.syslogins where loginname = N'nobody')")
        << "true";
    QTest::newRow("exists over languages with or")
        << test("exists (select * from master.dbo.syslanguages where alias = N'german' or name = "
                "'x')")
        << "true";
    // The stored name is Document (the next row prints it), so 'DOCUMENT' matching shows the
    // comparison ignores case.
    QTest::newRow("sysdatabases without case")
        << test("exists (select * from master.dbo.sysdatabases where name = 'DOCUMENT')") << "true";
    QTest::newRow("select from a view assigns its rows")
        << "declare @n sysname select @n = name from master.dbo.sysdatabases where name <> N'x' "
           "print @n"
        << "Document";
    QTest::newRow("comments") << "print 1 -- one\n/* two /* nested */ */ print 2"
                              << "1\n2";
    QTest::newRow("a statement across lines") << "print\n1\n+\n2"
                                              << "3";
    QTest::newRow("begin and end")
        << "if 1 = 0 begin print 'a' print 'b' end else begin print 'c' print 'd' end"
        << "c\nd";
    QTest::newRow("nested if") << "if 1 = 1 if 1 = 0 print 'a' else print 'b'"
                               << "b";
    // A select without FROM prints a result set: the alias heads the first column, the unnamed one
    // has a blank heading, dashes size each column to its widest entry and a row count follows;
    // the header line's leading blank is lost to trimmed().
    QTest::newRow("select of expressions")
        << "select @@microsoftversion / 16777216 as major, db_name()"
        << "major       \n ----- ------\n 8     master\n\n(1 row affected)";
}

void TsqlTest::expressions() {
    QFETCH(QString, script);
    QFETCH(QString, printed);
    InstanceFixture fixture;
    // trimmed() drops the newline after the last printed line, so rows can state their output
    // without it.
    QCOMPARE(fixture.run(script).trimmed(), printed);
}

void TsqlTest::aFailureEndsOnlyItsBatch_data() {
    QTest::addColumn<QString>("script");
    // absent, when not empty, must not appear anywhere in the output.
    QTest::addColumn<QStringList>("expected"); // in this order
    QTest::addColumn<QString>("absent");
    // The server name in the message header is not fixed, so the header is split into two
    // fragments around it; 'next' shows the following batch still ran.
    QTest::newRow("unknown procedure")
        << "exec sp_nothing 1\nGO\nprint 'next'"
        << QStringList{"Msg 2812, Level 16, State 62, Server ", ", Line 1\n",
                       "Could not find stored procedure 'sp_nothing'.\n", "next"}
        << QString();
    QTest::newRow("a syntax error runs nothing of the batch")
        << "print 'before'\ndeclare @v int select @v = from\nGO\nprint 'after'"
        << QStringList{"Msg 156, Level 15", "Line 2", "near the keyword 'from'", "after"}
        << "before";
    // A run-time error lets earlier statements of the batch stand ('one' printed), skips the rest
    // ('two' absent) and the next batch still prints 'three'.
    QTest::newRow("a failure stops the rest of its batch")
        << "print 'one'\nprint 1 / 0\nprint 'two'\nGO\nprint 'three'"
        << QStringList{"one", "Msg 8134", "Line 2", "Divide by zero", "three"} << "two";
    QTest::newRow("undeclared variable")
        << "print @nothing" << QStringList{"Msg 137", "'@nothing'"} << QString();
    QTest::newRow("variable declared twice")
        << "declare @a int, @a int" << QStringList{"Msg 134", "'@a'"} << QString();
    QTest::newRow("too many arguments")
        << "exec sp_droplogin 'a', 'b'" << QStringList{"Msg 8144", "sp_droplogin"} << QString();
    QTest::newRow("unknown parameter")
        << "exec sp_addlogin @nobody = 'x'" << QStringList{"Msg 8145", "@nobody is not a parameter"}
        << QString();
    QTest::newRow("missing parameter")
        << "exec sp_addlogin" << QStringList{"Msg 201", "'@loginame'"} << QString();
    QTest::newRow("unknown database") << "use [Nowhere]\nGO\nprint db_name()"
                                      << QStringList{"Msg 911", "'Nowhere'", "master"} << QString();
    // absent is "x\n", the line print 'x' would produce, so a message quoting the letter x does
    // not fail the row.
    QTest::newRow("a column outside a query")
        << "if uid < 16382 print 'x'" << QStringList{"Msg 207", "'uid'"} << "x\n";
    QTest::newRow("unknown function") << "print nothing(1)" << QStringList{"Msg 195"} << QString();
    QTest::newRow("unknown catalog view")
        << "if exists (select * from master.dbo.sysnothing) print 'x'"
        << QStringList{"Msg 208", "'master.dbo.sysnothing'"} << QString();
    // The unclosed string still ends at the GO line: its batch fails with Msg 105 and the next
    // batch prints 'closed'.
    QTest::newRow("unclosed string") << "print 'open\nGO\nprint 'closed'"
                                     << QStringList{"Msg 105", "'open", "closed"} << QString();
    QTest::newRow("unbalanced parenthesis")
        << "if (1 = 1 print 'x'" << QStringList{"Incorrect syntax near"} << "x\n";
    QTest::newRow("if without a statement") << "if 1 = 1" << QStringList{"Msg 102"} << QString();
    QTest::newRow("begin without end") << "begin print 'x'" << QStringList{"Msg 102"} << "x\n";
    // The fixture already has the Document database attached; the lower-case name still counts as
    // the same database.
    QTest::newRow("attach of an attached database")
        << "exec sp_attach_db N'document', N'C:\\Program Files\\Microsoft SQL "
           "Server\\MSSQL$MSDE\\Data\\Document.mdf'\nGO\nprint 'next'"
        << QStringList{"Msg 1801, Level 16, State 3", "Database 'document' already exists.", "next"}
        << QString();
    QTest::newRow("attach from a missing drive")
        << "exec sp_attach_db 'Other', 'D:\\Program Files\\Data\\Other.mdf'"
        << QStringList{"Msg 5120", "the folder D:\\Program Files\\Data does not exist"}
        << QString();
    QTest::newRow("attach of a missing file")
        << "exec sp_attach_db 'Other', 'C:\\Other.mdf'"
        << QStringList{"Msg 5120", "C:\\Other.mdf does not exist"} << QString();
    QTest::newRow("detach of the current database")
        << "use document\nexec sp_detach_db 'Document'"
        << QStringList{"Msg 3703", "currently in use"} << QString();
    QTest::newRow("detach of an unknown database")
        << "exec sp_detach_db 'Nowhere'" << QStringList{"Msg 15010", "'Nowhere'"} << QString();
    // suser_sname() is the login the fixture runs as, and dropping it is refused.
    QTest::newRow("the trusted login cannot drop itself")
        << "declare @me sysname select @me = suser_sname() exec sp_droplogin @me"
        << QStringList{"Msg 15434"} << QString();
    // Once an argument is given by name, a positional one after it is refused.
    QTest::newRow("named arguments then positional")
        << "exec sp_addlogin @loginame = 'a', 'b'" << QStringList{"Msg 119"} << QString();
}

void TsqlTest::aFailureEndsOnlyItsBatch() {
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QFETCH(QString, absent);
    InstanceFixture fixture;
    const QString output = fixture.run(script);
    // Each fragment is searched from the end of the previous match, so fragments must occur in the
    // listed order; text between them, such as the server name, is skipped.
    qsizetype at = 0;
    for (const QString& part : expected) {
        const qsizetype found = output.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("'%1' missing in:\n%2").arg(part, output)));
        // Moving past the whole match keeps the next fragment from matching inside or before the
        // previous one.
        at = found + part.size();
    }
    if (!absent.isEmpty())
        QVERIFY2(!output.contains(absent), qPrintable(output));
}

void TsqlTest::loginsUsersAndRoles() {
    InstanceFixture fixture;
    // The login is added with no password, a default database and a language; two server roles are
    // granted, positionally and by name; then in DOCUMENT, spelled in another case, access is
    // granted behind a guard and the user joins db_owner.
    QString output = fixture.run(QStringLiteral(
        "exec sp_addlogin N'quorlen', null, N'Document', N'British'\nGO\n"
        "exec sp_addsrvrolemember N'quorlen', sysadmin\nGO\n"
        "exec sp_addsrvrolemember @loginame = N'quorlen', @rolename = N'dbcreator'\nGO\n"
        "use [DOCUMENT]\n"
        "if not exists (select * from dbo.sysusers where name = N'quorlen' and uid < 16382)\n"
        "\tEXEC sp_grantdbaccess N'quorlen', N'quorlen'\n"
        "exec sp_addrolemember N'db_owner', N'quorlen'\n"));
    QVERIFY2(!output.contains(QLatin1String("Msg ")), qPrintable(output));
    QVERIFY(output.contains(QLatin1String("New login created.")));
    const auto login = fixture.instance.findLogin(QStringLiteral("quorlen"));
    QVERIFY(login);
    QVERIFY(!login->hasPassword);
    QCOMPARE(login->defaultDatabase, QStringLiteral("Document"));
    QCOMPARE(login->language, QStringLiteral("British"));
    // The roles were granted as sysadmin then dbcreator but come back as dbcreator, sysadmin.
    QCOMPARE(login->serverRoles, (QStringList{"dbcreator", "sysadmin"}));
    // A login created with a null password authenticates with an empty one.
    QCOMPARE(fixture.instance.authenticate(QStringLiteral("quorlen"), {}).name,
             QStringLiteral("quorlen"));
    const auto users = fixture.instance.users(QStringLiteral("Document"));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].login, QStringLiteral("quorlen"));
    QCOMPARE(users[0].roles, QStringList{"db_owner"});

    // Granting again is skipped by its guard; adding the login again fails.
    output = fixture.run(QStringLiteral(
        "use Document\n"
        "if not exists (select * from dbo.sysusers where name = N'quorlen' and uid < 16382)\n"
        "\tEXEC sp_grantdbaccess N'quorlen', N'quorlen'\nGO\n"
        "exec sp_addlogin 'QUORLEN'\n"));
    // No Msg 15023 shows the not exists guard skipped the second grant; the upper-case spelling of
    // the login still counts as a duplicate and gives Msg 15025.
    QVERIFY2(!output.contains(QLatin1String("Msg 15023")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("Msg 15025")), qPrintable(output));

    // A login with a user cannot be dropped until its access is revoked.
    output = fixture.run(QStringLiteral("exec sp_droplogin N'quorlen'"));
    QVERIFY2(output.contains(QLatin1String("still has a user")), qPrintable(output));
    QVERIFY(fixture.instance.findLogin(QStringLiteral("quorlen")));
    output = fixture.run(QStringLiteral(
        "use Document exec sp_revokedbaccess N'quorlen'\nGO\nexec sp_droplogin N'quorlen'"));
    QVERIFY2(output.contains(QLatin1String("Login dropped.")), qPrintable(output));
    QVERIFY(!fixture.instance.findLogin(QStringLiteral("quorlen")));
    QVERIFY(fixture.instance.users(QStringLiteral("Document")).isEmpty());

    // master keeps no users here: the grant says so instead of pretending.
    output = fixture.run(QStringLiteral("exec sp_addlogin 'clerk'\nexec sp_grantdbaccess 'clerk'"));
    QVERIFY2(output.contains(QLatin1String("no users in the master database")), qPrintable(output));
}

void TsqlTest::databaseOptionsByAnyUniquePartOfTheirName_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("value");
    // on is only read for accepted rows; refused rows check that error appears in the output.
    QTest::addColumn<QString>("option"); // empty: refused with `error`
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("error");
    QTest::newRow("whole name") << "autoclose"
                                << "false"
                                << "autoclose" << false << "";
    QTest::newRow("other case") << "ANSI NULLS"
                                << "true"
                                << "ANSI nulls" << true << "";
    // bulkcopy is a unique part of select into/bulkcopy, so it selects that option.
    QTest::newRow("bulkcopy") << "bulkcopy"
                              << "false"
                              << "select into/bulkcopy" << false << "";
    QTest::newRow("trunc. log") << "trunc. log"
                                << "false"
                                << "trunc. log on chkpt." << false << "";
    QTest::newRow("dbo use") << "dbo use"
                             << "false"
                             << "dbo use only" << false << "";
    QTest::newRow("single") << "single"
                            << "false"
                            << "single user" << false << "";
    QTest::newRow("db chaining") << "db chaining"
                                 << "false"
                                 << "db chaining" << false << "";
    // on is accepted as a value and stored as true.
    QTest::newRow("on") << "torn page detection"
                        << "on"
                        << "torn page detection" << true << "";
    // auto is part of more than one option name, so it is refused as ambiguous rather than picking
    // one.
    QTest::newRow("ambiguous") << "auto"
                               << "true"
                               << "" << false << "Msg 15242";
    QTest::newRow("unknown") << "fast"
                             << "true"
                             << "" << false << "Msg 15011";
    // A value that is neither of the accepted words is refused even though the option name
    // matches.
    QTest::newRow("bad value") << "autoclose"
                               << "maybe"
                               << "" << false << "Msg 15241";
}

void TsqlTest::databaseOptionsByAnyUniquePartOfTheirName() {
    QFETCH(QString, given);
    QFETCH(QString, value);
    QFETCH(QString, option);
    QFETCH(bool, on);
    QFETCH(QString, error);
    InstanceFixture fixture;
    const QString output =
        fixture.run(QStringLiteral("exec sp_dboption N'Document', N'%1', N'%2'").arg(given, value));
    if (option.isEmpty()) {
        QVERIFY2(output.contains(error), qPrintable(output));
        return;
    }
    // A successful sp_dboption prints nothing at all, not even a row count.
    QVERIFY2(output.isEmpty(), qPrintable(output));
    QCOMPARE(fixture.instance.databaseOption(QStringLiteral("Document"), option), on);
}

void TsqlTest::anOrdinaryLoginNeedsItsRoles() {
    InstanceFixture fixture;
    fixture.instance.addLogin(QStringLiteral("clerk"), QStringLiteral("secret"));
    const QString clerk = QStringLiteral("clerk"), secret = QStringLiteral("secret");
    // A wrong password makes run throw DatabaseError instead of printing a message.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, fixture.run(QStringLiteral("print 1"), clerk, QStringLiteral("wrong")));

    // Without any roles, sp_addlogin, sp_attach_db and sp_dboption each give Msg 15247 (three in
    // all), and use Document gives Msg 916 because the login has no user in that database.
    QString output = fixture.run(QStringLiteral("exec sp_addlogin 'other'\nGO\n"
                                                "exec sp_attach_db 'x', 'C:\\x.mdf'\nGO\n"
                                                "exec sp_dboption 'Document', 'autoclose', 'true'\n"
                                                "GO\nuse Document"),
                                 clerk, secret);
    QCOMPARE(output.count(QLatin1String("Msg 15247")), 3);
    QVERIFY2(output.contains(QLatin1String("Msg 916, Level 14")), qPrintable(output));
    QVERIFY(!fixture.instance.findLogin(QStringLiteral("other")));

    // Access and db_owner are granted through the instance directly, not through a script.
    fixture.instance.grantDbAccess(QStringLiteral("Document"), clerk);
    fixture.instance.addRoleMember(QStringLiteral("Document"), QStringLiteral("db_owner"), clerk);
    output = fixture.run(QStringLiteral("use Document\n"
                                        "exec sp_dboption 'Document', 'autoclose', 'true'\nGO\n"
                                        "exec sp_attach_db 'x', 'C:\\x.mdf'"),
                         clerk, secret);
    // As db_owner, use and sp_dboption now succeed while sp_attach_db is still refused, so exactly
    // one message is printed and it is Msg 15247.
    QCOMPARE(output.count(QLatin1String("Msg ")), 1);
    QVERIFY2(output.contains(QLatin1String("Msg 15247")), qPrintable(output));
    QCOMPARE(
        fixture.instance.databaseOption(QStringLiteral("Document"), QStringLiteral("autoclose")),
        true);
}

void TsqlTest::otherStatementsGoToTheCurrentDatabase() {
    InstanceFixture fixture;
    // The script runs in Document and creates a table there, inserts through a variable holding an
    // escaped quote by three-part and two-part names, selects it back, queries a table that does
    // not exist, lists databases from master, and tries to delete from sysdatabases.
    QString output = fixture.run(
        QStringLiteral("use Document\nGO\n"
                       "create table dbo.Note (Id integer primary key, Text varchar(20))\n"
                       "declare @t nvarchar(20) select @t = N'it''s'\n"
                       "insert into Document.dbo.Note (Text) values (@t)\n"
                       "insert into dbo.Note (Text) values ('second');\n"
                       "select Id, Text from dbo.Note order by Id\nGO\n"
                       "select * from dbo.Missing\nGO\n"
                       "use master\n"
                       "select name from master.dbo.sysdatabases\n"
                       "GO\ndelete from sysdatabases\n"));
    // Each insert reports one row on its own.
    QVERIFY2(output.contains(QLatin1String("(1 row affected)\n(1 row affected)\n")),
             qPrintable(output));
    // Neither insert gives Id, yet the rows come back numbered 1 and 2; the Text column is six
    // wide because of 'second', the longest value.
    QVERIFY2(output.contains(QLatin1String(" Id Text  \n -- ------\n 1  it's  \n 2  second\n\n"
                                           "(2 rows affected)\n")),
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("Msg 208, Level 16")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String(" Document\n")), qPrintable(output));
    // Deleting from sysdatabases is refused with Msg 259, and Document is still there afterwards.
    QVERIFY2(output.contains(QLatin1String("Msg 259")), qPrintable(output));
    QVERIFY(fixture.instance.findDatabase(QStringLiteral("Document")));
}

void TsqlTest::arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // trusted|server|user|password|database|in|out|query
    // Values can follow their option letter directly, as -S, -i and -o do here.
    QTest::newRow("the wizard's") << QStringList{"-E", "-S(local)\\msde", "-iC:\\temp.sql",
                                                 "-oC:\\temp.log"}
                                  << "1|(local)\\msde||||C:\\temp.sql|C:\\temp.log|";
    // Values can also be separate arguments; -P takes an empty password and -S names the server
    // '.'.
    QTest::newRow("values apart") << QStringList{"-U",       "sa", "-P",       "",   "-d",
                                                 "Document", "-Q", "select 1", "-S", "."}
                                  << "0|.|sa||Document|||select 1";
    // Options may begin with a slash, and a missing -S gives the server (local).
    QTest::newRow("slash options")
        << QStringList{"/E", "/Q", "print 1"} << "1|(local)||||||print 1";
    QTest::newRow("neither -E nor -U") << QStringList{"-Q", "x"} << "error";
    QTest::newRow("both -E and -U") << QStringList{"-E", "-Usa"} << "error";
    QTest::newRow("-Q with -i") << QStringList{"-E", "-Qx", "-ix"} << "error";
    QTest::newRow("value missing") << QStringList{"-E", "-S"} << "error";
    QTest::newRow("unknown option") << QStringList{"-E", "-Z"} << "error";
    QTest::newRow("stray word") << QStringList{"-E", "x"} << "error";
}

void TsqlTest::arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    if (expected == QLatin1String("error")) {
        // Every rejected command line throws Error rather than returning partial Options.
        QVERIFY_THROWS_EXCEPTION(Error, parseArguments(arguments));
        return;
    }
    const Options o = parseArguments(arguments);
    // The optional user name and query become empty strings, so an expected string tells fields
    // apart only by their position between the bars.
    const QString found = QStringList{o.trusted ? "1" : "0",
                                      o.server,
                                      o.userName.value_or(QString()),
                                      o.password,
                                      o.database,
                                      o.inputFile,
                                      o.outputFile,
                                      o.query.value_or(QString())}
                              .join(QLatin1Char('|'));
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TsqlTest)
#include "test_tsql.moc"
