// The property page through its real controls: every box writes the column it is bound to,
// number boxes refuse what their column cannot hold, text boxes take no more than their column,
// lookups store ids and show texts, and the identity never changes.
#include "editorfixture.h"
#include "photos/dbpictureview.h"
#include "photos/pictureslots.h"
#include "property/schema.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbdateedit.h"
#include "widgets/dblookupcombobox.h"
#include "widgets/dbmemo.h"
#include "widgets/dbtextedit.h"

#include <QGroupBox>
#include <QLabel>
#include <QSqlRecord>
#include <QTabWidget>

using namespace hb;
using data::DataSetState;

namespace {

// How a row of the table test works its control.
enum class Gesture { Type, Click, ChooseSecond };

// Focuses the control, works it by gesture and then leaves it. The tests expect a box to write its
// field on being left.
void fillAndLeave(EditorOffice& o, QWidget* control, Gesture gesture, const QString& text) {
    o.focus(control);
    switch (gesture) {
    case Gesture::Type:
        QTest::keyClicks(control, text);
        break;
    case Gesture::Click:
        // Clicks 7 pixels from the left edge at mid-height, which the tick rows rely on to toggle
        // the check box.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(7, control->height() / 2));
        break;
    case Gesture::ChooseSecond: {
        auto* box = qobject_cast<QComboBox*>(control);
        // Types the text of item 1, the second entry, into the box. The lookup takes this as
        // choosing that entry.
        QTest::keyClicks(control, box->itemText(1));
        break;
    }
    }
    o.leave();
}

// The whole stored row of `id`, column by column.
QVariantMap storedRow(EditorOffice& o, const QVariant& id) {
    // Reads through the workstation's own connection, so the row it has just posted is visible.
    QSqlQuery q(o.database.sqlDatabase());
    q.prepare(QStringLiteral("SELECT * FROM dbo.Property WHERE Id = ?"));
    q.addBindValue(id);
    // A missing row yields an empty map, which the caller checks.
    if (!q.exec() || !q.next())
        return {};
    QVariantMap row;
    for (int i = 0; i < q.record().count(); ++i)
        row.insert(q.record().fieldName(i).toLower(), q.value(i));
    return row;
}

} // namespace

class PropertyEditorTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlWritesItsColumn_data();
    void everyControlWritesItsColumn();
    void pageLayoutAndCaptions();
    void numberBoxRefusesWhatItsColumnCannotHold_data();
    void numberBoxRefusesWhatItsColumnCannotHold();
    void emptyingANumberBoxEmptiesTheColumn();
    void textBoxTakesNoMoreThanItsColumn_data();
    void textBoxTakesNoMoreThanItsColumn();
    void idBoxNeverChangesTheIdentity();
    void typingIntoAnEmptyTableStartsANewProperty();
    void lookupShowsNothingForAnUnknownIdAndChoosingReplacesIt();
    void typeWritesAtOnceGarageTypeWhenLeft();
    void lookupRefusesTextNotInTheList();
    void newPropertyShowsEveryCheckBoxGreyed();
};

