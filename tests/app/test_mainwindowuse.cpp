// The main window used as a person would on the demo office: a change refused because another
// workstation changed or deleted the property, the list after a delete, and captions and dates
// as they are drawn.
#include "appfixture.h"

#include "data/datetext.h"
#include "data/table.h"
#include "property/propertypage.h"
#include "widgets/gridroles.h"
#include "widgets/gridtableview.h"
#include "widgets/windowsfonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using hb::app::TREMainForm;
using hb::data::DataSetState;

namespace {

// The property list is found by its object name.
hb::widgets::GridTableView& listView(TREMainForm& form) {
    return *form.findChild<hb::widgets::GridTableView*>(QStringLiteral("cxGridDBTableView6"));
}

// The list's property rows, top to bottom.
QList<QModelIndex> shownRows(TREMainForm& form) {
    const QAbstractItemModel& model = *listView(form).model();
    QList<QModelIndex> rows;
    for (int g = 0; g < model.rowCount(); ++g)
        for (int r = 0; r < model.rowCount(model.index(g, 0)); ++r)
            rows << model.index(r, 0, model.index(g, 0));
    return rows;
}

// Each property row carries its record id under RecordKeyRole.
int keyOf(const QModelIndex& row) {
    return row.data(hb::widgets::RecordKeyRole).toInt();
}

int focusedId(TREMainForm& form) {
    return keyOf(listView(form).currentIndex());
}

// The id of the record the editor's table stands on, which may differ from the list's focus.
int tableId(TREMainForm& form) {
    return form.PropertyData->PropertyTable->fieldByName(QStringLiteral("Id"))->asInteger();
}

// Scrolls first so the row's visualRect lies inside the viewport, then clicks its centre as a
// person would.
void click(TREMainForm& form, const QModelIndex& row) {
    auto& view = listView(form);
    view.scrollTo(row);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(row).center());
}

// Edit boxes are looked up on the property page by object name.
QLineEdit* box(TREMainForm& form, const char* name) {
    return form.PropertyPage->findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

class TestMainWindowUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { hb::widgets::loadWindowsFonts(); } // as the program does
    void aChangeRefusedForAnotherWorkstationCanBeGivenUp_data();
    void aChangeRefusedForAnotherWorkstationCanBeGivenUp();
    void afterDeleteTheListFocusesThePropertyShown();
    void aClickAfterAnEditMergesTheListIntoTheView();
    void fieldCaptionsAreDrawnMaroon();
    void theListsDateColumnShowsTheWholeDate();
    void aDateReadsTheSameInTheBoxAndBothGrids_data();
    void aDateReadsTheSameInTheBoxAndBothGrids();
};

// Each mix of how the other workstation interfered and which button answers the refusal.
void TestMainWindowUse::aChangeRefusedForAnotherWorkstationCanBeGivenUp_data() {
    QTest::addColumn<bool>("deletedElsewhere");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("changed elsewhere, OK keeps the change") << false << QMessageBox::Ok;
    QTest::newRow("changed elsewhere, Discard") << false << QMessageBox::Discard;
    QTest::newRow("deleted elsewhere, OK keeps the change") << true << QMessageBox::Ok;
    QTest::newRow("deleted elsewhere, Discard") << true << QMessageBox::Discard;
}

