/*
 * Shortens how a date-time cell is drawn: when the text the base delegate prepared is wider than
 * the room the style leaves for it, the text is replaced by the date alone as data::dateText
 * writes it.
 */
#include "widgets/griditemdelegate.h"

#include "data/datetext.h"

#include <QApplication>
#include <QDateTime>

namespace hb::widgets {

void GridItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(Qt::EditRole);
    // Only date-time values are touched, and only when the cell has a valid rectangle to measure
    // against.
    if (value.typeId() != QMetaType::QDateTime || !option->rect.isValid())
        return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The room the style leaves for the text, as it draws it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room =
        style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
    // Example: a 90-pixel text area with a margin of 2 leaves 86 pixels; a 110-pixel date and time
    // is redrawn as its date.
    if (option->fontMetrics.horizontalAdvance(option->text) > room)
        option->text = data::dateText(value.toDateTime().date());
}

} // namespace hb::widgets
