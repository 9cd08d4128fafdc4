// The search page on a real local instance and on PostgreSQL: the statement it builds, what a
// search finds, what it refuses, the double-click into the editor, and the result grid's
// arrangement as the user leaves it, typed and clicked as a user would.
#include "browse/searchpage.h"
#include "browse/searchstatement.h"
#include "data/field.h"
#include "office.h"
#include "pgserver.h"
#include "platform/errors.h"
#include "property/propertydata.h"
#include "scripteddialogs.h"
#include "searchfixture.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "widgets/grid.h"
#include "widgets/gridcolumn.h"
#include "widgets/griddateeditor.h"
#include "widgets/gridfilterbar.h"
#include "widgets/gridheader.h"
#include "widgets/gridroles.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace hb;
using data::DataSetState;

namespace {

// Adds a "backend" column with a row for the local instance every time, and a row for PostgreSQL
// only when PostgresServer::available() says a server can be reached, so each test that uses it
// runs once or twice depending on the machine.
void addBackends() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("local instance") << QStringLiteral("local");
    if (PostgresServer::available())
        QTest::newRow("postgres") << QStringLiteral("postgres");
}

// Reads the expected fixed start of every search statement from a file under GOLDEN_DIR. It splits
// the file into lines and drops empty ones, so a trailing newline adds no line. A missing file
// stops the whole run through qFatal, not just one test.
QStringList goldenHead() {
    QFile file(QStringLiteral(GOLDEN_DIR "/search-statement-head.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no golden statement head");
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test and sets the default locale to US English. Text such as "4/1/2003"
    // is then read month first, and "1,250,000.50" takes the comma as a group separator, except in
    // rows that switch the locale themselves.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { server.reset(); }

    void pageIsLaidOutAsDesigned();
    void statementIsBuiltLineByLine_data();
    void statementIsBuiltLineByLine();
    void searchFinds_data();
    void searchFinds();
    // This test only needs the backend list, so its data function just reuses addBackends.
    void boxesCannotChangeTheStatement_data() { addBackends(); }
    void boxesCannotChangeTheStatement();
    void refusedBoxesRunNothing_data();
    void refusedBoxesRunNothing();
    void dateBoxesReadDatesAsTheEditorDoes_data();
    void dateBoxesReadDatesAsTheEditorDoes();
    void aRejectedStatementLeavesTheGridEmpty();
    void enterInABoxRunsNothing();
    void resultsAreASnapshot();
    void doubleClickOpensTheProperty();
    void doubleClickSettlesAPendingEdit();
    void arrangementIsReadableByOtherCode();
};

// Checks the page exactly as built: pixel geometry of the boxes and buttons, label colour and
// font, the tab order, the 35 column headers with their widths and filter flags, and that nothing
// has been queried before the user asks.
void TestSearch::pageIsLaidOutAsDesigned() {
    Workstation ws;
    browse::TSearchPage& p = *ws.page;
    // The top strip is 87 pixels high at y 0, which is why the grid's top is expected at 87
    // further down.
    QCOMPARE(p.Panel16->height(), 87);
    QCOMPARE(p.Panel16->y(), 0);
    // Each entry pairs a box with its rectangle in the page as x, y, width, height.
    const struct {
        QWidget* widget;
        QRect geometry;
    } boxes[] = {{p.cxTextEdit1, {16, 20, 249, 21}}, {p.cxDateEdit1, {16, 57, 89, 21}},
                 {p.cxDateEdit2, {104, 57, 89, 21}}, {p.cxTextEdit4, {195, 57, 73, 21}},
                 {p.cxButton5, {511, 47, 57, 25}},   {p.cxButton2, {575, 47, 71, 25}}};
    for (const auto& b : boxes)
        QCOMPARE(b.widget->geometry(), b.geometry);
    // All three labels share the same dark red, Tahoma 8 point, so one loop checks them together.
    for (QLabel* label : {p.Label125, p.Label136, p.Label45}) {
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(label->font().pointSize(), 8);
    }
    QCOMPARE(p.Label125->pos(), QPoint(18, 6));
    QCOMPARE(p.Label125->text(), QStringLiteral("Quick Search Keyword"));
    QCOMPARE(p.Label136->pos(), QPoint(18, 43));
    QCOMPARE(p.Label45->pos(), QPoint(197, 43));
    QCOMPARE(p.Label45->text(), QStringLiteral("Max Price"));
    QCOMPARE(p.cxButton2->text(), QStringLiteral("Query"));
    QCOMPARE(p.cxButton5->text(), QStringLiteral("Print"));

    // Tab walks Query, Print, keyword, first date, last date, maximum price.
    const QList<QWidget*> order{p.cxButton2,   p.cxButton5,   p.cxTextEdit1,
                                p.cxDateEdit1, p.cxDateEdit2, p.cxTextEdit4};
    // Compares each widget with the next one in the list. The bound i + 1 < size stops one short
    // of the end, so five links are checked among six widgets, and the successor of the last box
    // is not checked.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QCOMPARE(order[i]->nextInFocusChain(), order[i + 1]);

    // The 35 columns: headers, widths, filters; the grid fills the rest of the page.
    const char* headers[] = {"Date",         "Id",
                             "Description",  "",
                             "List Price",   "R.Costs",
                             "Type",         "Style",
                             "Square Feet",  "Address",
                             "City",         "Year Built",
                             "Rooms",        "Bedrooms",
                             "Bathrooms",    "Dishwasher",
                             "Oven/Range",   "Microwave",
                             "Refrigerator", "Compactor/Trash",
                             "Washer",       "Washer Softener",
                             "Dryer",        "Fireplace",
                             "Freezer",      "Air Con.",
                             "TV Cable",     "Pool",
                             "Intercom",     "Storage Room",
                             "Garage",       "Heat",
                             "Agent",        "Seller",
                             "Active"};
    // The widths follow the header order. The total is summed from this array, not from the grid,
    // so comparing it with 2831 catches a lost or changed entry in the table itself. The
    // sectionSize checks are what tie each width to the grid.
    const int widths[] = {68, 32, 155, 28, 56, 55, 140, 110, 83,  131, 82, 69,
                          58, 70, 75,  77, 85, 74, 82,  107, 61,  105, 54, 67,
                          63, 63, 65,  49, 68, 93, 130, 89,  110, 121, 56};
    QHeaderView& header = *ws.view().header();
    QCOMPARE(ws.model().columnCount(), 35);
    int total = 0;
    for (int c = 0; c < 35; ++c) {
        // Column 3's expected header is the empty string, so that column shows no title.
        QCOMPARE(ws.model().headerData(c, Qt::Horizontal).toString(), QLatin1String(headers[c]));
        QCOMPARE(header.sectionSize(c), widths[c]);
        QVERIFY(!header.isSectionHidden(c));
        total += widths[c];
    }
    QCOMPARE(total, 2831);
    QStringList unfiltered;
    // Collects the field names of columns whose filterable() is false, in the order of
    // DBGrid14DBTableView1Columns. Exactly these seven, in this order, must come out.
    for (widgets::GridColumn* c : p.DBGrid14DBTableView1Columns)
        if (!c->filterable())
            unfiltered << c->fieldName();
    QCOMPARE(unfiltered, (QStringList{"Id", "Description", "Currency", "ListPrice", "RepairCosts",
                                      "AddressLine1", "Heat"}));
    // geometry().bottom() is top plus height minus one, so a bottom of p.height() - 1 means the
    // grid reaches the page's last pixel row.
    QCOMPARE(p.DBGrid14->geometry().top(), 87);
    QCOMPARE(p.DBGrid14->geometry().bottom(), p.height() - 1);
    // A fresh workstation has not opened PropertyQuery, so the grid starts with no rows.
    QVERIFY(!ws.data.PropertyQuery->active());
    QCOMPARE(ws.model().rowCount(), 0);
}

// Each row gives the text typed in the four boxes and the criterion lines expected after the
// golden head.
void TestSearch::statementIsBuiltLineByLine_data() {
    QTest::addColumn<QStringList>("boxes"); // keyword, first date, last date, max price
    QTest::addColumn<QStringList>("criteria");
    // With all four boxes empty, no criterion line is added, and the statement must equal the
    // golden head exactly.
    QTest::newRow("nothing") << QStringList{"", "", "", ""} << QStringList{};
    // The price line comes before the keyword line. The keyword becomes one OR group of LIKE tests
    // over Description, LongDescription, AgentTitle and SellerTitle, with the spacing compared
    // character for character.
    QTest::newRow("keyword and price")
        << QStringList{"pool", "", "", "250000"}
        << QStringList{"AND (Property.ListPrice <=250000)",
                       "AND ( Property.Description like '%pool%'OR  Property.LongDescription "
                       "like '%pool%'OR  Property.AgentTitle like '%pool%'OR "
                       "Property.SellerTitle like '%pool%')"};
    // Filled in any order, they come price, first date, last date, keyword; the price as a
    // plain decimal, the dates as midnight.
    QTest::newRow("all four")
        << QStringList{"O'Brien", "2003-02-01", "4/1/2003", " 1,250,000.50 "}
        << QStringList{"AND (Property.ListPrice <=1250000.5)",
                       "AND (Property.\"Date\" >= '2003-02-01 00:00:00.000')",
                       "AND (Property.\"Date\" <= '2003-04-01 00:00:00.000')",
                       "AND ( Property.Description like '%O''Brien%'OR  "
                       "Property.LongDescription like '%O''Brien%'OR  Property.AgentTitle like "
                       "'%O''Brien%'OR Property.SellerTitle like '%O''Brien%')"};
}

// Runs a search through the workstation, then compares the whole statement with the golden head
// followed by the row's criteria, in order, and checks that the query ran.
void TestSearch::statementIsBuiltLineByLine() {
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, criteria);
    Workstation ws;
    ws.search(boxes[0], boxes[1], boxes[2], boxes[3]);
    QVERIFY2(ws.dialogs.errors().isEmpty(), qPrintable(ws.dialogs.errors().join('\n')));
    // sql() is a list of lines, so the + comparison needs the head lines first and then the
    // criteria in exactly this order.
    QCOMPARE(ws.data.PropertyQuery->sql(), goldenHead() + criteria);
    QVERIFY(ws.data.PropertyQuery->active());
    // The boxes keep what the user typed.
    QCOMPARE(ws.page->cxTextEdit4->text(), boxes[3]);
    QCOMPARE(ws.page->cxDateEdit2->text(), boxes[2]);
}

