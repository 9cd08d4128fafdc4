/*
 * Builds the Query tab: a fixed-height panel of search boxes with Query and Print buttons, over a
 * grid of query results, plus a print link that previews that grid. Query closes the property
 * query, builds new SQL from the four boxes, the default locale and the driver's LIKE escaping,
 * and reopens it. The grid reads the query through a dataset model and a proxy the user can
 * arrange. Each focus move puts the query on the focused row. A double-click looks the property up
 * in the property table and switches to the Property tab.
 */
#include "browse/searchpage.h"

#include "browse/searchstatement.h"
#include "data/database.h"
#include "engine/connection.h"
#include "property/propertydata.h"
#include "widgets/componentprinter.h"
#include "widgets/datasettablemodel.h"
#include "widgets/errorbox.h"
#include "widgets/grid.h"
#include "widgets/gridcolumn.h"
#include "widgets/griddateeditor.h"
#include "widgets/gridreportlink.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"
#include "widgets/labelcolour.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hb::browse {

using widgets::GridColumn;

namespace {

// The result grid's columns in their order: header (nullptr: the field's name), field, width
// and whether the header offers a filter.
struct ResultColumn {
    const char* caption;
    const char* field;
    int width;
    bool filter;
};
// The order here is both the grid's column order and the model's column order, because the model
// is built from the list these entries fill in one pass. The empty caption gives Currency a blank
// header, unlike nullptr, which keeps the field name.
constexpr ResultColumn ResultColumns[] = {
    {nullptr, "Date", 68, true},
    {nullptr, "Id", 32, false},
    {nullptr, "Description", 155, false},
    {"", "Currency", 28, false},
    {"List Price", "ListPrice", 56, false},
    {"R.Costs", "RepairCosts", 55, false},
    {nullptr, "Type", 140, true},
    {nullptr, "Style", 110, true},
    {"Square Feet", "SquareFeet", 83, true},
    {"Address", "AddressLine1", 131, false},
    {nullptr, "City", 82, true},
    {"Year Built", "YearBuilt", 69, true},
    {nullptr, "Rooms", 58, true},
    {nullptr, "Bedrooms", 70, true},
    {nullptr, "Bathrooms", 75, true},
    {nullptr, "Dishwasher", 77, true},
    {"Oven/Range", "OvenRange", 85, true},
    {nullptr, "Microwave", 74, true},
    {nullptr, "Refrigerator", 82, true},
    {"Compactor/Trash", "CompactorTrash", 107, true},
    {nullptr, "Washer", 61, true},
    {"Washer Softener", "WasherSoftener", 105, true},
    {nullptr, "Dryer", 54, true},
    {nullptr, "Fireplace", 67, true},
    {nullptr, "Freezer", 63, true},
    {"Air Con.", "AirConditioning", 63, true},
    {"TV Cable", "TVCableDish", 65, true},
    {nullptr, "Pool", 49, true},
    {nullptr, "Intercom", 68, true},
    {"Storage Room", "StorageRoom", 93, true},
    {"Garage", "Type_1", 130, true},
    {nullptr, "Heat", 89, false},
    {"Agent", "AgentTitle", 110, true},
    {"Seller", "SellerTitle", 121, true},
    {nullptr, "Active", 56, true},
};

// The panel uses absolute placement. Each label sits at a fixed point, sized to its text, in
// 8-point Tahoma and maroon.
QLabel* label(const QString& name, const QString& caption, QPoint at, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setFont(QFont(QStringLiteral("Tahoma"), 8));
    widgets::setLabelColour(l, QColor(0x80, 0x00, 0x00)); // maroon
    l->move(at);
    l->adjustSize();
    return l;
}

// Returns the pointer with the type it was given, so a new widget can be created, named, placed
// and stored in one expression.
template <typename Box> Box* box(Box* b, const QString& name, const QRect& geometry) {
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

QPushButton* button(const QString& name, const QString& caption, const QRect& geometry,
                    QWidget* parent) {
    auto* b = box(new QPushButton(caption, parent), name, geometry);
    // The page has no default button: Enter in a box starts nothing.
    b->setAutoDefault(false);
    // Both flags are cleared. Without autoDefault off, a focused button would still become the
    // default and take Enter.
    b->setDefault(false);
    return b;
}

} // namespace

TSearchPage::TSearchPage(property::PropertyData& data, QTabWidget* pages, QWidget* propertyTab,
                         QWidget* parent)
    : QWidget(parent), m_data(data), m_pages(pages), m_propertyTab(propertyTab) {
    setObjectName(QStringLiteral("SearchPage"));
    // buildReport must follow buildGrid, because its link is bound to DBGrid14DBTableView1, which
    // buildGrid creates. The layout below needs Panel16 and DBGrid14 from the first two calls.
    buildPanel();
    buildGrid();
    buildReport();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel16);
    // Stretch 1 gives the grid all the extra height, while the panel keeps its fixed height.
    layout->addWidget(DBGrid14, 1);
}

