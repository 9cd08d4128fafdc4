// The "Task History" grid on a real office database: tasks typed, changed and deleted through
// the grid, the task rows following the property, and the refusals the user sees.
#include "browse/propertylistpanel.h"
#include "office.h"
#include "property/propertydata.h"
#include "property/taskgrid.h"
#include "scripteddialogs.h"
#include "settings/documentdatabase.h"
#include "settings/localsettingstable.h"
#include "widgets/editinggridview.h"
#include "widgets/griddateeditor.h"
#include "widgets/gridroles.h"
#include "widgets/gridtableview.h"
#include "widgets/newitemrowmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace hb;
using data::DataSetState;
using widgets::NewItemRowModel;

namespace {

// Column positions in the grid's model: the date is first, the description second.
enum Column { DateColumn = 0, DescriptionColumn = 1 };

// One task row as read back from the database; the defaulted equality lets QCOMPARE compare whole
// lists of tasks field by field.
struct StoredTask {
    int id;
    QString description;
    QDate date;
    bool operator==(const StoredTask&) const = default;
};

// Lets QCOMPARE print a mismatched task, for example "7 Call the seller 2024-03-05".
char* toString(const StoredTask& t) {
    return QTest::toString(
        QStringLiteral("%1 %2 %3").arg(t.id).arg(t.description, t.date.toString(Qt::ISODate)));
}

// An office with twelve properties and no tasks, connected, with the task grid on screen.
struct TaskOffice {
    // The options are built by a lambda called at once, so the installed office is a demo with
    // twelve properties.
    InstalledOffice office{[] {
        setup::InstallOptions options;
        options.demo = true;
        options.demoProperties = 12;
        return options;
    }()};
    settings::LocalSettingsTable settingsTable;
    // Members initialize in declaration order, so settingsTable exists before database takes it,
    // and both before data and the grid.
    settings::DocumentDatabase database{settingsTable};
    property::PropertyData data;
    widgets::ScriptedDialogs dialogs;
    QWidget window;
    property::TaskGrid* grid;
    widgets::EditingGridView* view;

    // After the database opens, every task is deleted and TaskTable is refreshed so it holds none
    // of the removed rows. The grid is then built as a child of window and shown at a fixed size,
    // so cell rectangles exist for mouse clicks.
    TaskOffice() {
        database.setTablesToOpen(data.tablesInOpenOrder());
        database.open();
        sql(QStringLiteral("DELETE FROM dbo.PropertyTask"));
        data.TaskTable->refresh();
        grid = new property::TaskGrid(data, &window);
        view = grid->cxGrid1DBTableView1;
        window.resize(640, 300);
        grid->resize(window.size());
        window.show();
    }
    // The task table is closed before the database it reads from.
    ~TaskOffice() {
        data.TaskTable->close(); // drops a row a test left pending
        database.close();
    }

    // A failed statement ends the whole test run rather than letting a test continue on wrong
    // data.
    void sql(const QString& statement) {
        QSqlQuery q(database.sqlDatabase());
        if (!q.exec(statement))
            qFatal("%s", qPrintable(statement));
    }

    // The date is given as yyyy-MM-dd and stored at midnight: addTask(3, "Order a survey",
    // "2023-01-02") stores "2023-01-02 00:00:00.000".
    void addTask(int id, const QString& description, const QString& date) {
        sql(QStringLiteral("INSERT INTO dbo.PropertyTask (Id, TaskDescription, \"Date\") "
                           "VALUES (%1, '%2', '%3 00:00:00.000')")
                .arg(id)
                .arg(description, date));
    }

    // Rows come back in TaskId order, i.e. the order they were inserted. The date is parsed from
    // the first ten characters of the value's text.
    QList<StoredTask> stored() {
        QList<StoredTask> tasks;
        QSqlQuery q(database.sqlDatabase());
        q.exec(QStringLiteral(
            "SELECT Id, TaskDescription, \"Date\" FROM dbo.PropertyTask ORDER BY TaskId"));
        while (q.next())
            tasks.push_back({q.value(0).toInt(), q.value(1).toString(),
                             QDate::fromString(q.value(2).toString().left(10), Qt::ISODate)});
        return tasks;
    }