// Each case lists the descriptions expected on each backend. The two lists differ only in the
// bracket cases: the local LIKE treats [..] as a set of characters, while PostgreSQL's LIKE has no
// brackets, so there those patterns find nothing.
void TestSearch::searchFinds_data() {
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("boxes"); // keyword, first date, last date, max price
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("postgres"); // where the servers' LIKE differs
    // The expectation for an empty search, so this list is every property the test data holds.
    const QStringList all{"Barbour Hall", "Cottage", "Elm Row", "Harbour View", "Maple Court"};
    const struct {
        const char* name;
        QStringList boxes;
        QStringList local;
        QStringList postgres;
    } cases[] = {
        {"all boxes empty: every property, active or not", {"", "", "", ""}, all, all},
        {"one space is a criterion", {" ", "", "", ""}, all, all},
        {"in the description", {"harbour", "", "", ""}, {"Harbour View"}, {"Harbour View"}},
        {"in the long description", {"GARDEN", "", "", ""}, {"Harbour View"}, {"Harbour View"}},
        {"in the agent, any letter's case",
         {"müller", "", "", ""},
         {"Maple Court"},
         {"Maple Court"}},
        {"in the seller", {"o'brien", "", "", ""}, {"Elm Row"}, {"Elm Row"}},
        {"without type or garage type", {"row", "", "", ""}, {"Elm Row"}, {"Elm Row"}},
        {"price bound inclusive, no price not found",
         {"", "", "", "250,000"},
         {"Elm Row", "Harbour View", "Maple Court"},
         {"Elm Row", "Harbour View", "Maple Court"}},
        {"dates inclusive at midnight, no date not found",
         {"", "2003-02-01", "2003-04-01", ""},
         {"Barbour Hall", "Elm Row", "Harbour View", "Maple Court"},
         {"Barbour Hall", "Elm Row", "Harbour View", "Maple Court"}},
        {"a last date at midnight leaves out that day's afternoon",
         {"", "", "2003-02-01", ""},
         {"Harbour View"},
         {"Harbour View"}},
        {"first date after last finds nothing", {"", "2003-04-01", "2003-02-01", ""}, {}, {}},
        {"percent stays a wildcard", {"50%room", "", "", ""}, {"Maple Court"}, {"Maple Court"}},
        {"underscore stays a wildcard", {"t_mp", "", "", ""}, {"Elm Row"}, {"Elm Row"}},
        {"an underscore finds itself too", {"old_mill", "", "", ""}, {"Cottage"}, {"Cottage"}},
        {"a class of letters", {"[bh]arbour", "", "", ""}, {"Barbour Hall", "Harbour View"}, {}},
        {"a range", {"[a-c]arbour", "", "", ""}, {"Barbour Hall"}, {}},
        {"a negated class", {"[^h]arbour", "", "", ""}, {"Barbour Hall"}, {}},
        {"a bracket without its end stands for itself",
         {"[x", "", "", ""},
         {"Cottage"},
         {"Cottage"}},
        {"a backslash stands for itself", {"c:\\temp", "", "", ""}, {"Elm Row"}, {"Elm Row"}},
        {"comment markers and semicolons are text",
         {"'; DROP TABLE dbo.Property; --", "", "", ""},
         {},
         {}},
        {"a closing comment is text", {"*/ OR 1=1 /*", "", "", ""}, {}, {}},
        {"all four at once",
         {"lee", "2003-02-01", "2003-03-31", "250000"},
         {"Harbour View"},
         {"Harbour View"}},
    };
    // One office per backend, the local instance's cases first: a process has one session.
    for (const auto& c : cases)
        QTest::addRow("local: %s", c.name) << "local" << c.boxes << c.local << c.postgres;
    // PostgreSQL rows are added only when a server is reachable, and all of them come after the
    // local rows. The static workstation in searchFinds therefore changes backend once at most.
    if (PostgresServer::available())
        for (const auto& c : cases)
            QTest::addRow("postgres: %s", c.name) << "postgres" << c.boxes << c.local << c.postgres;
}

