/*
 * Connects to a data source's signals and relays them to the control's show and write callbacks,
 * with three flags that keep these from feeding one another. While the control is being filled,
 * its change reports are ignored. A user's change stays pending until writeValue writes it or
 * showValue gives it up. During a write, the write's own edit and field change show nothing.
 * Typing controls call admitKey before taking a key and controlLeft when they lose the focus.
 */
#include "widgets/fielddatalink.h"

#include "widgets/editkeys.h"
#include "widgets/errorbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace hb::widgets {

FieldDataLink::FieldDataLink(QObject* control) : QObject(control) {}

void FieldDataLink::setDataSource(data::DataSource* source) {
    // Without this, the old source's signals would still reach this link.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // A record move shows the new value and drops a pending one, except during this link's own
        // write.
        connect(source, &data::DataSource::dataChanged, this, [this] {
            if (!m_writing)
                showValue();
        });
        connect(source, &data::DataSource::stateChanged, this, &FieldDataLink::columnChanged);
        connect(source, &data::DataSource::fieldChanged, this, [this](data::Field* changed) {
            if (changed == field())
                columnChanged();
        });
        // A refusal leaves this slot as an exception, so that the post stops.
        connect(source, &data::DataSource::updateData, this, &FieldDataLink::writeValue);
    }
    showValue();
}

void FieldDataLink::setDataField(const QString& name) {
    m_fieldName = name;
    showValue();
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
    // The dataset is not null here, since a field was found in it.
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
    // The state is read again because the call to edit() may leave the dataset unchanged.
    return editing();
}

void FieldDataLink::markPending() {
    if (!m_showing)
        m_pending = true;
}

void FieldDataLink::showValue() {
    {
        // The rollback resets m_showing even when onShowValue throws.
        const QScopedValueRollback showing(m_showing, true);
        if (onShowValue)
            onShowValue();
    }
    // The shown value replaces whatever the user had changed.
    m_pending = false;
}

void FieldDataLink::columnChanged() {
    if (!m_pending && !m_writing)
        showValue();
}

void FieldDataLink::writeValue() {
    data::Field* target = field();
    if (!m_pending || !target || !onWriteValue)
        return;
    try {
        const QScopedValueRollback writing(m_writing, true);
        // A value that arrived without a key (a paste from the menu) starts the edit now.
        if (edit())
            onWriteValue(*target);
    } catch (...) {
        // The column is shown as it was, then the refusal is rethrown so the caller's post stops.
        showValue();
        throw;
    }
    showValue(); // as stored: cut to the column, numbers and dates as they read back
}

bool FieldDataLink::admitKey(QKeyEvent* event, Lines lines) {
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys that change nothing pass through untouched.
    if (!changesText(event) && !(lines == Lines::Many && newLine))
        return true;
    bool editable = false;
    // Errors raised while starting the edit are shown in the error box and count as not editable.
    guarded([&] { editable = edit(); });
    if (!editable)
        event->accept();
    return editable;
}

void FieldDataLink::controlLeft(const QFocusEvent* event) {
    // Focus going to a popup is the control's own drop-down, not a leaving.
    if (event->reason() != Qt::PopupFocusReason)
        guarded([this] { writeValue(); });
}

} // namespace hb::widgets
