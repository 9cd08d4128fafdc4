/*
 * Builds the ten dataset actions of ActionList1 on one data source and lets a tool button take one
 * over. Each action is a child of this object and is deleted with it, while the members keep plain
 * pointers to them.
 */
#include "property/propertyactions.h"

#include <QToolButton>

namespace hb::property {

using widgets::DataSetAction;
using widgets::DataSetOperation;

namespace {

// Tool tip and status tip share one hint, and every action gets category "Dataset" and the given
// data source.
DataSetAction* makeAction(QObject* owner, data::DataSource* source, const char* name,
                          DataSetOperation operation, const char* caption, const char* hint) {
    auto* action = new DataSetAction(QString::fromLatin1(name), operation, owner);
    action->setText(QString::fromLatin1(caption));
    action->setToolTip(QString::fromLatin1(hint));
    action->setStatusTip(QString::fromLatin1(hint));
    action->setProperty("category", QStringLiteral("Dataset"));
    action->setDataSource(source);
    return action;
}

} // namespace

PropertyActions::PropertyActions(data::DataSource* source, QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ActionList1"));
    using Op = DataSetOperation;
    DataSetFirst1 = makeAction(this, source, "DataSetFirst1", Op::First, "First", "First");
    DataSetPrior1 = makeAction(this, source, "DataSetPrior1", Op::Prior, "Prior", "Prior");
    DataSetNext1 = makeAction(this, source, "DataSetNext1", Op::Next, "Next", "Next");
    DataSetLast1 = makeAction(this, source, "DataSetLast1", Op::Last, "Last", "Last");
    // The Insert action's caption is "New" while its hint stays "Insert".
    DataSetInsert1 = makeAction(this, source, "DataSetInsert1", Op::Insert, "New", "Insert");
    DataSetDelete1 = makeAction(this, source, "DataSetDelete1", Op::Delete, "Delete", "Delete");
    DataSetEdit1 = makeAction(this, source, "DataSetEdit1", Op::Edit, "Edit", "Edit");
    DataSetPost1 = makeAction(this, source, "DataSetPost1", Op::Post, "Post", "Post");
    DataSetCancel1 = makeAction(this, source, "DataSetCancel1", Op::Cancel, "Cancel", "Cancel");
    DataSetRefresh1 =
        makeAction(this, source, "DataSetRefresh1", Op::Refresh, "Refresh", "Refresh");
}

QList<DataSetAction*> PropertyActions::actions() const {
    return {DataSetFirst1,  DataSetPrior1, DataSetNext1, DataSetLast1,   DataSetInsert1,
            DataSetDelete1, DataSetEdit1,  DataSetPost1, DataSetCancel1, DataSetRefresh1};
}

void PropertyActions::bindButton(QToolButton* button, DataSetAction* action) {
    // setDefaultAction makes the button show the action's icon, so an action without one first
    // takes the button's picture. An action that already has an icon keeps it.
    if (action->icon().isNull())
        action->setIcon(button->icon());
    button->setDefaultAction(action);
}

} // namespace hb::property
