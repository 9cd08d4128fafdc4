// LIKE on the local instance's connections, as the office's server read its patterns: through
// SQLite's own LIKE operator once the program's function is installed.
#include "engine/likepattern.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace hb::engine;

class TestLikePattern : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "like");
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        registerServerLike(db);
    }
    void cleanupTestCase() { QSqlDatabase::removeDatabase("like"); }
    void matches_data();
    void matches();
    void nullsAndEscape();
};

void TestLikePattern::matches_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    const struct {
        const char* subject;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"Harbour View", "%harbour%", true},
        {"Harbour View", "harbour", false}, // no wildcard: the whole text
        {"Müller", "%MÜLLER%", true},       // every letter's case, not only ASCII
        {"ΣΟΦΙΑ", "σοφια", true},
        {"Straße", "STRASSE", false}, // one character for one: no expansions
        {"cat", "c_t", true},
        {"ct", "c_t", false},
        {"cüt", "c_t", true}, // `_` is one character, not one byte
        {"50% off", "%50[%]%", true},
        {"50 off", "%50[%]%", false},
        {"under_score", "%r[_]s%", true},
        {"barbour", "[bh]arbour", true},
        {"Harbour", "[bh]arbour", true},
        {"carbour", "[bh]arbour", false},
        {"carbour", "[a-c]arbour", true},
        {"Carbour", "[a-c]arbour", true},
        {"darbour", "[a-c]arbour", false},
        {"darbour", "[^h]arbour", true},
        {"Harbour", "[^h]arbour", false},
        {"a[b", "%[b", true}, // a `[` without its `]` stands for itself
        {"", "%", true},
        {"", "_", false},
        {"aaa", "%a%a%a%", true},
        {"aab", "%a%a%a%", false},
        {"mississippi", "%iss%ppi", true}, // the run after a failed try moves on
        {"mississippi", "%issi_p%", true},
        {"C:\\temp", "%:\\t%", true}, // a backslash is no escape
        // A run's end is looked for by the rarest character after it ('k' here), from its place.
        {"sss sky skylight", "%skylight%", true},
        {"A SKYLIGHT.", "%skylight%", true},
        {"kylight skylighs", "%skylight%", false},
        {"skylight", "%skylight", true},
        {"\u017Fkylight", "%skylight%", true}, // long s folds to s
        {"abcabd", "%ab_", true},
        {"abcab", "%ab_", false},
        {"x.y_z", "%y[_]z", true},
        {"zzz", "%q%", false},
    };
    for (const auto& c : cases)
        QTest::addRow("%s LIKE %s", c.subject, c.pattern)
            << QString::fromUtf8(c.subject) << QString::fromUtf8(c.pattern) << c.expected;
}

void TestLikePattern::matches() {
    QFETCH(QString, subject);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QSqlQuery q(QSqlDatabase::database("like"));
    // Once as a constant pattern over several rows, as the search runs it.
    QVERIFY2(
        q.exec(QStringLiteral("SELECT s LIKE '%1' FROM (SELECT 'x' AS s UNION ALL "
                              "SELECT '%2' UNION ALL SELECT 'y') ORDER BY s = '%2' DESC")
                   .arg(QString(pattern).replace("'", "''"), QString(subject).replace("'", "''"))),
        qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toBool(), expected);
}

void TestLikePattern::nullsAndEscape() {
    QSqlQuery q(QSqlDatabase::database("like"));
    QVERIFY(q.exec("SELECT NULL LIKE '%', 'a' LIKE NULL, '50%' LIKE '50!%' ESCAPE '!', "
                   "'50x' LIKE '50!%' ESCAPE '!'"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 0);
    QVERIFY(!q.exec("SELECT 'a' LIKE 'a' ESCAPE 'xy'"));
}

QTEST_GUILESS_MAIN(TestLikePattern)
#include "test_likepattern.moc"
