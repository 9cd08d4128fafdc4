#pragma once

#include "data/dataset.h"

#include <QObject>

namespace hb::data {

// The link between a dataset and its controls.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(const QString& name, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const { return m_dataSet; }
    DataSetState state() const;

signals:
    void stateChanged();
    void dataChanged();                        // moved, re-read, opened or closed
    void fieldChanged(hb::data::Field* field); // a value of the current record changed
    void updateData();                         // write pending control text now (before post)
    void aboutToStep(); // the dataset is about to edit, post, insert, delete or move
    void rowsReread();  // the rows were read again in place (DataSet::rowsReread)

private:
    friend class DataSet;
    DataSet* m_dataSet = nullptr;
};

} // namespace hb::data
