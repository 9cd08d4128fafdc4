#pragma once

#include "data/columnstore.h"
#include "data/dataset.h"

#include <QStringList>

namespace hb::data {

// A read-only statement held as lines and sent joined by line breaks. Changing the lines closes
// it. The fixed field list picks result columns by name without regard to case; a repeated
// column name is delivered as "<name>_1" (then "_2", ...).
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(const QString& name, QObject* parent = nullptr);

    void setSql(const QStringList& lines);
    QStringList sql() const { return m_sql; }
    QString statement() const { return m_sql.join(QLatin1Char('\n')); }

    // Runs a statement that returns no rows (UpdateQuery); the lines are those set.
    void execSql();

protected:
    void openCursor() override;
    void closeCursor() override;
    int rowCount() const override;
    QVector<QVariant> readRow(int row) const override;
    QVariant readValue(int row, int fieldIndex) const override;
    QVariant readOrderValue(int row, int fieldIndex) const override;
    void reread() override; // keeps the rows before until they are merged
    const ColumnStore* rowStore() const override { return &m_rows; }
    const ColumnStore* previousRowStore() const override {
        return m_hasPrevious ? &m_previous : nullptr;
    }
    void dropPreviousRows() override;

private:
    // Where each fixed field is among the result's columns; makes the store for them. Throws
    // when the result lacks one.
    QList<int> fieldColumns(const QStringList& resultNames);

    QStringList m_sql;
    ColumnStore m_rows; // only the fixed fields' columns
    ColumnStore m_previous;
    bool m_hasPrevious = false;
};

} // namespace hb::data