    // The descriptions of the task rows below the new-item row, top to bottom.
    QStringList shown() const {
        QStringList texts;
        const QAbstractItemModel* model = view->model();
        // The new-item row is at NewItemRow; only rows after it are tasks.
        for (int row = NewItemRowModel::NewItemRow + 1; row < model->rowCount(); ++row)
            texts << model->index(row, DescriptionColumn).data().toString();
        return texts;
    }

    // The user clicks a property in the list: the list moves PropertyTable by its Id.
    bool choose(int id) { return data.PropertyTable->findKey({id}); }

    // The same with the real property list beside the grid, clicked with the mouse.
    std::unique_ptr<browse::TPropertyListPanel> list;
    // On first use the list query is opened and the panel shown; later calls reuse it. The list is
    // grouped, so each top-level row is a group whose children are records, matched by their
    // RecordKeyRole value.
    void clickInList(int id) {
        if (!list) {
            data.PropertyListQuery->open();
            list = std::make_unique<browse::TPropertyListPanel>(data);
            list->resize(347, 600);
            list->show();
        }
        QTreeView* tree = list->cxGridDBTableView6;
        const QAbstractItemModel* model = tree->model();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            for (int r = 0; r < model->rowCount(group); ++r) {
                const QModelIndex row = model->index(r, 0, group);
                if (row.data(widgets::RecordKeyRole).toInt() == id) {
                    // Scrolling first gives the row an on-screen rectangle to click.
                    tree->scrollTo(row);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                      tree->visualRect(row).center());
                    return;
                }
            }
        }
        QFAIL("the property is not in the list");
    }

    // Index into the grid's model, not into the table.
    QModelIndex cell(int row, int column) const { return view->model()->index(row, column); }

    void click(const QModelIndex& index) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Null while no editor is open on the current cell.
    QLineEdit* editor() const {
        return qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
    }

    // Types into the focused cell: into its open editor, or the first key opens one.
    void type(const QString& text) {
        // Without an open editor, the first character is sent to the view to open one and the rest
        // is typed into it: for "2024-02-02", '2' opens the editor and "024-02-02" follows.
        QString rest = text;
        if (!editor()) {
            QTest::keyClick(view, text.front().toLatin1());
            rest = text.mid(1);
        }
        QLineEdit* box = editor();
        // When no editor opened, the failure lists the messages shown, which usually tell why.
        QVERIFY2(box, qPrintable(QStringLiteral("typing opened no editor: ") +
                                 dialogs.messages().join(QLatin1Char('|'))));
        QTest::keyClicks(box, rest);
    }

    void press(Qt::Key key) {
        // Keys go to the open editor, otherwise to the view itself.
        QWidget* target = editor() ? static_cast<QWidget*>(editor()) : view;
        QTest::keyClick(target, key);
        QCoreApplication::processEvents(); // Enter commits its editor after the key
    }

    // A task typed into the new-item row and written with Enter.
    void enter(const QString& date, const QString& description) {
        // Click the new-item row's date cell, type the date, Tab to the description, type it, and
        // Enter writes the row.
        click(cell(NewItemRowModel::NewItemRow, DateColumn));
        type(date);
        press(Qt::Key_Tab);
        type(description);
        press(Qt::Key_Enter);
    }
};

} // namespace

// Each slot builds its own TaskOffice, which wipes the task table, so tests start with no tasks.
class TaskGridTest : public QObject {
    Q_OBJECT
private slots:
    void gridShowsTheTwoColumnsAsConfigured();
    void aTypedTaskBelongsToItsPropertyAlone();
    void theLaterDateIsOnTop_data();
    void theLaterDateIsOnTop();
    void aPendingTaskIsWrittenBeforeThePropertyMoves_data();
    void aPendingTaskIsWrittenBeforeThePropertyMoves();
    void everyPropertyStepSettlesTheTaskRowFirst_data();
    void everyPropertyStepSettlesTheTaskRowFirst();
    void aNewRowLeftUnchangedIsDropped();
    void aTaskOfANewPropertyIsRefusedUntilDropped();
    void aWrongDateKeepsTheRowInEditing();
    void aRefusedValueGivesOneMessageAndKeepsTheKeyboard_data();
    void aRefusedValueGivesOneMessageAndKeepsTheKeyboard();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
};

