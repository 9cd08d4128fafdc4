// The parameter-list rule and the field conversions: no database needed.
#include "data/columnstore.h"
#include "data/datetext.h"
#include "data/field.h"
#include "data/params.h"
#include "data/storedvalue.h"
#include "data/textcolumn.h"
#include "data/valuetext.h"
#include "engine/storeddatetime.h"
#include "platform/errors.h"

#include <QScopeGuard>
#include <QTest>
#include <bit>
#include <cmath>
#include <optional>

using namespace hb;
using data::FieldDef;
using data::FieldType;

Q_DECLARE_METATYPE(FieldType)

class TestValues : public QObject {
    Q_OBJECT
private slots:
    // Each slot whose name ends in _data fills a table of rows, and the slot of the same name
    // without that ending then runs once per row, reading the row's columns with QFETCH; slots
    // without a _data twin run once.
    void setValue_data();
    void setValue();
    void valueLookupIgnoresCase();
    void convert_data();
    void convert();
    void refused_data();
    void refused();
    void columnStoreKeepsEveryValue();
    void columnStoreTexts_data();
    void columnStoreTexts();
    void textColumnOfManyDistinctRepeatedTexts();
    void narrowReals_data();
    void narrowReals();
    void narrowTimes();
    void storedDateTimeTexts_data();
    void storedDateTimeTexts();
    void datesAsShownAndTyped_data();
    void datesAsShownAndTyped();
    void storedTextRoundTrips_data();
    void storedTextRoundTrips();
    void whichTextsAreNumbers_data();
    void whichTextsAreNumbers();
    void numbersAsShownReadBack_data();
    void numbersAsShownReadBack();
};

// The rows spell out the rule for Params::setValue: the name matches an existing line whatever its
// case, only the first match is touched, an empty value deletes that line, and an absent name is
// appended unless the value is empty.
void TestValues::setValue_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("after");
    // 'password=' has an empty value, so the first row shows that an existing line is replaced
    // where it stands, even when its value was empty, rather than a second line being appended.
    const QStringList creation{"USER NAME=quorlen", "password="};
    QTest::newRow("replaces in place, spelt as set")
        << creation << "Password"
        << "x" << QStringList{"USER NAME=quorlen", "Password=x"};
    // The stored key 'USER NAME' comes back as 'user name', so the line's key takes the caller's
    // spelling and does not keep the stored one.
    QTest::newRow("name without case") << creation << "user name"
                                       << "admin" << QStringList{"user name=admin", "password="};
    QTest::newRow("empty value removes the line") << creation << "PASSWORD"
                                                  << "" << QStringList{"USER NAME=quorlen"};
    QTest::newRow("empty user removes it") << creation << "USER NAME"
                                           << "" << QStringList{"password="};
    QTest::newRow("absent name is appended")
        << QStringList{"USER NAME=quorlen"} << "Password"
        << "pw" << QStringList{"USER NAME=quorlen", "Password=pw"};
    QTest::newRow("absent and empty adds nothing") << QStringList{"USER NAME=quorlen"} << "Password"
                                                   << "" << QStringList{"USER NAME=quorlen"};
    // The two names differ only in case, so both match 'A'; setting it to 3 changes only the
    // first, and 'a=2' survives unchanged.
    QTest::newRow("only the first of two lines is replaced") << QStringList{"A=1", "a=2"} << "A"
                                                             << "3" << QStringList{"A=3", "a=2"};
    // Only the first '=' divides name from value, so 'a=b' is kept whole and is read back whole by
    // valueLookupIgnoresCase.
    QTest::newRow("value may contain '='") << QStringList{} << "Password"
                                           << "a=b" << QStringList{"Password=a=b"};
}

// The whole line list is compared after one setValue call, so the order of the lines is checked as
// well as their content.
void TestValues::setValue() {
    QFETCH(QStringList, before);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, after);
    data::Params params(before);
    params.setValue(name, value);
    QCOMPARE(params.lines(), after);
}

