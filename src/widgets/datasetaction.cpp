/*
 * Wraps one navigation or editing operation on a data source's dataset as a QAction. Setting the
 * source connects its state and data signals to a recheck of whether the operation applies.
 * Triggering runs execute through guarded, which either calls onExecute or maps the operation to
 * the matching dataset call.
 */
#include "widgets/datasetaction.h"

#include "widgets/errorbox.h"

namespace hb::widgets {

DataSetAction::DataSetAction(const QString& name, DataSetOperation operation, QObject* parent)
    : QAction(parent), m_operation(operation) {
    setObjectName(name);
    // Disabled until a data source makes the operation possible.
    setEnabled(false);
    connect(this, &QAction::triggered, this, [this] { guarded([this] { execute(); }); });
}

void DataSetAction::setDataSource(data::DataSource* source) {
    // Drops every connection from the old source to this action, so the old source no longer
    // changes the enabling.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &data::DataSource::stateChanged, this, &DataSetAction::updateEnabled);
        connect(source, &data::DataSource::dataChanged, this, &DataSetAction::updateEnabled);
    }
    // Recomputed at once, so a null source disables the action.
    updateEnabled();
}

bool DataSetAction::operationEnabled() const {
    const data::DataSet* set = m_source ? m_source->dataSet() : nullptr;
    // A missing or closed dataset disables every operation.
    if (!set || !set->active())
        return false;
    const bool editing =
        set->state() == data::DataSetState::Edit || set->state() == data::DataSetState::Insert;
    switch (m_operation) {
    case DataSetOperation::First:
    case DataSetOperation::Prior:
        // While bof() holds, neither First nor Prior is offered.
        return !set->bof();
    case DataSetOperation::Next:
    case DataSetOperation::Last:
        return !set->eof();
    case DataSetOperation::Insert:
    case DataSetOperation::Refresh:
        return set->canModify();
    case DataSetOperation::Delete:
        return set->canModify() && !set->isEmpty();
    case DataSetOperation::Edit:
        return set->canModify() && !editing;
    case DataSetOperation::Post:
    case DataSetOperation::Cancel:
        return set->canModify() && editing;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

void DataSetAction::updateEnabled() {
    setEnabled(operationEnabled());
}

void DataSetAction::execute() {
    // A replacement runs even without a source or dataset.
    if (onExecute) {
        onExecute();
        return;
    }
    data::DataSet* set = m_source ? m_source->dataSet() : nullptr;
    // The enabling rule is not rechecked here; the operation goes straight to the dataset.
    if (!set)
        return;
    switch (m_operation) {
    case DataSetOperation::First:
        set->first();
        break;
    case DataSetOperation::Prior:
        set->prior();
        break;
    case DataSetOperation::Next:
        set->next();
        break;
    case DataSetOperation::Last:
        set->last();
        break;
    case DataSetOperation::Insert:
        set->insert();
        break;
    case DataSetOperation::Delete:
        set->remove();
        break;
    case DataSetOperation::Edit:
        set->edit();
        break;
    case DataSetOperation::Post:
        set->post();
        break;
    case DataSetOperation::Cancel:
        set->cancel();
        break;
    case DataSetOperation::Refresh:
        set->refresh();
        break;
    }
}

} // namespace hb::widgets
