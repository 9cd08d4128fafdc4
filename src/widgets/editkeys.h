#pragma once

class QKeyEvent;

namespace hb::widgets {

// Whether a key press would change an editor's text: a character, deleting, cutting, pasting
// or undoing. Such a key starts editing the record before the editor takes it.
bool changesText(const QKeyEvent* event);

} // namespace hb::widgets