void TSearchPage::buildPanel() {
    Panel16 = new QFrame(this);
    Panel16->setObjectName(QStringLiteral("Panel16"));
    Panel16->setFrameStyle(QFrame::NoFrame);
    // The boxes are placed by absolute geometry, so the height is fixed to hold the lowest row.
    // The date boxes end at 57 + 21 = 78 pixels.
    Panel16->setFixedHeight(87);

    Label125 =
        label(QStringLiteral("Label125"), QStringLiteral("Quick Search Keyword"), {18, 6}, Panel16);
    cxTextEdit1 = box(new QLineEdit(Panel16), QStringLiteral("cxTextEdit1"), {16, 20, 249, 21});
    Label136 = label(QStringLiteral("Label136"), QStringLiteral("Date Range"), {18, 43}, Panel16);
    cxDateEdit1 =
        box(new widgets::GridDateEditor(Panel16), QStringLiteral("cxDateEdit1"), {16, 57, 89, 21});
    cxDateEdit2 =
        box(new widgets::GridDateEditor(Panel16), QStringLiteral("cxDateEdit2"), {104, 57, 89, 21});
    Label45 = label(QStringLiteral("Label45"), QStringLiteral("Max Price"), {197, 43}, Panel16);
    cxTextEdit4 = box(new QLineEdit(Panel16), QStringLiteral("cxTextEdit4"), {195, 57, 73, 21});
    cxButton5 =
        button(QStringLiteral("cxButton5"), QStringLiteral("Print"), {511, 47, 57, 25}, Panel16);
    cxButton2 =
        button(QStringLiteral("cxButton2"), QStringLiteral("Query"), {575, 47, 71, 25}, Panel16);

    // Tab order runs Query, Print, keyword, first date, second date, then max price, so Tab from
    // Query reaches Print first.
    QWidget::setTabOrder(cxButton2, cxButton5);
    QWidget::setTabOrder(cxButton5, cxTextEdit1);
    QWidget::setTabOrder(cxTextEdit1, cxDateEdit1);
    QWidget::setTabOrder(cxDateEdit1, cxDateEdit2);
    QWidget::setTabOrder(cxDateEdit2, cxTextEdit4);

    // Both handlers run inside widgets::guarded, so what they throw goes through the same wrapper
    // as the list panel's handlers.
    connect(cxButton2, &QPushButton::clicked, this,
            [this] { widgets::guarded([this] { cxButton2Click(); }); });
    connect(cxButton5, &QPushButton::clicked, this,
            [this] { widgets::guarded([this] { cxButton5Click(); }); });
}

void TSearchPage::buildReport() {
    dxComponentPrinter1 =
        new widgets::ComponentPrinter(QStringLiteral("dxComponentPrinter1"), this);
    dxComponentPrinter1Link1 =
        new widgets::GridReportLink(QStringLiteral("dxComponentPrinter1Link1"),
                                    *dxComponentPrinter1, *DBGrid14DBTableView1, this);
    // The title printed on the report's pages.
    dxComponentPrinter1Link1->reportTitleText = QStringLiteral("Property List");
    dxComponentPrinter1->setCurrentLink(dxComponentPrinter1Link1);
}

void TSearchPage::cxButton5Click() {
    // Opens the print preview of the result grid through the link set as the printer's current
    // link in buildReport.
    dxComponentPrinter1Link1->preview(true);
}

