#include "widgets/dbtextedit.h"

#include "widgets/editkeys.h"
#include "widgets/errorbox.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace hb::widgets {

namespace {

constexpr int UnlimitedLength = 32767; // QLineEdit's own default

} // namespace

DBTextEdit::DBTextEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldDataLink(this)) {
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this] { writeValue(); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            m_pending = true;
    });
}

QString DBTextEdit::valueText(const data::Field& field) const {
    return field.asString();
}

void DBTextEdit::writeText(data::Field& field, const QString& text) {
    field.setAsString(text);
}

void DBTextEdit::showValue() {
    const data::Field* field = m_link->field();
    const bool open = field && m_link->dataSet()->active();
    m_loading = true;
    const int length = field && field->type() == data::FieldType::Text && field->size() > 0
                           ? field->size()
                           : UnlimitedLength;
    if (length != maxLength()) // setting it sets the text again, losing the selection
        setMaxLength(length);
    const QString text = open ? valueText(*field) : QString();
    if (text != this->text()) // keeps the cursor where it is when nothing changed
        setText(text);
    m_loading = false;
    m_pending = false;
}

bool DBTextEdit::typeText(const QString& text) {
    if (!m_link->edit())
        return false;
    setText(text);
    m_pending = true;
    return true;
}

void DBTextEdit::writeValue() {
    data::Field* field = m_link->field();
    if (!m_pending || !field)
        return;
    const QString text = this->text();
    m_pending = false;
    // Text that arrived without a key (a paste from the menu) starts the edit now.
    if (!m_link->edit()) {
        showValue();
        return;
    }
    try {
        writeText(*field, text);
    } catch (...) {
        showValue();
        throw;
    }
    showValue(); // as stored: cut to the column, numbers as the field writes them
}

void DBTextEdit::keyPressEvent(QKeyEvent* event) {
    if (changesText(event) && !isReadOnly()) {
        bool editable = false;
        guarded([&] { editable = m_link->edit(); });
        if (!editable) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBTextEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        guarded([this] { writeValue(); });
}

} // namespace hb::widgets