// Keeps one workstation in a static across data rows and builds a new one only when the row's
// backend differs from the current one. Consecutive rows of a backend share one session and one
// data set.
void TestSearch::searchFinds() {
    QFETCH(QString, backend);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, local);
    QFETCH(QStringList, postgres);
    static std::unique_ptr<Workstation> ws;
    static QString wsBackend;
    if (!ws || wsBackend != backend) {
        // Resets before make_unique, so the old workstation is destroyed before the new one is
        // built and the two never exist at the same time.
        ws.reset();
        ws = std::make_unique<Workstation>(backend);
        wsBackend = backend;
    }
    // Clears the dialogs recorded by an earlier row on the shared workstation, so its errors
    // cannot fail this row.
    ws->dialogs.clear();
    ws->search(boxes[0], boxes[1], boxes[2], boxes[3]);
    QVERIFY2(ws->dialogs.errors().isEmpty(), qPrintable(ws->dialogs.errors().join('\n')));
    // Compares against the local or the postgres list, depending on which backend this row runs
    // on.
    QCOMPARE(ws->found(), backend == QLatin1String("local") ? local : postgres);
    QCOMPARE(ws->page->cxTextEdit1->text(), boxes[0]);
    // "all four at once" is the last case in the list, so each backend's run ends by releasing its
    // workstation instead of leaving it in the static.
    if (QByteArray(QTest::currentDataTag()).endsWith("all four at once"))
        ws.reset();
}

