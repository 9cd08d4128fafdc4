#include "widgets/dbtextedit.h"

#include "data/valuetext.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace hb::widgets {

namespace {

constexpr int UnlimitedLength = 32767; // QLineEdit's own default

QString shownText(const data::Field& field) {
    return data::displayText(field.type(), field.value());
}

} // namespace

DBTextEdit::DBTextEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldDataLink(this)) {
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this](data::Field& field) { writeText(field); };
    connect(this, &QLineEdit::textEdited, m_link, &FieldDataLink::markPending);
}

void DBTextEdit::showValue() {
    const data::Field* field = m_link->field();
    const bool open = field && m_link->dataSet()->active();
    const int length = field && field->type() == data::FieldType::Text && field->size() > 0
                           ? field->size()
                           : UnlimitedLength;
    if (length != maxLength()) // setting it sets the text again, losing the selection
        setMaxLength(length);
    const QString text = open ? shownText(*field) : QString();
    if (text != this->text()) // keeps the cursor where it is when nothing changed
        setText(text);
}

void DBTextEdit::writeText(data::Field& field) {
    // What is shown may be shorter than what is stored (a date's seconds, a number's last
    // digits): a text left as shown keeps the stored value.
    if (text() != shownText(field))
        field.setAsString(text());
}

bool DBTextEdit::typeText(const QString& text) {
    if (!m_link->edit())
        return false;
    setText(text);
    m_link->markPending();
    return true;
}

void DBTextEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() || m_link->admitKey(event))
        QLineEdit::keyPressEvent(event);
}

void DBTextEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_link->controlLeft(event);
}

} // namespace hb::widgets
