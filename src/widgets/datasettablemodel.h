#pragma once

#include "data/datasource.h"
#include "widgets/gridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QVector>

namespace hb::widgets {

// The rows of the dataset behind a data source as a flat, read-only table: one column per grid
// column, showing that column's field. A Boolean field shows a check box. The rows are re-read
// when the dataset opens, closes, changes its state or its number of rows; a move of the
// current record alone costs nothing. Rows are read as the views need them, so a large list
// is not copied. Rows the dataset reads again in place (a refresh, a requery) are merged by the
// key field: only rows removed, changed, moved or added are signalled, so views keep their state.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DataSetTableModel(data::DataSource* source, const QList<GridColumn*>& columns,
                      QObject* parent = nullptr);

    data::DataSource* dataSource() const { return m_source; }
    const QList<GridColumn*>& columns() const { return m_columns; }

    // The field whose value names a row (RecordKeyRole); empty for none.
    void setKeyFieldName(const QString& name);

    // Re-reads every row, for callers that know the rows changed in place (a refresh).
    void reload();

    // The stored UTF-8 texts of a text column, row for row, when they are what the column shows
    // (data::DataSet::storedTexts); nullptr otherwise.
    const data::TextColumn* storedTexts(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Around the removals, changes, moves and insertions of one merge of re-read rows: those who
    // follow a record settle once, when the rows are whole again.
    void rowsAboutToBeMerged();
    void rowsMerged();

private:
    void dataSetChanged();
    void rowsReread();
    bool mergeRows(); // false when the rows cannot be merged and are to be read anew
    void currentRecordChanged(const data::Field* field); // nullptr: every field
    void readShape(); // what the rows are read for, from the dataset as it is now
    void resolveFields();
    QVariant rowValue(int row, int fieldIndex, bool forOrder = false) const;
    const data::Field* fieldOf(int column) const;

    QPointer<data::DataSource> m_source;
    QList<GridColumn*> m_columns;
    QString m_keyFieldName;
    QVector<int> m_fieldIndexes; // per column; -1 when the dataset has no such field
    int m_keyFieldIndex = -1;
    // What the rows were read for; a change of any of them re-reads the rows.
    bool m_active = false;
    data::DataSetState m_state = data::DataSetState::Inactive;
    int m_rows = 0;
    // While a merge is signalled: where each row is read, a new row (>= 0) or a previous one
    // (-1 - row). Empty otherwise: row r is the dataset's row r.
    std::vector<int> m_merging;
};

} // namespace hb::widgets