void PropertyEditorTest::everyControlWritesItsColumn_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("gesture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored"); // as the database gives it back, as text
    // type adds a row whose text is typed in. tick adds a click row whose stored value is "1".
    const auto type = [](const char* control, const char* text, const char* column,
                         const char* stored) {
        QTest::newRow(control) << control << int(Gesture::Type) << text << column << stored;
    };
    const auto tick = [](const char* control, const char* column) {
        QTest::newRow(control) << control << int(Gesture::Click) << QString() << column << "1";
    };
    // The head; "stored" for a lookup is filled in from the list's second row.
    QTest::newRow("cxDBLookupComboBox1")
        << "cxDBLookupComboBox1" << int(Gesture::ChooseSecond) << ""
        << "PropertyTypeId"
        << "";
    // The date column comes back with a time part, so the expected text includes midnight.
    type("cxDBDateEdit1", "2004-03-17", "Date", "2004-03-17 00:00:00.000");
    type("cxDBTextEdit1", "Brick house by the lake", "Description", "Brick house by the lake");
    type("cxDBTextEdit42", "Tudor", "Style", "Tudor");
    type("cxDBTextEdit3", "1850.5", "SquareFeet", "1850.5");
    type("cxDBTextEdit2", "1984", "YearBuilt", "1984");
    type("cxDBTextEdit4", "7", "Rooms", "7");
    type("cxDBTextEdit5", "4", "Bedrooms", "4");
    // -2 lies inside the small-integer range, so it is stored as typed.
    type("cxDBTextEdit6", "-2", "Bathrooms", "-2");
    QTest::newRow("cxDBLookupComboBox3")
        << "cxDBLookupComboBox3" << int(Gesture::ChooseSecond) << ""
        << "GarageTypeId"
        << "";
    type("cxDBTextEdit9", "EUR", "Currency", "EUR");
    type("cxDBTextEdit7", "249000", "ListPrice", "249000");
    type("cxDBTextEdit10", "1200.75", "RepairCosts", "1200.75");
    type("cxDBTextEdit35", "240000", "SalesPrice", "240000");
    tick("DBCheckBox1", "Active");
    // Amenities
    tick("cxDBCheckBox1", "CompactorTrash");
    tick("cxDBCheckBox15", "Washer");
    tick("cxDBCheckBox14", "WasherSoftener");
    tick("cxDBCheckBox4", "Dryer");
    tick("cxDBCheckBox2", "Dishwasher");
    tick("cxDBCheckBox3", "Microwave");
    tick("cxDBCheckBox8", "OvenRange");
    tick("cxDBCheckBox7", "Refrigerator");
    tick("cxDBCheckBox6", "Freezer");
    tick("cxDBCheckBox16", "AirConditioning");
    tick("cxDBCheckBox10", "TVCableDish");
    tick("cxDBCheckBox13", "Fireplace");
    tick("cxDBCheckBox12", "StorageRoom");
    tick("cxDBCheckBox5", "Intercom");
    tick("cxDBCheckBox11", "Pool");
    type("cxDBTextEdit43", "Heat pump", "Heat", "Heat pump");
    // Property Address
    type("cxDBTextEdit36", "12 Maple Avenue", "AddressLine1", "12 Maple Avenue");
    type("cxDBTextEdit37", "Apartment 3", "AddressLine2", "Apartment 3");
    type("cxDBTextEdit38", "Burlington", "City", "Burlington");
    type("cxDBTextEdit39", "VT", "State", "VT");
    // The leading zero survives because Zip is stored as text.
    type("cxDBTextEdit40", "05401", "Zip", "05401");
    // Seller and Agent: the same layout, each box on its own party's column
    const char* const contact[][3] = {
        {"Title", "cxDBTextEdit11", "cxDBTextEdit23"},
        {"Address1", "cxDBTextEdit12", "cxDBTextEdit24"},
        {"Address2", "cxDBTextEdit13", "cxDBTextEdit25"},
        {"City", "cxDBTextEdit14", "cxDBTextEdit26"},
        {"State", "cxDBTextEdit15", "cxDBTextEdit27"},
        {"Zip", "cxDBTextEdit16", "cxDBTextEdit28"},
        {"Country", "cxDBTextEdit17", "cxDBTextEdit29"},
        {"Telephone", "cxDBTextEdit18", "cxDBTextEdit30"},
        {"Telephone2", "cxDBTextEdit19", "cxDBTextEdit31"},
        {"Fax", "cxDBTextEdit20", "cxDBTextEdit32"},
        {"Email", "cxDBTextEdit21", "cxDBTextEdit33"},
        {"WebPage", "cxDBTextEdit22", "cxDBTextEdit34"},
    };
    // Each contact row gives two test rows: the seller box writes Seller<name> and the agent box
    // writes Agent<name>. The typed text is "S" or "A" plus the first five letters of the name,
    // for example "STelep" for SellerTelephone.
    for (const auto& c : contact) {
        const QString seller = QStringLiteral("Seller") + QLatin1String(c[0]);
        const QString agent = QStringLiteral("Agent") + QLatin1String(c[0]);
        QTest::newRow(c[1]) << c[1] << int(Gesture::Type) << "S" + QString::fromLatin1(c[0]).left(5)
                            << seller << "S" + QString::fromLatin1(c[0]).left(5);
        QTest::newRow(c[2]) << c[2] << int(Gesture::Type) << "A" + QString::fromLatin1(c[0]).left(5)
                            << agent << "A" + QString::fromLatin1(c[0]).left(5);
    }
}

