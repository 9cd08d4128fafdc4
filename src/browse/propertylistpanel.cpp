/*
 * Shows the list query's properties in a grid grouped by property type, and keeps three cursors in
 * step: the grid's focus, the list query's current row and the property table's current record.
 * Rows pass from a dataset model through a grouping proxy into the view. On each focus change,
 * followFocus moves the list query to the focused row. Then the handler posts any pending edit and
 * looks the table up by that row's Id.
 */
#include "browse/propertylistpanel.h"

#include "property/propertydata.h"
#include "widgets/datasettablemodel.h"
#include "widgets/errorbox.h"
#include "widgets/grid.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QVBoxLayout>

namespace hb::browse {

using data::DataSetState;
using widgets::GridColumn;

namespace {

// The object name is the view's name plus the field, as in "cxGridDBTableView6Date". An empty
// caption leaves the field's name as the header.
GridColumn* column(QObject* view, const QString& fieldName, const QString& caption, int width) {
    auto* column =
        new GridColumn(QStringLiteral("cxGridDBTableView6") + fieldName, fieldName, view);
    column->setCaption(caption);
    column->setWidth(width);
    return column;
}

} // namespace

TPropertyListPanel::TPropertyListPanel(property::PropertyData& data, QWidget* parent)
    : QWidget(parent), m_data(data) {
    setObjectName(QStringLiteral("PropertyListPanel"));
    cxGrid6 = new widgets::Grid(QStringLiteral("cxGrid6"), this);
    cxGridLevel6 = cxGrid6->addLevel(QStringLiteral("cxGridLevel6"));
    cxGridDBTableView6 = new widgets::GridTableView(QStringLiteral("cxGridDBTableView6"));
    cxGridLevel6->setGridView(cxGridDBTableView6);

    // Date, Description, Style and Active show their field's name as their header.
    cxGridDBTableView6Date = column(cxGridDBTableView6, QStringLiteral("Date"), {}, 74);
    cxGridDBTableView6Type =
        column(cxGridDBTableView6, QStringLiteral("Type"), QStringLiteral("Property Type"), 0);
    // Type stays in the model at index 1 because the proxy groups on it, but it is not shown as a
    // column of its own.
    cxGridDBTableView6Type->setVisible(false);
    cxGridDBTableView6Description =
        column(cxGridDBTableView6, QStringLiteral("Description"), {}, 254);
    cxGridDBTableView6AddressLine1 =
        column(cxGridDBTableView6, QStringLiteral("AddressLine1"), QStringLiteral("Address"), 140);
    cxGridDBTableView6Style = column(cxGridDBTableView6, QStringLiteral("Style"), {}, 114);
    cxGridDBTableView6ListPrice =
        column(cxGridDBTableView6, QStringLiteral("ListPrice"), QStringLiteral("List Price"), 65);
    cxGridDBTableView6Active = column(cxGridDBTableView6, QStringLiteral("Active"), {}, 59);
    const QList<GridColumn*> columns{cxGridDBTableView6Date,        cxGridDBTableView6Type,
                                     cxGridDBTableView6Description, cxGridDBTableView6AddressLine1,
                                     cxGridDBTableView6Style,       cxGridDBTableView6ListPrice,
                                     cxGridDBTableView6Active};
    // These indices must match the order of `columns` above. If a column moves there and these are
    // not updated, the proxy groups, sorts or searches on the wrong field.
    constexpr int date = 0, type = 1, description = 2;

    m_rows = new widgets::DataSetTableModel(data.PropertyListQDS, columns, this);
    // Rows are keyed by Id. editedId returns an Id value, and the fallback record and showRecord
    // use it to find a row again.
    m_rows->setKeyFieldName(QStringLiteral("Id"));
    m_groups = new widgets::GroupingProxyModel(this);
    m_groups->setGroupColumn(type);
    // Within a type group, rows sort by description from A to Z. Rows with the same description
    // show the newest date first.
    m_groups->setSortKeys({{description, Qt::AscendingOrder}, {date, Qt::DescendingOrder}});
    m_groups->setSourceModel(m_rows);
    cxGridDBTableView6->setIncrementalSearchColumn(description);

    // followFocus runs first, so the handler reads the Id from the row the grid now focuses. The
    // handler itself runs inside widgets::guarded, like the page's other event handlers.
    connect(cxGridDBTableView6, &widgets::GridTableView::focusedRecordChanged, this, [this] {
        followFocus();
        widgets::guarded([this] { cxGridDBTableView6FocusedRecordChanged(); });
    });
    // After a reload the focused property may sit at another source row. Only the query row is
    // moved again; nothing is posted or looked up.
    connect(cxGridDBTableView6, &widgets::GridTableView::focusedRecordReloaded, this,
            &TPropertyListPanel::followFocus);
    // The list shows the property the editor shows when its own is gone, as after a delete.
    cxGridDBTableView6->setFallbackRecord([this] { return editedId(); });
    cxGridDBTableView6->setGridModel(m_groups, columns);
    // A window may destroy its datasets before its widgets: from then on the list stays as it is.
    connect(&data, &QObject::destroyed, m_rows, [this] {
        // Once these connections are cut, the model no longer follows the destroyed dataset and
        // the view no longer reaches handlers that use m_data. The lambda's context is m_rows, so
        // it runs only while the model exists.
        disconnect(m_data.PropertyListQDS, nullptr, m_rows, nullptr);
        disconnect(cxGridDBTableView6, nullptr, this, nullptr);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid6);
}

// The grid's source row is used unchanged as the list query's record number. For example, focus on
// source row 3 sets recNo to 3 when the query is elsewhere. No focus (-1) or a closed query
// changes nothing.
void TPropertyListPanel::followFocus() {
    data::Query& list = *m_data.PropertyListQuery;
    const int row = cxGridDBTableView6->focusedSourceRow();
    if (list.active() && row >= 0 && row != list.recNo())
        list.setRecNo(row);
}

QVariant TPropertyListPanel::editedId() const {
    const data::Table& table = *m_data.PropertyTable;
    // When the property table is closed this returns an invalid QVariant, which the fallback and
    // showRecord receive as no record.
    return table.active() ? table.fieldByName(QStringLiteral("Id"))->value() : QVariant();
}

void TPropertyListPanel::cxGridDBTableView6FocusedRecordChanged() {
    const DataSetState state = m_data.PropertySource->state();
    // Posted whether or not a field changed; the post re-reads the list.
    if (state == DataSetState::Edit || state == DataSetState::Insert) {
        try {
            m_data.PropertyTable->post();
        } catch (...) {
            // Refused: the editor stays on its property, and so does the list.
            if (cxGridDBTableView6->showRecord(editedId()))
                followFocus();
            throw;
        }
    }
    // A closed table has nothing to look up, even after a successful post.
    if (!m_data.PropertyTable->active())
        return;
    // The Id is read from the list query, which followFocus has already moved to the focused row.
    const int id = m_data.PropertyListQuery->fieldByName(QStringLiteral("Id"))->asInteger();
    m_data.PropertyTable->findKey({id});
}

} // namespace hb::browse