void TestValues::valueLookupIgnoresCase() {
    // 'Password=a=b' shows that value() also splits at the first '=', and contains() is false for
    // a name that has no line at all.
    const data::Params params({"USER NAME=quorlen", "Password=a=b"});
    QCOMPARE(params.value("user name"), QString("quorlen"));
    QCOMPARE(params.value("PASSWORD"), QString("a=b"));
    QVERIFY(!params.contains("LANGDRIVER"));
}

// Each row pairs a field type and width with an input and what Field::convert must return; a null
// expected value means the input clears the field.
void TestValues::convert_data() {
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");
    // A default QVariant is null; the rows that expect it show that empty input gives no value,
    // rather than zero, false or an empty text.
    const QVariant null;
    // The cut is by count alone: the 20th character is the blank after 'Heights', and it is kept,
    // not trimmed.
    QTest::newRow("text cut to width")
        << FieldType::Text << 20 << QVariant("Springfield Heights North")
        << QVariant("Springfield Heights ");
    QTest::newRow("text within width kept")
        << FieldType::Text << 80 << QVariant("Springfield Heights North")
        << QVariant("Springfield Heights North");
    // Width 5 keeps 'Łódź ', five characters, although the accented letters take two UTF-8 bytes
    // each, so width is counted in characters, not bytes.
    QTest::newRow("width counts letters of any script")
        << FieldType::Text << 5 << QVariant(QString::fromUtf8("Łódź Ñandú"))
        << QVariant(QString::fromUtf8("Łódź "));
    // The middle character needs two UTF-16 units; width 2 keeps 'a' and that whole character,
    // three units in all, so a cut never leaves half a surrogate pair.
    QTest::newRow("a letter outside the basic plane is not split")
        << FieldType::Text << 2 << QVariant(QString::fromUtf8("a\U0001F3E0b"))
        << QVariant(QString::fromUtf8("a\U0001F3E0"));
    QTest::newRow("empty text is null") << FieldType::Text << 10 << QVariant("") << null;
    // A Memo field with size 0 keeps all 5000 characters: the size does not limit memo text.
    QTest::newRow("memo kept whole")
        << FieldType::Memo << 0 << QVariant(QString(5000, 'x')) << QVariant(QString(5000, 'x'));
    // These are the exact SmallInt edges: '-32768' as text and 32767 as an int are both accepted,
    // while one past either end is refused in refused_data.
    QTest::newRow("small integer low edge")
        << FieldType::SmallInt << 0 << QVariant("-32768") << QVariant(-32768);
    QTest::newRow("small integer high edge")
        << FieldType::SmallInt << 0 << QVariant(32767) << QVariant(32767);
    QTest::newRow("integer from text with spaces")
        << FieldType::Integer << 0 << QVariant(" 42 ") << QVariant(42);
    // A qint64 holding the 32-bit maximum is accepted and comes back as an int; one more is
    // refused in refused_data.
    QTest::newRow("integer high edge")
        << FieldType::Integer << 0 << QVariant(qint64(2147483647)) << QVariant(2147483647);
    // A double with no fraction becomes the int 7, while the text '2.5' is refused as not whole.
    QTest::newRow("integer from whole double")
        << FieldType::Integer << 0 << QVariant(7.0) << QVariant(7);
    QTest::newRow("empty integer is null") << FieldType::Integer << 0 << QVariant("") << null;
    QTest::newRow("float from text")
        << FieldType::Float << 0 << QVariant("249999.5") << QVariant(249999.5);
    // The text 'True' reads as true; 'maybe' is refused, and an empty text gives null rather than
    // false.
    QTest::newRow("boolean from text")
        << FieldType::Boolean << 0 << QVariant("True") << QVariant(true);
    QTest::newRow("boolean false") << FieldType::Boolean << 0 << QVariant(false) << QVariant(false);
    QTest::newRow("empty boolean is null, not false")
        << FieldType::Boolean << 0 << QVariant("") << null;
    QTest::newRow("date-time from stored text")
        << FieldType::DateTime << 0 << QVariant("2003-05-17 14:30:05.250")
        << QVariant(QDateTime(QDate(2003, 5, 17), QTime(14, 30, 5, 250)));
    // A QDate on its own converts to that day at 00:00.
    QTest::newRow("date alone is midnight")
        << FieldType::DateTime << 0 << QVariant(QDate(2004, 2, 29))
        << QVariant(QDateTime(QDate(2004, 2, 29), QTime(0, 0)));
    // The explicit length 3 keeps the trailing zero byte in the array, so the row checks that a
    // blob keeps zero bytes.
    QTest::newRow("blob bytes kept")
        << FieldType::Blob << 0 << QVariant(QByteArray("\xff\xd8\x00", 3))
        << QVariant(QByteArray("\xff\xd8\x00", 3));
}

