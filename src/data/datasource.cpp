/*
 * Keeps a DataSource attached to at most one dataset, detaching from the old before attaching to
 * the new and detaching on destruction. Both signals follow every real change, including to
 * nullptr, where state() reads Inactive.
 */
#include "data/datasource.h"

namespace hb::data {

DataSource::DataSource(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

DataSource::~DataSource() {
    if (m_dataSet)
        m_dataSet->detachDataSource(this);
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detachDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attachDataSource(this);
    emit stateChanged();
    emit dataChanged();
}

DataSetState DataSource::state() const {
    return m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
}

} // namespace hb::data
