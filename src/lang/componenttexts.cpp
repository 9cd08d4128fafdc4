#include "lang/componenttexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>
#include <functional>

namespace hb::lang {

namespace {

// Qt names the parts it builds inside its widgets "qt_..." or "_q_...".
bool isQtPart(const QString& name) {
    return name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"));
}

// A menu item, or an action a widget makes for itself and shows (a line edit's button): a part
// of what shows it, not a component.
bool isPartAction(QObject* component) {
    const auto* action = qobject_cast<QAction*>(component);
    if (!action)
        return false;
    if (const auto* owner = qobject_cast<QWidget*>(action->parent());
        owner && owner->actions().contains(action))
        return true;
    for (QObject* user : action->associatedObjects())
        if (qobject_cast<QMenu*>(user))
            return true;
    return false;
}

template <class T> bool isExactly(const QObject* component) {
    return component->metaObject() == &T::staticMetaObject;
}

// Whether an object's children may be components: Qt's own widgets keep the parts they are
// built of as children (a tab strip's scroll buttons, a calendar's controls), so only classes
// of our own and Qt's containers hold components.
bool holdsComponents(const QObject* object) {
    if (!QByteArrayView(object->metaObject()->className()).startsWith('Q'))
        return true;
    return isExactly<QWidget>(object) || isExactly<QFrame>(object) ||
           isExactly<QStackedWidget>(object) || qobject_cast<const QGroupBox*>(object) ||
           qobject_cast<const QTabWidget*>(object) || qobject_cast<const QSplitter*>(object) ||
           qobject_cast<const QScrollArea*>(object) || qobject_cast<const QDockWidget*>(object) ||
           qobject_cast<const QMainWindow*>(object) || qobject_cast<const QToolBar*>(object);
}

// An object's children in the order they were defined: the order they were made in, except
// that pages and panes, which showing and resizing move about, go by their place.
QObjectList definedChildren(const QObject* parent) {
    QObjectList children = parent->children();
    std::function<int(QObject*)> place;
    if (const auto* stack = qobject_cast<const QStackedWidget*>(parent))
        place = [stack](QObject* child) {
            return child->isWidgetType() ? stack->indexOf(static_cast<QWidget*>(child)) : -1;
        };
    else if (const auto* splitter = qobject_cast<const QSplitter*>(parent))
        place = [splitter](QObject* child) {
            return child->isWidgetType() ? splitter->indexOf(static_cast<QWidget*>(child)) : -1;
        };
    // What has no place (a splitter's handles) goes last: -1 compares as the largest.
    if (place)
        std::stable_sort(children.begin(), children.end(), [&](QObject* a, QObject* b) {
            return static_cast<unsigned>(place(a)) < static_cast<unsigned>(place(b));
        });
    return children;
}

// Depth first: the order in which the window and its parts define their components.
void collectComponents(const QObject* parent, QList<QObject*>& components) {
    for (QObject* child : definedChildren(parent)) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !isQtPart(name) && !isPartAction(child))
            components << child;
        if (holdsComponents(child))
            collectComponents(child, components);
    }
}

template <class T>
ComponentText textOf(T* component, QString (T::*read)() const, void (T::*write)(const QString&)) {
    return {[component, read] { return (component->*read)(); },
            [component, write](const QString& text) { (component->*write)(text); }};
}

bool layoutHolds(QLayout* layout, const QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && layoutHolds(item->layout(), widget)))
            return true;
    }
    return false;
}

// A label placed by hand was sized to its English caption; it takes the width of its new one,
// as a label that sizes itself does. One in a layout is the layout's business.
void setLabelCaption(QLabel* label, const QString& text) {
    label->setText(text);
    const QWidget* parent = label->parentWidget();
    const bool laidOut = parent && parent->layout() && layoutHolds(parent->layout(), label);
    if (!laidOut && !label->wordWrap())
        label->resize(label->sizeHint().width(), label->height());
}

// The page control that shows `page` as one of its tabs.
QTabWidget* pageControlOf(QObject* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parent());
    auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parent()) : nullptr;
    return pages && pages->indexOf(static_cast<QWidget*>(page)) >= 0 ? pages : nullptr;
}

} // namespace

std::optional<ComponentText> captionOf(QObject* component) {
    // A panel (a plain frame) keeps its caption as the property of that name, which the
    // window's panels leave empty.
    if (component->metaObject()->indexOfProperty("caption") >= 0 || isExactly<QFrame>(component))
        return ComponentText{
            [component] { return component->property("caption").toString(); },
            [component](const QString& text) { component->setProperty("caption", text); }};
    if (QTabWidget* pages = pageControlOf(component)) {
        auto* page = static_cast<QWidget*>(component);
        return ComponentText{
            [pages, page] { return pages->tabText(pages->indexOf(page)); },
            [pages, page](const QString& text) { pages->setTabText(pages->indexOf(page), text); }};
    }
    if (auto* dock = qobject_cast<QDockWidget*>(component))
        return textOf<QWidget>(dock, &QWidget::windowTitle, &QWidget::setWindowTitle);
    if (auto* label = qobject_cast<QLabel*>(component))
        return ComponentText{[label] { return label->text(); },
                             [label](const QString& text) { setLabelCaption(label, text); }};
    if (auto* group = qobject_cast<QGroupBox*>(component))
        return textOf(group, &QGroupBox::title, &QGroupBox::setTitle);
    if (auto* button = qobject_cast<QAbstractButton*>(component))
        return textOf(button, &QAbstractButton::text, &QAbstractButton::setText);
    if (auto* action = qobject_cast<QAction*>(component))
        return textOf(action, &QAction::text, &QAction::setText);
    return std::nullopt;
}

std::optional<ComponentList> listOf(QObject* component) {
    ComponentList list;
    // A data-aware combo box takes its list from its data, so only a plain one has Items.
    if (auto* box = qobject_cast<QComboBox*>(component); box && isExactly<QComboBox>(box)) {
        list.property = QStringLiteral("Items");
        for (int i = 0; i < box->count(); ++i)
            list.lines << ComponentText{
                [box, i] { return box->itemText(i); },
                [box, i](const QString& text) { box->setItemText(i, text); }};
    } else if (auto* items = qobject_cast<QListWidget*>(component)) {
        list.property = QStringLiteral("Items");
        for (int i = 0; i < items->count(); ++i)
            list.lines << ComponentText{
                [items, i] { return items->item(i)->text(); },
                [items, i](const QString& text) { items->item(i)->setText(text); }};
    } else if (auto* tabs = qobject_cast<QTabBar*>(component)) {
        list.property = QStringLiteral("Tabs");
        for (int i = 0; i < tabs->count(); ++i)
            list.lines << ComponentText{
                [tabs, i] { return tabs->tabText(i); },
                [tabs, i](const QString& text) { tabs->setTabText(i, text); }};
    } else {
        return std::nullopt;
    }
    return list;
}

QList<QObject*> componentsOf(QWidget* window) {
    QList<QObject*> components;
    collectComponents(window, components);
    return components;
}

} // namespace hb::lang
