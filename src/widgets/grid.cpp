/*
 * A Grid fills itself, with no margins, with the view of its level. A GridLevel from addLevel is
 * owned by the grid and hands its view over through Grid::show. Grid::show reparents the view and,
 * for a read-only table view, adds a filter bar beneath it.
 */
#include "widgets/grid.h"

#include "widgets/gridfilterbar.h"
#include "widgets/gridtableview.h"

#include <QVBoxLayout>

namespace hb::widgets {

Grid::Grid(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

GridLevel* Grid::addLevel(const QString& name) {
    return new GridLevel(name, this);
}

void Grid::show(QAbstractItemView* view) {
    view->setParent(this);
    layout()->addWidget(view);
    // A read-only table view says below its rows when filters hide some of them.
    if (auto* table = qobject_cast<GridTableView*>(view))
        layout()->addWidget(new GridFilterBar(table, this));
}

GridLevel::GridLevel(const QString& name, Grid* grid) : QObject(grid), m_grid(grid) {
    setObjectName(name);
}

void GridLevel::setGridView(QAbstractItemView* view) {
    m_view = view;
    m_grid->show(view);
}

GridTableView* GridLevel::gridView() const {
    // The cast gives nullptr for an editing view, or while no view is set.
    return qobject_cast<GridTableView*>(m_view);
}

} // namespace hb::widgets