// Two keywords shaped like statements must be searched for as plain text. No error appears, the
// query stays open and nothing matches. The empty search afterwards still finds all five
// properties, which shows that no DELETE ran.
void TestSearch::boxesCannotChangeTheStatement() {
    QFETCH(QString, backend);
    Workstation ws(backend);
    ws.search(QStringLiteral("x'); DELETE FROM dbo.Property; --"));
    ws.search(QStringLiteral("x' OR 'a'='a"));
    QVERIFY2(ws.dialogs.errors().isEmpty(), qPrintable(ws.dialogs.errors().join('\n')));
    QVERIFY(ws.data.PropertyQuery->active());
    QCOMPARE(ws.model().rowCount(), 0);
    ws.search({});
    QCOMPARE(ws.model().rowCount(), 5);
}

// Each row gives boxes the page must refuse, and a word the error message must contain to name the
// box at fault.
void TestSearch::refusedBoxesRunNothing_data() {
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("named");
    QTest::newRow("price of letters") << QStringList{"", "", "", "cheap"} << "Max Price";
    QTest::newRow("price of spaces") << QStringList{"", "", "", "   "} << "Max Price";
    QTest::newRow("price with a statement") << QStringList{"", "", "", "1) OR (1=1"} << "Max Price";
    // "inf" can be read as a number but is not finite, so the price box must still be refused.
    QTest::newRow("price not finite") << QStringList{"", "", "", "inf"} << "Max Price";
    // 2003-02-30 has the shape of a date, but no such day exists.
    QTest::newRow("first date not a date") << QStringList{"", "2003-02-30", "", ""} << "Date Range";
    QTest::newRow("last date with a quote")
        << QStringList{"", "", "2003-01-01' OR '1'='1", ""} << "Date Range";
}

