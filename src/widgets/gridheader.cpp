/*
 * A horizontal header for GridTableView whose sections the user clicks to sort and drags to move.
 * For each filterable column of a view that has a grouping model it draws a down arrow at the
 * section's right end and opens a menu of filters from it. filterButtonRect, paintSection and
 * mousePressEvent all use the same button area, at most 14 pixels wide at the right of the
 * section. Each menu entry, when triggered, sets or clears that column's filter on the model.
 */
#include "widgets/gridheader.h"

#include "widgets/gridcolumn.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace hb::widgets {

namespace {

// Width of the filter button in pixels; a narrower section gives the button its whole width.
constexpr int ButtonWidth = 14;

} // namespace

GridHeader::GridHeader(GridTableView* view) : QHeaderView(Qt::Horizontal, view), m_view(view) {
    setObjectName(QStringLiteral("header"));
    setSectionsClickable(true);
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    setSortIndicatorShown(true);
    // Section -1 does not exist, so no column shows a sort arrow at first.
    setSortIndicator(-1, Qt::AscendingOrder); // no order until the user clicks
    setStretchLastSection(false);
    setHighlightSections(false);
}

bool GridHeader::filterable(int logicalIndex) const {
    const QList<GridColumn*>& columns = m_view->columns();
    // Also false when the view has no grouping model, so callers that pass this test may use
    // gridModel() without checking it.
    return logicalIndex >= 0 && logicalIndex < columns.size() &&
           columns[logicalIndex]->filterable() && m_view->gridModel();
}

QRect GridHeader::filterButtonRect(int logicalIndex) const {
    if (!filterable(logicalIndex) || isSectionHidden(logicalIndex))
        return {};
    // The position in viewport coordinates follows horizontal scrolling and moved sections,
    // matching where the mouse press is tested.
    const int left = sectionViewportPosition(logicalIndex);
    const int width = sectionSize(logicalIndex);
    // Example: a 100-pixel section starting at 40 gets the button at x 126, 14 wide; a 10-pixel
    // section gets a 10-pixel button covering it.
    const int button = qMin(ButtonWidth, width);
    return QRect(left + width - button, 0, button, height());
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!filterable(logicalIndex))
        return;
    QStyleOption arrow;
    arrow.initFrom(this);
    const int button = qMin(ButtonWidth, rect.width());
    // The arrow is inset 3 pixels at each side and a third of the height above and below; a
    // 21-pixel-high section leaves a 7-pixel-high arrow area.
    arrow.rect = QRect(rect.right() - button + 1, rect.top(), button, rect.height())
                     .adjusted(3, rect.height() / 3, -3, -rect.height() / 3);
    // A filtered column's arrow is drawn in the highlight colour, so the user sees which.
    if (m_view->gridModel()->columnFilters().contains(logicalIndex))
        arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
    // save and restore keep anything the style changes on the painter from carrying into the next
    // section.
    painter->save();
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int section = logicalIndexAt(event->position().toPoint());
        // A press on the filter button opens the menu and is accepted, so it neither sorts nor
        // starts a column drag.
        if (filterButtonRect(section).contains(event->position().toPoint())) {
            showFilterMenu(section);
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::showFilterMenu(int logicalIndex) {
    if (!filterable(logicalIndex))
        return;
    GroupingProxyModel* model = m_view->gridModel();
    // Only one menu lives at a time: the previous one is deleted before a new one is built, so
    // filterMenu names the one shown last.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("filterMenu"));
    // Adds one checkable entry, checked when the column's current filter equals the entry's, or,
    // for the entry without a filter, when the column has none.
    const auto choose = [this, model, logicalIndex](const QString& text,
                                                    std::optional<ColumnFilter> filter) {
        QAction* action = m_menu->addAction(text);
        action->setCheckable(true);
        const auto current = model->columnFilters().find(logicalIndex);
        action->setChecked(filter ? current != model->columnFilters().end() && *current == *filter
                                  : current == model->columnFilters().end());
        // The filter is captured by value, so each entry keeps its own; the model is the context,
        // so the connection ends with it.
        connect(action, &QAction::triggered, model, [model, logicalIndex, filter] {
            if (filter)
                model->setColumnFilter(logicalIndex, *filter);
            else
                model->clearColumnFilter(logicalIndex);
        });
    };
    choose(allText(), std::nullopt);
    choose(blanksText(), ColumnFilter{ColumnFilter::Kind::Blanks, {}});
    choose(nonBlanksText(), ColumnFilter{ColumnFilter::Kind::NonBlanks, {}});
    m_menu->addSeparator();
    // After the separator, one Value entry for each distinct text the model reports for this
    // column.
    for (const QString& text : model->distinctTexts(logicalIndex))
        choose(text, ColumnFilter{ColumnFilter::Kind::Value, text});
    const QRect button = filterButtonRect(logicalIndex);
    // The menu opens just below the button with their left edges aligned.
    m_menu->popup(viewport()->mapToGlobal(QPoint(button.left(), button.bottom() + 1)));
}

} // namespace hb::widgets
