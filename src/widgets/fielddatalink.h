#pragma once

#include "data/datasource.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QFocusEvent;
class QKeyEvent;

namespace hb::widgets {

// Binds one data-aware control to a column of a data source's current record and runs the one
// protocol every such control follows. The control shows the column whenever the record moves
// or the column changes. What the user changes in it is pending until it is written: when the
// control is left, when the row is posted, or at once for controls that write at once. A write
// starts the edit, hands the pending value to the field and shows the column again as stored;
// a refused write shows the column as it was. A pending value lasts until it is written or the
// record moves. A key that would change a typing control's text starts the edit first and is
// dropped when the column cannot be edited now.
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

    // The control's two parts: showing the column's current value (nothing while the dataset
    // is closed), and handing its pending value to the field, throwing what the field refuses.
    std::function<void()> onShowValue;
    std::function<void(data::Field&)> onWriteValue;

    // The user changed the control. Ignored while the control is being shown the column.
    void markPending();
    bool pending() const { return m_pending; }
    // Shows the column; a pending value is given up.
    void showValue();
    // Writes a pending value and shows the column as stored; throws what the field refuses.
    void writeValue();

    // For a typing control, before it takes a key: a key that changes its text (in a
    // multi-line control, Enter as well) starts the edit. False, the key accepted, when the
    // control must drop it.
    enum class Lines { One, Many };
    bool admitKey(QKeyEvent* event, Lines lines = Lines::One);
    // For a typing control that lost the focus: writes its pending value, errors shown in the
    // error box; a popup of the control's own (a drop-down) is no leaving.
    void controlLeft(const QFocusEvent* event);

private:
    void columnChanged(); // shown unless a value is pending

    QPointer<data::DataSource> m_source;
    QString m_fieldName;
    bool m_pending = false;
    bool m_showing = false;
    bool m_writing = false; // the write's own edit and field change show nothing
};

} // namespace hb::widgets