// Null-ness is compared first, and the values only when a value is expected, so a null result of
// any type satisfies a row whose expected value is null.
void TestValues::convert() {
    QFETCH(FieldType, type);
    QFETCH(int, size);
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    const data::Field field(nullptr, FieldDef{"F", type, size});
    const QVariant converted = field.convert(input);
    QCOMPARE(converted.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(converted, expected);
}

// Each row expects Field::convert to throw DatabaseError with exactly this text; the range quoted
// follows the type: -32768 to 32767 for SmallInt, the signed 32-bit range for Integer.
void TestValues::refused_data() {
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("small integer above range")
        << FieldType::SmallInt << QVariant(40000)
        << "'40000' is not a valid value for field 'F'. The allowed range is -32768 to 32767.";
    QTest::newRow("small integer below range typed")
        << FieldType::SmallInt << QVariant("-32769")
        << "'-32769' is not a valid value for field 'F'. The allowed range is -32768 to 32767.";
    // 2147483648 is one past the Integer maximum, and the message quotes the input as it was
    // given.
    QTest::newRow("integer beyond 32 bits")
        << FieldType::Integer << QVariant(qint64(2147483648LL))
        << "'2147483648' is not a valid value for field 'F'. The allowed range is -2147483648 "
           "to 2147483647.";
    QTest::newRow("integer from words") << FieldType::Integer << QVariant("three")
                                        << "'three' is not a valid whole number for field 'F'.";
    // For SmallInt, '2.5' is refused as not whole before any range check, so the message is the
    // whole-number one, not the range one.
    QTest::newRow("integer with a fraction") << FieldType::SmallInt << QVariant("2.5")
                                             << "'2.5' is not a valid whole number for field 'F'.";
    QTest::newRow("float from words")
        << FieldType::Float << QVariant("cheap") << "'cheap' is not a valid number for field 'F'.";
    QTest::newRow("boolean from words") << FieldType::Boolean << QVariant("maybe")
                                        << "'maybe' is not a valid yes/no value for field 'F'.";
    QTest::newRow("date from words") << FieldType::DateTime << QVariant("soon")
                                     << "'soon' is not a valid date and time for field 'F'.";
}

// QFAIL is reached only if convert returned a value; only DatabaseError is caught, so an exception
// of another type is not treated as a refusal.
void TestValues::refused() {
    QFETCH(FieldType, type);
    QFETCH(QVariant, input);
    QFETCH(QString, message);
    // The width is 0 for every row, since only the type decides refusal here.
    const data::Field field(nullptr, FieldDef{"F", type, 0});
    try {
        field.convert(input);
        QFAIL("the value was accepted");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.text(), message);
    }
}

void TestValues::columnStoreKeepsEveryValue() {
    // Rows of every type, with nulls and empty texts between values, read back as written.
    const QVector<FieldType> types{FieldType::Integer, FieldType::Text,    FieldType::Memo,
                                   FieldType::Float,   FieldType::Boolean, FieldType::DateTime,
                                   FieldType::Blob};
    // The milliseconds show that the store keeps sub-second precision; when.addDays(1) gives the
    // next row a second, distinct date-time.
    const QDateTime when(QDate(2003, 5, 17), QTime(14, 30, 5, 250));
    // The second row is null in every column; the third row holds an empty text, zero, false and
    // an empty blob; the last row holds the Integer maximum and -1e300, a Float value far outside
    // any 32-bit range.
    const QList<QVector<QVariant>> rows{
        {1, QString::fromUtf8("Łódź"), "long text", 2.5, true, when, QByteArray("\x00\x01", 2)},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {-7, QString(""), QString::fromUtf8("東京"), 0.0, false, when.addDays(1), QByteArray()},
        {2147483647, "last", QVariant(), -1e300, QVariant(), QVariant(), QByteArray("x")}};
    // The store's columns follow the order of types, and each appended row gives one value per
    // column in that order.
    data::ColumnStore store(types);
    for (const auto& row : rows)
        store.append(row);
    QCOMPARE(store.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVector<QVariant> back = store.row(r);
        for (int c = 0; c < types.size(); ++c) {
            // Null-ness is compared before the value, so a null cell must come back null and a
            // non-null cell must come back equal.
            QCOMPARE(back[c].isNull(), rows[r][c].isNull());
            if (!rows[r][c].isNull())
                QCOMPARE(back[c], rows[r][c]);
        }
    }
}

