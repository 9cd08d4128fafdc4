#include "widgets/dblookupcombobox.h"

#include "data/field.h"
#include "widgets/editkeys.h"
#include "widgets/errorbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace hb::widgets {

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), m_link(new FieldDataLink(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // the lists are read-only
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this] { writeValue(); };
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::choose);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!m_loading)
            m_pending = true;
    });
}

void DBLookupComboBox::setListSource(data::DataSource* source, const QString& keyField,
                                     const QString& listField) {
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = source;
    m_keyField = keyField;
    m_listField = listField;
    if (source)
        connect(source, &data::DataSource::dataChanged, this, &DBLookupComboBox::loadList);
    loadList();
}

void DBLookupComboBox::loadList() {
    m_loading = true;
    clear();
    const data::DataSet* list = m_list ? m_list->dataSet() : nullptr;
    const data::Field* key = list ? list->findField(m_keyField) : nullptr;
    const data::Field* text = list ? list->findField(m_listField) : nullptr;
    if (key && text && list->active()) {
        const int keyIndex = list->fieldIndex(key);
        const int textIndex = list->fieldIndex(text);
        for (int row = 0; row < list->recordCount(); ++row) {
            const QVector<QVariant> values = list->rowValues(row);
            addItem(values.value(textIndex).toString(), values.value(keyIndex));
        }
    }
    m_loading = false;
    showValue();
}

void DBLookupComboBox::showValue() {
    const data::Field* field = m_link->field();
    const QVariant value = field && m_link->dataSet()->active() ? field->value() : QVariant();
    int index = -1;
    for (int i = 0; i < count() && index < 0 && !value.isNull(); ++i)
        if (itemData(i) == value)
            index = i;
    m_loading = true;
    setCurrentIndex(index);
    if (index < 0)
        setEditText(QString());
    m_loading = false;
    m_pending = false;
}

void DBLookupComboBox::choose(int index) {
    const QString text = itemText(index);
    guarded([&] {
        if (!m_link->edit()) {
            showValue();
            return;
        }
        m_loading = true;
        setCurrentIndex(index); // starting the edit may have shown the column again
        setEditText(text);
        m_loading = false;
        m_pending = true;
        if (m_immediatePost)
            writeValue();
    });
}

void DBLookupComboBox::writeValue() {
    data::Field* field = m_link->field();
    if (!m_pending || !field)
        return;
    const QString text = currentText();
    m_pending = false;
    if (!m_link->edit()) {
        showValue();
        return;
    }
    QVariant value;
    if (!text.isEmpty()) {
        const int index = findText(text, Qt::MatchFixedString);
        if (index < 0) {
            showValue();
            throw Error(QStringLiteral("\"%1\" is not in the list.").arg(text));
        }
        value = itemData(index);
    }
    try {
        field->setValue(value);
    } catch (...) {
        showValue();
        throw;
    }
    showValue();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    if (changesText(event)) {
        bool editable = false;
        guarded([&] { editable = m_link->edit(); });
        if (!editable) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        guarded([this] { writeValue(); });
}

} // namespace hb::widgets