void TestMainWindowUse::aChangeRefusedForAnotherWorkstationCanBeGivenUp() {
    QFETCH(bool, deletedElsewhere);
    QFETCH(QMessageBox::StandardButton, answer);
    DemoOffice office;
    auto form = office.start();
    const QList<QModelIndex> rows = shownRows(*form);
    QVERIFY(rows.size() == 5);
    // Clicks the second property, which becomes the record being edited.
    click(*form, rows[1]);
    const int edited = tableId(*form);
    QLineEdit* description = box(*form, "cxDBTextEdit1");
    // Typing into the description box starts an edit on the table; `mine` keeps the full edited
    // text for the check at the end.
    QTest::keyClicks(description, " (sold)");
    const QString mine = description->text();
    // The other workstation writes straight to the database, so the stored row no longer matches
    // the one being edited.
    OtherWorkstation other;
    other.run((deletedElsewhere
                   ? QStringLiteral("DELETE FROM dbo.Property WHERE Id = %1")
                   : QStringLiteral("UPDATE dbo.Property SET Description = 'Theirs' WHERE Id = %1"))
                  .arg(edited));

    // Clicking another property posts the change, which is refused.
    office.dialogs.answerMessage(answer);
    // Clicking the fourth property posts the pending change first.
    click(*form, shownRows(*form)[3]);
    // Exactly one message, critical, offering OK and Discard.
    QCOMPARE(office.dialogs.asked().size(), 1);
    const auto& asked = office.dialogs.asked().first();
    QVERIFY2(asked.text.contains("changed or deleted by another user"), qPrintable(asked.text));
    QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Discard);
    QCOMPARE(asked.icon, QMessageBox::Critical);

    hb::data::Table& table = *form->PropertyData->PropertyTable;
    // OK keeps the edit going on the same property with the typed text intact.
    if (answer == QMessageBox::Ok) {
        QCOMPARE(table.state(), DataSetState::Edit);
        QCOMPARE(tableId(*form), edited);
        QCOMPARE(description->text(), mine);
    } else if (deletedElsewhere) {
        QCOMPARE(table.state(), DataSetState::Browse);
        QCOMPARE(tableId(*form),
                 other.value(QStringLiteral("SELECT MIN(Id) FROM dbo.Property")).toInt());
        QCOMPARE(form->PropertyData->PropertyListQuery->recordCount(), 4);
    } else {
        QCOMPARE(table.state(), DataSetState::Browse);
        QCOMPARE(tableId(*form), edited);
        QCOMPARE(description->text(), QStringLiteral("Theirs"));
        QCOMPARE(shownRows(*form).size(), 5);
    }
    // The list stands on the property the editor shows, whatever was clicked.
    QCOMPARE(focusedId(*form), tableId(*form));
    // The list's own query cursor agrees as well.
    QCOMPARE(form->PropertyData->PropertyListQuery->fieldByName("Id")->asInteger(), tableId(*form));
    // In no case did the typed text reach the database, OK included.
    QCOMPARE(other
                 .value(QStringLiteral("SELECT COUNT(*) FROM dbo.Property WHERE Description = "
                                       "'%1'")
                            .arg(mine))
                 .toInt(),
             0);
}

void TestMainWindowUse::afterDeleteTheListFocusesThePropertyShown() {
    DemoOffice office;
    auto form = office.start();
    QList<QModelIndex> rows = shownRows(*form);
    click(*form, rows[2]);
    QCOMPARE(tableId(*form), keyOf(rows[2]));
    OtherWorkstation other;
    // Two deletes in a row: the count falls from 5 to 4, then to 3, which 4 - round gives for
    // rounds 0 and 1.
    for (int round = 0; round < 2; ++round) {
        const int shown = tableId(*form);
        // Yes to the delete question, queued before the button is clicked.
        office.dialogs.answerMessage(QMessageBox::Yes);
        // cxButton4 is the Delete button on the button bar.
        QTest::mouseClick(form->cxButton4, Qt::LeftButton);
        QVERIFY(office.dialogs.errors().isEmpty());
        // The property that was shown in both is the one deleted.
        QCOMPARE(
            other
                .value(QStringLiteral("SELECT COUNT(*) FROM dbo.Property WHERE Id = %1").arg(shown))
                .toInt(),
            0);
        QCOMPARE(other.value(QStringLiteral("SELECT COUNT(*) FROM dbo.Property")).toInt(),
                 4 - round);
        // After a delete the editor stands on another property, and the list's focus and query
        // cursor follow it.
        QVERIFY(tableId(*form) != shown);
        QCOMPARE(focusedId(*form), tableId(*form));
        QCOMPARE(form->PropertyData->PropertyListQuery->fieldByName("Id")->asInteger(),
                 tableId(*form));
    }
}