void TaskGridTest::gridShowsTheTwoColumnsAsConfigured() {
    TaskOffice o;
    QCOMPARE(o.grid->objectName(), QStringLiteral("cxGrid1"));
    QCOMPARE(o.grid->cxGrid1Level1->objectName(), QStringLiteral("cxGrid1Level1"));
    QCOMPARE(o.grid->cxGrid1Level1->view(), o.view);
    const QAbstractItemModel* model = o.view->model();
    QCOMPARE(model->headerData(DateColumn, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(model->headerData(DescriptionColumn, Qt::Horizontal).toString(),
             QStringLiteral("Description"));
    // Fixed widths: 79 for the date column and 504 for the description column.
    QCOMPARE(o.view->columnWidth(DateColumn), 79);
    QCOMPARE(o.view->columnWidth(DescriptionColumn), 504);

    // The date cell edits with a date box; the description takes at most 255 characters.
    QVERIFY(o.choose(7));
    o.click(o.cell(NewItemRowModel::NewItemRow, DateColumn));
    o.type(QStringLiteral("2"));
    QVERIFY(qobject_cast<widgets::GridDateEditor*>(o.editor()));
    // Escape drops the edit so the next cell starts clean.
    o.press(Qt::Key_Escape);
    o.click(o.cell(NewItemRowModel::NewItemRow, DescriptionColumn));
    // 300 characters are typed but the editor keeps 255.
    o.type(QString(300, QLatin1Char('x')));
    QCOMPARE(o.editor()->text().size(), 255);
}

void TaskGridTest::aTypedTaskBelongsToItsPropertyAlone() {
    TaskOffice o;
    // Property 3's task is inserted directly, before the grid shows property 7.
    o.addTask(3, QStringLiteral("Order a survey"), QStringLiteral("2023-01-02"));
    QVERIFY(o.choose(7));
    QCOMPARE(o.view->model()->rowCount(), 1); // the new-item row alone
    o.enter(QStringLiteral("2024-03-05"), QStringLiteral("Call the seller"));
    QVERIFY(o.dialogs.errors().isEmpty());
    // Stored in insertion order: the direct insert for property 3, then the typed task with
    // property 7's Id.
    QCOMPARE(o.stored(), (QList<StoredTask>{{3, "Order a survey", QDate(2023, 1, 2)},
                                            {7, "Call the seller", QDate(2024, 3, 5)}}));
    QCOMPARE(o.shown(), QStringList{"Call the seller"});
    QVERIFY(o.view->newItemRowFocused()); // ready for the next task

    // Property 8 has no tasks, so only the new-item row is left; going back to 3 and 7 shows each
    // property's own task only.
    QVERIFY(o.choose(8));
    QCOMPARE(o.shown(), QStringList{});
    QCOMPARE(o.view->model()->rowCount(), 1);
    QVERIFY(o.choose(3));
    QCOMPARE(o.shown(), QStringList{"Order a survey"});
    QVERIFY(o.choose(7));
    QCOMPARE(o.shown(), QStringList{"Call the seller"});
}

void TaskGridTest::theLaterDateIsOnTop_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("earlier entered first") << QStringList{"2022-05-01", "2024-01-20"};
    QTest::newRow("later entered first") << QStringList{"2024-01-20", "2022-05-01"};
    QTest::newRow("same year, later month") << QStringList{"2024-01-31", "2024-11-02"};
}

// The dates are ISO strings, so sorting them as text in descending order sorts them newest first.
void TaskGridTest::theLaterDateIsOnTop() {
    QFETCH(QStringList, dates);
    TaskOffice o;
    QVERIFY(o.choose(5));
    for (const QString& date : dates)
        o.enter(date, QStringLiteral("task of ") + date);
    QStringList newestFirst = dates;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    QCOMPARE(o.shown(), (QStringList{"task of " + newestFirst[0], "task of " + newestFirst[1]}));
    // Still so when the rows come back from the server.
    QVERIFY(o.choose(6));
    QVERIFY(o.choose(5));
    QCOMPARE(o.shown(), (QStringList{"task of " + newestFirst[0], "task of " + newestFirst[1]}));
}

void TaskGridTest::aPendingTaskIsWrittenBeforeThePropertyMoves_data() {
    QTest::addColumn<bool>("newTask");
    QTest::addColumn<bool>("clickInList");
    QTest::newRow("a task changed in place") << false << false;
    QTest::newRow("a new task still being typed") << true << false;
    QTest::newRow("a task changed in place, another property clicked in the list") << false << true;
    QTest::newRow("a new task, another property clicked in the list") << true << true;
}

// A new task gets its date typed and moves on with Tab to the description; a stored task has its
// description opened with F2 and selected so typing replaces it.
void TaskGridTest::aPendingTaskIsWrittenBeforeThePropertyMoves() {
    QFETCH(bool, newTask);
    QFETCH(bool, clickInList);
    TaskOffice o;
    o.addTask(4, QStringLiteral("Fix the gate"), QStringLiteral("2023-06-01"));
    QVERIFY(o.choose(4));
    if (newTask) {
        o.click(o.cell(NewItemRowModel::NewItemRow, DateColumn));
        o.type(QStringLiteral("2024-02-02"));
        o.press(Qt::Key_Tab);
    } else {
        o.click(o.cell(1, DescriptionColumn));
        o.press(Qt::Key_F2);
        o.editor()->selectAll();
    }
    o.type(QStringLiteral("Paint the gate"));
    // The description is still only in the editor, not yet written.
    QVERIFY(o.editor()); // the user has not left the cell

    // The property moves either through the real list panel or by a key lookup in PropertyTable.
    if (clickInList) {
        o.clickInList(9);
        QCOMPARE(o.data.PropertyTable->fieldByName(QStringLiteral("Id"))->asInteger(), 9);
    } else {
        QVERIFY(o.choose(9));
    }
    QVERIFY(o.dialogs.errors().isEmpty());
    // The task table is back to Browse, and the expected rows show the pending text was written,
    // not dropped.
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Browse);
    const QList<StoredTask> expected =
        newTask ? QList<StoredTask>{{4, "Fix the gate", QDate(2023, 6, 1)},
                                    {4, "Paint the gate", QDate(2024, 2, 2)}}
                : QList<StoredTask>{{4, "Paint the gate", QDate(2023, 6, 1)}};
    QCOMPARE(o.stored(), expected);
    // Property 9 has no tasks of its own.
    QCOMPARE(o.shown(), QStringList{});
}

