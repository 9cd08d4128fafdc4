#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace hb::lang {

// One text of a component that a translation can read and replace.
struct ComponentText {
    std::function<QString()> read;
    std::function<void(const QString&)> write;
};

// The caption of a component, or nothing when its kind has none: tab pages (their tab's
// text), labels, group boxes, panels, buttons and check boxes, dock panels, actions, and every
// component of our own that declares a "caption" property (grid columns and levels, ...).
std::optional<ComponentText> captionOf(QObject* component);

// A list-of-lines property of a component: "Items" of a plain combo box or list box, "Tabs" of
// a tab strip of its own. Nothing for other kinds.
struct ComponentList {
    QString property;
    QList<ComponentText> lines;
};
std::optional<ComponentList> listOf(QObject* component);

// The components a window owns, in the order it defines them: every named object below it,
// down through Qt's containers and our own classes. Left out: the parts Qt's own widgets are
// built of (inside them, or named "qt_..."), and menu items. So a class of our own names its
// components and leaves the parts it is built of unnamed.
QList<QObject*> componentsOf(QWidget* window);

} // namespace hb::lang
