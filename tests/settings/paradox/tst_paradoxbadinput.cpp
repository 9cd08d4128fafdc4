/*
 * Feeds damaged, cut and random Paradox tables to ParadoxFile and checks that each is either read
 * or refused with a DatabaseError whose text names the table. initTestCase builds two sound tables
 * first, an encrypted settings table and a plain three-block table; the data functions derive
 * every damaged case from copies of them. One test expects a specific reason for each listed
 * damage. Another changes every header byte and first block head byte in turn and only demands a
 * read or a proper refusal.
 */
#include "paradoxfixtures.h"
#include "platform/errors.h"
#include "settings/paradox/paradoxfile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>

using namespace hb::settings;
using namespace fixtures;

// Damaged and foreign files: each is refused with a message that names the table, and none may
// crash, hang or read outside the file (run under AddressSanitizer).
class TestParadoxBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void damagedFileOnDiskIsRefused();
    void everyChangedHeaderByteIsReadOrRefused_data();
    void everyChangedHeaderByteIsReadOrRefused();

private:
    // Byte offsets into the table header, used both to read the sound fixtures and to damage
    // copies of them.
    static constexpr int FieldCountAt = 0x21;
    static constexpr int HeaderSizeAt = 0x02;
    static constexpr int BlockCountAt = 0x0C;
    static constexpr int FirstBlockAt = 0x0E;
    static constexpr int FieldInfoAt = 0x78;

    QByteArray tableBytes(int rows, const QString& password) const;

    QTemporaryDir m_dir;
    QByteArray m_encrypted; // the settings table with two rows
    QByteArray m_plain;     // one text field, records spread over three blocks
};

namespace {

const QString DisplayName = QStringLiteral("C:\\Quorlen\\LocalSettings.DB");

void put16(QByteArray& bytes, int at, int value) {
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes.data() + at);
}
int get16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

QByteArray randomBytes(quint32 seed, int size) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Opens and reads with the password; a refusal must be the data layer's error naming the table.
void readOrRefuse(const QByteArray& bytes, const QString& password) {
    try {
        const ParadoxFile file = ParadoxFile::fromBytes(bytes, DisplayName);
        file.readRecords(password);
    } catch (const hb::DatabaseError& e) {
        // QVERIFY2 only records the failure and leaves this function, so the caller has to check
        // QTest::currentTestFailed().
        QVERIFY2(e.text().contains(DisplayName), qPrintable(e.text()));
    }
}

} // namespace

QByteArray TestParadoxBadInput::tableBytes(int rows, const QString& password) const {
    const QString path = m_dir.filePath(QStringLiteral("fixture.db"));
    QVector<ParadoxRow> records;
    for (int i = 0; i < rows; ++i)
        records.append(settingsRow(QStringLiteral("user%1").arg(i), {}, "English"));
    writeParadoxTable(path, settingsFields(), records, password);
    return readAll(path);
}

void TestParadoxBadInput::initTestCase() {
    m_encrypted = tableBytes(2, SettingsPassword);
    // Confirms that the untouched fixture reads, so every refusal below comes from the damage
    // alone.
    QCOMPARE(ParadoxFile::fromBytes(m_encrypted, DisplayName).readRecords(SettingsPassword).size(),
             2);
    // 2 KB blocks hold 340 records of 6 bytes: 700 records take three chained blocks.
    const QString path = m_dir.filePath(QStringLiteral("plain.db"));
    QVector<ParadoxRow> rows;
    for (int i = 0; i < 700; ++i)
        rows.append({QStringLiteral("r%1").arg(i)});
    writeParadoxTable(path, {{QStringLiteral("Name"), ParadoxType::Alpha, 6}}, rows);
    m_plain = readAll(path);
    // The damage to the chain below relies on the third block existing; (2048 - 6) / 6 gives 340
    // records per block, and 700 = 340 + 340 + 20.
    QCOMPARE(get16(m_plain, BlockCountAt), 3);
    QCOMPARE(ParadoxFile::fromBytes(m_plain, DisplayName).recordCount(), 700);
}

