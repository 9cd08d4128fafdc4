/*
 * Feeds the query tool hostile scripts and unusable arguments in this process and checks that each
 * run ends with a known exit code and a short, readable log. Each case builds its own
 * InstanceFixture, so files and databases left by one row never reach the next. Script rows write
 * C:\in.sql, run the tool with the usual switches and read C:\out.log back. They expect exit code
 * 0 and a given count of one message. Argument rows expect exit code 1 and a given message, or no
 * log at all.
 */
#include "instancefixture.h"
#include "osqltool.h"
#include "platform/machine.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace hb::osql;

// Input from outside: whatever the script holds, the tool answers with messages and ends.
class OsqlBadInputTest : public QObject {
    Q_OBJECT
private slots:
    void scriptsGiveMessages_data();
    void scriptsGiveMessages();
    void filesThatCannotBeUsed_data();
    void filesThatCannotBeUsed();
};

namespace {

// 1 << 20 = 1048576 bytes, the size behind every megabyte row and the derived counts below.
constexpr int Megabyte = 1 << 20;

QByteArray randomBytes(int size) {
    // The fixed seed makes the random-bytes row the same input on every run, so a failure can be
    // repeated.
    QRandomGenerator generator(20240607);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray repeated(const QByteArray& piece, int totalSize) {
    // Integer division drops the remainder. Example: "begin " is 6 bytes, so it repeats 174762
    // times for 1048572 bytes, just under a megabyte.
    return piece.repeated(totalSize / piece.size());
}

struct Run {
    int exitCode;
    QString log;
};

// Calls the tool's entry point directly rather than starting a child program. The log comes back
// empty when C:\out.log cannot be opened, which the no-log row relies on.
Run runTool(const QStringList& arguments) {
    const int exitCode = hb::osql::runTool(parseArguments(arguments));
    QFile log(hb::platform::nativePath(QStringLiteral("C:\\out.log")));
    return {exitCode, log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString()};
}

Run runScript(const QByteArray& script) {
    QFile input(hb::platform::nativePath(QStringLiteral("C:\\in.sql")));
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {-1, QStringLiteral("cannot write the script")};
    input.write(script);
    input.close();
    // The osql switches for a trusted login, the instance, the input script and the output log.
    return runTool({QStringLiteral("-E"), QStringLiteral("-S(local)\\msde"),
                    QStringLiteral("-iC:\\in.sql"), QStringLiteral("-oC:\\out.log")});
}

} // namespace

void OsqlBadInputTest::scriptsGiveMessages_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("times"); // how often `expected` appears
    // -1 only asks that "Msg " appears at least once, since random bytes give an unpredictable
    // number of errors.
    QTest::newRow("random bytes") << randomBytes(64 * 1024) << "Msg " << -1;
    QTest::newRow("control characters")
        << QByteArray("\0\0print 1\x01\x02", 11) << "Incorrect syntax near" << 1;
    QTest::newRow("unterminated string then a batch")
        << QByteArray("print 'abc\nGO\nprint 'next'") << "Msg 105, Level 15" << 1;
    QTest::newRow("unterminated name") << QByteArray("use [Doc") << "Msg 105" << 1;
    QTest::newRow("unterminated comment") << QByteArray("print 1 /* never") << "Msg 113" << 1;
    QTest::newRow("a megabyte of unterminated string")
        << "print N'" + QByteArray(Megabyte, 'x') << "Unclosed quotation mark" << 1;
    QTest::newRow("a megabyte of parentheses")
        << "print " + QByteArray(Megabyte, '(') << "Msg 191" << 1;
    QTest::newRow("a megabyte of nested blocks") << repeated("begin ", Megabyte) << "Msg 191" << 1;
    QTest::newRow("a megabyte of nested ifs") << repeated("if 1 = 1 ", Megabyte) + "print 1"
                                              << "Msg 191" << 1;
    QTest::newRow("a megabyte of nots") << "if " + repeated("not ", Megabyte) + "1 = 1 print 'x'"
                                        << "x\n"
                                        << 1;
    QTest::newRow("a megabyte of signs") << "print " + repeated("- ", Megabyte) + "1"
                                         << "1\n"
                                         << 1;
    QTest::newRow("a megabyte of one sum")
        << "print 0" + repeated(" + 1", Megabyte) << QString::number(Megabyte / 4) << 1;
    QTest::newRow("a megabyte of batches") << repeated("print 'x'\r\nGO\r\n", Megabyte) << "x\n"
                                           << Megabyte / 15;
    QTest::newRow("a megabyte of arguments")
        << "exec sp_addlogin " + repeated("'x', ", Megabyte) + "'x'"
        << "Msg 8144" << 1;
    QTest::newRow("integer overflow")
        << QByteArray("print 9223372036854775807 + 1") << "Msg 8115" << 1;
    QTest::newRow("power out of range") << QByteArray("print power(2, 100000)") << "Msg 8115" << 1;
    QTest::newRow("text where a number belongs")
        << QByteArray("declare @i int select @i = 'abc'") << "Msg 245" << 1;
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xff\xfe", 2) +
               QByteArray(reinterpret_cast<const char*>(u"print N'\u00e9t\u00e9'"), 24)
        << QStringLiteral("\u00e9t\u00e9\n") << 1;
    // This row and the next check that single-byte text is read in the Windows-1252 code page, as
    // their expected strings show.
    QTest::newRow("ANSI text") << QByteArray("print 'caf\xe9'") << QStringLiteral("caf\u00e9\n")
                               << 1;
    QTest::newRow("ANSI euro sign and curly quotes")
        << QByteArray("print '\x80 5 \x93ok\x94'") << QStringLiteral("\u20ac 5 \u201cok\u201d\n")
        << 1;
}

