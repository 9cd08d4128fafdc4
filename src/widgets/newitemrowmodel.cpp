/*
 * Presents a dataset's records to an editing grid as a flat table: view row 0 shows the record
 * being inserted, and each later view row r shows the dataset row stored at m_order[r - 1].
 * Values, headers and flags are read straight through from the dataset's table model, so only row
 * numbers need translating. m_order is a snapshot taken from the sorting model: a reset, layout
 * change, insertion or removal there becomes a full reset of this model. The exception is a
 * reorder that starts while writeValue holds m_writing; it is ignored, so the snapshot stays as it
 * was.
 */
#include "widgets/newitemrowmodel.h"

#include "widgets/datasettablemodel.h"
#include "widgets/groupingproxymodel.h"

#include <QScopedValueRollback>

namespace hb::widgets {

NewItemRowModel::NewItemRowModel(DataSetTableModel* rows, GroupingProxyModel* sorted,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_sorted(sorted) {
    using M = QAbstractItemModel;
    // Every change of the sorted rows' shape orders the rows anew; changed values come straight
    // from the dataset's rows.
    connect(sorted, &M::modelAboutToBeReset, this, &NewItemRowModel::beginReorder);
    connect(sorted, &M::modelReset, this, &NewItemRowModel::endReorder);
    connect(sorted, &M::layoutAboutToBeChanged, this, &NewItemRowModel::beginReorder);
    connect(sorted, &M::layoutChanged, this, &NewItemRowModel::endReorder);
    connect(sorted, &M::rowsAboutToBeInserted, this, &NewItemRowModel::beginReorder);
    connect(sorted, &M::rowsInserted, this, &NewItemRowModel::endReorder);
    connect(sorted, &M::rowsAboutToBeRemoved, this, &NewItemRowModel::beginReorder);
    connect(sorted, &M::rowsRemoved, this, &NewItemRowModel::endReorder);
    // Only row numbers differ from the dataset's model, so a value change needs no reset, just a
    // translation to view rows.
    connect(rows, &M::dataChanged, this, &NewItemRowModel::rowsChanged);
    connect(rows, &M::headerDataChanged, this, &M::headerDataChanged);
    // Fills m_order now, because no reset signal has come yet to do it.
    build();
}

data::DataSource* NewItemRowModel::dataSource() const {
    return m_rows->dataSource();
}

data::DataSet* NewItemRowModel::dataSet() const {
    data::DataSource* source = dataSource();
    return source ? source->dataSet() : nullptr;
}

int NewItemRowModel::pendingRow() const {
    const data::DataSet* ds = dataSet();
    // recNo() is taken as the dataset row index, and only while the dataset is in Insert state; in
    // any other state there is no pending row.
    return ds && ds->state() == data::DataSetState::Insert ? ds->recNo() : -1;
}

void NewItemRowModel::build() {
    m_order.clear();
    const int pending = pendingRow();
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        const QModelIndex source = m_sorted->mapToSource(m_sorted->index(row, 0));
        // Invalid mappings are skipped, and so is the pending row, so the inserted record shows
        // only in row 0. Example: sorted source rows 3, 1, 2 with pending row 1 give m_order {3,
        // 2}, so view row 1 is dataset row 3.
        if (source.isValid() && source.row() != pending)
            m_order.push_back(source.row());
    }
}

void NewItemRowModel::beginReorder() {
    // Nothing begins while a field is being written or a reset is already open. endReorder then
    // finds m_resetting false and leaves m_order alone, so begin and end calls stay paired.
    if (m_writing || m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void NewItemRowModel::endReorder() {
    if (!m_resetting)
        return;
    // Rebuilt before endResetModel, so views that query rows after the reset see the new order.
    build();
    m_resetting = false;
    endResetModel();
}

void NewItemRowModel::rowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    // A reset in progress makes views read everything again anyway.
    if (m_resetting)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // Rows that are not shown give -1 and are skipped; view rows need not be contiguous, so
        // each row gets its own signal.
        const int shown = rowOfDataSetRow(row);
        if (shown >= 0)
            emit dataChanged(index(shown, topLeft.column()), index(shown, bottomRight.column()));
    }
}

int NewItemRowModel::dataSetRow(int row) const {
    // Row 0 is the new-item row and rows past m_order's size are out of range; view row r maps to
    // m_order[r - 1].
    if (row <= NewItemRow || row > int(m_order.size()))
        return -1;
    return m_order[std::size_t(row - 1)];
}

int NewItemRowModel::rowOfDataSetRow(int dataSetRow) const {
    // Checked before the scan because the pending row is never in m_order; the dataSetRow >= 0
    // test keeps -1 from matching when nothing is being inserted.
    if (dataSetRow >= 0 && dataSetRow == pendingRow())
        return NewItemRow;
    for (std::size_t i = 0; i < m_order.size(); ++i)
        if (m_order[i] == dataSetRow)
            return int(i) + 1;
    return -1;
}

data::Field* NewItemRowModel::fieldOf(int column) const {
    const data::DataSet* ds = dataSet();
    // The column indexes the table model's column list, and the field is then looked up by that
    // column's field name.
    if (!ds || column < 0 || column >= m_rows->columns().size())
        return nullptr;
    return ds->findField(m_rows->columns()[column]->fieldName());
}

void NewItemRowModel::writeValue(const QModelIndex& index, const QVariant& value) {
    data::Field* field = fieldOf(index.column());
    if (!field)
        return;
    // m_writing is set only for the setValue call, and the rollback clears it even when setValue
    // throws.
    const QScopedValueRollback writing(m_writing, true);
    field->setValue(value);
}

int NewItemRowModel::rowCount(const QModelIndex& parent) const {
    // The +1 is the new-item row, which exists even for an empty dataset.
    return parent.isValid() ? 0 : int(m_order.size()) + 1;
}

int NewItemRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows->columnCount();
}

QVariant NewItemRowModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // With no insert pending, pendingRow gives -1, so the new-item row shows empty values.
    const int row = index.row() == NewItemRow ? pendingRow() : dataSetRow(index.row());
    if (row < 0 || row >= m_rows->rowCount())
        return {};
    return m_rows->index(row, index.column()).data(role);
}

QVariant NewItemRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return m_rows->headerData(section, orientation, role);
}

Qt::ItemFlags NewItemRowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const data::DataSet* ds = dataSet();
    // Editability follows the dataset as a whole, so every row, the new-item row included, is
    // editable or none is.
    if (ds && ds->canModify())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool NewItemRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    try {
        writeValue(index, value);
        return true;
    } catch (const std::exception&) {
        return false; // the grid's own editors write through writeValue and report the refusal
    }
}

} // namespace hb::widgets
