#include "widgets/fielddatalink.h"

namespace hb::widgets {

FieldDataLink::FieldDataLink(QObject* control) : QObject(control) {}

void FieldDataLink::setDataSource(data::DataSource* source) {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &data::DataSource::dataChanged, this, &FieldDataLink::show);
        connect(source, &data::DataSource::stateChanged, this, &FieldDataLink::show);
        connect(source, &data::DataSource::fieldChanged, this, [this](data::Field* changed) {
            if (changed == field())
                show();
        });
        // A refusal leaves this slot as an exception, so that the post stops.
        connect(source, &data::DataSource::updateData, this, [this] {
            if (onWriteValue && field())
                onWriteValue();
        });
    }
    show();
}

void FieldDataLink::setDataField(const QString& name) {
    m_fieldName = name;
    show();
}

data::DataSet* FieldDataLink::dataSet() const {
    return m_source ? m_source->dataSet() : nullptr;
}

data::Field* FieldDataLink::field() const {
    const data::DataSet* set = dataSet();
    return set ? set->findField(m_fieldName) : nullptr;
}

bool FieldDataLink::canModify() const {
    const data::Field* f = field();
    return f && !f->readOnly() && dataSet()->canModify();
}

bool FieldDataLink::editing() const {
    const data::DataSetState state = m_source ? m_source->state() : data::DataSetState::Inactive;
    return state == data::DataSetState::Edit || state == data::DataSetState::Insert;
}

bool FieldDataLink::edit() {
    if (!canModify())
        return false;
    if (!editing())
        dataSet()->edit();
    return editing();
}

void FieldDataLink::show() {
    if (onShowValue)
        onShowValue();
}

} // namespace hb::widgets