void PropertyEditorTest::everyControlWritesItsColumn() {
    QFETCH(QString, control);
    QFETCH(int, gesture);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    // One demo property, so the new row sits beside an existing one.
    EditorOffice o(1);
    // For lookups, the expected id is the second Id in the list's table, which matches
    // ChooseSecond picking item 1.
    if (Gesture(gesture) == Gesture::ChooseSecond) {
        const QString list = column == QLatin1String("PropertyTypeId")
                                 ? QStringLiteral("dbo.PropertyType")
                                 : QStringLiteral("dbo.PropertyGarageType");
        stored =
            o.scalar(QStringLiteral("SELECT Id FROM %1 ORDER BY Id LIMIT 1 OFFSET 1").arg(list))
                .toString();
    }
    // The bound New button starts an insert, as the main window's button does.
    QTest::mouseClick(o.newButton, Qt::LeftButton);
    QCOMPARE(o.table().state(), DataSetState::Insert);

    fillAndLeave(o, o.control(control), Gesture(gesture), text);
    // Leaving wrote the value into the row, before any post.
    QVERIFY2(!o.column(column).isNull(), "the box did not write when it was left");
    // Posts through the page's action. Any error dialog fails the test and shows its text.
    o.page->ActionList1->DataSetPost1->trigger();
    QVERIFY2(o.dialogs.errors().isEmpty(), qPrintable(o.dialogs.errors().join('\n')));
    QCOMPARE(o.table().state(), DataSetState::Browse);

    // The new row holds the value in that column and nothing anywhere else.
    const QVariantMap row = storedRow(o, o.id());
    QVERIFY(!row.isEmpty());
    for (const data::FieldDef& def : property::schema::propertyFields()) {
        const QVariant value = row.value(def.name.toLower());
        if (def.name == QLatin1String("Id"))
            continue;
        if (def.name == column)
            QCOMPARE(value.toString(), stored);
        else
            QVERIFY2(value.isNull(), qPrintable(def.name + " was written as well"));
    }
}