// Texts are kept as UTF-8, given as values or as UTF-8 cells, and read back whole, also the
// first rows of a column that then moved from shared texts to a text of its own per row.
void TestValues::columnStoreTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("shared"); // the column still shares its texts at the end
    // The list holds an empty text, a null QString, multi-byte letters and a character outside the
    // basic plane, so both empty and null cells and every UTF-8 length are read back.
    const QStringList mixed{"plain", "",        "ascii too", QString::fromUtf8("Müller 東京 😀"),
                            "after", QString(), "é",         "last"};
    QStringList repeated, fours, different, turning;
    // Each list has 2000 rows: repeated cycles the 8 mixed texts, fours gives 500 distinct texts
    // four times each, different gives 2000 distinct texts, and turning uses only the first three
    // mixed texts for rows 0 to 599, then a new text for each row.
    for (int i = 0; i < 2000; ++i) {
        repeated << mixed[i % mixed.size()];
        fours << QStringLiteral("Street %1").arg(i / 4); // more texts than fit a byte
        different << QStringLiteral("Property %1 ").arg(i) + QString::fromUtf8("Straße");
        // Mostly repeated at first, then new texts only: the column moves midway.
        turning << (i < 600 ? mixed[i % 3] : QStringLiteral("new %1").arg(i));
    }
    // The expected flags: the three lists with repeats still share at the end, while all-different
    // and turning do not.
    QTest::newRow("few") << mixed << true;
    QTest::newRow("repeated") << repeated << true;
    QTest::newRow("repeated in fours") << fours << true;
    QTest::newRow("all different") << different << false;
    QTest::newRow("different later") << turning << false;
}

void TestValues::columnStoreTexts() {
    QFETCH(QStringList, texts);
    QFETCH(bool, shared);
    // Column 0 is a Text column fed through appendCell with a QVariant, and column 1 is a Memo
    // column fed through appendUtf8 with bytes, so both ways of adding a cell are checked against
    // the same texts.
    data::ColumnStore store({FieldType::Text, FieldType::Memo});
    for (const QString& text : texts) {
        // A null QString becomes an invalid QVariant in column 0 and an appendNull in column 1, so
        // null stays distinct from the empty text.
        store.appendCell(0, text.isNull() ? QVariant() : QVariant(text));
        if (text.isNull())
            store.appendNull(1);
        else
            store.appendUtf8(1, text.toUtf8());
        // endRow closes a row once both columns have a cell; the read loop below relies on size()
        // counting the rows closed this way.
        store.endRow();
    }
    for (int row = 0; row < store.size(); ++row)
        for (int column = 0; column < 2; ++column) {
            const QVariant back = store.value(row, column);
            QCOMPARE(back.isNull(), texts[row].isNull());
            if (!texts[row].isNull())
                QCOMPARE(back.toString(), texts[row]);
        }
    // A separate TextColumn gets the same texts, and only its sharing decision and its count are
    // checked against the row's flag.
    data::TextColumn column;
    for (const QString& text : texts)
        column.append(QStringView(text));
    QCOMPARE(column.shared(), shared);
    QCOMPARE(column.size(), texts.size());
}

