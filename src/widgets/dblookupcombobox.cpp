/*
 * Binds an editable combo box to a key column and fills it from the rows of a second data source.
 * Each item shows the list field's text and carries the key field's value as its item data.
 * loadList refills the items whenever the list source's data changes, and showValue selects the
 * item whose data equals the column's value. writeChoice, called when the link writes, turns the
 * chosen or typed text back into its key.
 */
#include "widgets/dblookupcombobox.h"

#include "data/field.h"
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
    m_link->onWriteValue = [this](data::Field& field) { writeChoice(field); };
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::choose);
    connect(this, &QComboBox::editTextChanged, m_link, &FieldDataLink::markPending);
}

void DBLookupComboBox::setListSource(data::DataSource* source, const QString& keyField,
                                     const QString& listField) {
    // Only this box's connections to the old list are dropped, so a list set again triggers no
    // reload from the list before.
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
    clear();
    const data::DataSet* list = m_list ? m_list->dataSet() : nullptr;
    const data::Field* key = list ? list->findField(m_keyField) : nullptr;
    const data::Field* text = list ? list->findField(m_listField) : nullptr;
    // Without both fields or an open list the box stays empty, and any column value then shows as
    // no entry.
    if (key && text && list->active()) {
        const int keyIndex = list->fieldIndex(key);
        const int textIndex = list->fieldIndex(text);
        for (int row = 0; row < list->recordCount(); ++row) {
            const QVector<QVariant> values = list->rowValues(row);
            addItem(values.value(textIndex).toString(), values.value(keyIndex));
        }
    }
    m_link->showValue(); // the column's entry in the new list; a pending choice is given up
}

void DBLookupComboBox::showValue() {
    const data::Field* field = m_link->field();
    const QVariant value = field && m_link->dataSet()->active() ? field->value() : QVariant();
    int index = -1;
    // A null value matches no item, so an empty column selects nothing and the text is cleared.
    for (int i = 0; i < count() && index < 0 && !value.isNull(); ++i)
        if (itemData(i) == value)
            index = i;
    setCurrentIndex(index);
    if (index < 0)
        setEditText(QString());
}

void DBLookupComboBox::choose(int index) {
    const QString text = itemText(index);
    guarded([&] {
        // When the edit cannot start, the choice is dropped and the column's value is shown again.
        if (!m_link->edit()) {
            m_link->showValue();
            return;
        }
        setCurrentIndex(index); // starting the edit may have shown the column again
        setEditText(text);
        m_link->markPending();
        if (m_immediatePost)
            m_link->writeValue();
    });
}

void DBLookupComboBox::writeChoice(data::Field& field) {
    const QString text = currentText();
    QVariant value;
    if (!text.isEmpty()) {
        // Typed text matches an item regardless of case; when texts repeat, the first item's key
        // is taken.
        const int index = findText(text, Qt::MatchFixedString);
        if (index < 0)
            throw Error(QStringLiteral("\"%1\" is not in the list.").arg(text));
        value = itemData(index);
    }
    field.setValue(value);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    if (m_link->admitKey(event))
        QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    m_link->controlLeft(event);
}

} // namespace hb::widgets