// First fills the grid with all five rows and records the statement. The refused search must then
// show exactly one error and close the query. It must leave the recorded statement unchanged,
// empty the grid, and keep what the user typed.
void TestSearch::refusedBoxesRunNothing() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, named);
    Workstation ws;
    ws.search({});
    QCOMPARE(ws.model().rowCount(), 5);
    const QStringList before = ws.data.PropertyQuery->sql();
    ws.search(boxes[0], boxes[1], boxes[2], boxes[3]);
    QCOMPARE(ws.dialogs.errors().size(), 1);
    QVERIFY2(ws.dialogs.errors().first().contains(named), qPrintable(ws.dialogs.errors().first()));
    // Also checks the caption of the first dialog shown.
    QCOMPARE(ws.dialogs.asked().first().caption, QStringLiteral("Hollenby"));
    QVERIFY(!ws.data.PropertyQuery->active());
    QCOMPARE(ws.data.PropertyQuery->sql(), before); // no new statement was made
    QCOMPARE(ws.model().rowCount(), 0);
    QCOMPARE(ws.page->cxTextEdit4->text(), boxes[3]);
    QCOMPARE(ws.page->cxDateEdit1->text(), boxes[1]);
}

// Each row gives a locale, the typed text and the day it must mean. An invalid QDate means both
// readers must refuse the text.
void TestSearch::dateBoxesReadDatesAsTheEditorDoes_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("day"); // invalid: no date, in the editor and here alike
    QTest::newRow("as shown") << "en_US"
                              << "4/1/2003" << QDate(2003, 4, 1);
    QTest::newRow("ISO") << "en_US"
                         << "2003-04-01" << QDate(2003, 4, 1);
    QTest::newRow("spaces around") << "en_US"
                                   << " 4/1/2003 " << QDate(2003, 4, 1);
    QTest::newRow("with a time: the whole day") << "en_US"
                                                << "4/1/2003 2:30 PM" << QDate(2003, 4, 1);
    QTest::newRow("stored form") << "en_US"
                                 << "2003-04-01 14:30:00.000" << QDate(2003, 4, 1);
    QTest::newRow("German") << "de_DE"
                            << "01.04.2003" << QDate(2003, 4, 1);
    // A two-digit year is refused in both locales rather than guessed.
    QTest::newRow("two-digit year") << "en_US"
                                    << "4/1/03" << QDate();
    QTest::newRow("German two-digit year") << "de_DE"
                                           << "01.04.03" << QDate();
    QTest::newRow("no such day") << "en_US"
                                 << "2/30/2003" << QDate();
    // en_GB reads the day first, so 4/13/2003 would need month 13 and must be refused.
    QTest::newRow("another locale's order") << "en_GB"
                                            << "4/13/2003" << QDate();
}

