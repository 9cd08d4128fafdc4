#pragma once

#include "data/datasource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace hb::widgets {

class DataSetTableModel;
class GroupingProxyModel;

// The rows of an editing grid: on top the new-item row, in which a new record is typed, then the
// dataset's records in the order of a sorting model. A record being inserted shows in the
// new-item row, not among the others. While the current record is written field by field the
// order stays as it is, so that a row does not jump away under the user's hands; it is sorted
// anew when the dataset reloads or changes its state.
class NewItemRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int NewItemRow = 0;

    // `sorted` sorts `rows`; both outlive this model.
    NewItemRowModel(DataSetTableModel* rows, GroupingProxyModel* sorted, QObject* parent = nullptr);

    data::DataSource* dataSource() const;
    data::DataSet* dataSet() const; // nullptr while the source has none

    // The dataset's row shown in view row `row`; -1 for the new-item row or out of range.
    int dataSetRow(int row) const;
    // The view row that shows dataset row `dataSetRow` (NewItemRow for a record being inserted).
    int rowOfDataSetRow(int dataSetRow) const;
    data::Field* fieldOf(int column) const;

    // Writes `value` into the field of `index`'s column of the current record, which must be
    // the record shown in that row and be edited or inserted. Throws what the field refuses.
    void writeValue(const QModelIndex& index, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    int pendingRow() const; // the dataset row being inserted, or -1
    void beginReorder();
    void endReorder();
    void rowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void build();

    DataSetTableModel* m_rows;
    GroupingProxyModel* m_sorted;
    std::vector<int> m_order; // view row - 1 -> dataset row
    bool m_writing = false;   // the current record is being written: keep the order
    bool m_resetting = false;
};

} // namespace hb::widgets
