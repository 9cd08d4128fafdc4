/*
 * Round-trips values through writeParadoxTable and a fresh ParadoxFile, with every table kept in
 * the test object's one temporary folder. Each data-driven slot pairs a _data method that lists
 * rows with a body that fetches them. The same file name is reused across rows, so each write
 * replaces the table the row before left. Reading an encrypted table takes the password through
 * readRecords, while recordCount is read without one. Failures surface as hb::DatabaseError, whose
 * text the tests match against the display name given to ParadoxFile, and the Windows-1252 codec
 * is checked in both directions.
 */
#include "paradoxfixtures.h"
#include "platform/errors.h"
#include "platform/windows1252.h"
#include "settings/paradox/paradoxfile.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

using namespace hb::settings;
using namespace fixtures;

// The Paradox writer and reader: what the installer writes comes back as written, encrypted
// tables open with their password only, and what pxlib cannot hold is refused up front.
class TestParadoxFile : public QObject {
    Q_OBJECT

private slots:
    void valuesComeBackAsWritten_data();
    void valuesComeBackAsWritten();
    void passwordDecidesWhetherTheTableOpens_data();
    void passwordDecidesWhetherTheTableOpens();
    void manyRecordsAcrossEncryptedBlocksKeepTheirOrder();
    void fieldsAreFoundWithoutRegardToCase();
    void writerRefusesWhatItCannotWrite_data();
    void writerRefusesWhatItCannotWrite();
    void failedWriteKeepsTheOldFile();
    void missingFileNamesTheTable();
    void windows1252_data();
    void windows1252();

private:
    // Every file lives in m_dir, which QTemporaryDir deletes with the test object, so names can
    // repeat across rows and slots.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // One folder for the whole test object: rows of a data-driven slot write the same name, so
    // each write has to replace what the row before left.
    QTemporaryDir m_dir;
};

// Each row gives a field, the value written into it and the QVariant expected back; where the two
// differ the row shows a conversion, e.g. sixteen characters written into a width of 10 come back
// as the first ten.
void TestParadoxFile::valuesComeBackAsWritten_data() {
    QTest::addColumn<ParadoxField>("field");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");

    const ParadoxField text{QStringLiteral("Name"), ParadoxType::Alpha, 10};
    QTest::newRow("text") << text << QVariant(QStringLiteral("quorlen")) << QVariant("quorlen");
    QTest::newRow("text in Windows-1252")
        << text << QVariant(QStringLiteral("Café – 5€")) << QVariant(QStringLiteral("Café – 5€"));
    QTest::newRow("text cut to its width")
        << text << QVariant(QStringLiteral("0123456789abcdef")) << QVariant("0123456789");
    // A character outside Windows-1252 is stored as '?', one byte for one character, so 'z' keeps
    // its place.
    QTest::newRow("text outside the code page")
        << text << QVariant(QStringLiteral("a\u4e2dz")) << QVariant("a?z");
    QTest::newRow("lower case kept") << text << QVariant("english") << QVariant("english");
    // An empty string and a null QVariant both come back as null: the table does not tell empty
    // text from no text.
    QTest::newRow("empty text is empty") << text << QVariant(QString()) << QVariant();
    QTest::newRow("null text is empty") << text << QVariant() << QVariant();

    const ParadoxField small{QStringLiteral("Small"), ParadoxType::Short, 2};
    // Zero must read back as 0, not as null, so a stored null has to stay distinct from a stored
    // zero.
    QTest::newRow("short zero is a value") << small << QVariant(0) << QVariant(0);
    QTest::newRow("short negative") << small << QVariant(-1234) << QVariant(-1234);
    // 32767 is the top of a signed 16-bit value; 40000 is among the values the writer rows below
    // refuse.
    QTest::newRow("short largest") << small << QVariant(32767) << QVariant(32767);
    QTest::newRow("short null") << small << QVariant() << QVariant();

    const ParadoxField large{QStringLiteral("Large"), ParadoxType::Long, 4};
    QTest::newRow("long") << large << QVariant(2000000000) << QVariant(2000000000);
    QTest::newRow("long negative") << large << QVariant(-70000) << QVariant(-70000);

    const ParadoxField flag{QStringLiteral("Flag"), ParadoxType::Logical, 1};
    QTest::newRow("logical true") << flag << QVariant(true) << QVariant(true);
    QTest::newRow("logical false") << flag << QVariant(false) << QVariant(false);

    const ParadoxField number{QStringLiteral("Amount"), ParadoxType::Number, 8};
    QTest::newRow("number") << number << QVariant(1234.5) << QVariant(1234.5);
    QTest::newRow("number negative") << number << QVariant(-0.25) << QVariant(-0.25);
    QTest::newRow("number zero") << number << QVariant(0.0) << QVariant(0.0);
}