void TestParadoxBadInput::damagedFileIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // changed() takes its bytes by value, so each row damages its own copy and the fixtures stay
    // whole.
    const QByteArray table = m_encrypted;
    const int headerSize = get16(table, HeaderSizeAt);
    const auto changed = [](QByteArray bytes, const std::function<void(QByteArray&)>& change) {
        change(bytes);
        return bytes;
    };

    QTest::newRow("empty file") << QByteArray() << "too short";
    // Forty bytes end well before the field information at 0x78.
    QTest::newRow("cut inside the fixed header") << table.left(40) << "too short";
    // 0x90 lies past the start of the field information but before the header's end.
    QTest::newRow("cut inside the field list") << table.left(0x90) << "ends inside its header";
    // A whole header with no data blocks after it.
    QTest::newRow("cut after the header") << table.left(headerSize) << "cut short";
    QTest::newRow("last byte missing") << table.left(table.size() - 1) << "cut short";
    // Rows with an empty reason only check the message prefix, since every text contains the empty
    // string.
    QTest::newRow("random bytes") << randomBytes(1, 5000) << "";
    QTest::newRow("random bytes, large") << randomBytes(2, 70000) << "";
    // Keeps a sound header so the reader gets as far as the encrypted blocks, which are random.
    QTest::newRow("random blocks after a sound header")
        << table.left(headerSize) + randomBytes(3, table.size() - headerSize) << "";
    QTest::newRow("text file") << QByteArray("[Settings]\r\nLanguage=English\r\n") << "";

    QTest::newRow("no fields") << changed(table, [](auto& b) { put16(b, FieldCountAt, 0); })
                               << "0 fields";
    QTest::newRow("one field more")
        << changed(table, [](auto& b) { put16(b, FieldCountAt, 7); }) << "";
    QTest::newRow("256 fields") << changed(table, [](auto& b) { put16(b, FieldCountAt, 256); })
                                << "256 fields";
    QTest::newRow("65535 fields") << changed(table, [](auto& b) { put16(b, FieldCountAt, 0xFFFF); })
                                  << "65535 fields";
    // Byte 5 holds the block size in KB, as read in the plain fixture below.
    QTest::newRow("block size 0 KB") << changed(table, [](auto& b) { b[5] = 0; }) << "block size";
    QTest::newRow("block size 5 KB") << changed(table, [](auto& b) { b[5] = 5; }) << "block size";
    QTest::newRow("block size 255 KB")
        << changed(table, [](auto& b) { b[5] = char(255); }) << "block size";
    // 1 KB passes the check on the block size but misplaces the blocks, so the refusal comes from
    // the first data block.
    QTest::newRow("block size shrunk to 1 KB")
        << changed(table, [](auto& b) { b[5] = 1; }) << "data block 1";
    QTest::newRow("primary index file")
        << changed(table, [](auto& b) { b[4] = 1; }) << "not a Paradox data table";
    QTest::newRow("unknown file type")
        << changed(table, [](auto& b) { b[4] = 9; }) << "not a Paradox data table";
    QTest::newRow("unknown version")
        << changed(table, [](auto& b) { b[0x39] = 0x20; }) << "known version";
    QTest::newRow("record size one less")
        << changed(table, [](auto& b) { put16(b, 0, get16(b, 0) - 1); }) << "records are";
    QTest::newRow("record size zero")
        << changed(table, [](auto& b) { put16(b, 0, 0); }) << "records are";
    QTest::newRow("unknown field type")
        << changed(table, [](auto& b) { b[FieldInfoAt] = 7; }) << "invalid type";
    // Field information is a type byte and a width byte per field: this sets the width of the
    // first field, and the next row sets that of the fourth.
    QTest::newRow("text of width zero")
        << changed(table, [](auto& b) { b[FieldInfoAt + 1] = 0; }) << "invalid type";
    QTest::newRow("short of width 4")
        << changed(table, [](auto& b) { b[FieldInfoAt + 7] = 4; }) << "invalid type";
    QTest::newRow("header larger than the file")
        << changed(table, [](auto& b) { put16(b, HeaderSizeAt, 0xFFFF); })
        << "ends inside its header";
    QTest::newRow("header too small for its fields")
        << changed(table, [](auto& b) { put16(b, HeaderSizeAt, 0x100); }) << "too short for";
    QTest::newRow("more blocks than the file holds")
        << changed(table, [](auto& b) { put16(b, BlockCountAt, 2); }) << "cut short";
    QTest::newRow("first block beyond the block count")
        << changed(table, [](auto& b) { put16(b, FirstBlockAt, 2); }) << "chain";
    QTest::newRow("blocks without a first block")
        << changed(table, [](auto& b) { put16(b, FirstBlockAt, 0); }) << "records";
    QTest::newRow("more records than the blocks hold")
        << changed(table, [](auto& b) { b[6] = 3; }) << "records";
    QTest::newRow("table name not terminated") << changed(table, [](auto& b) {
        // For the six settings fields the table name starts at 0x78 + 12 + 4 + 24 = 160 and takes
        // 261 bytes, matching namesEnd() below.
        const int at = FieldInfoAt + 6 * 2 + 4 + 6 * 4;
        b.replace(at, 261, QByteArray(261, 'T'));
    }) << "table name";
    QTest::newRow("field names not terminated") << changed(table, [headerSize](auto& b) {
        const int at = FieldInfoAt + 6 * 2 + 4 + 6 * 4 + 261;
        // Overwrites everything from the first field name to the end of the header, so no name
        // ends with a zero byte.
        b.replace(at, headerSize - at, QByteArray(headerSize - at, 'F'));
    }) << "name of field";

    // Chain damage in a table that is not encrypted, so the block heads can be changed as such.
    const QByteArray plain = m_plain;
    const int plainHeader = get16(plain, HeaderSizeAt);
    // The block size in bytes, from the KB value in byte 5.
    const int blockSize = 1024 * plain.at(5);
    QTest::newRow("chain loops back")
        << changed(plain, [=](auto& b) { put16(b, plainHeader + 2 * blockSize, 1); }) << "chain";
    QTest::newRow("block points at itself")
        << changed(plain, [=](auto& b) { put16(b, plainHeader, 1); }) << "chain";
    QTest::newRow("block claims more records than fit")
        << changed(plain, [=](auto& b) { put16(b, plainHeader + 4, 0x7FF8); }) << "block 1";
    QTest::newRow("block size not a whole record")
        << changed(plain, [=](auto& b) { put16(b, plainHeader + 4, 7); }) << "block 1";
    QTest::newRow("block marked empty")
        << changed(plain, [=](auto& b) { put16(b, plainHeader + 4, 0xFFFA); }) << "block 1";
}