// More distinct texts than a shared column can number, each repeated: every one still reads
// back after the column gave up sharing.
void TestValues::textColumnOfManyDistinctRepeatedTexts() {
    // 70000 distinct texts, each appended three times in a row, are the numbers 0 to 69999 as
    // bytes, so row r holds the text of r / 3.
    data::TextColumn column;
    const int distinct = 70000;
    for (int i = 0; i < distinct; ++i)
        for (int copy = 0; copy < 3; ++copy)
            column.append(QByteArrayView(QByteArray::number(i)));
    QVERIFY(!column.shared());
    // Worked rows: 0 and 1 are copies of text 0; 3*65535+2 = 196607 is the last copy of text
    // 65535; 3*65536 = 196608 is the first copy of text 65536; 3*70000-1 = 209999 is the last row,
    // text 69999.
    for (int row : {0, 1, 3 * 65535 + 2, 3 * 65536, 3 * distinct - 1})
        QCOMPARE(column.at(row), QString::number(row / 3));
}

// Numbers read back bit for bit, whether put in one after another or set in place; they are
// kept narrow only while every one fits.
void TestValues::narrowReals_data() {
    // NarrowingVector<qint32, double> reports narrow only when every value is whole and within
    // qint32; each row after the first breaks this with exactly one value.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("narrow");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("whole") << QList<double>{330000, 0, -5, 2147483647.0, -2147483648.0} << true;
    QTest::newRow("a fraction later") << QList<double>{1, 2, 2.5, 3} << false;
    // -0.0 compares equal to 0 but would lose its sign as a qint32, so the row expects the vector
    // to stay wide.
    QTest::newRow("negative zero") << QList<double>{1, -0.0, 0} << false;
    QTest::newRow("not a number") << QList<double>{1, nan, 4} << false;
    QTest::newRow("infinity") << QList<double>{-infinity, 1} << false;
    QTest::newRow("past 32 bits") << QList<double>{1, 2147483648.0} << false;
    QTest::newRow("below 32 bits") << QList<double>{-2147483649.0, 1} << false;
}

void TestValues::narrowReals() {
    QFETCH(QList<double>, values);
    QFETCH(bool, narrow);
    // Bit patterns are compared rather than doubles, because == calls -0.0 equal to 0 and NaN
    // unequal to itself.
    const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
    data::NarrowingVector<qint32, double> pushed, set;
    // set starts as n zeros, which is narrow, and then each value is written in place, so a set()
    // that needs the wide form is checked as well as push_back.
    set.resize(std::size_t(values.size()), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        pushed.push_back(values[i]);
        set.set(std::size_t(i), values[i]);
    }
    QCOMPARE(pushed.narrow(), narrow);
    QCOMPARE(set.narrow(), narrow);
    for (qsizetype i = 0; i < values.size(); ++i) {
        QCOMPARE(bits(pushed[std::size_t(i)]), bits(values[i]));
        QCOMPARE(bits(set[std::size_t(i)]), bits(values[i]));
    }
    // Erasing the first element must shift the rest down with their bits intact, in whichever form
    // the vector ended up.
    pushed.erase(0);
    QCOMPARE(pushed.size(), std::size_t(values.size() - 1));
    for (qsizetype i = 1; i < values.size(); ++i)
        QCOMPARE(bits(pushed[std::size_t(i - 1)]), bits(values[i]));
}

// Date-times as a list keeps them: minutes from 2000 while each is on the minute and within
// four thousand years of it.
void TestValues::narrowTimes() {
    // wallClockMs gives milliseconds for a date and time, which TimeColumn keeps as qint64; the
    // cases give year 1, 1999 years before 2000, as narrow, a value with one second as wide, year
    // 9999 as too far ahead, and year -3000 as too far back.
    const auto ms = [](QDate date, QTime time) { return data::wallClockMs(date, time); };
    struct Case {
        const char* name;
        QList<qint64> values;
        bool narrow;
    };
    const QList<Case> cases{
        {"on the minute",
         {ms(QDate(2026, 4, 6), QTime(15, 0)), ms(QDate(1999, 12, 31), QTime(23, 59)),
          ms(QDate(1, 1, 1), QTime(0, 0))},
         true},
        {"with seconds",
         {ms(QDate(2026, 4, 6), QTime(15, 0)), ms(QDate(2026, 4, 6), QTime(15, 0, 1))},
         false},
        {"far ahead",
         {ms(QDate(2026, 4, 6), QTime(15, 0)), ms(QDate(9999, 12, 31), QTime(23, 59))},
         false},
        {"before the common era", {ms(QDate(-3000, 1, 1), QTime(0, 0))}, false},
    };
    // Each case gets a fresh column; QVERIFY2 carries the case name, since these cases are not
    // table rows and a failure would otherwise not say which one broke.
    for (const Case& c : cases) {
        data::TimeColumn times;
        for (const qint64 value : c.values)
            times.push_back(value);
        QVERIFY2(times.narrow() == c.narrow, c.name);
        for (qsizetype i = 0; i < c.values.size(); ++i)
            QVERIFY2(times[std::size_t(i)] == c.values[i], c.name);
    }
}

