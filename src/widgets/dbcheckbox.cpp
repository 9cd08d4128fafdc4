#include "widgets/dbcheckbox.h"

#include "widgets/errorbox.h"

namespace hb::widgets {

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldDataLink(this)) {
    setTristate(true); // for showing an empty column; a click never leads there
    m_link->onShowValue = [this] { showValue(); };
}

void DBCheckBox::showValue() {
    const data::Field* field = m_link->field();
    if (!field || !m_link->dataSet()->active() || field->isNull())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(field->asBoolean() ? Qt::Checked : Qt::Unchecked);
}

void DBCheckBox::nextCheckState() {
    const bool ticked = checkState() != Qt::Checked;
    guarded([&] {
        if (m_link->edit())
            m_link->field()->setValue(ticked);
    });
    showValue();
}

} // namespace hb::widgets