void TestParadoxFile::valuesComeBackAsWritten() {
    QFETCH(ParadoxField, field);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);

    // A text field before and after shows that the value stays inside its own width.
    const ParadoxFields fields{{QStringLiteral("Before"), ParadoxType::Alpha, 3},
                               field,
                               {QStringLiteral("After"), ParadoxType::Alpha, 3}};
    // Each row runs twice, first plain and then encrypted with the settings password; isEncrypted
    // must follow whether a password was given.
    for (const QString& password : {QString(), SettingsPassword}) {
        const QString file = path(QStringLiteral("values.db"));
        // Rows are lists of values in field order; the second pass rewrites the same file.
        writeParadoxTable(file, fields, {{"abc", written, "xyz"}}, password);
        const ParadoxFile table(file);
        QCOMPARE(table.isEncrypted(), !password.isEmpty());
        const QVector<ParadoxRow> rows = table.readRecords(password);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].size(), 3);
        QCOMPARE(rows[0][0], QVariant("abc"));
        QCOMPARE(rows[0][1], read);
        QCOMPARE(rows[0][2], QVariant("xyz"));
    }
}

// written is the password the table is saved with, given the one tried; opens says whether
// acceptsPassword and readRecords succeed.
void TestParadoxFile::passwordDecidesWhetherTheTableOpens_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("opens");

    QTest::newRow("right password") << SettingsPassword << SettingsPassword << true;
    QTest::newRow("wrong password") << SettingsPassword << QStringLiteral("secret") << false;
    // Upper-casing the right password gets it refused, so the comparison is case-sensitive.
    QTest::newRow("password in other case")
        << SettingsPassword << SettingsPassword.toUpper() << false;
    QTest::newRow("no password for a protected table") << SettingsPassword << QString() << false;
    // A table written without a password is not encrypted, and any given password opens it.
    QTest::newRow("any password for an open table") << QString() << QStringLiteral("x") << true;
    QTest::newRow("over-long password") << SettingsPassword << QString(300, 'x') << false;
}

void TestParadoxFile::passwordDecidesWhetherTheTableOpens() {
    QFETCH(QString, written);
    QFETCH(QString, given);
    QFETCH(bool, opens);

    const QString file = path(QStringLiteral("LocalSettings.DB"));
    writeParadoxTable(file, settingsFields(), {settingsRow("quorlen", "", "English")}, written);
    // The second argument is the name shown in error messages, here a Windows path unlike the file
    // on disk.
    const ParadoxFile table(file, QStringLiteral("C:\\Quorlen\\LocalSettings.DB"));
    QCOMPARE(table.acceptsPassword(given), opens);
    if (opens) {
        // value(0).value(0) yields an invalid QVariant when no row or column exists, so a missing
        // record fails the compare instead of indexing out of range.
        QCOMPARE(table.readRecords(given).value(0).value(0), QVariant("quorlen"));
    } else {
        // A refused password must make readRecords throw rather than return an empty list, and the
        // message must carry the display name and the word password.
        try {
            table.readRecords(given);
            QFAIL("a wrong password opened the table");
        } catch (const hb::DatabaseError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("C:\\Quorlen\\LocalSettings.DB")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("password")), qPrintable(e.text()));
        }
    }
}

void TestParadoxFile::manyRecordsAcrossEncryptedBlocksKeepTheirOrder() {
    // Records of 612 bytes fill a 16 KB block after 26 records: 200 need 8 blocks, each
    // encrypted with its own block number.
    QVector<ParadoxRow> rows;
    // The six settings fields are 30 + 20 + 50 + 2 + 255 + 255 = 612 bytes wide; user0 to user199
    // give each row a unique first value, so order can be checked.
    for (int i = 0; i < 200; ++i)
        rows.append(settingsRow(QStringLiteral("user%1").arg(i), QString(), "English"));
    const QString file = path(QStringLiteral("many.db"));
    writeParadoxTable(file, settingsFields(), rows, SettingsPassword);

    const ParadoxFile table(file);
    // recordCount takes no password, so the count has to be readable on an encrypted table before
    // it is opened.
    QCOMPARE(table.recordCount(), 200);
    const QVector<ParadoxRow> read = table.readRecords(SettingsPassword);
    QCOMPARE(read.size(), 200);
    // Every row is checked in place, so rows swapped between blocks would show.
    for (int i = 0; i < 200; ++i)
        QCOMPARE(read[i][0], QVariant(QStringLiteral("user%1").arg(i)));
}

void TestParadoxFile::fieldsAreFoundWithoutRegardToCase() {
    const QString file = path(QStringLiteral("fields.db"));
    // No rows and no password: an unencrypted table holding only the field definitions.
    writeParadoxTable(file, settingsFields(), {});
    const ParadoxFile table(file);
    QCOMPARE(table.recordCount(), 0);
    QVERIFY(table.readRecords().isEmpty());
    // Name, type and width come back as written, the name in its original case.
    QCOMPARE(table.fields().size(), 6);
    QCOMPARE(table.fields()[3].name, QStringLiteral("StatupCategory"));
    QCOMPARE(table.fields()[3].type, ParadoxType::Short);
    QCOMPARE(table.fields()[4].length, 255);
    // fieldIndex matches names without regard to case and returns -1 for a name the table lacks.
    QCOMPARE(table.fieldIndex(QStringLiteral("sqlpassword")), 1);
    QCOMPARE(table.fieldIndex(QStringLiteral("DEFAULTFILEFOLDER")), 5);
    QCOMPARE(table.fieldIndex(QStringLiteral("SQLUse")), -1);
}