// Accepted forms run from the date alone up to milliseconds, with a blank or 'T' before the time
// and blanks around; refused are an impossible day, hour 24, a one-digit month, trailing text, a
// cut minute, words and the empty text.
void TestValues::storedDateTimeTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: refused
    const QDate day(2003, 5, 17);
    QTest::newRow("full") << "2003-05-17 14:30:05.250" << QDateTime(day, QTime(14, 30, 5, 250));
    QTest::newRow("seconds") << "2003-05-17 14:30:05" << QDateTime(day, QTime(14, 30, 5));
    QTest::newRow("minutes") << "2003-05-17 14:30" << QDateTime(day, QTime(14, 30));
    QTest::newRow("with T") << "2003-05-17T14:30:05.250" << QDateTime(day, QTime(14, 30, 5, 250));
    QTest::newRow("date only") << "2003-05-17" << QDateTime(day, QTime(0, 0));
    QTest::newRow("blanks around") << " 2003-05-17 " << QDateTime(day, QTime(0, 0));
    QTest::newRow("leap day") << "2004-02-29 23:59:59.999"
                              << QDateTime(QDate(2004, 2, 29), QTime(23, 59, 59, 999));
    QTest::newRow("no such day") << "2003-02-30" << QDateTime();
    QTest::newRow("hour 24") << "2003-05-17 24:00" << QDateTime();
    QTest::newRow("short") << "2003-5-17" << QDateTime();
    QTest::newRow("trailing text") << "2003-05-17 14:30:05.250 UTC" << QDateTime();
    QTest::newRow("cut") << "2003-05-17 14:3" << QDateTime();
    QTest::newRow("words") << "soon" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

// The store reads stored texts itself; both readings agree with what the text says.
void TestValues::storedDateTimeTexts() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    // The engine's parser is checked first, then the store's own reading of the same text in a
    // DateTime column; a refused text is expected to come back from the store as null rather than
    // to throw.
    QCOMPARE(engine::parseStoredDateTime(text), expected);
    data::ColumnStore store({FieldType::DateTime});
    store.append({text});
    const QVariant back = store.row(0).at(0);
    QCOMPARE(back.isNull(), !expected.isValid());
    if (expected.isValid())
        QCOMPARE(back.toDateTime(), expected);
}

void TestValues::datesAsShownAndTyped_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("shown");
    // The same day at midnight and at 9:30 shows that a midnight value is shown as a date alone
    // and any other time adds the time.
    const QDateTime midnight(QDate(2025, 6, 2), QTime(0, 0));
    const QDateTime morning(QDate(2025, 6, 2), QTime(9, 30));
    // C/POSIX has no numeric short date: ISO. Two-digit years are shown with four.
    QTest::newRow("C") << "C" << midnight << "2025-06-02";
    QTest::newRow("C, a time") << "C" << morning << "2025-06-02 09:30";
    QTest::newRow("en_US") << "en_US" << midnight << "6/2/2025";
    QTest::newRow("en_US, a time") << "en_US" << morning << "6/2/2025 9:30 AM";
    QTest::newRow("en_GB") << "en_GB" << midnight << "02/06/2025";
    QTest::newRow("de_DE") << "de_DE" << morning << "02.06.2025 09:30";
    QTest::newRow("ja_JP") << "ja_JP" << midnight << "2025/06/02";
    QTest::newRow("ko_KR, the year first") << "ko_KR" << midnight << "2025. 6. 2.";
}