void TestMainWindowUse::aClickAfterAnEditMergesTheListIntoTheView() {
    DemoOffice office;
    auto form = office.start();
    auto& view = listView(*form);
    const QAbstractItemModel& model = *view.model();
    // Collapses the last group, to check below that merging the list leaves it collapsed.
    view.collapse(model.index(model.rowCount() - 1, 0));
    const QList<QModelIndex> rows = shownRows(*form);
    click(*form, rows[2]);
    const int edited = tableId(*form);
    QCOMPARE(edited, keyOf(rows[2]));
    hb::data::Table& table = *form->PropertyData->PropertyTable;
    // Edits straight on the table, not through a box, so the click is what posts the change.
    table.edit();
    table.fieldByName(QStringLiteral("Description"))->setValue(QStringLiteral("0 Lodge"));
    const QModelIndex target = rows[3]; // in the group below the edited property's
    const int clicked = keyOf(target);
    view.scrollTo(target);
    // The scroll position once the target is in view; the click must not move it.
    const int scrolled = view.verticalScrollBar()->value();
    // Counts model resets, which would show that the list was rebuilt rather than merged.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    click(*form, target);

    QVERIFY(office.dialogs.errors().isEmpty());
    // No reset: the list was updated in place.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(table.state(), DataSetState::Browse);
    QCOMPARE(tableId(*form), clicked);
    QCOMPARE(focusedId(*form), clicked);
    QCOMPARE(form->PropertyData->PropertyListQuery->fieldByName("Id")->asInteger(), clicked);
    QCOMPARE(view.verticalScrollBar()->value(), scrolled);
    // The collapsed group is still collapsed.
    QVERIFY(!view.isExpanded(model.index(model.rowCount() - 1, 0)));
    // The edited property moved to the head of its group, as the list read anew puts it.
    const QModelIndex moved = model.index(0, 2, rows[2].parent());
    QCOMPARE(keyOf(moved), edited);
    QCOMPARE(moved.data().toString(), QStringLiteral("0 Lodge"));
}

void TestMainWindowUse::fieldCaptionsAreDrawnMaroon() {
    DemoOffice office;
    auto form = office.start();
    // The editor's field captions, then the search page's.
    for (const char* name : {"cxDBTextEdit1Label", "cxDBDateEdit1Label", "cxDBTextEdit7Label",
                             "Label125", "Label136", "Label45"}) {
        // The names starting "Label" sit on the second page, so it is made current to have them
        // drawn.
        if (QByteArray(name).startsWith("Label"))
            form->PageControl8->setCurrentIndex(1);
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label && label->isVisible(), name);
        // Grabs the form's pixels over the label's area, mapped into form coordinates.
        const QImage drawn =
            form->grab(QRect(label->mapTo(form.get(), QPoint(0, 0)), label->size())).toImage();
        int maroon = 0, grey = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // A pixel counts as maroon when red tops the larger of green and blue by more than
                // 40: (128, 0, 0) gives 128, while black gives 0 and falls through to the dark
                // test.
                if (c.red() - std::max(c.green(), c.blue()) > 40)
                    ++maroon;
                else if (c.value() < 120) // dark and without red: near-black ink
                    ++grey;
            }
        // At least 11 maroon pixels and no near-black ones, so the text is not drawn in a dark
        // default colour.
        QVERIFY2(maroon > 10, name);
        QVERIFY2(grey == 0,
                 qPrintable(QStringLiteral("%1: %2 near-black pixels").arg(name).arg(grey)));
    }
}

void TestMainWindowUse::theListsDateColumnShowsTheWholeDate() {
    DemoOffice office;
    auto form = office.start();
    // Two properties of one day, one at midnight and one at half past nine, neither focused.
    const QList<QModelIndex> rows = shownRows(*form);
    // The second and third properties get dates on one day, at 00:00 and at 09:30.
    const int midnight = keyOf(rows[1]), morning = keyOf(rows[2]);
    OtherWorkstation other;
    other.run(QStringLiteral("UPDATE dbo.Property SET \"Date\" = '2025-12-28 00:00:00.000' WHERE "
                             "Id = %1")
                  .arg(midnight));
    other.run(QStringLiteral("UPDATE dbo.Property SET \"Date\" = '2025-12-28 09:30:00.000' WHERE "
                             "Id = %1")
                  .arg(morning));
    form->PropertyData->PropertyTable->refresh(); // re-reads the list as well
    auto& view = listView(*form);
    // Neither row is focused, so both are drawn without highlight and their images can be
    // compared.
    QVERIFY(focusedId(*form) != midnight && focusedId(*form) != morning);
    // Grabs a row's cell from the viewport, or returns a null image when the id is not listed.
    const auto cell = [&](int id) {
        for (const QModelIndex& row : shownRows(*form))
            if (keyOf(row) == id)
                return view.viewport()->grab(view.visualRect(row)).toImage();
        return QImage();
    };
    // The C locale keeps the date text in ISO form.
    QCOMPARE(QLocale().language(), QLocale::C);
    const QModelIndex row = [&] {
        for (const QModelIndex& r : shownRows(*form))
            if (keyOf(r) == midnight)
                return r;
        return QModelIndex();
    }();
    // At midnight the row's text is the date alone.
    QCOMPARE(row.data().toString(), QStringLiteral("2025-12-28"));
    const QImage narrow = cell(midnight);
    // The time does not fit beside the date: the date is shown whole, as at midnight.
    QCOMPARE(cell(morning), narrow);
    // With all the room it wants, the date is drawn just the same.
    view.setColumnWidth(0, 400);
    // Only the narrow cell's area is compared, since the widened cell is larger.
    QCOMPARE(cell(midnight).copy(QRect(QPoint(0, 0), narrow.size())), narrow);
}

