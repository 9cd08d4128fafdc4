#pragma once

#include <QImage>
#include <QList>

class QWidget;

// What the X server itself says about the program's windows, so that a test judges stacking,
// keyboard focus and what is visible as a user meets them, with or without a window manager.
// Only on the xcb platform (x11Display()).
namespace x11 {

bool x11Display();

// `windows` (shown top-level widgets) ordered as the X server stacks them, bottom first. With
// a window manager each is placed by the frame that holds it.
QList<QWidget*> stackingOrder(const QList<QWidget*>& windows);

// Whether the X keyboard focus is in `window`.
bool hasKeyboardFocus(const QWidget& window);

// The share of `window`'s pixels that the screen shows as the window draws them: near 1 when
// nothing covers it.
double shareOnScreen(QWidget& window);

// A real mouse click at the centre of `widget` and a real key press, through the X server's
// test extension (xdotool): they reach whatever window is there and has the focus.
void clickWithMouse(const QWidget& widget);
void pressKey(const QString& keyName); // "Return", "Escape"

} // namespace x11
