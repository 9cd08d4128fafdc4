/*
 * Checks the property schema module against golden text files: the SQL text of the list and search
 * statements line by line, the Property table's columns with their types and Text widths, and the
 * names and types of the two query field lists. goldenLines turns a golden file into the list of
 * lines it holds, and typeWord renders a field definition in the wording those files use, so each
 * comparison is between two string lists.
 */
#include "property/schema.h"

#include <QFile>
#include <QTest>

using namespace hb::property::schema;
using hb::data::FieldType;

namespace {

// A missing golden file ends the run via qFatal. One trailing newline is dropped so splitting
// gives no empty last element: "a\nb\n" gives {"a", "b"}.
QStringList goldenLines(const char* name) {
    QFile f(QStringLiteral(GOLDEN_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", name);
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The DateTime type is written "Date-time", and Text gets its size appended: a Text field of size
// 80 renders as "Text(80)".
QString typeWord(const hb::data::FieldDef& def) {
    const QString word = def.type == FieldType::DateTime ? QStringLiteral("Date-time")
                                                         : hb::data::fieldTypeName(def.type);
    return def.type == FieldType::Text ? QStringLiteral("%1(%2)").arg(word).arg(def.size) : word;
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    // The statements are sent as written, spaces included: compare them byte for byte.
    void statementsAreExact() {
        QCOMPARE(listStatement(), goldenLines("list-statement.txt"));
        QCOMPARE(searchStatementHead(), goldenLines("search-statement-head.txt"));
    }

    void propertyColumnsInOrderWithTypesAndWidths() {
        QStringList actual;
        for (const auto& def : propertyFields())
            actual << def.name + QLatin1Char(' ') + typeWord(def);
        QCOMPARE(actual, goldenLines("property-columns.txt"));
    }

    // The query fields keep their column's type; Type and Type_1 are the lookup texts.
    void queryFieldsFollowTheJoinedRow() {
        // Fifteen list fields and forty-two search fields; the list names are then checked in
        // full, the search fields only at chosen positions.
        QCOMPARE(listQueryFields().size(), 15);
        QCOMPARE(searchQueryFields().size(), 42);
        QStringList listNames;
        for (const auto& def : listQueryFields())
            listNames << def.name;
        QCOMPARE(listNames,
                 (QStringList{"Id", "Description", "Date", "Type", "AddressLine1", "AddressLine2",
                              "City", "State", "Currency", "ListPrice", "RepairCosts", "Style",
                              "SquareFeet", "YearBuilt", "Active"}));
        const auto& search = searchQueryFields();
        QCOMPARE(search[0].type, FieldType::Integer);
        // In the search query the field at index 5 is Type_1, a lookup text of width 80, and
        // YearBuilt at index 23 is SmallInt.
        QCOMPARE(search[5].name, QStringLiteral("Type_1"));
        QCOMPARE(typeWord(search[5]), QStringLiteral("Text(80)"));
        QCOMPARE(search[23].name, QStringLiteral("YearBuilt"));
        QCOMPARE(search[23].type, FieldType::SmallInt);
        QCOMPARE(search.last().name, QStringLiteral("Active"));
    }
};

// The schema checks need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(SchemaTest)
#include "test_schema.moc"