void PropertyEditorTest::pageLayoutAndCaptions() {
    EditorOffice o(1);
    QCOMPARE(o.page->GroupBox14->title(), QStringLiteral("Property"));
    // Fixed geometries for the group box and the tab control, in pixels relative to their parents.
    QCOMPARE(o.page->GroupBox14->geometry(), QRect(13, 10, 636, 560));
    QCOMPARE(o.page->PageControl3->geometry(), QRect(26, 216, 594, 329));
    QStringList tabs;
    for (int i = 0; i < o.page->PageControl3->count(); ++i)
        tabs << o.page->PageControl3->widget(i)->objectName() + '=' +
                    o.page->PageControl3->tabText(i);
    QCOMPARE(tabs, (QStringList{"TabSheet5=Detailed Description", "TabSheet3=Amenities",
                                "TabSheet8=Property Address", "TabSheet7=Pictures",
                                "TabSheet4=Seller", "TabSheet1=Agent", "TabSheet6=Task History"}));
    // The first tab is current when the page opens.
    QCOMPARE(o.page->PageControl3->currentWidget(), o.page->TabSheet5);
    // Places and captions as the page shows them; the caption just above its box, in maroon.
    const struct {
        const char* control;
        QRect geometry;
        const char* caption;
    } places[] = {
        {"cxDBTextEdit8", {28, 48, 64, 21}, "ID"},
        {"cxDBLookupComboBox1", {95, 48, 242, 21}, "Type"},
        {"cxDBDateEdit1", {344, 48, 121, 21}, "Date"},
        {"cxDBTextEdit42", {28, 128, 205, 21}, "Style/Constraction"},
        {"cxDBLookupComboBox3", {28, 168, 205, 21}, "Garage Type"},
        {"cxDBTextEdit35", {406, 168, 69, 21}, "Sales Price"},
        {"cxDBTextEdit43", {363, 49, 142, 21}, "Heat"},
        {"cxDBTextEdit37", {248, 39, 237, 21}, nullptr},
        {"cxDBTextEdit40", {221, 78, 85, 21}, "Zip Code"},
        {"cxDBTextEdit13", {20, 100, 389, 21}, nullptr},
        {"cxDBTextEdit31", {123, 182, 93, 21}, "Telephone"},
        {"cxDBTextEdit34", {188, 222, 213, 21}, "Web Page"},
    };
    // For each place, the box geometry is checked, then the label named after the box plus
    // "Label". A null caption means that label must not exist.
    for (const auto& p : places) {
        QWidget* box = o.control(QString::fromLatin1(p.control));
        QCOMPARE(box->geometry(), p.geometry);
        auto* label = o.page->findChild<QLabel*>(QString::fromLatin1(p.control) + "Label");
        if (!p.caption) {
            QVERIFY2(!label, p.control);
            continue;
        }
        QVERIFY2(label, p.control);
        QCOMPARE(label->text(), QString::fromLatin1(p.caption));
        // The label shares the box's parent, lies wholly above it and is drawn in RGB 128, 0, 0.
        QCOMPARE(label->parentWidget(), box->parentWidget());
        QVERIFY(label->geometry().bottom() < box->geometry().top());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    }
    QCOMPARE(o.page->DBCheckBox1->text(), QStringLiteral("Active"));
    QCOMPARE(o.page->findChild<QCheckBox*>("cxDBCheckBox10")->text(), QStringLiteral("TV Cable"));
    QCOMPARE(o.page->GroupBox4->title(), QStringLiteral("Address"));
    QCOMPARE(o.page->pictures->ImageEnDBView6->toolTip(), QStringLiteral("Map"));
    QCOMPARE(o.page->DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void PropertyEditorTest::numberBoxRefusesWhatItsColumnCannotHold_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters for a small integer")
        << "cxDBTextEdit4"
        << "Rooms"
        << "many"
        << "'many' is not a valid whole number for field 'Rooms'.";
    // YearBuilt and Bathrooms are small integers, so 40000 lies above their range and -32769 lies
    // one below it.
    QTest::newRow("above the small-integer range") << "cxDBTextEdit2"
                                                   << "YearBuilt"
                                                   << "40000"
                                                   << "The allowed range is -32768 to 32767.";
    QTest::newRow("below the small-integer range") << "cxDBTextEdit6"
                                                   << "Bathrooms"
                                                   << "-32769"
                                                   << "The allowed range is -32768 to 32767.";
    // Only part of the message is matched for these rows.
    QTest::newRow("a fraction for a whole number") << "cxDBTextEdit5"
                                                   << "Bedrooms"
                                                   << "2.5"
                                                   << "is not a valid whole number";
    QTest::newRow("letters for a float") << "cxDBTextEdit7"
                                         << "ListPrice"
                                         << "cheap"
                                         << "'cheap' is not a valid number for field 'ListPrice'.";
    QTest::newRow("not a date") << "cxDBDateEdit1"
                                << "Date"
                                << "soon"
                                << "is not a valid date";
}

void PropertyEditorTest::numberBoxRefusesWhatItsColumnCannotHold() {
    QFETCH(QString, control);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Two demo properties, so the table starts on a stored row to edit.
    EditorOffice o(2);
    const QVariant before = o.column(column);
    auto* box = qobject_cast<QLineEdit*>(o.control(control));
    const QString shown = box->text();
    o.focus(box);
    // Selecting everything makes the typed text replace the shown value.
    box->selectAll();
    QTest::keyClicks(box, text);
    QCOMPARE(o.table().state(), DataSetState::Edit); // typing started the edit
    o.leave();
    // Leaving with bad text raises one error. The field keeps its old value and the box shows the
    // old text again.
    QCOMPARE(o.dialogs.errors().size(), 1);
    QVERIFY2(o.dialogs.errors().first().contains(message), qPrintable(o.dialogs.errors().first()));
    QCOMPARE(o.column(column), before); // nothing written
    QCOMPARE(box->text(), shown);
    // The same text pending at a post stops the post with the same message.
    o.focus(box);
    box->selectAll();
    QTest::keyClicks(box, text);
    o.page->ActionList1->DataSetPost1->trigger();
    QCOMPARE(o.dialogs.errors().size(), 2);
    QVERIFY(o.dialogs.errors().last().contains(message));
    // The refused post leaves the table in Edit.
    QCOMPARE(o.table().state(), DataSetState::Edit);
    QCOMPARE(o.column(column), before);
}

void PropertyEditorTest::emptyingANumberBoxEmptiesTheColumn() {
    EditorOffice o(2);
    o.table().edit();
    // Both columns are given values first, so emptying them is a visible change.
    o.table().fieldByName("Rooms")->setValue(6);
    o.table().fieldByName("ListPrice")->setValue(120000.0);
    o.table().post();
    for (const char* name : {"cxDBTextEdit4", "cxDBTextEdit7"}) {
        auto* box = qobject_cast<QLineEdit*>(o.control(name));
        o.focus(box);
        box->selectAll();
        // Delete on the selected text empties the box.
        QTest::keyClick(box, Qt::Key_Delete);
        QVERIFY(box->text().isEmpty());
    }
    o.leave();
    o.page->ActionList1->DataSetPost1->trigger();
    QVERIFY(o.dialogs.errors().isEmpty());
    // An emptied box stores null, not zero.
    QVERIFY(o.scalar("SELECT Rooms FROM dbo.Property WHERE Id = ?", {o.id()}).isNull());
    QVERIFY(o.scalar("SELECT ListPrice FROM dbo.Property WHERE Id = ?", {o.id()}).isNull());
}

void PropertyEditorTest::textBoxTakesNoMoreThanItsColumn_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    // Each width is the column's length as this test expects it.
    QTest::newRow("agent city: 20") << "cxDBTextEdit26"
                                    << "AgentCity" << 20;
    QTest::newRow("seller city: 80") << "cxDBTextEdit14"
                                     << "SellerCity" << 80;
    QTest::newRow("currency: 5") << "cxDBTextEdit9"
                                 << "Currency" << 5;
    QTest::newRow("short description: 240") << "cxDBTextEdit1"
                                            << "Description" << 240;
}

