/*
 * Decides whether a key press would alter a typing control's text: standard edit shortcuts,
 * Backspace and Delete, or a printable character typed without Ctrl, Alt or Meta.
 */
#include "widgets/editkeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace hb::widgets {

bool changesText(const QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfWord))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // A printable character typed with Ctrl, Alt or Meta is a shortcut, not typing.
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace hb::widgets
