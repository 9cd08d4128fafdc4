#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace hb::widgets {

class GridTableView;

// The bar at the foot of a filtered grid: what the filters let through, in words, and a button
// that clears them. Hidden while no filter is set.
class GridFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit GridFilterBar(GridTableView* view, QWidget* parent = nullptr);

    QString text() const;
    QToolButton* clearButton() const { return m_clear; }

private:
    void update();

    GridTableView* m_view;
    QLabel* m_text;
    QToolButton* m_clear;
};

} // namespace hb::widgets