void TestValues::datesAsShownAndTyped() {
    QFETCH(QString, locale);
    QFETCH(QDateTime, value);
    QFETCH(QString, shown);
    // The old default locale is saved, and the scope guard restores it even when a failing
    // QCOMPARE returns early, so later rows and tests keep the original default.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    // dateTimeText follows the default locale set just above, so each row checks one locale's
    // short date.
    QCOMPARE(data::dateTimeText(value), shown);
    // What is shown is typed back to the same value, and ISO is always understood.
    data::Field field(nullptr, FieldDef{QStringLiteral("Date"), FieldType::DateTime});
    // The shown text is fed back through Field::convert under the same locale and must give
    // exactly the original value.
    QCOMPARE(field.convert(shown).toDateTime(), value);
    // The 24-hour ISO form with minutes is read in every locale, even those with a 12-hour clock
    // such as en_US.
    QCOMPARE(field.convert(value.toString(QStringLiteral("yyyy-MM-dd HH:mm"))).toDateTime(), value);
    // A two-digit year is no date rather than one in the wrong century.
    if (locale == QLatin1String("en_US"))
        QVERIFY_THROWS_EXCEPTION(DatabaseError, field.convert(QStringLiteral("6/2/25")));
}

// The stored form is always year-month-day with a 24-hour time and three-digit milliseconds:
// 9:05:07 and 30 ms become '09:05:07.030'.
void TestValues::storedTextRoundTrips_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("stored");
    const QDate day(2003, 5, 17);
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0)) << "2003-05-17 00:00:00.000";
    QTest::newRow("morning") << QDateTime(day, QTime(9, 5, 7, 30)) << "2003-05-17 09:05:07.030";
    QTest::newRow("noon") << QDateTime(day, QTime(12, 0)) << "2003-05-17 12:00:00.000";
    QTest::newRow("after noon") << QDateTime(day, QTime(14, 30, 5, 250))
                                << "2003-05-17 14:30:05.250";
    QTest::newRow("last moment") << QDateTime(day, QTime(23, 59, 59, 999))
                                 << "2003-05-17 23:59:59.999";
}

// Hours on the 24-hour clock whatever the locale, so that text order is time order and a time
// after noon reads back as itself.
void TestValues::storedTextRoundTrips() {
    QFETCH(QDateTime, value);
    QFETCH(QString, stored);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // a 12-hour clock
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    // Writing, parsing and Field::convert must all agree on the same stored text, with hours after
    // noon such as 14 read back as 14, not as 2.
    QCOMPARE(engine::storedDateTimeText(value), stored);
    QCOMPARE(engine::parseStoredDateTime(stored), value);
    data::Field field(nullptr, FieldDef{QStringLiteral("Date"), FieldType::DateTime});
    QCOMPARE(field.convert(stored).toDateTime(), value);
}

