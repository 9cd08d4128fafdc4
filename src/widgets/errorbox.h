#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace hb::widgets {

// The application's title: the task-bar text and the caption of its error boxes.
inline constexpr const char* ApplicationTitle = "Hollenby";

// The application's standard error box: the text, the caption "Hollenby", an error icon and OK.
void showErrorBox(const QString& text);

// Runs an event handler. An error it does not catch is shown in the error box and ends the
// handler; hb::Abort ends it silently. The program goes on either way. Returns true when the
// handler ran to its end. A change refused because another workstation changed or deleted its
// record is offered to be given up ("Discard"), which shows the record as it is stored now.
bool guarded(const std::function<void()>& handler);

} // namespace hb::widgets
