#pragma once

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace hb::property {
class PropertyData;
}
namespace hb::widgets {
class DataSetTableModel;
class ComponentPrinter;
class Grid;
class GridColumn;
class GridDateEditor;
class GridLevel;
class GridReportLink;
class GridTableView;
class GroupingProxyModel;
} // namespace hb::widgets

namespace hb::browse {

// The "Query" page: the keyword, date range and maximum price at the top, the properties the
// search query found below in a wide read-only grid the user can sort, filter and rearrange. A
// double-click opens the property on the "Property" page.
class TSearchPage : public QWidget {
    Q_OBJECT
public:
    // `pages` and `propertyTab` are the main page control and its "Property" tab.
    TSearchPage(property::PropertyData& data, QTabWidget* pages, QWidget* propertyTab,
                QWidget* parent = nullptr);

    QFrame* Panel16;
    QLabel* Label125;
    QLineEdit* cxTextEdit1;
    QLabel* Label136;
    widgets::GridDateEditor* cxDateEdit1;
    widgets::GridDateEditor* cxDateEdit2;
    QLabel* Label45;
    QLineEdit* cxTextEdit4;
    QPushButton* cxButton5;
    QPushButton* cxButton2;
    widgets::Grid* DBGrid14;
    widgets::GridLevel* DBGrid14Level1;
    widgets::GridTableView* DBGrid14DBTableView1;
    QList<widgets::GridColumn*> DBGrid14DBTableView1Columns; // in their first order

    // Builds the statement from the four boxes and runs it.
    void cxButton2Click();
    // Brings the property table to browse state, looks it up by the id of the search query's
    // current row and shows the "Property" page.
    void DBGrid14DBTableView1DblClick();
    // The printed list of what the grid shows, and its one report link on the grid.
    widgets::ComponentPrinter* dxComponentPrinter1;
    widgets::GridReportLink* dxComponentPrinter1Link1;

    // "Print": the report of the grid as it is now, in a modal preview.
    void cxButton5Click();

private:
    void buildPanel();
    void buildGrid();
    void buildReport();
    void followFocus(); // the search query's current row := the grid's focused data row

    property::PropertyData& m_data;
    QTabWidget* m_pages;
    QWidget* m_propertyTab;
    widgets::DataSetTableModel* m_rows = nullptr;
    widgets::GroupingProxyModel* m_arrangement = nullptr;
};

} // namespace hb::browse
