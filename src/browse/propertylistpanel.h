#pragma once

#include <QWidget>

namespace hb::property {
class PropertyData;
}
namespace hb::widgets {
class DataSetTableModel;
class Grid;
class GridColumn;
class GridLevel;
class GridTableView;
class GroupingProxyModel;
} // namespace hb::widgets

namespace hb::browse {

// The property list: every property of the list query in a read-only grid grouped by property
// type. Focusing a row makes its property the current record of the property table, after
// posting a pending edit. The main window places it into its dock panel.
class TPropertyListPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPropertyListPanel(property::PropertyData& data, QWidget* parent = nullptr);

    widgets::Grid* cxGrid6;
    widgets::GridLevel* cxGridLevel6;
    widgets::GridTableView* cxGridDBTableView6;
    widgets::GridColumn* cxGridDBTableView6Date;
    widgets::GridColumn* cxGridDBTableView6Type;
    widgets::GridColumn* cxGridDBTableView6Description;
    widgets::GridColumn* cxGridDBTableView6AddressLine1;
    widgets::GridColumn* cxGridDBTableView6Style;
    widgets::GridColumn* cxGridDBTableView6ListPrice;
    widgets::GridColumn* cxGridDBTableView6Active;

    // Posts a pending edit of the property table, then looks the table up by the id of the list
    // query's current row; a property that is no longer there changes nothing. A refused post
    // keeps the focus on the property being edited.
    void cxGridDBTableView6FocusedRecordChanged();

private:
    void followFocus();        // the list query's current row := the grid's focused data row
    QVariant editedId() const; // the property the editor shows; null when there is none

    property::PropertyData& m_data;
    widgets::DataSetTableModel* m_rows;
    widgets::GroupingProxyModel* m_groups;
};

} // namespace hb::browse
