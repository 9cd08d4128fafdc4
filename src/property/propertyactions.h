#pragma once

#include "widgets/datasetaction.h"

#include <QObject>

class QToolButton;

namespace hb::property {

// The main window's action set ActionList1: the ten dataset actions on PropertySource, category
// "Dataset". Only "New" and "Delete" reach the user, through the buttons bound to them.
class PropertyActions : public QObject {
    Q_OBJECT
public:
    explicit PropertyActions(data::DataSource* source, QObject* parent = nullptr);

    // The actions in definition order.
    QList<widgets::DataSetAction*> actions() const;

    // The button shows the action's caption and hint, keeps its own picture, is enabled with
    // the action and triggers it.
    static void bindButton(QToolButton* button, widgets::DataSetAction* action);

    widgets::DataSetAction* DataSetFirst1;
    widgets::DataSetAction* DataSetPrior1;
    widgets::DataSetAction* DataSetNext1;
    widgets::DataSetAction* DataSetLast1;
    widgets::DataSetAction* DataSetInsert1;
    widgets::DataSetAction* DataSetDelete1;
    widgets::DataSetAction* DataSetEdit1;
    widgets::DataSetAction* DataSetPost1;
    widgets::DataSetAction* DataSetCancel1;
    widgets::DataSetAction* DataSetRefresh1;
};

} // namespace hb::property