void TSearchPage::buildGrid() {
    DBGrid14 = new widgets::Grid(QStringLiteral("DBGrid14"), this);
    DBGrid14Level1 = DBGrid14->addLevel(QStringLiteral("DBGrid14Level1"));
    DBGrid14DBTableView1 = new widgets::GridTableView(QStringLiteral("DBGrid14DBTableView1"));
    DBGrid14Level1->setGridView(DBGrid14DBTableView1);

    // Each entry gives one column, named "DBGrid14DBTableView1" plus the field, as in
    // "DBGrid14DBTableView1ListPrice". Its filter flag decides whether the header offers a filter.
    for (const ResultColumn& shown : ResultColumns) {
        const QString field = QString::fromLatin1(shown.field);
        auto* column = new GridColumn(QStringLiteral("DBGrid14DBTableView1") + field, field,
                                      DBGrid14DBTableView1);
        if (shown.caption)
            column->setCaption(QString::fromLatin1(shown.caption));
        column->setWidth(shown.width);
        column->setFilterable(shown.filter);
        DBGrid14DBTableView1Columns << column;
    }

    // The model takes the column list filled just above, so its columns follow ResultColumns'
    // order.
    m_rows =
        new widgets::DataSetTableModel(m_data.PropertyQSource, DBGrid14DBTableView1Columns, this);
    m_rows->setKeyFieldName(QStringLiteral("Id"));
    // This proxy gets no group column and no sort keys. enableUserArrangement below leaves
    // grouping and ordering to the user.
    m_arrangement = new widgets::GroupingProxyModel(this);
    m_arrangement->setSourceModel(m_rows);
    // The rows are flat, so no expand decorations are drawn, and the selection is hidden rather
    // than highlighted.
    DBGrid14DBTableView1->setRootIsDecorated(false);
    DBGrid14DBTableView1->setHideSelection(true);
    DBGrid14DBTableView1->setGridModel(m_arrangement, DBGrid14DBTableView1Columns);
    DBGrid14DBTableView1->enableUserArrangement();

    connect(DBGrid14DBTableView1, &widgets::GridTableView::focusedRecordChanged, this,
            &TSearchPage::followFocus);
    connect(DBGrid14DBTableView1, &widgets::GridTableView::focusedRecordReloaded, this,
            &TSearchPage::followFocus);
    connect(DBGrid14DBTableView1, &widgets::GridTableView::dblClick, this,
            [this] { widgets::guarded([this] { DBGrid14DBTableView1DblClick(); }); });
    // A window may destroy its datasets before its widgets: from then on the grid stays as it is.
    connect(&m_data, &QObject::destroyed, m_rows, [this] {
        // The same guard as the list panel: the model stops following the dataset, and the view
        // stops calling this page's handlers. The lambda's context is m_rows.
        disconnect(m_data.PropertyQSource, nullptr, m_rows, nullptr);
        disconnect(DBGrid14DBTableView1, nullptr, this, nullptr);
    });
}

void TSearchPage::followFocus() {
    data::Query& query = *m_data.PropertyQuery;
    const int row = DBGrid14DBTableView1->focusedSourceRow();
    // As in the list panel, the grid's source row is the query's record number. A closed query or
    // no focused row changes nothing.
    if (query.active() && row >= 0 && row != query.recNo())
        query.setRecNo(row);
}

void TSearchPage::cxButton2Click() {
    data::Query& query = *m_data.PropertyQuery;
    query.close(); // from here on the grid is empty, whatever the boxes hold
    const data::Database* database = query.database();
    // Only a PostgreSQL connection gets backslash-escaped LIKE patterns. Any other driver, or a
    // query with no database or connection, gets no escaping.
    const bool postgres = database && database->connection() &&
                          database->connection()->driver() == engine::Driver::Postgres;
    // The boxes' texts go in as they stand, dates as the editors' text. searchStatement receives
    // them with the default QLocale.
    const SearchCriteria criteria{cxTextEdit1->text(), cxDateEdit1->text(), cxDateEdit2->text(),
                                  cxTextEdit4->text()};
    query.setSql(searchStatement(criteria, QLocale(),
                                 postgres ? LikeEscaping::Backslash : LikeEscaping::None));
    // If searchStatement or setSql throws, open is never reached and the grid stays empty, because
    // close has already run.
    query.open();
}

void TSearchPage::DBGrid14DBTableView1DblClick() {
    data::Query& query = *m_data.PropertyQuery;
    // When the query is closed or has no rows, the id is 0, and the table is asked for key 0.
    const int id = query.active() && !query.isEmpty()
                       ? query.fieldByName(QStringLiteral("Id"))->asInteger()
                       : 0;
    // The lookup settles a pending edit first: posted when a field changed, dropped when not.
    if (m_data.PropertyTable->active())
        m_data.PropertyTable->findKey({id});
    // The tab changes even when the table is closed or the lookup found nothing, so the Property
    // tab may still show the record it had.
    m_pages->setCurrentWidget(m_propertyTab);
}

} // namespace hb::browse