void TaskGridTest::everyPropertyStepSettlesTheTaskRowFirst_data() {
    QTest::addColumn<QString>("step");
    for (const char* step : {"edit", "post", "insert", "delete", "move"})
        QTest::newRow(step) << QString::fromLatin1(step);
}

// For "post", the property is put in Edit first so the post step has a change to write. A task is
// entered, then its description is edited and left open in the editor.
void TaskGridTest::everyPropertyStepSettlesTheTaskRowFirst() {
    QFETCH(QString, step);
    TaskOffice o;
    data::Table& property = *o.data.PropertyTable;
    QVERIFY(o.choose(2));
    if (step == QLatin1String("post"))
        property.edit();
    o.enter(QStringLiteral("2024-04-04"), QStringLiteral("Measure the rooms"));
    o.click(o.cell(1, DescriptionColumn));
    o.press(Qt::Key_F2);
    o.editor()->selectAll();
    o.type(QStringLiteral("Measure the garden"));

    // What the server holds when the property's own step begins.
    QList<StoredTask> atStep;
    // The same handler is hooked to five before-events; atStep keeps the database contents as of
    // the last of them to fire.
    const data::DataSet::Event::Handler record = [&](data::DataSet&) { atStep = o.stored(); };
    for (data::DataSet::Event* event :
         {&property.beforeEdit, &property.beforePost, &property.beforeInsert,
          &property.beforeDelete, &property.beforeScroll})
        event->add(record);
    if (step == QLatin1String("edit"))
        property.edit();
    else if (step == QLatin1String("post"))
        property.post();
    else if (step == QLatin1String("insert"))
        property.insert();
    else if (step == QLatin1String("delete"))
        property.remove();
    else
        property.next();
    // At the property's step the database already held the edited description, so the task row was
    // written first.
    QCOMPARE(atStep, (QList<StoredTask>{{2, "Measure the garden", QDate(2024, 4, 4)}}));
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Browse);
}