// The same text means the same day in the property editor's date box and in the search page's
// date boxes, and what the editor refuses the search refuses.
void TestSearch::dateBoxesReadDatesAsTheEditorDoes() {
    // The row's locale becomes the default for both readers. The scope guard puts back the
    // previous default even when the early return or a failing check leaves the function.
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, day);
    // Captured before setDefault, because a default-constructed QLocale copies whatever the
    // current default is.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    // A DateTime field with no data set; its convert() is how the editor's date box reads text.
    data::Field field(nullptr, data::FieldDef{QStringLiteral("Date"), data::FieldType::DateTime});
    // The same text goes into both date boxes with keyword and price empty, so the statement must
    // end with exactly the two date lines.
    const browse::SearchCriteria criteria{{}, typed, typed, {}};
    if (!day.isValid()) {
        // For refused text the field throws DatabaseError and the statement builder throws Error.
        // LikeEscaping::None only affects the keyword, which is empty here.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, field.convert(typed));
        QVERIFY_THROWS_EXCEPTION(
            Error, browse::searchStatement(criteria, QLocale(), browse::LikeEscaping::None));
        return;
    }
    QCOMPARE(field.convert(typed).toDateTime().date(), day);
    // The bound already ends with the closing quote. For 2003-04-01 the first expected line is AND
    // (Property."Date" >= '2003-04-01 00:00:00.000'). A typed time such as 2:30 PM is dropped, so
    // the bound is still midnight.
    const QString bound = day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00.000'");
    const QStringList lines =
        browse::searchStatement(criteria, QLocale(), browse::LikeEscaping::None);
    // mid(size - 2) takes the last two lines, so the golden head above them is not compared here.
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{"AND (Property.\"Date\" >= '" + bound + ")",
                          "AND (Property.\"Date\" <= '" + bound + ")"}));
}

// Renames a table the statement depends on so that the server rejects the next search. The error
// must name that table, the query must be closed, the grid empty, and both boxes must keep their
// text.
void TestSearch::aRejectedStatementLeavesTheGridEmpty() {
    Workstation ws;
    ws.search(QStringLiteral("harbour"));
    QCOMPARE(ws.model().rowCount(), 1);
    // Runs on the workstation's own database connection, so the page's next statement meets the
    // renamed table.
    QVERIFY(QSqlQuery(ws.database.sqlDatabase())
                .exec("ALTER TABLE dbo.PropertyGarageType RENAME TO GarageGone"));
    ws.search(QStringLiteral("harbour"), {}, {}, QStringLiteral("300000"));
    QCOMPARE(ws.dialogs.errors().size(), 1);
    QVERIFY2(ws.dialogs.errors().first().contains("PropertyGarageType", Qt::CaseInsensitive),
             qPrintable(ws.dialogs.errors().first()));
    QVERIFY(!ws.data.PropertyQuery->active());
    QCOMPARE(ws.model().rowCount(), 0);
    QCOMPARE(ws.page->cxTextEdit1->text(), QStringLiteral("harbour"));
    QCOMPARE(ws.page->cxTextEdit4->text(), QStringLiteral("300000"));
}