void PropertyEditorTest::textBoxTakesNoMoreThanItsColumn() {
    QFETCH(QString, control);
    QFETCH(QString, column);
    QFETCH(int, width);
    EditorOffice o(1);
    auto* box = qobject_cast<QLineEdit*>(o.control(control));
    o.focus(box);
    box->selectAll();
    // Letters outside Latin-1 count as one character each.
    const QString typed = QString(width + 10, QChar(0x0416));
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // width + 10 letters are typed and the box keeps the first width, so Currency keeps 5 of 15.
    QCOMPARE(box->text(), typed.left(width));
    o.leave();
    o.page->ActionList1->DataSetPost1->trigger();
    // The stored column holds the same width letters after the post.
    QCOMPARE(
        o.scalar(QStringLiteral("SELECT %1 FROM dbo.Property WHERE Id = ?").arg(column), {o.id()})
            .toString(),
        typed.left(width));
}

void PropertyEditorTest::idBoxNeverChangesTheIdentity() {
    EditorOffice o(2);
    const QVariant id = o.id();
    auto* box = o.page->cxDBTextEdit8;
    QCOMPARE(box->text(), id.toString());
    // Two attempts, typing 999 and deleting everything. Each must be refused with one error, and
    // the box must show the id again.
    for (const QString& typed : {QStringLiteral("999"), QString()}) {
        // Errors are cleared each round, so the count of 1 applies to that attempt alone.
        o.dialogs.clear();
        o.focus(box);
        box->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, typed);
        o.leave();
        QCOMPARE(o.dialogs.errors().size(), 1);
        QVERIFY2(o.dialogs.errors().first().contains("cannot be changed"),
                 qPrintable(o.dialogs.errors().first()));
        QCOMPARE(box->text(), id.toString());
        QCOMPARE(o.id(), id);
    }
    // The post succeeds. The id still appears once and there are still two rows, so no copy was
    // made.
    o.table().post();
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property WHERE Id = ?", {id}), 1);
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property"), 2);
}

void PropertyEditorTest::typingIntoAnEmptyTableStartsANewProperty() {
    // An office with no properties.
    EditorOffice o(0);
    QVERIFY(o.table().isEmpty());
    auto* box = qobject_cast<QLineEdit*>(o.control("cxDBTextEdit1"));
    o.focus(box);
    QTest::keyClicks(box, "Cottage");
    // Typing into a box on the empty table starts an insert.
    QCOMPARE(o.table().state(), DataSetState::Insert);
    QCOMPARE(box->text(), QStringLiteral("Cottage")); // the first letter was not lost
    o.leave();
    o.page->ActionList1->DataSetPost1->trigger();
    QCOMPARE(o.count("SELECT COUNT(*) FROM dbo.Property"), 1);
    QCOMPARE(o.scalar("SELECT Description FROM dbo.Property").toString(),
             QStringLiteral("Cottage"));
    // After the post, the id box shows the id assigned by the database.
    QCOMPARE(o.page->cxDBTextEdit8->text(), o.id().toString());
}

