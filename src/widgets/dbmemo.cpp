/*
 * Binds a multi-line plain-text box to a field: the link shows the column's display text through
 * showValue, each text change marks an edit as pending, and the whole plain text is written as a
 * string when the link writes.
 */
#include "widgets/dbmemo.h"

#include "data/valuetext.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace hb::widgets {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this](data::Field& field) { field.setAsString(toPlainText()); };
    connect(this, &QPlainTextEdit::textChanged, m_link, &FieldDataLink::markPending);
}

void DBMemo::showValue() {
    const data::Field* field = m_link->field();
    const QString text = field && m_link->dataSet()->active()
                             ? data::displayText(field->type(), field->value())
                             : QString();
    if (text != toPlainText()) // keeps the cursor where it is when nothing changed
        setPlainText(text);
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    // A read-only box skips the link's key check; an editable one passes on only the keys the link
    // admits for a many-line control.
    if (isReadOnly() || m_link->admitKey(event, FieldDataLink::Lines::Many))
        QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    m_link->controlLeft(event);
}

} // namespace hb::widgets
