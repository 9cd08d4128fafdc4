#pragma once

#include "data/datasource.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace hb::widgets {

// Binds one data-aware control to a column of a data source's current record. The control
// shows the column whenever the record moves or the column changes, and writes its pending
// value when the dataset asks for it before a post.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* control);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_source; }
    void setDataField(const QString& name);
    QString dataField() const { return m_fieldName; }

    data::DataSet* dataSet() const;
    data::Field* field() const; // nullptr while unbound or the dataset has no such field
    // The dataset is open and may be written.
    bool canModify() const;
    bool editing() const;
    // Puts the dataset into editing, or inserting when it holds no row, before the user
    // changes the control. False when the column cannot be edited now.
    bool edit();

    // Shows the column's current value.
    std::function<void()> onShowValue;
    // Writes the control's pending value; throws what the field refuses.
    std::function<void()> onWriteValue;

private:
    void show();

    QPointer<data::DataSource> m_source;
    QString m_fieldName;
};

} // namespace hb::widgets