void TestMainWindowUse::aDateReadsTheSameInTheBoxAndBothGrids_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("midnight");
    QTest::addColumn<QString>("morning");
    // Each row gives how a date alone and a date with a time read in that locale.
    QTest::newRow("C") << "C"
                       << "2025-06-02"
                       << "2025-06-02 09:30";
    QTest::newRow("en_US") << "en_US"
                           << "6/2/2025"
                           << "6/2/2025 9:30 AM";
    QTest::newRow("de_DE") << "de_DE"
                           << "02.06.2025"
                           << "02.06.2025 09:30";
}

void TestMainWindowUse::aDateReadsTheSameInTheBoxAndBothGrids() {
    QFETCH(QString, locale);
    QFETCH(QString, midnight);
    QFETCH(QString, morning);
    // Keeps the default locale for the guard to restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    // The guard restores the default even when a failing QCOMPARE returns early, so later tests
    // run in their expected locale.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    DemoOffice office;
    auto form = office.start();
    const int id = tableId(*form);
    OtherWorkstation other;
    // The property gets 09:30 on the day, and its task is replaced by one at midnight the same
    // day, the task taking the property's id.
    for (const QString& statement :
         {QStringLiteral(
              "UPDATE dbo.Property SET \"Date\" = '2025-06-02 09:30:00.000' WHERE Id = %1"),
          QStringLiteral("DELETE FROM dbo.PropertyTask WHERE Id = %1"),
          QStringLiteral("INSERT INTO dbo.PropertyTask (Id, TaskDescription, \"Date\") VALUES "
                         "(%1, 'Keys', '2025-06-02 00:00:00.000')")})
        other.run(statement.arg(id));
    // Refresh reads the changes into both the editor and the list.
    form->PropertyData->PropertyTable->refresh();

    // The box and the list show the time; the task grid below shows the midnight date alone.
    QCOMPARE(box(*form, "cxDBDateEdit1")->text(), morning);
    QString listed;
    for (const QModelIndex& row : shownRows(*form))
        if (keyOf(row) == id)
            listed = row.data().toString();
    QCOMPARE(listed, morning);
    auto* tasks = form->findChild<QAbstractItemView*>(QStringLiteral("cxGrid1DBTableView1"));
    QCOMPARE(tasks->model()->index(1, 0).data().toString(), midnight);
    // A date typed as the box shows dates is taken as it reads.
    QLineEdit* date = box(*form, "cxDBDateEdit1");
    date->setFocus();
    date->selectAll();
    // Every "2" becomes "3", naming one moment in each locale: "2025-06-02 09:30" becomes
    // "3035-06-03 09:30", "6/2/2025 9:30 AM" becomes "6/3/3035 9:30 AM" and "02.06.2025 09:30"
    // becomes "03.06.3035 09:30".
    QTest::keyClicks(date, QString(morning).replace(QLatin1String("2"), QLatin1String("3")));
    QCOMPARE(form->PropertyData->PropertyTable->state(), DataSetState::Edit);
    form->PropertyData->PropertyTable->post();
    QCOMPARE(office.dialogs.errors(), QStringList{});
    // Each locale must store the same moment; only the first 16 characters, through the minutes,
    // are compared.
    QCOMPARE(other.value(QStringLiteral("SELECT \"Date\" FROM dbo.Property WHERE Id = %1").arg(id))
                 .toString()
                 .left(16),
             QStringLiteral("3035-06-03 09:30"));
}

HB_BROWSER_TEST_MAIN(TestMainWindowUse)
#include "test_mainwindowuse.moc"
