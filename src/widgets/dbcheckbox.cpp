/*
 * Binds a check box to a Boolean field: the link shows the column through showValue and writes
 * m_ticked, which a click sets, through onWriteValue.
 */
#include "widgets/dbcheckbox.h"

#include "widgets/errorbox.h"

namespace hb::widgets {

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldDataLink(this)) {
    setTristate(true); // for showing an empty column; a click never leads there
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this](data::Field& field) { field.setValue(m_ticked); };
}

void DBCheckBox::showValue() {
    const data::Field* field = m_link->field();
    if (!field || !m_link->dataSet()->active() || field->isNull())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(field->asBoolean() ? Qt::Checked : Qt::Unchecked);
}

void DBCheckBox::nextCheckState() {
    // Unchecked and greyed both ask for true; only Checked asks for false.
    m_ticked = checkState() != Qt::Checked;
    m_link->markPending();
    guarded([this] { m_link->writeValue(); });
}

} // namespace hb::widgets
