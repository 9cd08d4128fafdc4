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
    QVector<QVariant> row(int index) const;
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
