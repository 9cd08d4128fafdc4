// The data-aware controls on a real SQLite file: the one protocol they share (typed value
// pending, written into the column, shown again as stored), and the drop-down calendar of both
// kinds of date box.
#include "data/datasource.h"
#include "data/query.h"
#include "data/table.h"
#include "datafixture.h"
#include "scripteddialogs.h"
#include "widgets/datedropdown.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dblookupcombobox.h"
#include "widgets/dbmemo.h"
#include "widgets/dbtextedit.h"
#include "widgets/griddateeditor.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QtTest>
#include <functional>
#include <memory>

using namespace hb;
using data::FieldType;

namespace {

// One property row behind an editable table, and a two-entry list for lookup boxes.
struct Office {
    DataFixture fixture;
    // Built from `fixture` in its initializer, which works only because `fixture` is declared
    // first: members are constructed in declaration order.
    std::unique_ptr<data::Database> database = fixture.database("RE");
    data::Table table{"PropertyTable"};
    data::DataSource source{"PropertySource"};
    // The lookup list: two fixed rows from a statement (Id 1 'Alpha', Id 2 'Beta'), which lookup
    // boxes read through `listSource`.
    data::Query list{"TypeQuery"};
    data::DataSource listSource{"TypeSource"};

    Office() {
        // The only row, so `stored` can read a column without a WHERE clause. Its Rooms 1 is
        // 'Alpha' in the lookup list, and its Date carries the time of day 2:30 PM.
        fixture.exec("INSERT INTO Property (Id, Description, \"Date\", Rooms, ListPrice, Pool) "
                     "VALUES (1, 'Cottage', '2003-04-01 14:30:00.000', 1, 100, 0)");
        table.setDatabaseName("RE");
        table.setTableName("dbo.Property");
        table.setKeyFields("Id");
        table.setFieldDefs(DataFixture::propertyFields());
        source.setDataSet(&table);
        list.setDatabaseName("RE");
        list.setSql({"SELECT 1 AS Id, 'Alpha' AS Name UNION SELECT 2, 'Beta' ORDER BY 1"});
        list.setFieldDefs({{"Id", FieldType::Integer}, {"Name", FieldType::Text, 20}});
        listSource.setDataSet(&list);
        // The database opens before both datasets. Controls are made only after the constructor,
        // so each one is bound to datasets that are already open.
        database->open();
        table.open();
        list.open();
    }
    // Reads the file directly rather than the table, so it shows what a post really stored.
    // Callers quote the column name themselves.
    QVariant stored(const char* column) {
        return fixture.scalar(QStringLiteral("SELECT %1 FROM Property").arg(column));
    }
};

// A control of one kind bound to `column`: the widget, and the text it shows.
struct Control {
    // Owns the control; `link` and `shown` point into it and are valid only while it lives.
    std::unique_ptr<QWidget> widget;
    widgets::FieldDataLink* link = nullptr;
    std::function<QString()> shown;
};

using Make = std::function<Control(Office&, const QString& column)>;

// Serves any single-line box that has `text()`, here DBTextEdit and DBDateEdit. The lambda keeps a
// raw pointer, which stays valid because the same Control owns the widget.
template <typename Box> Control textBox(Office& office, const QString& column) {
    auto* box = new Box;
    box->setDataSource(&office.source);
    box->setDataField(column);
    return {std::unique_ptr<QWidget>(box), box->dataBinding(), [box] { return box->text(); }};
}

Control memo(Office& office, const QString& column) {
    auto* box = new widgets::DBMemo;
    box->setDataSource(&office.source);
    box->setDataField(column);
    return {std::unique_ptr<QWidget>(box), box->dataBinding(),
            [box] { return box->toPlainText(); }};
}

// Given its list (key column Id, shown column Name) as well as its field, the box shows a Rooms
// value as the Name with that Id: the fixture's Rooms 1 shows as "Alpha".
Control lookup(Office& office, const QString& column) {
    auto* box = new widgets::DBLookupComboBox;
    box->setListSource(&office.listSource, "Id", "Name");
    box->setDataSource(&office.source);
    box->setDataField(column);
    return {std::unique_ptr<QWidget>(box), box->dataBinding(),
            [box] { return box->currentText(); }};
}

} // namespace

// QTest::addColumn<Make> needs a registered metatype before the factory can travel in a data
// column.
Q_DECLARE_METATYPE(Make)

class TestDataControls : public QObject {
    Q_OBJECT
private slots:
    // Fixes the locale for the whole run, so the typed and expected texts below ("1,250.50",
    // "2/29/2004", "4/1/2003 2:30 PM") read and show in US English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void aWrittenValueIsShownAsStored_data();
    void aWrittenValueIsShownAsStored();
    void aRefusedValueGivesWayToTheColumn_data();
    void aRefusedValueGivesWayToTheColumn();
    void aPendingValueLastsUntilTheRowMoves();
    void aCheckBoxWritesAtOnce();
    void bothDateBoxesDropTheirCalendarDown_data();
    void bothDateBoxesDropTheirCalendarDown();
};

