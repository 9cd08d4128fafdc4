#include "widgets/datasettablemodel.h"

#include "data/valuetext.h"
#include "widgets/gridroles.h"

namespace hb::widgets {

using data::FieldType;

DataSetTableModel::DataSetTableModel(data::DataSource* source, const QList<GridColumn*>& columns,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(columns) {
    connect(source, &data::DataSource::stateChanged, this, &DataSetTableModel::dataSetChanged);
    connect(source, &data::DataSource::dataChanged, this, &DataSetTableModel::dataSetChanged);
    connect(source, &data::DataSource::fieldChanged, this,
            &DataSetTableModel::currentRecordChanged);
    for (GridColumn* column : columns)
        connect(column, &GridColumn::captionChanged, this, [this, column] {
            const int section = int(m_columns.indexOf(column));
            emit headerDataChanged(Qt::Horizontal, section, section);
        });
    readShape();
}

void DataSetTableModel::setKeyFieldName(const QString& name) {
    m_keyFieldName = name;
    reload();
}

void DataSetTableModel::reload() {
    beginResetModel();
    readShape();
    endResetModel();
}

void DataSetTableModel::readShape() {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    m_active = ds && ds->active();
    m_state = m_source ? m_source->state() : data::DataSetState::Inactive;
    m_rows = ds ? ds->recordCount() : 0;
    resolveFields();
}

void DataSetTableModel::resolveFields() {
    m_fieldIndexes.clear();
    m_keyFieldIndex = -1;
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    const auto indexOf = [ds](const QString& name) {
        const data::Field* field = ds && !name.isEmpty() ? ds->findField(name) : nullptr;
        return field ? ds->fieldIndex(field) : -1;
    };
    for (const GridColumn* column : m_columns)
        m_fieldIndexes << indexOf(column->fieldName());
    m_keyFieldIndex = indexOf(m_keyFieldName);
}

void DataSetTableModel::dataSetChanged() {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    const bool active = ds && ds->active();
    const int rows = ds ? ds->recordCount() : 0;
    if (active != m_active || m_source->state() != m_state || rows != m_rows) {
        reload();
        return;
    }
    // Only the current record moved; while it is edited it shows its pending values.
    if (m_state == data::DataSetState::Edit || m_state == data::DataSetState::Insert)
        currentRecordChanged(nullptr);
}

void DataSetTableModel::currentRecordChanged(const data::Field* field) {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || ds->recNo() < 0 || ds->recNo() >= m_rows)
        return;
    // Only the columns that show the changed field, so that a proxy sorted by other columns
    // keeps its order.
    const int fieldIndex = field ? ds->fieldIndex(field) : -1;
    for (int column = 0; column < columnCount(); ++column)
        if (!field || m_fieldIndexes[column] == fieldIndex)
            emit dataChanged(index(ds->recNo(), column), index(ds->recNo(), column));
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetTableModel::rowValue(int row, int fieldIndex) const {
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    return ds && fieldIndex >= 0 && row < ds->recordCount() ? ds->rowValue(row, fieldIndex)
                                                            : QVariant();
}

const data::Field* DataSetTableModel::fieldOf(int column) const {
    const int fieldIndex = m_fieldIndexes.value(column, -1);
    const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    return fieldIndex >= 0 && ds ? ds->fields()[std::size_t(fieldIndex)].get() : nullptr;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == RecordKeyRole)
        return rowValue(index.row(), m_keyFieldIndex);
    if (role == SortKeyRole) {
        const data::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
        const int fieldIndex = m_fieldIndexes.value(index.column(), -1);
        return ds && fieldIndex >= 0 && index.row() < ds->recordCount()
                   ? ds->rowOrderValue(index.row(), fieldIndex)
                   : QVariant();
    }
    const data::Field* field = fieldOf(index.column());
    if (!field)
        return {};
    const QVariant value = rowValue(index.row(), m_fieldIndexes[index.column()]);
    switch (role) {
    case Qt::DisplayRole:
        return data::displayText(field->type(), value);
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (field->type() == FieldType::Boolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (data::isNumber(field->type()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section]->caption();
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace hb::widgets
