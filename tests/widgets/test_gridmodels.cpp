// The grid's generic parts on a real SQLite file: the flat model of a dataset's rows, the
// grouping and sorting proxy, the table view's focus across reloads and its incremental search.
#include "data/datasource.h"
#include "data/datetext.h"
#include "data/query.h"
#include "data/table.h"
#include "datafixture.h"
#include "scripteddialogs.h"
#include "widgets/datasettablemodel.h"
#include "widgets/editinggridview.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridroles.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"
#include "widgets/newitemrowmodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>
#include <memory>
#include <numeric>

using namespace hb;
using data::FieldType;
using widgets::SortKey;

// Lets a sort-key list be a QTest data column.
Q_DECLARE_METATYPE(QList<hb::widgets::SortKey>)

namespace {

// Matches the order in which Grid creates its columns (Date, Rooms, Description, ListPrice,
// Active), so each name is that column's index in the model and the proxy.
enum Column { DateColumn, RoomsColumn, DescriptionColumn, PriceColumn, ActiveColumn };

// Seven rows with ties, empty values and mixed case.
const char* const Rows =
    "INSERT INTO Property (Id, Description, \"Date\", Rooms, ListPrice, \"Active\") VALUES "
    "(1, 'beta', '2004-01-02 00:00:00.000', 3, 100, 1),"
    "(2, 'Alpha', '2004-03-01 00:00:00.000', NULL, 50.5, 0),"
    "(3, 'alpha', '2004-05-01 00:00:00.000', 3, NULL, NULL),"
    "(4, 'Gamma', '2004-02-01 00:00:00.000', 2, 70, 1),"
    "(5, 'alpha', '2004-05-01 00:00:00.000', 2, 10, 1),"
    "(6, NULL, NULL, 3, 20, 0),"
    "(7, 'Alpha', '2004-03-01 00:00:00.000', NULL, 30, 1)";

// A dataset of the fixture's rows behind a data source, with the flat model and the proxy.
struct Grid {
    // Declared first because `database` is built from it, and members are constructed in
    // declaration order.
    DataFixture fixture;
    std::unique_ptr<data::Database> database = fixture.database("RE");
    std::unique_ptr<data::DataSet> rows;
    data::DataSource source{"RowsSource"};
    // Parent of the GridColumns, so they are deleted with the Grid. Members are destroyed in
    // reverse order: the proxy goes before its model, and the model before the columns it refers
    // to.
    QObject owner;
    QList<widgets::GridColumn*> columns;
    std::unique_ptr<widgets::DataSetTableModel> model;
    widgets::GroupingProxyModel proxy;

    // `order`: an ORDER BY clause for the query's statement, so that a change can move a row in
    // the source's order (as PostgreSQL does with an updated row).
    explicit Grid(bool editable = false, const QString& order = {}) {
        fixture.exec(Rows);
        // One set of definitions for either dataset. Rooms as SmallInt and ListPrice as Float let
        // the sort tests order numbers as numbers, and Active as Boolean gives the check boxes.
        const data::FieldDefs fields{
            {"Id", FieldType::Identity},     {"Description", FieldType::Text, 10},
            {"Date", FieldType::DateTime},   {"Rooms", FieldType::SmallInt},
            {"ListPrice", FieldType::Float}, {"Active", FieldType::Boolean}};
        if (editable) {
            auto table = std::make_unique<data::Table>("RowsTable");
            table->setTableName("dbo.Property");
            table->setKeyFields("Id");
            table->setAutoRefresh(true);
            rows = std::move(table);
        } else {
            auto query = std::make_unique<data::Query>("RowsQuery");
            // `order` is appended after FROM; by default there is no ORDER BY.
            query->setSql({"SELECT Id, Description, \"Date\", Rooms, ListPrice, \"Active\"",
                           "FROM dbo.Property " + order});
            rows = std::move(query);
        }
        rows->setDatabaseName("RE");
        rows->setFieldDefs(fields);
        source.setDataSet(rows.get());
        // The creation order here fixes the Column enum's indices.
        for (const char* field : {"Date", "Rooms", "Description", "ListPrice", "Active"})
            columns << new widgets::GridColumn(QStringLiteral("Column") + field, field, &owner);
        model = std::make_unique<widgets::DataSetTableModel>(&source, columns);
        // The key field gives each row the record key that `idOf` and `findId` read.
        model->setKeyFieldName("Id");
        proxy.setSourceModel(model.get());
        database->open();
        // Opens last, so the model and the proxy are already listening when the rows arrive.
        rows->open();
    }

    int idOf(const QModelIndex& index) const { return index.data(widgets::RecordKeyRole).toInt(); }