void OsqlBadInputTest::scriptsGiveMessages() {
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    QFETCH(int, times);
    InstanceFixture fixture;
    const Run run = runScript(script);
    // Broken scripts still end with exit code 0; their errors reach the log as messages only.
    QCOMPARE(run.exitCode, 0);
    if (times < 0)
        QVERIFY2(run.log.contains(expected), qPrintable(run.log.left(2000)));
    else
        QCOMPARE(run.log.count(expected), times);
    // Messages stay short whatever the input: an excerpt, never the megabyte.
    for (const QString& line : run.log.split(QLatin1Char('\n')))
        QVERIFY2(line.size() < 400, qPrintable(line.left(400)));
}

void OsqlBadInputTest::filesThatCannotBeUsed_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // in the log; empty: no log at all
    QTest::newRow("missing input file")
        << QStringList{"-E", "-S(local)\\msde", "-iC:\\missing.sql", "-oC:\\out.log"}
        << "Cannot open the input file C:\\missing.sql";
    QTest::newRow("input is a folder")
        << QStringList{"-E", "-S(local)\\msde", "-iC:\\", "-oC:\\out.log"}
        << "Cannot open the input file C:\\";
    QTest::newRow("output in a missing folder")
        << QStringList{"-E", "-S(local)\\msde", "-Qprint 1", "-oC:\\nowhere\\out.log"} << "";
    QTest::newRow("unknown instance")
        << QStringList{"-E", "-S(local)\\nothing", "-Qprint 1", "-oC:\\out.log"}
        << "no local instance named NOTHING";
    QTest::newRow("another computer")
        << QStringList{"-E", "-Sfar.away\\msde", "-Qprint 1", "-oC:\\out.log"}
        << "is not on this computer";
    QTest::newRow("unknown login")
        << QStringList{"-Unobody", "-S(local)\\msde", "-Qprint 1", "-oC:\\out.log"}
        << "Login failed for user 'nobody'";
    QTest::newRow("unknown database")
        << QStringList{"-E", "-S(local)\\msde", "-dNowhere", "-Qprint 1", "-oC:\\out.log"}
        << "Msg 911";
}

void OsqlBadInputTest::filesThatCannotBeUsed() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    InstanceFixture fixture;
    const Run run = runTool(arguments);
    // Every one of these rows must end with exit code 1.
    QCOMPARE(run.exitCode, 1);
    if (expected.isEmpty())
        QVERIFY(run.log.isEmpty());
    else
        QVERIFY2(run.log.contains(expected), qPrintable(run.log));
    // No row may get as far as running "print 1": a log line holding just "1" would mean the query
    // ran despite the failure.
    QVERIFY(!run.log.split(QLatin1Char('\n')).contains(QStringLiteral("1")));
}

QTEST_GUILESS_MAIN(OsqlBadInputTest)
#include "test_osqlbadinput.moc"
