#pragma once

#include <QStyledItemDelegate>

namespace hb::widgets {

// Draws a grid's cells. A date whose time of day does not fit beside it in its column is drawn
// as the date alone, so that the date itself is never cut off.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace hb::widgets
