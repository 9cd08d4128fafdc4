/*
 * Builds the task grid: one level whose view shows two columns over the task dataset. Rows pass
 * from DataSetTableModel, keyed on TaskId, through GroupingProxyModel sorted by Date descending,
 * into NewItemRowModel. That last model receives both the raw and the sorted model, and it is the
 * one the view displays.
 */
#include "property/taskgrid.h"

#include "property/propertydata.h"
#include "widgets/datasettablemodel.h"
#include "widgets/editinggridview.h"
#include "widgets/gridcolumn.h"
#include "widgets/groupingproxymodel.h"
#include "widgets/newitemrowmodel.h"

namespace hb::property {

TaskGrid::TaskGrid(PropertyData& data, QWidget* parent)
    : widgets::Grid(QStringLiteral("cxGrid1"), parent) {
    cxGrid1Level1 = addLevel(QStringLiteral("cxGrid1Level1"));
    cxGrid1DBTableView1 = new widgets::EditingGridView(QStringLiteral("cxGrid1DBTableView1"), this);

    // The date column's caption is its field's own name.
    cxGrid1DBTableView1DBColumn1 =
        new widgets::GridColumn(QStringLiteral("cxGrid1DBTableView1DBColumn1"),
                                QStringLiteral("Date"), cxGrid1DBTableView1);
    cxGrid1DBTableView1DBColumn1->setWidth(79);
    cxGrid1DBTableView1DBColumn2 =
        new widgets::GridColumn(QStringLiteral("cxGrid1DBTableView1DBColumn2"),
                                QStringLiteral("TaskDescription"), cxGrid1DBTableView1);
    cxGrid1DBTableView1DBColumn2->setCaption(QStringLiteral("Description"));
    cxGrid1DBTableView1DBColumn2->setWidth(504);
    // The order of this list fixes the model's column indexes, so Date is column 0, which the sort
    // key below refers to.
    const QList<widgets::GridColumn*> columns{cxGrid1DBTableView1DBColumn1,
                                              cxGrid1DBTableView1DBColumn2};

    m_rows = new widgets::DataSetTableModel(data.TaskSource, columns, this);
    m_rows->setKeyFieldName(QStringLiteral("TaskId"));
    m_sorted = new widgets::GroupingProxyModel(this);
    m_sorted->setSourceModel(m_rows);
    m_sorted->setSortKeys({{0, Qt::DescendingOrder}}); // newest first
    m_shown = new widgets::NewItemRowModel(m_rows, m_sorted, this);
    // The view gets the outermost model and the same TaskId key the raw model uses.
    cxGrid1DBTableView1->setGridModel(m_shown, columns, QStringLiteral("TaskId"));
    cxGrid1Level1->setGridView(cxGrid1DBTableView1);
}

} // namespace hb::property