    // The rows as shown: "group text: ids | group text: ids", or the ids alone without groups.
    QString layout() const {
        const auto ids = [&](const QModelIndex& parent) {
            QStringList list;
            for (int row = 0; row < proxy.rowCount(parent); ++row)
                list << QString::number(idOf(proxy.index(row, 0, parent)));
            return list.join(',');
        };
        // A negative group column means no grouping: one flat list of ids.
        if (proxy.groupColumn() < 0)
            return ids({});
        QStringList groups;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QModelIndex group = proxy.index(row, 0);
            // For example, "Rooms: 2,7" is the group with the empty value, shown as "Rooms:",
            // holding ids 2 and 7.
            groups << group.data().toString() + QLatin1Char(' ') + ids(group);
        }
        return groups.join(" | ");
    }

    // Every row as shown, group rows and every cell of the data rows, top to bottom.
    QStringList shown() const {
        QStringList lines;
        const auto add = [&](const QModelIndex& parent) {
            for (int row = 0; row < proxy.rowCount(parent); ++row) {
                QStringList cells;
                for (int column = 0; column < proxy.columnCount(); ++column) {
                    const QModelIndex cell = proxy.index(row, column, parent);
                    // The check state's string is appended so that check boxes count in the
                    // comparison too.
                    cells << cell.data().toString() + cell.data(Qt::CheckStateRole).toString();
                }
                lines << cells.join(QLatin1Char('|'));
            }
        };
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QModelIndex top = proxy.index(row, 0);
            // Group rows come first at the top level; the loop stops at the first data row, which
            // happens at once when there is no grouping.
            if (!proxy.isGroupRow(top))
                break;
            lines << top.data().toString();
            add(top);
        }
        if (proxy.groupColumn() < 0)
            add({});
        return lines;
    }
};

// Depth first: a row with children is a group and is searched, and any other row is compared by
// record key. An invalid index means the id is not shown.
QModelIndex findId(const QAbstractItemModel& model, int id, const QModelIndex& parent = {}) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.hasChildren(index)) {
            if (const QModelIndex found = findId(model, id, index); found.isValid())
                return found;
        } else if (index.data(widgets::RecordKeyRole).toInt() == id) {
            return index;
        }
    }
    return {};
}

// The view over the grid's proxy (grouped by rooms), shown, on record 3, with the group
// "Rooms: 2" collapsed.
bool showOnRecord3WithRooms2Collapsed(Grid& grid, widgets::GridTableView& view) {
    view.setGridModel(&grid.proxy, grid.columns);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    view.setCurrentIndex(findId(grid.proxy, 3));
    // Group 1 is "Rooms: 2", because the empty value sorts first as group 0. Returns false instead
    // of failing so that the caller can QVERIFY it.
    view.collapse(grid.proxy.index(1, 0));
    return true;
}

} // namespace

class TestGridModels : public QObject {
    Q_OBJECT
private slots:
    void cellsShowTheirFieldsValues();
    void onlyAChangeOfShapeReloadsTheRows();
    void groupsAndOrder_data();
    void groupsAndOrder();
    void textsOrderAsTheirFoldedStrings();
    void proxyFollowsItsSource();
    void incrementalSearch_data();
    void incrementalSearch();
    void clickedCellsStayWhereTheyAreSideways();
    void reloadKeepsTheFocusedRecordAndCollapsedGroups();
    void rowsReadAgainAreMergedAsIfReadAnew_data();
    void rowsReadAgainAreMergedAsIfReadAnew();
    void mergeAmongMoreGroupsThanFitAByte();
    void reloadThatLosesTheFocusedRecordFocusesTheFirstRow();
    void aRefusedNumberGivesOneMessageAndKeepsTheKeyboard_data();
    void aRefusedNumberGivesOneMessageAndKeepsTheKeyboard();
};

