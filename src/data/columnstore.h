#pragma once

#include "data/field.h"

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
    QVector<QVariant> row(int index) const;
    QVariant value(int index, int column) const; // null outside the store
    void clear();

private:
    struct Column {
        FieldType type;
        std::vector<bool> nulls;
        std::vector<qint64> numbers; // whole numbers, booleans, date-times (wall-clock ms)
        std::vector<double> reals;
        QString text;                  // every text of the column, one after another
        std::vector<qsizetype> starts; // where each row's text begins; ends at the next one
        std::vector<QByteArray> bytes;
    };
    std::vector<Column> m_columns;
    int m_size = 0;
};

} // namespace hb::data
