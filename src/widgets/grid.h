#pragma once

#include <QObject>
#include <QWidget>

namespace hb::widgets {

class GridTableView;
class GridLevel;

// A grid: a frame that shows the view of its level, filling it.
class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(const QString& name, QWidget* parent = nullptr);

    GridLevel* addLevel(const QString& name);

private:
    friend class GridLevel;
    void show(GridTableView* view);
};

// A level of a grid: names the view the grid shows.
class GridLevel : public QObject {
    Q_OBJECT
public:
    GridLevel(const QString& name, Grid* grid);

    void setGridView(GridTableView* view);
    GridTableView* gridView() const { return m_view; }

private:
    Grid* m_grid;
    GridTableView* m_view = nullptr;
};

} // namespace hb::widgets
