#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace hb::data {

class DataSet;

// The field-type words of the schema.
enum class FieldType { Integer, SmallInt, Text, Float, Boolean, Memo, Blob, DateTime, Identity };

// Integer, Small integer and Identity; with Float, the number types.
bool isWholeNumber(FieldType type);
bool isNumber(FieldType type);

struct FieldDef {
    QString name; // column name, matched without regard to case
    FieldType type = FieldType::Text;
    int size = 0; // characters, for Text
    bool required = false;
    bool readOnly = false;
};
using FieldDefs = QVector<FieldDef>;

// One column of the current record of a dataset. Values are null (an invalid QVariant) when
// empty; otherwise Integer/SmallInt/Identity hold int, Float double, Boolean bool, Text/Memo
// QString, Blob QByteArray, DateTime QDateTime.
class Field {
public:
    Field(DataSet* dataSet, const FieldDef& def);

    const FieldDef& def() const { return m_def; }
    QString name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    bool required() const { return m_def.required; }
    bool readOnly() const { return m_def.readOnly; }
    // The component name: the dataset's name followed by the field's ("PropertyTableId").
    QString objectName() const;
    DataSet* dataSet() const { return m_dataSet; }

    QVariant value() const;
    QVariant oldValue() const; // the value as read from the database
    bool isNull() const { return value().isNull(); }

    // Writes into the record being edited or inserted. Converts and checks the value: a text
    // is cut to its width, a number out of range or not a number is refused with a clear
    // message (DatabaseError) and nothing is written; an empty text or null clears the field.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }

    // Text as a box shows it (empty for null) and from what a user typed.
    QString asString() const;
    void setAsString(const QString& text);

    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Converts `value` to this field's type as setValue would, without writing it.
    QVariant convert(const QVariant& value) const;

private:
    DataSet* m_dataSet;
    FieldDef m_def;
};

QString fieldTypeName(FieldType type);

} // namespace hb::data
