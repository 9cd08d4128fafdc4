#pragma once

#include <QAbstractItemView>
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
    void show(QAbstractItemView* view);
};

// A level of a grid: names the view the grid shows, a read-only table view or an editing one.
// Its caption would title the level's tab; the grids here have one level and show no tabs.
class GridLevel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    GridLevel(const QString& name, Grid* grid);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    void setGridView(QAbstractItemView* view);
    QAbstractItemView* view() const { return m_view; }
    GridTableView* gridView() const; // nullptr when the view is not a read-only table view

private:
    Grid* m_grid;
    QAbstractItemView* m_view = nullptr;
    QString m_caption;
};

} // namespace hb::widgets
