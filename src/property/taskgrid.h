#pragma once

#include "widgets/grid.h"

namespace hb::widgets {
class DataSetTableModel;
class EditingGridView;
class GridColumn;
class GroupingProxyModel;
class NewItemRowModel;
} // namespace hb::widgets

namespace hb::property {

class PropertyData;

// The "Task History" grid: the current property's tasks, newest first, edited in place, with
// the new-item row on top. The tasks follow the property through TaskTable, the detail of
// PropertySource.
class TaskGrid : public widgets::Grid {
    Q_OBJECT
public:
    explicit TaskGrid(PropertyData& data, QWidget* parent = nullptr);

    widgets::GridLevel* cxGrid1Level1;
    widgets::EditingGridView* cxGrid1DBTableView1;
    widgets::GridColumn* cxGrid1DBTableView1DBColumn1; // "Date"
    widgets::GridColumn* cxGrid1DBTableView1DBColumn2; // "Description"

private:
    widgets::DataSetTableModel* m_rows;
    widgets::GroupingProxyModel* m_sorted;
    widgets::NewItemRowModel* m_shown;
};

} // namespace hb::property