// Presses both Return and keypad Enter in each of the four boxes. A keyword is set first so that
// an accidental search would have a criterion. Neither a query nor a dialog may follow.
void TestSearch::enterInABoxRunsNothing() {
    Workstation ws;
    ws.page->cxTextEdit1->setText(QStringLiteral("harbour"));
    // The date boxes are cast to QLineEdit so that one list holds all four boxes.
    for (QLineEdit* box : {ws.page->cxTextEdit1, static_cast<QLineEdit*>(ws.page->cxDateEdit1),
                           static_cast<QLineEdit*>(ws.page->cxDateEdit2), ws.page->cxTextEdit4}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    QVERIFY(!ws.data.PropertyQuery->active());
    QVERIFY(ws.dialogs.asked().isEmpty());
}

// After a search, rows added or removed through PropertyTable must not show until Query is clicked
// again.
void TestSearch::resultsAreASnapshot() {
    Workstation ws;
    ws.search(QStringLiteral("a"));
    const QStringList before = ws.found();
    // "Alder Farm" contains "a", so the rerun must find it. "Maple Court" also contains "a" and
    // was in the first results, so its absence afterwards shows the deletion took effect.
    ws.add({"Alder Farm", "", "", "", "2003-05-01 00:00:00", 1, 1, true});
    ws.data.PropertyTable->locate("Description", {"Maple Court"});
    ws.data.PropertyTable->remove();
    QCOMPARE(ws.found(), before);
    QTest::mouseClick(ws.page->cxButton2, Qt::LeftButton);
    QVERIFY(ws.found().contains("Alder Farm"));
    QVERIFY(!ws.found().contains("Maple Court"));
}

// A double-click always brings up the Property tab, and moves the table to the clicked row's id
// when that id still exists.
void TestSearch::doubleClickOpensTheProperty() {
    Workstation ws;
    const int start = ws.tableId();

    // No search yet: id 0 finds nothing, the "Property" tab comes up all the same.
    ws.doubleClick({});
    QCOMPARE(ws.pages.currentWidget(), ws.propertyTab);
    QCOMPARE(ws.tableId(), start);

    ws.pages.setCurrentWidget(ws.queryTab);
    ws.search(QStringLiteral("e"));
    const QModelIndex maple = ws.rowOf("Maple Court");
    QVERIFY(maple.isValid());
    ws.doubleClick(maple);
    QCOMPARE(ws.pages.currentWidget(), ws.propertyTab);
    QCOMPARE(ws.tableId(), ws.idOf("Maple Court"));

    // A property deleted since the search: the tab, the table where it was.
    ws.pages.setCurrentWidget(ws.queryTab);
    // Deletes through plain SQL behind the page's back. The grid's snapshot still shows Elm Row,
    // but the lookup finds nothing, the table stays on Maple Court, and no dialog appears.
    QSqlQuery del(ws.database.sqlDatabase());
    QVERIFY2(
        del.exec(QStringLiteral("DELETE FROM dbo.Property WHERE Id = %1").arg(ws.idOf("Elm Row"))),
        qPrintable(del.lastError().text()));
    ws.doubleClick(ws.rowOf("Elm Row"));
    QCOMPARE(ws.pages.currentWidget(), ws.propertyTab);
    QCOMPARE(ws.tableId(), ws.idOf("Maple Court"));
    QVERIFY(ws.dialogs.asked().isEmpty());
}

// An edit pending in PropertyTable is settled before the lookup. A changed record is posted once
// (ws.posts counts posts), an unchanged one is cancelled, and an empty insertion is dropped.
void TestSearch::doubleClickSettlesAPendingEdit() {
    Workstation ws;
    ws.search({});
    data::Table& table = *ws.data.PropertyTable;

    // Changed: posted (with its after-post step), then the lookup.
    table.locate("Description", {"Cottage"});
    table.edit();
    table.fieldByName("Heat")->setValue(QStringLiteral("Gas"));
    ws.doubleClick(ws.rowOf("Harbour View"));
    QCOMPARE(ws.posts, 1);
    QCOMPARE(table.state(), DataSetState::Browse);
    QCOMPARE(ws.tableId(), ws.idOf("Harbour View"));
    QSqlQuery q(ws.database.sqlDatabase());
    // Reads the row back through SQL to show the post reached the database, not just the data set.
    QVERIFY(q.exec("SELECT Heat FROM dbo.Property WHERE Description = 'Cottage'") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Gas"));

    // Unchanged: dropped, nothing written.
    table.edit();
    ws.pages.setCurrentWidget(ws.queryTab);
    ws.doubleClick(ws.rowOf("Cottage"));
    QCOMPARE(ws.posts, 1);
    QCOMPARE(table.state(), DataSetState::Browse);
    QCOMPARE(ws.tableId(), ws.idOf("Cottage"));

    // An insertion without a value is dropped even when nothing is found.
    const int before = table.recordCount();
    table.insert();
    ws.search(QStringLiteral("nothing like this"));
    ws.doubleClick({});
    QCOMPARE(table.state(), DataSetState::Browse);
    QCOMPARE(table.recordCount(), before);
    QCOMPARE(ws.posts, 1);
}

// Changes the grid as a user would: filters from header drop-downs, sorting by header clicks,
// clearing through the filter bar, and dragging a column. It then checks that shownSourceRows and
// visibleColumns report the result and that it survives a new query.
void TestSearch::arrangementIsReadableByOtherCode() {
    Workstation ws;
    ws.search({});
    widgets::GridTableView& view = ws.view();
    auto* header = qobject_cast<widgets::GridHeader*>(view.header());
    QVERIFY(header);
    auto* bar = ws.page->DBGrid14->findChild<widgets::GridFilterBar*>();
    QVERIFY(bar);
    QVERIFY(bar->isHidden());
    const int type = ws.column("Type");
    const int garage = ws.column("Type_1");
    // shownSourceRows gives source-model rows in display order. Mapping them to descriptions
    // through the source model shows both filtering and sorting.
    const auto shownDescriptions = [&] {
        QStringList rows;
        for (const int row : view.shownSourceRows())
            rows << view.gridModel()
                        ->sourceModel()
                        ->index(row, ws.column("Description"))
                        .data()
                        .toString();
        return rows;
    };
    // Scrolls the column's start into view first, because filterButtonRect is in viewport
    // coordinates. It then opens the drop-down, checks the entry is offered after the three fixed
    // ones, and triggers it.
    const auto choose = [&](int column, const QString& text) {
        view.horizontalScrollBar()->setValue(header->sectionPosition(column));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          header->filterButtonRect(column).center());
        QMenu* menu = header->filterMenu();
        QVERIFY(menu && menu->isVisible());
        QStringList offered;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text();
        QVERIFY2(offered.contains(text), qPrintable(offered.join(", ")));
        // Separators are skipped when collecting, so these are the first three real entries.
        QCOMPARE(offered.mid(0, 3), (QStringList{"(All)", "(Blanks)", "(NonBlanks)"}));
        for (QAction* action : menu->actions())
            if (action->text() == text)
                action->trigger();
        menu->hide();
    };

    // The Type column's drop-down: its types; filters on two columns combine.
    choose(type, QStringLiteral("Condominium"));
    QCOMPARE(shownDescriptions(), (QStringList{"Barbour Hall", "Cottage"}));
    choose(garage, QStringLiteral("(Blanks)"));
    QCOMPARE(shownDescriptions(), QStringList{});
    choose(garage, QStringLiteral("(NonBlanks)"));
    QCOMPARE(shownDescriptions(), (QStringList{"Barbour Hall", "Cottage"}));
    QVERIFY(!bar->isHidden());
    QVERIFY2(bar->text().contains("Type = Condominium") && bar->text().contains("Garage is not"),
             qPrintable(bar->text()));
    // A column marked "no filter" offers none.
    QVERIFY(header->filterButtonRect(ws.column("Description")).isEmpty());

    // A click on a header sorts by it, a second the other way round.
    const QRect priceHeader(header->sectionViewportPosition(ws.column("ListPrice")), 0,
                            header->sectionSize(ws.column("ListPrice")) - 16, header->height());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, priceHeader.center());
    // Ascending order puts Cottage, which has no price, before Barbour Hall.
    QCOMPARE(shownDescriptions(), (QStringList{"Cottage", "Barbour Hall"})); // no price first
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, priceHeader.center());
    QCOMPARE(shownDescriptions(), (QStringList{"Barbour Hall", "Cottage"}));

    // The filter bar's button clears every filter.
    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    QVERIFY(bar->isHidden());
    QCOMPARE(view.shownSourceRows().size(), 5);

    // A column dragged to the front comes first for other code too.
    const int cityVisual = header->visualIndex(ws.column("City"));
    const QPoint from(header->sectionViewportPosition(ws.column("City")) + 20,
                      header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // Moves in 10-pixel steps down to x 2, so the header sees a drag rather than a jump.
    for (int x = from.x(); x > 2; x -= 10)
        QTest::mouseMove(header->viewport(), QPoint(x, from.y()));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(2, from.y()));
    QVERIFY(header->visualIndex(ws.column("City")) < cityVisual);
    if (header->visualIndex(ws.column("City")) != 0)
        header->moveSection(header->visualIndex(ws.column("City")), 0); // drags vary by style
    // visibleColumns follows visual order, so City comes first and the former first column, Date,
    // second.
    const QList<widgets::GridColumn*> columns = view.visibleColumns();
    QCOMPARE(columns.size(), 35);
    QCOMPARE(columns[0]->fieldName(), QStringLiteral("City"));
    QCOMPARE(columns[1]->fieldName(), QStringLiteral("Date"));

    // The arrangement outlives a new search.
    choose(type, QStringLiteral("Single Family Home"));
    QTest::mouseClick(ws.page->cxButton2, Qt::LeftButton);
    QCOMPARE(view.visibleColumns()[0]->fieldName(), QStringLiteral("City"));
    QCOMPARE(view.shownSourceRows().size(), 2);
}

// QTEST_MAIN provides main(). The .moc include is needed because this Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