// A null number means the text is not a number in that locale; in en_US commas must sit in groups
// of three, so '1,2,3' and '1,5' are refused.
void TestValues::whichTextsAreNumbers_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("number"); // null: no number
    const QVariant none;
    QTest::newRow("plain") << "en_US"
                           << "250000" << QVariant(250000.0);
    QTest::newRow("spaces around") << "en_US"
                                   << "  12.5 " << QVariant(12.5);
    QTest::newRow("group separators") << "en_US"
                                      << "1,250,000.50" << QVariant(1250000.5);
    QTest::newRow("signs") << "en_US"
                           << "-2" << QVariant(-2.0);
    QTest::newRow("exponent") << "en_US"
                              << "1e3" << QVariant(1000.0);
    QTest::newRow("groups out of place") << "en_US"
                                         << "1,2,3" << none;
    QTest::newRow("decimal comma where a point is written") << "en_US"
                                                            << "1,5" << none;
    QTest::newRow("German decimal comma") << "de_DE"
                                          << "1,5" << QVariant(1.5);
    // With a German decimal comma, '1,500' is one and a half, not fifteen hundred.
    QTest::newRow("German reading of 1,500") << "de_DE"
                                             << "1,500" << QVariant(1.5);
    QTest::newRow("German groups") << "de_DE"
                                   << "1.250.000,50" << QVariant(1250000.5);
    // The point form '12.5' is still read as 12.5 under de_DE, alongside the locale's own comma.
    QTest::newRow("the program's own notation in Germany") << "de_DE"
                                                           << "12.5" << QVariant(12.5);
    QTest::newRow("French group spaces")
        << "fr_FR"
        << QStringLiteral("1") + QLocale(QLocale::French).groupSeparator() + QStringLiteral("000")
        << QVariant(1000.0);
    // Under C, a comma is a group separator, so '1,500' is 1500.
    QTest::newRow("C groups with commas") << "C"
                                          << "1,500" << QVariant(1500.0);
    QTest::newRow("empty") << "en_US"
                           << "" << none;
    QTest::newRow("spaces only") << "en_US"
                                 << "   " << none;
    QTest::newRow("words") << "en_US"
                           << "cheap" << none;
    // Digits mixed with brackets and other characters make no number.
    QTest::newRow("a statement") << "en_US"
                                 << "1) OR (1=1" << none;
    // 'inf', 'nan' and '0x10' are refused, so infinity, not-a-number and hexadecimal never reach a
    // field.
    QTest::newRow("infinity") << "en_US"
                              << "inf" << none;
    QTest::newRow("not a number") << "en_US"
                                  << "nan" << none;
    QTest::newRow("hexadecimal") << "en_US"
                                 << "0x10" << none;
}

// The one rule the fields, the grids and the search page's price box follow.
void TestValues::whichTextsAreNumbers() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QVariant, number);
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    // readNumber reads under the default locale set above, and the result must match the row in
    // presence and value.
    const std::optional<double> read = data::readNumber(text);
    QCOMPARE(read.has_value(), number.isValid());
    if (read)
        QCOMPARE(*read, number.toDouble());
    // A Float field takes exactly these texts, a whole-number field the whole ones among them.
    data::Field price(nullptr, FieldDef{QStringLiteral("ListPrice"), FieldType::Float});
    data::Field year(nullptr, FieldDef{QStringLiteral("YearBuilt"), FieldType::Integer});
    if (text.isEmpty()) { // what a user clears is empty, not refused
        // An empty text gives null for a Float field, and the row ends here without checking the
        // Integer field.
        QVERIFY(price.convert(text).isNull());
        return;
    }
    if (read) {
        QCOMPARE(price.convert(text).toDouble(), *read);
        // Worked: '250000' and '1e3' are whole and below 2e9, so the Integer field takes 250000
        // and 1000; '1,250,000.50' has a fraction, so the Integer field throws.
        if (*read == std::trunc(*read) && std::abs(*read) < 2e9)
            QCOMPARE(year.convert(text).toInt(), int(*read));
        else
            QVERIFY_THROWS_EXCEPTION(DatabaseError, year.convert(text));
    } else {
        // A text that is not a number, including blanks only, is refused by both fields.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, price.convert(text));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, year.convert(text));
    }
}

void TestValues::numbersAsShownReadBack_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // displayText shows a Float without group separators and with the locale's decimal mark:
    // 1250000.5 becomes '1250000,5' under de_DE.
    QTest::newRow("en_US") << "en_US" << 1250000.5 << "1250000.5";
    QTest::newRow("de_DE") << "de_DE" << 1250000.5 << "1250000,5";
    QTest::newRow("de_DE, three decimals") << "de_DE" << 1.125 << "1,125";
    QTest::newRow("fr_FR") << "fr_FR" << 0.75 << "0,75";
    QTest::newRow("C") << "C" << 12.5 << "12.5";
}

// What a box or grid shows of a number is read back as the same number.
void TestValues::numbersAsShownReadBack() {
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, shown);
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    QCOMPARE(data::displayText(FieldType::Float, value), shown);
    // The shown text must read back as exactly the same double, so '1,125' under de_DE is 1.125
    // and not 1125.
    QCOMPARE(data::readNumber(shown), std::optional<double>(value));
}

// QTEST_GUILESS_MAIN gives a main with a QCoreApplication that runs every slot; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestValues)
#include "test_values.moc"