void TestGridModels::cellsShowTheirFieldsValues() {
    Grid grid;
    // Reports any breach of the item-model rules as a test failure.
    QAbstractItemModelTester tester(grid.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const widgets::DataSetTableModel& m = *grid.model;
    QCOMPARE(m.rowCount(), 7);
    QCOMPARE(m.columnCount(), 5);
    QCOMPARE(m.headerData(DescriptionColumn, Qt::Horizontal).toString(), "Description");
    // Row 1 (id 2): a date without a time of day, a fraction, a Boolean that is off.
    QCOMPARE(m.index(1, DateColumn).data().toString(), data::dateText(QDate(2004, 3, 1)));
    QCOMPARE(m.index(1, DateColumn).data(Qt::EditRole).toDateTime(),
             QDateTime(QDate(2004, 3, 1), QTime(0, 0)));
    // Shown the way the locale shows the number, not the stored double.
    QCOMPARE(m.index(1, PriceColumn).data().toString(), QLocale().toString(50.5));
    QCOMPARE(m.index(1, ActiveColumn).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    QCOMPARE(m.index(1, ActiveColumn).data().toString(), QString());
    QCOMPARE(m.index(0, ActiveColumn).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    // Empty values show nothing; a Boolean without a value shows an empty check box.
    QCOMPARE(m.index(1, RoomsColumn).data().toString(), QString());
    QVERIFY(m.index(1, RoomsColumn).data(Qt::EditRole).isNull());
    // Id 3 has no Active value, yet it still shows an empty box rather than none.
    QCOMPARE(m.index(2, ActiveColumn).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    QVERIFY(!m.index(2, DescriptionColumn).data(Qt::CheckStateRole).isValid());
    // 100000 is no "100,000" and no "1e+05".
    QCOMPARE(m.index(0, PriceColumn).data().toString(), "100");
    // Grids are read-only.
    QVERIFY(!(m.flags(m.index(0, ActiveColumn)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));

    QSignalSpy headers(grid.model.get(), &QAbstractItemModel::headerDataChanged);
    grid.columns[DescriptionColumn]->setCaption("Beschreibung");
    // A caption change sends exactly one header change.
    QCOMPARE(headers.size(), 1);
    QCOMPARE(m.headerData(DescriptionColumn, Qt::Horizontal).toString(), "Beschreibung");
}

void TestGridModels::onlyAChangeOfShapeReloadsTheRows() {
    Grid grid(true);
    QAbstractItemModelTester tester(grid.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&grid.proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(grid.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(grid.model.get(), &QAbstractItemModel::dataChanged);
    data::DataSet& ds = *grid.rows;

    // Moving the current record sends neither a reset nor a data change.
    for (int i = 0; i < 4; ++i)
        ds.next();
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 0);

    // A pending value shows in its row at once.
    ds.edit();
    // Counted only from the first field change on.
    resets.clear();
    ds.fieldByName("Description")->setValue("edited");
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    // The changed cell is the current record's row.
    QCOMPARE(changes.front().front().value<QModelIndex>().row(), ds.recNo());
    QCOMPARE(grid.model->index(ds.recNo(), DescriptionColumn).data().toString(), "edited");
    ds.post();
    // Posting counts as one reset.
    QCOMPARE(resets.size(), 1);

    // A new row appears, and goes again when dropped.
    ds.insert();
    QCOMPARE(grid.model->rowCount(), 8);
    ds.cancel();
    QCOMPARE(grid.model->rowCount(), 7);

    resets.clear();
    ds.close();
    QCOMPARE(resets.size(), 1);
    QCOMPARE(grid.model->rowCount(), 0);
    QCOMPARE(grid.proxy.rowCount(), 0);
    ds.open();
    QCOMPARE(resets.size(), 2);
    QCOMPARE(grid.model->rowCount(), 7);
    // Row 4, reached by four `next()` calls from the first, still shows the posted text after
    // reopening.
    QCOMPARE(grid.model->index(4, DescriptionColumn).data().toString(), "edited");
}

void TestGridModels::groupsAndOrder_data() {
    QTest::addColumn<int>("groupColumn");
    QTest::addColumn<QList<SortKey>>("keys");
    QTest::addColumn<QString>("layout");
    const QList<SortKey> byDescriptionThenNewest{{DescriptionColumn, Qt::AscendingOrder},
                                                 {DateColumn, Qt::DescendingOrder}};

    // With no keys the rows keep the source's order.
    QTest::newRow("no keys keep the source's order") << -1 << QList<SortKey>() << "1,2,3,4,5,6,7";
    // Empty first; "Alpha" and "alpha" tie, so the newer comes first, then the source order.
    QTest::newRow("description without case, then newest first")
        << -1 << byDescriptionThenNewest << "6,3,5,2,7,1,4";
    QTest::newRow("descending puts empty values last")
        << -1 << QList<SortKey>{{DescriptionColumn, Qt::DescendingOrder}} << "4,1,2,3,5,7,6";
    // 100 comes last although "100" sorts before "70" as text, and the empty price of id 3 comes
    // first.
    QTest::newRow("numbers compare as numbers")
        << -1 << QList<SortKey>{{PriceColumn, Qt::AscendingOrder}} << "3,5,6,7,2,4,1";
    QTest::newRow("grouped, the empty value its own group first")
        << int(RoomsColumn) << byDescriptionThenNewest
        << "Rooms: 2,7 | Rooms: 2 5,4 | Rooms: 3 6,3,1";
    // Active NULL (id 3) is a group of its own ahead of false and true.
    QTest::newRow("grouped by a yes/no column")
        << int(ActiveColumn) << byDescriptionThenNewest
        << "Active: 3 | Active: false 6,2 | Active: true 5,7,1,4";
    // Groups are in value order, and the rows within them in source order.
    QTest::newRow("grouped without sort keys")
        << int(RoomsColumn) << QList<SortKey>() << "Rooms: 2,7 | Rooms: 2 4,5 | Rooms: 3 1,3,6";
}

void TestGridModels::groupsAndOrder() {
    QFETCH(int, groupColumn);
    QFETCH(QList<SortKey>, keys);
    QFETCH(QString, layout);
    Grid grid;
    QAbstractItemModelTester tester(&grid.proxy,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.proxy.setGroupColumn(groupColumn);
    grid.proxy.setSortKeys(keys);
    QCOMPARE(grid.layout(), layout);
    // Every data row maps to its source row and back.
    for (int row = 0; row < grid.model->rowCount(); ++row) {
        const QModelIndex source = grid.model->index(row, PriceColumn);
        const QModelIndex shown = grid.proxy.mapFromSource(source);
        QCOMPARE(grid.proxy.mapToSource(shown), source);
        QCOMPARE(shown.data(), source.data());
        QVERIFY(!grid.proxy.isGroupRow(shown));
    }
}

// Texts sort as their case-folded strings compare, also where UTF-8 byte order and UTF-16
// order part (characters past U+FFFF against U+E000..U+FFFF) and where ASCII texts meet folded
// ones: given as values by a model, and kept as UTF-8 by a query's rows.
void TestGridModels::textsOrderAsTheirFoldedStrings() {
    using namespace Qt::StringLiterals;
    const QStringList texts{
        u"b"_s, u"\u00c9"_s, u"e"_s, u"\u00e9"_s, u"\U0001F600"_s, u"\uE000"_s, u"\uFFFD"_s,
        u"Stra\u00dfe"_s, u"STRASSE"_s, u"\u03a9"_s, u""_s, u"a\U0001F600"_s, u"a\uFFFF"_s, u"a"_s,
        u"A"_s, u"\u212A"_s, u"k"_s, u"Kz"_s,
        // Alike for seven bytes or more, or not ASCII within them.
        u"4-bedroom Tudor on 3"_s, u"4-BEDROOM tudor on 29"_s, u"4-bedroom Tudor"_s, u"\u00e9z"_s,
        u"\u00ea"_s, u"ab\u00e9"_s, u"ab"_s, u"abcdefgh"_s, u"ABCDEFGH\u00e9"_s, u"abcdefg\u00e9"_s,
        u"abcdefg~"_s, u"abcdefg"_s};
    QList<int> expected(texts.size());
    std::iota(expected.begin(), expected.end(), 0);
    // Empty strings first, then case-folded UTF-16 comparison; stable_sort keeps ties in index
    // order, which is the order the proxy must also keep.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        if (texts[a].isEmpty() || texts[b].isEmpty())
            return texts[a].isEmpty() && !texts[b].isEmpty();
        return texts[a].toCaseFolded().compare(texts[b].toCaseFolded()) < 0;
    });
    const auto shownOrder = [](QAbstractItemModel& source) {
        // A proxy of its own for each model, sorting its single column ascending.
        widgets::GroupingProxyModel proxy;
        proxy.setSourceModel(&source);
        proxy.setSortKeys({{0, Qt::AscendingOrder}});
        QList<int> shown;
        for (int row = 0; row < proxy.rowCount(); ++row)
            shown << proxy.mapToSource(proxy.index(row, 0)).row();
        return shown;
    };

    QStandardItemModel values(int(texts.size()), 1);
    for (int row = 0; row < texts.size(); ++row)
        values.setData(values.index(row, 0), texts[row], Qt::EditRole);
    QCOMPARE(shownOrder(values), expected);

    DataFixture fixture;
    // Each Id is one more than the text's index, so with ORDER BY Id a source row is the index
    // into `texts`.
    for (int row = 0; row < texts.size(); ++row)
        fixture.exec(u"INSERT INTO Property (Id, Description) VALUES (%1, '%2')"_s.arg(row + 1).arg(
            texts[row]));
    const std::unique_ptr<data::Database> database = fixture.database("RE");
    data::Query query("TextsQuery");
    query.setSql({"SELECT Id, Description FROM dbo.Property ORDER BY Id"});
    query.setDatabaseName("RE");
    query.setFieldDefs({{"Id", FieldType::Integer}, {"Description", FieldType::Text, 20}});
    data::DataSource source("TextsSource");
    source.setDataSet(&query);
    QObject owner;
    widgets::DataSetTableModel stored(
        &source, {new widgets::GridColumn("ColumnDescription", "Description", &owner)});
    database->open();
    query.open();
    // The query's model must report this column as stored texts for this half to test that case.
    QVERIFY(stored.storedTexts(0));
    QCOMPARE(shownOrder(stored), expected);
}

void TestGridModels::proxyFollowsItsSource() {
    Grid grid(true);
    QAbstractItemModelTester tester(&grid.proxy,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.proxy.setGroupColumn(RoomsColumn);
    grid.proxy.setSortKeys({{DescriptionColumn, Qt::AscendingOrder}});
    data::DataSet& ds = *grid.rows;
    // Id 4, Gamma, in group "Rooms: 2".
    QVERIFY(ds.locate("Id", {4}));
    // A pending change of a sort key moves the row; of another column, only that row changes.
    QSignalSpy resets(&grid.proxy, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&grid.proxy, &QAbstractItemModel::dataChanged);
    ds.edit();
    resets.clear();
    // ListPrice is no sort key: one data change for id 4, and no reset.
    ds.fieldByName("ListPrice")->setValue(71);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(grid.idOf(changes.front().front().value<QModelIndex>()), 4);
    QSignalSpy moves(&grid.proxy, &QAbstractItemModel::rowsMoved);
    // A sort key: "Aardvark" moves id 4 ahead of 5 alpha in its group, by a single row move.
    ds.fieldByName("Description")->setValue("Aardvark");
    QCOMPARE(resets.size(), 0);
    QCOMPARE(moves.size(), 1);
    QCOMPARE(grid.layout(), "Rooms: 2,7 | Rooms: 2 4,5 | Rooms: 3 6,3,1");
    ds.post();
    QCOMPARE(grid.layout(), "Rooms: 2,7 | Rooms: 2 4,5 | Rooms: 3 6,3,1");
    ds.close();
    // A closed dataset leaves no groups at all, so the layout is empty.
    QCOMPARE(grid.layout(), "");
    ds.open();
    QCOMPARE(grid.layout(), "Rooms: 2,7 | Rooms: 2 4,5 | Rooms: 3 6,3,1");
}

void TestGridModels::incrementalSearch_data() {
    QTest::addColumn<int>("startId");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("focusedId");
    QTest::addColumn<QString>("searchText");
    // Shown as: (no rooms) 2 Alpha, 7 Alpha | 2: 5 alpha, 4 Gamma | 3: 6 -, 3 alpha, 1 beta.
    QTest::newRow("lower case finds a capital") << 2 << "g" << 4 << "g";
    // Worked: from 4 the search goes down to 6 (no text), 3 and 1; "b" and then "be" find 1 beta.
    QTest::newRow("upper case finds lower case") << 4 << "BE" << 1 << "BE";
    QTest::newRow("the focused row itself first") << 5 << "al" << 5 << "al";
    // From Gamma 4, 6 has no text and 3 alpha is next.
    QTest::newRow("on down from the focused row") << 4 << "a" << 3 << "a";
    QTest::newRow("wraps to the top") << 1 << "a" << 2 << "a";
    QTest::newRow("wraps to rows above the focus") << 3 << "g" << 4 << "g";
    // "g" finds 4; "gx" finds nothing, so the x is dropped and both the text and the focus stay.
    QTest::newRow("a letter that finds nothing is not taken") << 4 << "gx" << 4 << "g";
    QTest::newRow("nothing found at all") << 4 << "z" << 4 << "";
}

void TestGridModels::incrementalSearch() {
    QFETCH(int, startId);
    QFETCH(QString, typed);
    QFETCH(int, focusedId);
    QFETCH(QString, searchText);
    Grid grid;
    grid.proxy.setGroupColumn(RoomsColumn);
    grid.proxy.setSortKeys({{DescriptionColumn, Qt::AscendingOrder}});
    widgets::GridTableView view("View");
    view.setGridModel(&grid.proxy, grid.columns);
    view.setIncrementalSearchColumn(DescriptionColumn);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(findId(grid.proxy, startId));
    QSignalSpy moved(&view, &widgets::GridTableView::focusedRecordChanged);
    QTest::keyClicks(&view, typed);
    QCOMPARE(grid.idOf(view.currentIndex()), focusedId);
    QCOMPARE(view.incrementalSearchText(), searchText);
    // The focus signal is sent only when the search moves the focus.
    QCOMPARE(moved.size(), startId == focusedId ? 0 : 1);
    QVERIFY(view.selectionModel()->isRowSelected(view.currentIndex().row(),
                                                 view.currentIndex().parent()));
}

// The view keeps a focused cell in sight after the rows are re-read; one the user can see some
// of stays where it is sideways.
void TestGridModels::clickedCellsStayWhereTheyAreSideways() {
    Grid grid;
    grid.proxy.setGroupColumn(RoomsColumn);
    widgets::GridTableView view("View");
    view.setGridModel(&grid.proxy, grid.columns);
    view.resize(260, 300);
    // Wider than the view, so the cell can be partly in sight.
    view.setColumnWidth(DescriptionColumn, 600); // wider than the view
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* sideways = view.horizontalScrollBar();
    const QModelIndex description = findId(grid.proxy, 4).siblingAtColumn(DescriptionColumn);
    const QRect shown = view.visualRect(description).intersected(view.viewport()->rect());
    QVERIFY(!shown.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, shown.center());
    QCOMPARE(view.currentIndex(), description);
    // Re-read, the rows keep the focused cell in sight.
    grid.rows->requery();
    QCOMPARE(view.currentIndex(), description);
    // Partly visible when clicked, the cell is not scrolled to after the re-read.
    QCOMPARE(sideways->value(), 0);
    // A cell out of sight is brought into it.
    view.setCurrentIndex(description.siblingAtColumn(ActiveColumn));
    // Active lies to the right of the wide Description, out of sight until focused.
    QVERIFY(sideways->value() > 0);
    QVERIFY(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
}

void TestGridModels::reloadKeepsTheFocusedRecordAndCollapsedGroups() {
    Grid grid;
    grid.proxy.setGroupColumn(RoomsColumn);
    grid.proxy.setSortKeys({{DescriptionColumn, Qt::AscendingOrder}});
    widgets::GridTableView view("View");
    QVERIFY(showOnRecord3WithRooms2Collapsed(grid, view));
    QSignalSpy moved(&view, &widgets::GridTableView::focusedRecordChanged);
    QSignalSpy kept(&view, &widgets::GridTableView::focusedRecordReloaded);

    // A row that sorts before the focused one, in a group before it.
    grid.fixture.exec("INSERT INTO Property (Id, Description, Rooms) VALUES (8, 'aa', NULL)");
    grid.rows->close();
    grid.rows->open();
    QCOMPARE(grid.idOf(view.currentIndex()), 3);
    // Id 3 is source row 2 (ids 1 to 8 in order).
    QCOMPARE(view.focusedSourceRow(), 2);
    QCOMPARE(moved.size(), 0);
    // The focus stays on the same record: the `kept` signal is sent and `moved` is not.
    QCOMPARE(kept.size(), 1);
    QVERIFY(view.selectionModel()->isRowSelected(view.currentIndex().row(),
                                                 view.currentIndex().parent()));
    QVERIFY(view.isExpanded(grid.proxy.index(0, 0)));
    QVERIFY(!view.isExpanded(grid.proxy.index(1, 0)));
    QVERIFY(view.isExpanded(grid.proxy.index(2, 0)));

    // A focused group row stays focused; it stands for its first data row.
    view.setCurrentIndex(grid.proxy.index(2, 0));
    QCOMPARE(moved.size(), 1);
    grid.rows->close();
    grid.rows->open();
    QCOMPARE(view.currentIndex(), grid.proxy.index(2, 0));
    QCOMPARE(moved.size(), 1);
    // Group "Rooms: 3" begins with id 6, whose empty description sorts first.
    QCOMPARE(grid.idOf(grid.model->index(view.focusedSourceRow(), 0)), 6);
}

void TestGridModels::rowsReadAgainAreMergedAsIfReadAnew_data() {
    QTest::addColumn<QStringList>("changes"); // what another workstation did meanwhile
    QTest::addColumn<bool>("byPrice");        // the statement orders its rows by price
    QTest::addColumn<int>("focusedId");       // focused after the re-read; 3 before
    // Shown before: (no rooms) 2 Alpha, 7 Alpha | 2: 5 alpha, 4 Gamma | 3: 6 -, 3 alpha, 1 beta.
    const QStringList moveIdSeven{"UPDATE Property SET ListPrice = 60 WHERE Id = 7"};
    QTest::newRow("nothing changed") << QStringList() << false << 3;
    QTest::newRow("a value changes in place")
        << QStringList{"UPDATE Property SET ListPrice = 99, \"Active\" = 0 WHERE Id = 1"} << false
        << 3;
    QTest::newRow("the focused row sorts elsewhere in its group")
        << QStringList{"UPDATE Property SET Description = 'zz' WHERE Id = 3"} << false << 3;
    QTest::newRow("the focused row changes its group")
        << QStringList{"UPDATE Property SET Rooms = 2 WHERE Id = 3"} << false << 3;
    // "aa" sorts first in the group with no rooms.
    QTest::newRow("a row added") << QStringList{"INSERT INTO Property (Id, Description) "
                                                "VALUES (8, 'aa')"}
                                 << false << 3;
    QTest::newRow("a row deleted")
        << QStringList{"DELETE FROM Property WHERE Id = 5"} << false << 3;
    QTest::newRow("a group empties")
        << QStringList{"DELETE FROM Property WHERE Id IN (2, 7)"} << false << 3;
    QTest::newRow("a row starts a group of its own")
        << QStringList{"UPDATE Property SET Rooms = 9 WHERE Id = 6"} << false << 3;
    // Id 2 alone in the group with no rooms moves to a new group, Rooms 4, after the others.
    QTest::newRow("a group's one row takes a value after the others")
        << QStringList{"DELETE FROM Property WHERE Id = 7",
                       "UPDATE Property SET Rooms = 4 WHERE Id = 2"}
        << false << 3;
    QTest::newRow("the first row of a group takes another case")
        << QStringList{"UPDATE Property SET Description = 'ALPHA' WHERE Id = 5"} << false << 3;
    // Ids 2 and 7 tie on every key: the statement's order decides between them.
    QTest::newRow("a row moves in the statement's order") << moveIdSeven << true << 3;
    QTest::newRow("several changes at once")
        << QStringList{"INSERT INTO Property (Id, Description, Rooms) VALUES (9, 'b', 3)",
                       "DELETE FROM Property WHERE Id = 4",
                       "UPDATE Property SET Rooms = NULL WHERE Id = 1", moveIdSeven.front()}
        << true << 3;
    // The focused record is gone, so the focus goes to the first data row, id 2.
    QTest::newRow("the focused row deleted")
        << QStringList{"DELETE FROM Property WHERE Id = 3"} << false << 2;
}

void TestGridModels::rowsReadAgainAreMergedAsIfReadAnew() {
    QFETCH(QStringList, changes);
    QFETCH(bool, byPrice);
    QFETCH(int, focusedId);
    // With `byPrice` the statement orders its rows by price, so a price change can move a row in
    // the source.
    Grid grid(false, byPrice ? "ORDER BY ListPrice" : "");
    grid.proxy.setGroupColumn(RoomsColumn);
    grid.proxy.setSortKeys(
        {{DescriptionColumn, Qt::AscendingOrder}, {DateColumn, Qt::DescendingOrder}});
    QAbstractItemModelTester tester(grid.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&grid.proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    widgets::GridTableView view("View");
    QVERIFY(showOnRecord3WithRooms2Collapsed(grid, view));
    QSignalSpy resets(grid.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy proxyResets(&grid.proxy, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&view, &widgets::GridTableView::focusedRecordChanged);
    QSignalSpy kept(&view, &widgets::GridTableView::focusedRecordReloaded);

    for (const QString& change : std::as_const(changes))
        grid.fixture.exec(change);
    // The rows are merged without a reset of either the model or the proxy.
    grid.rows->requery();
    QCOMPARE(resets.size(), 0);
    QCOMPARE(proxyResets.size(), 0);
    QCOMPARE(grid.idOf(view.currentIndex()), focusedId);
    QCOMPARE(moved.size(), focusedId == 3 ? 0 : 1);
    QCOMPARE(kept.size(), focusedId == 3 ? 1 : 0);
    QVERIFY(view.selectionModel()->isRowSelected(view.currentIndex().row(),
                                                 view.currentIndex().parent()));
    // Groups the user collapsed stay so; every other group is shown open, spanning the width.
    for (int row = 0; row < grid.proxy.rowCount(); ++row) {
        const QModelIndex group = grid.proxy.index(row, 0);
        // GroupValueRole 2 marks "Rooms: 2", the group the helper collapsed.
        const bool collapsed = group.data(widgets::GroupValueRole).toInt() == 2;
        // A collapsed group that now holds the focus is shown open: in "the focused row changes
        // its group", id 3 moves into Rooms 2.
        QCOMPARE(view.isExpanded(group), !collapsed || view.currentIndex().parent() == group);
        QVERIFY(view.isFirstColumnSpanned(row, {}));
    }
    const QStringList merged = grid.shown();

    // Exactly what reading them anew shows.
    grid.rows->close();
    grid.rows->open();
    QCOMPARE(merged, grid.shown());
}

void TestGridModels::mergeAmongMoreGroupsThanFitAByte() {
    Grid grid;
    // Ids 100 to 399 each get a Rooms value of their own, giving 300 groups besides the fixture's
    // three.
    for (int id = 100; id < 400; ++id)
        grid.fixture.exec(
            QStringLiteral("INSERT INTO Property (Id, Description, Rooms) VALUES (%1, 'p', %1)")
                .arg(id));
    grid.rows->close();
    grid.rows->open();
    grid.proxy.setGroupColumn(RoomsColumn);
    QAbstractItemModelTester tester(&grid.proxy,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&grid.proxy, &QAbstractItemModel::modelReset);
    // Moves a row into an existing group, deletes one, starts group 5 and adds group 1000.
    for (const char* change :
         {"UPDATE Property SET Rooms = 399 WHERE Id = 150", "DELETE FROM Property WHERE Id = 120",
          "UPDATE Property SET Rooms = 5 WHERE Id = 380",
          "INSERT INTO Property (Id, Description, Rooms) VALUES (500, 'q', 1000)"})
        grid.fixture.exec(change);
    grid.rows->requery();
    QCOMPARE(resets.size(), 0);
    // Every row is found where the proxy shows it.
    for (int row = 0; row < grid.model->rowCount(); ++row) {
        const QModelIndex source = grid.model->index(row, 0);
        QCOMPARE(grid.proxy.mapToSource(grid.proxy.mapFromSource(source)), source);
    }
    const QStringList merged = grid.shown();
    grid.rows->close();
    grid.rows->open();
    QCOMPARE(merged, grid.shown());
}

void TestGridModels::reloadThatLosesTheFocusedRecordFocusesTheFirstRow() {
    Grid grid;
    grid.proxy.setGroupColumn(RoomsColumn);
    widgets::GridTableView view("View");
    QSignalSpy moved(&view, &widgets::GridTableView::focusedRecordChanged);
    view.setGridModel(&grid.proxy, grid.columns);
    // Loading the rows focuses the first data row.
    QCOMPARE(moved.size(), 1);
    // The empty-rooms group shows first, and id 2 comes first in it.
    QCOMPARE(grid.idOf(view.currentIndex()), 2);
    view.setCurrentIndex(findId(grid.proxy, 4));
    QCOMPARE(moved.size(), 2);
    grid.fixture.exec("DELETE FROM Property WHERE Id IN (2, 4)");
    grid.rows->close();
    // Closing empties the list and sends no focus signal.
    QCOMPARE(moved.size(), 2); // an empty list moves nothing
    grid.rows->open();
    QCOMPARE(moved.size(), 3);
    // With 2 and 4 gone, 7 alone is left in the first group, so it becomes the first data row.
    QCOMPARE(grid.idOf(view.currentIndex()), 7);
}

void TestGridModels::aRefusedNumberGivesOneMessageAndKeepsTheKeyboard_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::Key>("leaveBy");
    QTest::newRow("not a number, Enter") << int(RoomsColumn) << "many" << Qt::Key_Enter;
    // Rooms is SmallInt, and "40000" is refused as out of range.
    QTest::newRow("out of range, Tab") << int(RoomsColumn) << "40000" << Qt::Key_Tab;
    QTest::newRow("not a price, Up") << int(PriceColumn) << "1,2,3" << Qt::Key_Up;
}

// An editing grid on the fixture's table, with real message boxes that take the focus.
void TestGridModels::aRefusedNumberGivesOneMessageAndKeepsTheKeyboard() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(Qt::Key, leaveBy);
    Grid grid(true);
    widgets::ScriptedDialogs dialogs;
    // Real message boxes take the focus, which the test needs to check that the keyboard comes
    // back to the editor.
    dialogs.showRealBoxes();
    // Wraps both the model and the proxy, and gives the editing view its rows.
    widgets::NewItemRowModel shown(grid.model.get(), &grid.proxy);
    QWidget window;
    widgets::EditingGridView view(QStringLiteral("RowsView"), &window);
    view.setGridModel(&shown, grid.columns, QStringLiteral("Id"));
    window.resize(640, 300);
    view.resize(window.size());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Row 2 of the wrapping model; its text is kept to check that cancelling changes nothing.
    const QModelIndex cell = shown.index(2, column);
    const QString before = cell.data().toString();
    view.setFocus();
    view.setCurrentIndex(cell);
    QTest::keyClick(&view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, leaveBy);
    // Lets the refusal and its box finish before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(dialogs.errors().size(), 1);
    QCOMPARE(view.indexWidget(cell), editor);
    QCOMPARE(QApplication::focusWidget(), editor);
    // The editor keeps its text, all of it selected, so the user can type over it.
    QCOMPARE(editor->selectedText(), typed);
    // Escape cancels the edit: the editor goes, the table browses again, and no second message
    // follows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!view.indexWidget(cell));
    QCOMPARE(grid.rows->state(), data::DataSetState::Browse);
    QCOMPARE(cell.data().toString(), before);
    QCOMPARE(dialogs.errors().size(), 1);
}

QTEST_MAIN(TestGridModels)
#include "test_gridmodels.moc"
