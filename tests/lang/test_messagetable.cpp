// The message table: its one key, looked up in any letter case; unknown keys give nothing.
#include "lang/messagetable.h"

#include <QTest>

using namespace hb;

// Each slot builds its own MessageTable, so a text replaced in one slot is never seen by another.
class MessageTableTest : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void replacedTextIsFoundInAnyCase();
};

void MessageTableTest::lookup_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const QString deleted = QStringLiteral("This record will be deleted, are you sure?");
    QTest::newRow("as written") << "StrThisrecordwillbedeleted" << deleted;
    QTest::newRow("lower case") << "strthisrecordwillbedeleted" << deleted;
    QTest::newRow("upper case") << "STRTHISRECORDWILLBEDELETED" << deleted;
    QTest::newRow("unknown key") << "StrNoSuchMessage" << QString();
    // A trailing space makes a different key: lookup ignores letter case but does not trim.
    QTest::newRow("key with a space") << "StrThisrecordwillbedeleted " << QString();
    QTest::newRow("empty key") << "" << QString();
}

void MessageTableTest::lookup() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    const lang::MessageTable table;
    QCOMPARE(table.objectName(), QStringLiteral("smlMsgLangRes1"));
    // keys() keeps the key as written, whatever case the rows look it up in.
    QCOMPARE(table.keys(), QStringList{QStringLiteral("StrThisrecordwillbedeleted")});
    const QString found = table.message(key);
    QCOMPARE(found, text);
    // QString equality treats null and empty alike, so only this line checks that a miss gives a
    // null string rather than an empty one.
    QCOMPARE(found.isNull(), text.isNull());
}

void MessageTableTest::replacedTextIsFoundInAnyCase() {
    lang::MessageTable table;
    // Set under the upper-case spelling and read back under the mixed one, so replacing also
    // ignores case and must not add a second key.
    table.setMessage(QStringLiteral("STRTHISRECORDWILLBEDELETED"), QStringLiteral("Löschen?"));
    // A key the table lacks is not added by setMessage, as the count of one below checks.
    table.setMessage(QStringLiteral("StrNoSuchMessage"), QStringLiteral("ignored"));
    QCOMPARE(table.message(QStringLiteral("StrThisrecordwillbedeleted")),
             QStringLiteral("Löschen?"));
    QCOMPARE(table.message(QStringLiteral("StrNoSuchMessage")), QString());
    QCOMPARE(table.keys().size(), 1);
}

QTEST_GUILESS_MAIN(MessageTableTest)
#include "test_messagetable.moc"