void TestDataControls::aWrittenValueIsShownAsStored_data() {
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // after the write, as the column holds it
    QTest::addColumn<QVariant>("stored");
    const Make text = textBox<widgets::DBTextEdit>;
    const Make date = textBox<widgets::DBDateEdit>;
    // Of "Brick house by the lake", the first ten characters survive.
    QTest::newRow("text box: cut to the column's width") << text << "Description"
                                                         << "Brick house by the lake"
                                                         << "Brick hous" << QVariant("Brick hous");
    QTest::newRow("memo: cut to the column's width") << Make(memo) << "Description"
                                                     << "Brick house by the lake"
                                                     << "Brick hous" << QVariant("Brick hous");
    // The group separator is accepted as input, and the shown text drops both it and the trailing
    // zero: 1,250.50 goes in and 1250.5 comes back.
    QTest::newRow("text box: a number as numbers are shown") << text << "ListPrice"
                                                             << "1,250.50"
                                                             << "1250.5" << QVariant(1250.5);
    // "beta" in lower case matches the list entry "Beta", and the column stores that entry's Id,
    // 2.
    QTest::newRow("lookup box: the list's own spelling") << Make(lookup) << "Rooms"
                                                         << "beta"
                                                         << "Beta" << QVariant(2);
    // 2004 is a leap year, so February 29 exists. The box shows it in the US short form, and the
    // file stores it with a zero time of day.
    QTest::newRow("date box: as dates are shown")
        << date << "Date"
        << "2004-02-29"
        << "2/29/2004" << QVariant("2004-02-29 00:00:00.000");
}

// Typed keys start the edit and leave the value pending; the write hands it to the field and
// the control then shows what the column holds, which is what a post stores.
void TestDataControls::aWrittenValueIsShownAsStored() {
    QFETCH(Make, make);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QVariant, stored);
    Office office;
    Control control = make(office, column);
    // Ctrl+A followed by Delete empties the box, so `typed` replaces the fixture's value rather
    // than joining it.
    QTest::keyClick(control.widget.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control.widget.get(), Qt::Key_Delete);
    QTest::keyClicks(control.widget.get(), typed);
    // Typing alone puts the table in edit state, yet nothing reaches the field before
    // `writeValue`.
    QCOMPARE(office.table.state(), data::DataSetState::Edit);
    QVERIFY(control.link->pending());
    // Hands the pending text to the field. From here on the control shows the field's version
    // (cut, reparsed or reformatted), not the keys that were typed.
    control.link->writeValue();
    QVERIFY(!control.link->pending());
    QCOMPARE(control.shown(), shown);
    office.table.post();
    // Every column is quoted, the way the fixture's insert quotes "Date".
    QCOMPARE(office.stored(qPrintable(QLatin1Char('"') + column + QLatin1Char('"'))), stored);
    QCOMPARE(control.shown(), shown);
}

void TestDataControls::aRefusedValueGivesWayToTheColumn_data() {
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text box: letters for a number") << Make(textBox<widgets::DBTextEdit>) << "Rooms"
                                                    << "many"
                                                    << "1";
    // "Gamma" is not in the two-entry list, so the box falls back to Rooms 1, shown as "Alpha".
    QTest::newRow("lookup box: a text not in the list") << Make(lookup) << "Rooms"
                                                        << "Gamma"
                                                        << "Alpha";
    // February has no 30th. The stored value comes back with its time of day.
    QTest::newRow("date box: a day that does not exist")
        << Make(textBox<widgets::DBDateEdit>) << "Date"
        << "2/30/2003"
        << "4/1/2003 2:30 PM";
}

// Left by the focus, a refused value is reported once and the control shows the column again.
void TestDataControls::aRefusedValueGivesWayToTheColumn() {
    QFETCH(Make, make);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Records error boxes instead of showing them. It is made before the control, so it is in
    // place before any refusal is reported.
    widgets::ScriptedDialogs dialogs;
    Office office;
    QWidget window;
    // Declared after `window`, so it is destroyed first. Deleting the widget removes it from
    // `window`'s children, and `window` then never deletes it a second time.
    Control control = make(office, column);
    control.widget->setParent(&window);
    // A second focusable widget below the control, so the focus has somewhere to go.
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    // Focus changes, and with them the focus-out that checks the text, need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control.widget->setFocus();
    QTest::keyClick(control.widget.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control.widget.get(), typed);
    // Losing the focus is what makes the control write its value; the refusal is reported at that
    // moment.
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY(!control.link->pending());
    QCOMPARE(control.shown(), shown);
}