void PropertyEditorTest::lookupShowsNothingForAnUnknownIdAndChoosingReplacesIt() {
    EditorOffice o(1);
    // 9999 is an id that no listed type has, and the garage type is made null. Both lookups must
    // then show empty text and index -1.
    o.scalar("UPDATE dbo.Property SET PropertyTypeId = 9999, GarageTypeId = NULL");
    o.table().refresh();
    for (auto* box : {o.page->cxDBLookupComboBox1, o.page->cxDBLookupComboBox3}) {
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(box->currentIndex(), -1);
    }
    // The list holds the type texts in id order.
    QSqlQuery q(o.database.sqlDatabase());
    QVERIFY(q.exec("SELECT Id, Type FROM dbo.PropertyType ORDER BY Id"));
    auto* type = o.page->cxDBLookupComboBox1;
    int i = 0;
    // The items equal the table's rows in order, text and id alike, and the item count equals the
    // row count.
    for (; q.next(); ++i) {
        QCOMPARE(type->itemText(i), q.value(1).toString());
        QCOMPARE(type->itemData(i).toInt(), q.value(0).toInt());
    }
    QCOMPARE(type->count(), i);
    o.focus(type);
    // Down, with nothing selected, picks item 0 and writes its id to the field at once.
    QTest::keyClick(type, Qt::Key_Down); // the first entry
    QCOMPARE(o.column("PropertyTypeId").toInt(), type->itemData(0).toInt());
    QCOMPARE(type->currentText(), type->itemText(0));
}

void PropertyEditorTest::typeWritesAtOnceGarageTypeWhenLeft() {
    EditorOffice o(1);
    o.table().edit();
    // Both lookups are cleared and posted, so the boxes start empty.
    o.table().fieldByName("PropertyTypeId")->clear();
    o.table().fieldByName("GarageTypeId")->clear();
    o.table().post();
    auto* type = o.page->cxDBLookupComboBox1;
    auto* garage = o.page->cxDBLookupComboBox3;
    o.focus(type);
    QTest::keyClick(type, Qt::Key_Down);
    QCOMPARE(o.column("PropertyTypeId"), type->itemData(0)); // at once, still in the box
    o.focus(garage);
    QTest::keyClick(garage, Qt::Key_Down);
    // The garage box has not written yet, although it already shows item 0.
    QVERIFY(o.column("GarageTypeId").isNull());
    QCOMPARE(garage->currentText(), garage->itemText(0));
    o.leave();
    // Leaving the garage box writes its choice.
    QCOMPARE(o.column("GarageTypeId"), garage->itemData(0));
}

void PropertyEditorTest::lookupRefusesTextNotInTheList() {
    EditorOffice o(1);
    auto* garage = o.page->cxDBLookupComboBox3;
    const QVariant before = o.column("GarageTypeId");
    const int items = garage->count();
    o.focus(garage);
    garage->lineEdit()->selectAll();
    QTest::keyClicks(garage, "Boathouse");
    o.leave();
    // Exactly one error, with this text. The field and the list are unchanged, and the selection
    // is back on the stored id.
    QCOMPARE(o.dialogs.errors(), QStringList{"\"Boathouse\" is not in the list."});
    QCOMPARE(o.column("GarageTypeId"), before);
    QCOMPARE(garage->count(), items); // nothing was added to the list
    QCOMPARE(garage->currentData(), before);
    // Typed in other letter case, a listed text is taken.
    o.focus(garage);
    garage->lineEdit()->selectAll();
    // The upper-case text of item 1 is taken as item 1.
    QTest::keyClicks(garage, garage->itemText(1).toUpper());
    o.leave();
    QCOMPARE(o.column("GarageTypeId"), garage->itemData(1));
}

void PropertyEditorTest::newPropertyShowsEveryCheckBoxGreyed() {
    EditorOffice o(1);
    // Starts an insert through the page's action.
    o.page->ActionList1->DataSetInsert1->trigger();
    const QList<QCheckBox*> boxes = o.page->GroupBox14->findChildren<QCheckBox*>();
    // Sixteen check boxes: Active plus the fifteen amenities.
    QCOMPARE(boxes.size(), 16);
    for (QCheckBox* box : boxes)
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    // Clicks go between true and false only.
    auto* pool = o.page->findChild<QCheckBox*>("cxDBCheckBox11");
    o.focus(pool);
    // Space toggles the box. From the greyed state it goes to true, then false, then true, and
    // never back to partial.
    QTest::keyClick(pool, Qt::Key_Space);
    QCOMPARE(o.column("Pool"), QVariant(true));
    QTest::keyClick(pool, Qt::Key_Space);
    QCOMPARE(o.column("Pool"), QVariant(false));
    QTest::keyClick(pool, Qt::Key_Space);
    QCOMPARE(o.column("Pool"), QVariant(true));
    QCOMPARE(pool->checkState(), Qt::Checked);
    // Disposal, never touched, stays null.
    QVERIFY(o.column("Disposal").isNull());
}

// Creates a widget application, which the property page needs.
QTEST_MAIN(PropertyEditorTest)
#include "test_propertyeditor.moc"