void TaskGridTest::aNewRowLeftUnchangedIsDropped() {
    TaskOffice o;
    o.addTask(6, QStringLiteral("Check the roof"), QStringLiteral("2023-02-03"));
    QVERIFY(o.choose(6));
    o.view->setFocus();
    // Insert starts an empty row in the new-item row.
    o.press(Qt::Key_Insert);
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Insert);
    QVERIFY(o.view->newItemRowFocused());
    // Clicking a stored task leaves the empty row; it is cancelled, and nothing is added.
    o.click(o.cell(1, DateColumn));
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Browse);
    QCOMPARE(o.stored().size(), 1);
    QCOMPARE(o.shown(), QStringList{"Check the roof"});
}

void TaskGridTest::aTaskOfANewPropertyIsRefusedUntilDropped() {
    TaskOffice o;
    QVERIFY(o.choose(7));
    // The inserted property has no Id yet, so a task typed for it is refused with the Id message.
    o.data.PropertyTable->insert();
    o.enter(QStringLiteral("2024-03-05"), QStringLiteral("Call the seller"));
    QCOMPARE(o.dialogs.errors(), QStringList{"Field 'Id' must have a value"});
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Insert);
    QVERIFY(o.view->newItemRowFocused());

    // The property cannot move on while the task row stands.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, o.choose(3));
    QCOMPARE(o.data.PropertyTable->state(), DataSetState::Insert);

    // Escape drops the task row, after which the property can move and nothing was stored.
    o.press(Qt::Key_Escape);
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Browse);
    QVERIFY(o.choose(3));
    QCOMPARE(o.stored(), QList<StoredTask>{});
}

void TaskGridTest::aWrongDateKeepsTheRowInEditing() {
    TaskOffice o;
    QVERIFY(o.choose(7));
    o.click(o.cell(NewItemRowModel::NewItemRow, DateColumn));
    // 2024-02-31 does not exist, so Tab is refused and the editor keeps the text.
    o.type(QStringLiteral("2024-02-31"));
    o.press(Qt::Key_Tab);
    QCOMPARE(o.dialogs.errors(),
             QStringList{"'2024-02-31' is not a valid date and time for field 'Date'."});
    QVERIFY(o.editor());
    QCOMPARE(o.editor()->text(), QStringLiteral("2024-02-31"));
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Insert);
    QCOMPARE(o.stored(), QList<StoredTask>{});

    // Mended, the task is written.
    o.editor()->setText(QStringLiteral("2024-02-29"));
    o.press(Qt::Key_Tab);
    o.type(QStringLiteral("Leap day visit"));
    o.press(Qt::Key_Enter);
    QCOMPARE(o.stored(), (QList<StoredTask>{{7, "Leap day visit", QDate(2024, 2, 29)}}));
}

void TaskGridTest::aRefusedValueGivesOneMessageAndKeepsTheKeyboard_data() {
    QTest::addColumn<bool>("newTask");
    QTest::addColumn<QString>("leaveBy");
    // Eight rows: new or stored task times four ways of leaving, named e.g. "new task, Enter".
    for (const bool newTask : {true, false})
        for (const char* leave : {"Enter", "Tab", "Down", "click"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                newTask ? "new task" : "stored task", QString::fromLatin1(leave))))
                << newTask << QString::fromLatin1(leave);
}