// A pending value survives the edit that another control starts, and is given up when the
// record moves.
void TestDataControls::aPendingValueLastsUntilTheRowMoves() {
    Office office;
    Control memoBox = memo(office, "Description");
    // Rooms starts as "1". Keys typed into it are appended, so "4" makes "14".
    Control rooms = textBox<widgets::DBTextEdit>(office, "Rooms");
    // A paste from the menu: the text arrives without a key, while the table is browsed.
    static_cast<QPlainTextEdit*>(memoBox.widget.get())->setPlainText("Pasted");
    // Text set without a key still leaves the memo's value pending while the table is browsing.
    QVERIFY(memoBox.link->pending());
    // This key puts the table in edit state, and the memo's pending "Pasted" must survive that
    // change.
    QTest::keyClicks(rooms.widget.get(), "4");
    QCOMPARE(office.table.state(), data::DataSetState::Edit);
    QCOMPARE(memoBox.shown(), QStringLiteral("Pasted"));
    // One post stores both the memo's pending text and the Rooms box's "14".
    office.table.post();
    QCOMPARE(office.stored("Description"), QVariant("Pasted"));
    QCOMPARE(office.stored("Rooms"), QVariant(14));

    static_cast<QPlainTextEdit*>(memoBox.widget.get())->setPlainText("Dropped");
    // Re-reading the record drops the unwritten "Dropped"; the memo then shows the stored
    // "Pasted".
    office.table.refresh();
    QVERIFY(!memoBox.link->pending());
    QCOMPARE(memoBox.shown(), QStringLiteral("Pasted"));
}

void TestDataControls::aCheckBoxWritesAtOnce() {
    Office office;
    widgets::DBCheckBox box("Pool");
    box.setDataSource(&office.source);
    box.setDataField("Pool");
    QCOMPARE(box.checkState(), Qt::Unchecked);
    // A click puts the table in edit state and sets the field straight away, so unlike the text
    // controls nothing is left pending.
    box.click();
    QCOMPARE(office.table.state(), data::DataSetState::Edit);
    QCOMPARE(office.table.fieldByName("Pool")->value(), QVariant(true));
    QVERIFY(!box.dataBinding()->pending());
    QCOMPARE(box.checkState(), Qt::Checked);
}

void TestDataControls::bothDateBoxesDropTheirCalendarDown_data() {
    QTest::addColumn<bool>("dataAware");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each kind of box gets both Alt+Down and plain F4, four rows in all.
    for (const bool aware : {true, false}) {
        const char* kind = aware ? "editor's date box" : "grid and search date box";
        QTest::addRow("%s, Alt+Down", kind) << aware << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::addRow("%s, F4", kind) << aware << int(Qt::Key_F4) << int(Qt::NoModifier);
    }
}

// The key opens the calendar on the date the box shows; a day chosen in it is the box's text
// (and, in the editor, written into the column at once).
void TestDataControls::bothDateBoxesDropTheirCalendarDown() {
    QFETCH(bool, dataAware);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Office office;
    QWidget window;
    QLineEdit* box = nullptr;
    // The bound box shows the fixture's "4/1/2003 2:30 PM", and the grid box is given the same day
    // without a time. Both begin with "4/1/2003", which is all the checks compare before a day is
    // chosen.
    if (dataAware) {
        auto* editor = new widgets::DBDateEdit(&window);
        editor->setDataSource(&office.source);
        editor->setDataField("Date");
        box = editor;
    } else {
        box = new widgets::GridDateEditor(&window);
        box->setText("4/1/2003");
    }
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    auto* dropDown = box->findChild<widgets::DateDropDown*>();
    QVERIFY(dropDown);
    QVERIFY(!dropDown->calendar()); // made when first opened
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCalendarWidget* calendar = dropDown->calendar();
    QVERIFY(calendar);
    // Showing the popup can take a turn of the event loop, so this check waits.
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2003, 4, 1));
    QCOMPARE(box->text().left(8), QStringLiteral("4/1/2003"));
    // Escape closes it choosing nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(box->text().left(8), QStringLiteral("4/1/2003"));

    // On a second opening the drop-down reuses the calendar it made the first time, so `calendar`
    // still points at it.
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(calendar->isVisible());
    // Selecting the day and then emitting `activated` stands for the user choosing April 9. The
    // popup closes at once, with no event-loop turn needed.
    calendar->setSelectedDate(QDate(2003, 4, 9));
    emit calendar->activated(QDate(2003, 4, 9));
    QVERIFY(!calendar->isVisible());
    // The whole text is compared: the chosen day also replaces the bound box's time of day.
    QCOMPARE(box->text(), QStringLiteral("4/9/2003"));
    if (dataAware) {
        // The field holds the chosen day at midnight; the fixture's 14:30 is not kept.
        QCOMPARE(office.table.fieldByName("Date")->asDateTime(),
                 QDateTime(QDate(2003, 4, 9), QTime(0, 0)));
        QVERIFY(!static_cast<widgets::DBDateEdit*>(box)->dataBinding()->pending());
    }
}

QTEST_MAIN(TestDataControls)
#include "test_datacontrols.moc"
