/*
 * Asks the X server, over the application's own xcb connection, how windows are stacked, where the
 * keyboard focus is and what the screen shows, and sends real input through the xdotool program.
 * Window questions climb the parent chain with query-tree requests until they reach a child of the
 * root, so a window manager's frame stands in for the window it holds. Each xcb reply is allocated
 * by the library and released with std::free once its fields are copied out. stackingOrder and
 * hasKeyboardFocus use the connection without checking it, so callers check x11Display first.
 */
#include "x11windows.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace x11 {

namespace {

// Null when the application is not on the xcb platform, which x11Display relies on.
xcb_connection_t* connection() {
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// The parent of `window` and, for the root, nothing.
xcb_window_t parentOf(xcb_window_t window, xcb_window_t* root) {
    // A failed request gives no reply and is reported as XCB_WINDOW_NONE, which ends the climbs
    // below.
    xcb_query_tree_reply_t* reply =
        xcb_query_tree_reply(connection(), xcb_query_tree(connection(), window), nullptr);
    if (!reply)
        return XCB_WINDOW_NONE;
    const xcb_window_t parent = reply->parent;
    if (root)
        *root = reply->root;
    std::free(reply);
    return parent;
}

// The child of the root window that holds `window`: a window manager's frame, or the window.
xcb_window_t topLevelOf(xcb_window_t window) {
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t current = window;
    for (;;) {
        const xcb_window_t parent = parentOf(current, &root);
        // Example: client W in frame F under root R gives parentOf(W)=F, so the loop moves on to
        // F; parentOf(F)=R, so F is returned. A failed query also returns the window reached so
        // far.
        if (parent == XCB_WINDOW_NONE || parent == root)
            return current;
        current = parent;
    }
}

void runXdotool(const QStringList& arguments) {
    // execute blocks until xdotool ends, and its exit code is ignored.
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

} // namespace

bool x11Display() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && connection();
}

QList<QWidget*> stackingOrder(const QList<QWidget*>& windows) {
    xcb_connection_t* c = connection();
    // Only the first screen's root is consulted.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    std::map<xcb_window_t, int> position; // the root's children come bottom first
    const xcb_window_t* children = xcb_query_tree_children(reply);
    for (int i = 0; i < xcb_query_tree_children_length(reply); ++i)
        position[children[i]] = i;
    std::free(reply);
    QList<std::pair<int, QWidget*>> placed;
    for (QWidget* window : windows)
        placed.append({position[topLevelOf(xcb_window_t(window->winId()))], window});
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> result;
    for (const auto& entry : placed)
        result << entry.second;
    return result;
}

bool hasKeyboardFocus(const QWidget& window) {
    xcb_connection_t* c = connection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return false;
    xcb_window_t focus = reply->focus;
    std::free(reply);
    const xcb_window_t target = xcb_window_t(window.winId());
    xcb_window_t root = XCB_WINDOW_NONE;
    // Walks up from the focused window, so focus held by a child of `window` still counts as being
    // in it.
    while (focus != XCB_WINDOW_NONE && focus != target) {
        const xcb_window_t parent = parentOf(focus, &root);
        // Reaching the root, or a failed query, means the focus lies outside `window`.
        if (parent == XCB_WINDOW_NONE || focus == root)
            return false;
        focus = parent;
    }
    return focus == target;
}

double shareOnScreen(QWidget& window) {
    // Compares the widget's own rendering with the screen's pixels at the same global place.
    // Converting both images to RGB32 lets their pixel values be compared directly.
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, origin.x(), origin.y(), drawn.width(), drawn.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // A grab clipped at the screen edge comes back smaller and counts as nothing shown.
    if (shown.size() != drawn.size() || drawn.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            same += drawn.pixel(x, y) == shown.pixel(x, y);
    // Example: a 100 by 50 window with 4500 matching pixels gives 4500 / 5000 = 0.9.
    return double(same) / (qint64(drawn.width()) * drawn.height());
}

void clickWithMouse(const QWidget& widget) {
    // Global coordinates are used because xdotool moves the real pointer in screen space.
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    runXdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

void pressKey(const QString& keyName) {
    runXdotool({QStringLiteral("key"), keyName});
}

} // namespace x11