// With real message boxes, which take the focus while they are up.
void TaskGridTest::aRefusedValueGivesOneMessageAndKeepsTheKeyboard() {
    QFETCH(bool, newTask);
    QFETCH(QString, leaveBy);
    TaskOffice o;
    o.dialogs.showRealBoxes();
    // The window must be active for focus and key events to land in the grid's editor.
    QApplication::setActiveWindow(&o.window);
    QVERIFY(QTest::qWaitForWindowActive(&o.window));
    // The 2023 task is shown above the 2022 one, so row 1 is "Keys" with date 2023-01-01.
    o.addTask(7, QStringLiteral("Keys"), QStringLiteral("2023-01-01"));
    o.addTask(7, QStringLiteral("Sign"), QStringLiteral("2022-01-01"));
    QVERIFY(o.choose(7));
    const QList<StoredTask> before = o.stored();
    const int row = newTask ? NewItemRowModel::NewItemRow : 1;
    o.click(o.cell(row, DateColumn));
    if (!newTask) {
        o.press(Qt::Key_F2);
        o.editor()->selectAll();
    }
    // Month 13 and day 45 make the date invalid.
    o.type(QStringLiteral("2025-13-45"));
    // Kept so the test can check it is the same editor, not a new one, after the refusal.
    QLineEdit* editor = o.editor();
    if (leaveBy == QLatin1String("click"))
        o.click(o.cell(2, DescriptionColumn));
    else
        o.press(leaveBy == QLatin1String("Enter") ? Qt::Key_Enter
                : leaveBy == QLatin1String("Tab") ? Qt::Key_Tab
                                                  : Qt::Key_Down);
    // Queued events run so focus settles after the box before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(o.dialogs.errors(),
             QStringList{"'2025-13-45' is not a valid date and time for field 'Date'."});
    // The same editor stays open on the same cell, has the focus, and holds the rejected text
    // selected.
    QCOMPARE(o.editor(), editor);
    QCOMPARE(o.view->currentIndex(), o.cell(row, DateColumn));
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->selectedText(), QStringLiteral("2025-13-45"));
    // The keyboard reaches the cell: typing replaces the selected text.
    QTest::keyClicks(QApplication::focusWidget(), "2025-12");
    QCOMPARE(editor->text(), QStringLiteral("2025-12"));
    // Escape gives the value up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!o.editor());
    QCOMPARE(o.data.TaskTable->state(), DataSetState::Browse);
    QCOMPARE(o.stored(), before);
    // Escape adds no second message.
    QCOMPARE(o.dialogs.errors().size(), 1);
    // The stored task's cell shows its original date again.
    if (!newTask)
        QCOMPARE(o.cell(1, DateColumn).data().toString(), QStringLiteral("2023-01-01"));
}

void TaskGridTest::deleteAsksFirst_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("No keeps the row") << QMessageBox::No << QStringList{"Sign", "Keys"};
    QTest::newRow("Yes deletes it") << QMessageBox::Yes << QStringList{"Keys"};
}

void TaskGridTest::deleteAsksFirst() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, left);
    TaskOffice o;
    // The later date is on top, so property 10 shows "Sign" above "Keys"; property 11's "Other"
    // must survive either answer.
    o.addTask(10, QStringLiteral("Keys"), QStringLiteral("2023-01-01"));
    o.addTask(10, QStringLiteral("Sign"), QStringLiteral("2023-09-09"));
    o.addTask(11, QStringLiteral("Other"), QStringLiteral("2023-09-09"));
    QVERIFY(o.choose(10));
    QCOMPARE(o.shown(), (QStringList{"Sign", "Keys"}));
    // Row 1 is "Sign", the row the Delete key acts on.
    o.click(o.cell(1, DescriptionColumn));
    o.dialogs.answerMessage(answer);
    o.press(Qt::Key_Delete);
    QCOMPARE(o.dialogs.messages(), QStringList{"Delete record?"});
    QCOMPARE(o.dialogs.asked().front().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(o.shown(), left);
    QStringList storedTexts;
    for (const StoredTask& task : o.stored())
        storedTexts << task.description;
    // Property 11's "Other" is stored besides the rows left on property 10, hence the one extra.
    QCOMPARE(storedTexts.size(), left.size() + 1);
    QVERIFY(storedTexts.contains(QStringLiteral("Other")));
}

// The task tests need widgets, so a full application is created.
QTEST_MAIN(TaskGridTest)
#include "test_tasks.moc"
