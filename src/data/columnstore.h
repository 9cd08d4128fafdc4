#pragma once

#include "data/field.h"

#include <QByteArrayView>
#include <QVariant>
#include <QVector>
#include <vector>

namespace hb::data {

// Rows of fixed-type fields kept column by column in their plain form (numbers as numbers,
// date-times as milliseconds), so a list of a hundred thousand rows costs little memory.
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
    QVector<QVariant> row(int index) const;
    QVariant value(int index, int column) const; // null outside the store
    // The same with a date-time as its wall-clock milliseconds (data::orderValue).
    QVariant orderValue(int index, int column) const;
    void clear();

private:
    struct Column {
        FieldType type = FieldType::Text;
        std::vector<bool> nulls;
        std::vector<qint64> numbers; // whole numbers, booleans, date-times (wall-clock ms)
        std::vector<double> reals;
        // Every text of the column, one after another: as ASCII bytes while every text is ASCII
        // (half the memory, and copied rather than decoded), in `text` from the first that is
        // not.
        QByteArray ascii;
        QString text;
        bool wide = false;
        std::vector<qsizetype> starts; // where each row's text begins; ends at the next one
        std::vector<QByteArray> bytes;

        qsizetype textSize() const { return wide ? text.size() : ascii.size(); }
        void appendText(QStringView value);
        void appendText(QByteArrayView utf8);
        void widen(); // the ASCII texts into `text`, from here on taken there
    };
    std::vector<Column> m_columns;
    int m_size = 0;
};

} // namespace hb::data