void TestParadoxBadInput::damagedFileIsRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        const ParadoxFile file = ParadoxFile::fromBytes(bytes, DisplayName);
        file.readRecords(SettingsPassword);
        QFAIL("a damaged file was read");
    } catch (const hb::DatabaseError& e) {
        // Every refusal has to start with this prefix, whatever the reason.
        QVERIFY2(e.text().startsWith(
                     QStringLiteral("The table \"%1\" cannot be read: ").arg(DisplayName)),
                 qPrintable(e.text()));
        QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
    }
}

void TestParadoxBadInput::damagedFileOnDiskIsRefused() {
    const QString path = m_dir.filePath(QStringLiteral("cut.db"));
    QVERIFY(writeAll(path, m_encrypted.left(m_encrypted.size() / 2)));
    // The path constructor refuses a file cut in half and an empty one, as the byte constructor
    // does.
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, ParadoxFile(path, DisplayName));
    QVERIFY(writeAll(path, QByteArray()));
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, ParadoxFile(path, DisplayName));
    // A directory path has to be refused with the same error type.
    QVERIFY_THROWS_EXCEPTION(hb::DatabaseError, ParadoxFile(m_dir.path(), DisplayName));
}

void TestParadoxBadInput::everyChangedHeaderByteIsReadOrRefused_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("password");

    // Everything the reader looks at: the header up to the end of the field names, and the head
    // of the first data block.
    const auto namesEnd = [](const QByteArray& table) {
        const ParadoxFields fields = ParadoxFile::fromBytes(table, DisplayName).fields();
        // Same layout as in the rows above: six bytes per field, four more, the 261-byte table
        // name, then each field name with its terminating zero.
        int end = FieldInfoAt + int(fields.size()) * 6 + 4 + 261;
        for (const ParadoxField& field : fields)
            end += int(field.name.size()) + 1;
        return end;
    };
    const int header = get16(m_encrypted, HeaderSizeAt);
    QTest::newRow("header of an encrypted table")
        << m_encrypted << 0 << namesEnd(m_encrypted) << SettingsPassword;
    QTest::newRow("first block head of an encrypted table")
        << m_encrypted << header << header + 6 << SettingsPassword;
    const int plainHeader = get16(m_plain, HeaderSizeAt);
    QTest::newRow("header of a plain table") << m_plain << 0 << namesEnd(m_plain) << QString();
    QTest::newRow("first block head of a plain table")
        << m_plain << plainHeader << plainHeader + 6 << QString();
}

void TestParadoxBadInput::everyChangedHeaderByteIsReadOrRefused() {
    QFETCH(QByteArray, table);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, password);
    for (int at = from; at < to; ++at) {
        const char original = table.at(at);
        // Zero, all ones, the top bit flipped and the value plus one, which wraps 0xFF to 0; a
        // value equal to the original just reads the sound table again.
        for (const char value : {char(0), char(0xFF), char(original ^ 0x80), char(original + 1)}) {
            table[at] = value;
            readOrRefuse(table, password);
            // Stops at the first failure so that the warning names the byte and value that caused
            // it.
            if (QTest::currentTestFailed()) {
                qWarning("byte %d set to %d", at, int(static_cast<unsigned char>(value)));
                return;
            }
        }
        // Restores the byte, so each read differs from the sound table in one byte only.
        table[at] = original;
    }
}

QTEST_GUILESS_MAIN(TestParadoxBadInput)
#include "tst_paradoxbadinput.moc"
