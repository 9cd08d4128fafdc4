#pragma once

#include "data/field.h"
#include "data/narrowingvector.h"
#include "data/textcolumn.h"

#include <QByteArrayView>
#include <QVariant>
#include <QVector>
#include <vector>

namespace hb::data {

// Date-times as wall-clock milliseconds, kept as minutes from 2000 while each is on the minute
// and within four thousand years of it.
struct TimeColumn : NarrowingVector<qint32, qint64> {
    TimeColumn() : NarrowingVector(60000, qint64(2451545) * 24 * 60) {} // 2000-01-01, Julian day
};

// Rows of fixed-type fields kept column by column in their plain form (numbers as numbers,
// date-times as milliseconds, texts as UTF-8), so a list of a hundred thousand rows costs
// little memory.
class ColumnStore {
public:
    explicit ColumnStore(const QVector<FieldType>& types = {});

    int size() const { return m_size; }
    // Values in the fields' forms; a date-time may also be the server's stored text.
    void append(const QVector<QVariant>& row);
    // The same without a row vector: appendCell for every column in order, then endRow. Values
    // may also be as a server delivers them (0/1 for booleans, whole numbers of any width).
    void appendCell(int column, const QVariant& value);
    void endRow() { ++m_size; }
    // Cells straight from an engine in the form it stores them, without a Qt value in between.
    // A form the column does not keep as such is taken as the Qt driver would have delivered
    // it (appendCell), so both ways read the same.
    void appendNull(int column);
    void appendInteger(int column, qint64 value);
    void appendReal(int column, double value);
    void appendUtf8(int column, QByteArrayView text);
    void appendBytes(int column, QByteArrayView bytes);
    void appendBoolean(int column, bool value);
    void appendDateTime(int column, const QDate& date, const QTime& time); // wall clock
    QVector<QVariant> row(int index) const;
    QVariant value(int index, int column) const; // null outside the store
    // The same with a date-time as its wall-clock milliseconds (data::orderValue).
    QVariant orderValue(int index, int column) const;
    // Whether the cell holds what `other`'s cell at `otherIndex` does (two nulls included),
    // compared in the stored form without making values. Both stores have the same columns.
    bool sameCell(int index, int column, const ColumnStore& other, int otherIndex) const;
    // The texts of a text column as kept, or nullptr for a column of another type.
    const TextColumn* texts(int column) const;
    void clear();

private:
    struct Column {
        FieldType type = FieldType::Text;
        std::vector<bool> nulls;
        NarrowingVector<qint16, qint32> integers; // Integer, SmallInt, Identity
        std::vector<bool> flags;                  // Boolean
        TimeColumn times;                         // DateTime
        NarrowingVector<qint32, double> reals;    // Float: 32-bit while every one is whole
        TextColumn texts;                         // Text, Memo
        std::vector<QByteArray> bytes;
    };
    std::vector<Column> m_columns;
    int m_size = 0;
};

} // namespace hb::data
