#include "widgets/dbmemo.h"

#include "widgets/editkeys.h"
#include "widgets/errorbox.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace hb::widgets {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_link->onShowValue = [this] { showValue(); };
    m_link->onWriteValue = [this] { writeValue(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_pending = true;
    });
}

void DBMemo::showValue() {
    const data::Field* field = m_link->field();
    m_loading = true;
    const QString text = field && m_link->dataSet()->active() ? field->asString() : QString();
    if (text != toPlainText()) // keeps the cursor where it is when nothing changed
        setPlainText(text);
    m_loading = false;
    m_pending = false;
}

void DBMemo::writeValue() {
    data::Field* field = m_link->field();
    if (!m_pending || !field)
        return;
    const QString text = toPlainText();
    m_pending = false;
    if (!m_link->edit()) {
        showValue();
        return;
    }
    try {
        field->setAsString(text);
    } catch (...) {
        showValue();
        throw;
    }
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((changesText(event) || newLine) && !isReadOnly()) {
        bool editable = false;
        guarded([&] { editable = m_link->edit(); });
        if (!editable) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        guarded([this] { writeValue(); });
}

} // namespace hb::widgets
