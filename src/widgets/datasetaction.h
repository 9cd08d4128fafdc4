#pragma once

#include "data/datasource.h"

#include <QAction>
#include <QPointer>
#include <functional>

namespace hb::widgets {

// What a dataset action does to the dataset of its data source.
enum class DataSetOperation {
    First,
    Prior,
    Next,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh
};

// An action on a data source's dataset, enabled exactly when its operation makes sense:
// moving back needs an open dataset not at its start, moving on one not at its end; inserting
// and refreshing a writable one; deleting a writable one that is not empty; editing one that
// is browsing; posting and cancelling one that is editing or inserting. Triggering it runs the
// operation inside the event guard.
class DataSetAction : public QAction {
    Q_OBJECT
public:
    DataSetAction(const QString& name, DataSetOperation operation, QObject* parent = nullptr);

    DataSetOperation operation() const { return m_operation; }
    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_source; }

    // Replaces what triggering does; the enabling stays that of the operation.
    std::function<void()> onExecute;

    // The operation itself, without the guard; throws what the dataset throws.
    void execute();
    bool operationEnabled() const;

private:
    void updateEnabled();

    DataSetOperation m_operation;
    QPointer<data::DataSource> m_source;
};

} // namespace hb::widgets