// Each row is input the writer must refuse with hb::DatabaseError before leaving anything on disk.
void TestParadoxFile::writerRefusesWhatItCannotWrite_data() {
    QTest::addColumn<ParadoxFields>("fields");
    QTest::addColumn<ParadoxRow>("row");
    QTest::addColumn<QString>("password");

    const ParadoxFields text{{QStringLiteral("Name"), ParadoxType::Alpha, 10}};
    const ParadoxFields small{{QStringLiteral("Small"), ParadoxType::Short, 2}};
    QTest::newRow("no fields") << ParadoxFields() << ParadoxRow() << QString();
    // Text widths of 256 and of 0 are both refused.
    QTest::newRow("text wider than 255")
        << ParadoxFields{{QStringLiteral("Name"), ParadoxType::Alpha, 256}} << ParadoxRow()
        << QString();
    QTest::newRow("text of no width")
        << ParadoxFields{{QStringLiteral("Name"), ParadoxType::Alpha, 0}} << ParadoxRow()
        << QString();
    // A 26-character field name is refused, and so is an empty one.
    QTest::newRow("field name too long")
        << ParadoxFields{{QString(26, 'N'), ParadoxType::Alpha, 5}} << ParadoxRow() << QString();
    QTest::newRow("field without name")
        << ParadoxFields{{QString(), ParadoxType::Alpha, 5}} << ParadoxRow() << QString();
    // Memo fields are refused outright.
    QTest::newRow("memo field") << ParadoxFields{{QStringLiteral("Notes"), ParadoxType::Memo, 20}}
                                << ParadoxRow() << QString();
    // 40000 exceeds a signed 16-bit value and "ten" is not a number, so neither can go into a
    // Short field.
    QTest::newRow("short out of range") << small << ParadoxRow{40000} << QString();
    QTest::newRow("short not a number") << small << ParadoxRow{QStringLiteral("ten")} << QString();
    QTest::newRow("more values than fields") << text << ParadoxRow{"a", "b"} << QString();
    // A 256-character password is refused by the writer.
    QTest::newRow("password too long") << text << ParadoxRow{"a"} << QString(256, 'p');
}

void TestParadoxFile::writerRefusesWhatItCannotWrite() {
    QFETCH(ParadoxFields, fields);
    QFETCH(ParadoxRow, row);
    QFETCH(QString, password);

    const QString file = path(QStringLiteral("refused.db"));
    // Removing the file first keeps a table left by an earlier row from hiding what this write
    // leaves.
    QFile::remove(file);
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, writeParadoxTable(file, fields, {row}, password));
    QVERIFY(!QFile::exists(file));
    // The side file named with .part is checked too, so a refused write must leave neither the
    // table nor that file.
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
}

void TestParadoxFile::failedWriteKeepsTheOldFile() {
    const QString file = path(QStringLiteral("kept.db"));
    writeParadoxTable(file, settingsFields(), {settingsRow("old", "", "English")});
    // 99999 in StatupCategory, a Short, makes this second write throw after the first one
    // succeeded.
    ParadoxRow bad = settingsRow("new", "", "English");
    bad[3] = 99999;
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, writeParadoxTable(file, settingsFields(), {bad}));
    // The earlier table must still read, with its row "old" intact.
    QCOMPARE(ParadoxFile(file).readRecords().value(0).value(0), QVariant("old"));
}

void TestParadoxFile::missingFileNamesTheTable() {
    try {
        // The constructor itself throws for a missing file; the message quotes the display name,
        // not the temporary path.
        ParadoxFile(path(QStringLiteral("absent.db")), QStringLiteral("C:\\absent.db"));
        QFAIL("a missing file opened");
    } catch (const hb::DatabaseError& e) {
        QCOMPARE(e.text(), QStringLiteral("The table \"C:\\absent.db\" does not exist."));
    }
}

void TestParadoxFile::windows1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("Hollenby 2.0") << QStringLiteral("Hollenby 2.0");
    // Rows give bytes and the text they stand for; decode and encode must be exact inverses on
    // each.
    QTest::newRow("latin-1 range") << QByteArray("\xe9\xfc\xdf\xa0") << QStringLiteral("éüß\u00a0");
    QTest::newRow("euro and quotes") << QByteArray("\x80\x93\x94\x85") << QStringLiteral("€“”…");
    // Bytes that Windows-1252 leaves unassigned decode to the control code of the same value and
    // encode back to that byte.
    QTest::newRow("unassigned bytes keep their control code")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
}

void TestParadoxFile::windows1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(hb::platform::windows1252::decode(bytes), text);
    QCOMPARE(hb::platform::windows1252::encode(text), bytes);
    // A limit of 2 keeps the first two characters, one byte each, e.g. the ascii row gives its
    // first two letters.
    QCOMPARE(hb::platform::windows1252::encode(text, 2), bytes.left(2));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestParadoxFile)
#include "tst_paradoxfile.moc"
