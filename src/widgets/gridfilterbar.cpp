/*
 * Builds the filter bar: a label that states the view's column filters in words and a button that
 * clears them. The text is rebuilt on every filtersChanged signal of the view, and the bar hides
 * itself while the text is empty. Both the button and the text reach the filters through the
 * view's grouping model, which may be missing; then the button does nothing and the bar stays
 * hidden.
 */
#include "widgets/gridfilterbar.h"

#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace hb::widgets {

GridFilterBar::GridFilterBar(GridTableView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_text(new QLabel(this)), m_clear(new QToolButton(this)) {
    setObjectName(QStringLiteral("filterBar"));
    m_text->setObjectName(QStringLiteral("filterText"));
    m_clear->setObjectName(QStringLiteral("filterClear"));
    m_clear->setText(QStringLiteral("Clear Filter"));
    m_clear->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(m_clear);
    layout->addWidget(m_text, 1);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // The view may have no grouping model yet; the button then has nothing to clear.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_view->gridModel())
            m_view->gridModel()->clearFilters();
    });
    connect(view, &GridTableView::filtersChanged, this, &GridFilterBar::update);
    // Run once here so the bar starts hidden or already shows any filters set before it was made.
    update();
}

QString GridFilterBar::text() const {
    return m_text->text();
}

void GridFilterBar::update() {
    const GroupingProxyModel* model = m_view->gridModel();
    QStringList parts;
    if (model)
        for (auto filter = model->columnFilters().cbegin(); filter != model->columnFilters().cend();
             ++filter) {
            // The caption comes from the model's horizontal header for the filter's column, so it
            // follows what the header shows.
            const QString caption = model->headerData(filter.key(), Qt::Horizontal).toString();
            // Each filter kind gives one phrase, e.g. a Value filter on "Name" with text "Smith"
            // gives "Name = Smith", a Blanks filter on "Date" gives "Date is blank".
            switch (filter->kind) {
            case ColumnFilter::Kind::Value:
                parts << QStringLiteral("%1 = %2").arg(caption, filter->text);
                break;
            case ColumnFilter::Kind::Blanks:
                parts << QStringLiteral("%1 is blank").arg(caption);
                break;
            case ColumnFilter::Kind::NonBlanks:
                parts << QStringLiteral("%1 is not blank").arg(caption);
                break;
            }
        }
    // Phrases are joined with " and "; no filters give an empty text and a hidden bar.
    m_text->setText(parts.join(QStringLiteral(" and ")));
    setVisible(!parts.isEmpty());
}

} // namespace hb::widgets
