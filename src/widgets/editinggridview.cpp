/*
 * Turns a tree view into a flat editing grid over a NewItemRowModel, whose fixed new-item row
 * starts inserts and whose other rows name records by RecordKeyRole. A cell is tracked as a Place
 * (column, new-item flag, key), so focus survives model resets: rowsAboutToReload keeps the
 * focused place and rowsReloaded finds it again by key. Opening an editor first moves the dataset
 * to that record and into Edit or Insert; leaving a row, Escape, Enter, Insert and Delete drive
 * checkBrowseMode, cancel, post, insert and remove. m_moving marks focus moves the view makes
 * itself, so they start no edit and write no record.
 */
#include "widgets/editinggridview.h"

#include "data/dataset.h"
#include "widgets/dialogs.h"
#include "widgets/errorbox.h"
#include "widgets/gridcelldelegate.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridroles.h"
#include "widgets/gridtableview.h"
#include "widgets/newitemrowmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace hb::widgets {

using data::DataSetState;

EditingGridView::EditingGridView(const QString& name, QWidget* parent)
    : QTreeView(parent), m_delegate(new GridCellDelegate(this)) {
    setObjectName(name);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(false);
    // Typing, F2 or a double click open a cell's editor at once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(m_delegate);
    header()->setStretchLastSection(false); // every column keeps its width
}

void EditingGridView::setGridModel(NewItemRowModel* model, const QList<GridColumn*>& columns,
                                   const QString& keyFieldName) {
    setModel(model);
    m_model = model;
    m_keyFieldName = keyFieldName;
    // Columns are matched to model columns by position; a width of zero or less keeps the view's
    // default width.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        setColumnHidden(int(i), !columns[i]->visible());
        if (columns[i]->width() > 0)
            setColumnWidth(int(i), columns[i]->width());
    }
    // After the view's own handling of a reset, which forgets the focus.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            &EditingGridView::rowsAboutToReload);
    connect(model, &QAbstractItemModel::modelReset, this, &EditingGridView::rowsReloaded);
    // Before the data source writes its record, the text of an open cell editor is handed to the
    // model, so it is not lost.
    if (data::DataSource* source = model->dataSource())
        connect(source, &data::DataSource::updateData, this, &EditingGridView::writePendingEditor);
    // Focus is placed at once; m_kept starts out invalid, so it lands on the first record or the
    // new-item row.
    rowsReloaded();
}

data::DataSet* EditingGridView::dataSet() const {
    return m_model ? m_model->dataSet() : nullptr;
}

bool EditingGridView::editing() const {
    const data::DataSet* ds = dataSet();
    return ds && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
}

bool EditingGridView::newItemRowFocused() const {
    return placeOf(currentIndex()).newItem;
}

QVariant EditingGridView::focusedKey() const {
    return placeOf(currentIndex()).key;
}

EditingGridView::Place EditingGridView::placeOf(const QModelIndex& index) const {
    Place place;
    if (!m_model || !index.isValid())
        return place;
    place.valid = true;
    place.column = index.column();
    place.newItem = index.row() == NewItemRowModel::NewItemRow;
    if (!place.newItem)
        place.key = index.data(RecordKeyRole);
    return place;
}

EditingGridView::Place EditingGridView::editedPlace(int column) const {
    Place place;
    const data::DataSet* ds = dataSet();
    if (!editing())
        return place;
    place.valid = true;
    place.column = column;
    place.newItem = ds->state() == DataSetState::Insert;
    if (!place.newItem)
        place.key = ds->fieldByName(m_keyFieldName)->value();
    return place;
}

bool EditingGridView::samePlaceRow(const Place& a, const Place& b) const {
    // Columns are ignored: two places are the same row when both are valid and are either both the
    // new-item row or both records with equal keys.
    return a.valid && b.valid && a.newItem == b.newItem && (a.newItem || a.key == b.key);
}

QModelIndex EditingGridView::indexOf(const Place& place) const {
    if (!m_model || !place.valid)
        return {};
    if (place.newItem)
        return m_model->index(NewItemRowModel::NewItemRow, place.column);
    // A linear search of every record row; with equal keys the first row wins, and no match gives
    // an invalid index.
    for (int row = NewItemRowModel::NewItemRow + 1; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, place.column);
        if (index.data(RecordKeyRole) == place.key)
            return index;
    }
    return {};
}

void EditingGridView::focus(const QModelIndex& index) {
    if (!index.isValid())
        return;
    // While set, currentChanged and edit take no part, so moving focus after a reset or refusal
    // starts no edit and writes no record.
    const QScopedValueRollback moving(m_moving, true);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void EditingGridView::focusPlace(const Place& place) {
    focus(indexOf(place));
}

void EditingGridView::rowsAboutToReload() {
    m_kept = placeOf(currentIndex());
}

void EditingGridView::rowsReloaded() {
    if (!m_model)
        return;
    QModelIndex index = indexOf(m_kept);
    // A record that is gone, or rows of another master: the first record, or the new-item row.
    if (!index.isValid()) {
        // When the model holds more than the new-item row, the focus goes to the row after it; the
        // kept column is used when one was kept, else column 0.
        const int first =
            m_model->rowCount() > 1 ? NewItemRowModel::NewItemRow + 1 : NewItemRowModel::NewItemRow;
        index = m_model->index(first, m_kept.valid ? m_kept.column : 0);
    }
    focus(index);
}

void EditingGridView::startEditing(const Place& place) {
    data::DataSet* ds = dataSet();
    if (!ds || !place.valid)
        return;
    if (place.newItem) {
        if (ds->state() != DataSetState::Insert)
            ds->insert(); // settles another pending record first
        return;
    }
    // With this record already in edit nothing moves; otherwise the pending record is settled
    // first, and the dataset enters Edit only if the key is found.
    if (samePlaceRow(editedPlace(place.column), place))
        return;
    ds->checkBrowseMode();
    if (ds->locate(m_keyFieldName, {place.key}))
        ds->edit();
}

bool EditingGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only a user's opening of an editable cell, with no editor open and no move under way, goes
    // through the dataset; every other call is the plain view's.
    const bool opens = m_model && !m_moving && index.isValid() && state() != EditingState &&
                       (index.flags() & Qt::ItemIsEditable) &&
                       (trigger == AllEditTriggers || (trigger & editTriggers()));
    if (!opens)
        return QTreeView::edit(index, trigger, event);
    const Place place = placeOf(index);
    if (!guarded([&] { startEditing(place); }))
        return false;
    // The place is looked up again, since insert or locate may have changed the rows, and the
    // editor opens where the record now is.
    const QModelIndex target = indexOf(place);
    if (!target.isValid() || !editing())
        return false;
    if (target != currentIndex())
        focus(target);
    return QTreeView::edit(target, trigger, event);
}

QModelIndex EditingGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid() || (action != MoveNext && action != MovePrevious))
        return QTreeView::moveCursor(action, modifiers);
    // Tab and Backtab walk cell by cell over visible columns, wrapping to the next or previous row
    // and stopping at the grid's first or last cell.
    const int step = action == MoveNext ? 1 : -1;
    int row = current.row();
    int column = current.column();
    const int columns = m_model->columnCount();
    // At most two rows' worth of columns are tried, so a grid whose columns are all hidden stays
    // on the current cell.
    for (int tries = 0; tries < columns * 2; ++tries) {
        column += step;
        if (column >= columns || column < 0) {
            if (row + step < 0 || row + step >= m_model->rowCount())
                return current;
            row += step;
            column = step > 0 ? 0 : columns - 1;
        }
        if (!isColumnHidden(column))
            return m_model->index(row, column);
    }
    return current;
}

void EditingGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Commits and closes an editor that was left behind.
    QTreeView::currentChanged(current, previous);
    viewport()->update();
    // Moves the view makes itself, an index already replaced by a nested move, and moves with no
    // record in edit end here.
    if (m_moving || !m_model || !current.isValid() || currentIndex() != current || !editing())
        return;
    const Place target = placeOf(current);
    const Place edited = editedPlace(previous.isValid() ? previous.column() : 0);
    if (samePlaceRow(target, edited))
        return;
    // Leaving the row writes its record; a refused one keeps the focus.
    if (!guarded([this] { dataSet()->checkBrowseMode(); })) {
        // The focus goes back to the refused record, found by its key.
        focusPlace(edited);
        return;
    }
    focusPlace(target);
}

void EditingGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeView::closeEditor(editor, hint);
    if (m_moving)
        return;
    // A text the delegate refused reopens in its cell before the Escape and Enter rules run.
    reopenRefused();
    // Escape in an editor of a record that was not changed drops the record.
    if (hint == QAbstractItemDelegate::RevertModelCache && editing() && !dataSet()->modified())
        guarded([this] { dataSet()->cancel(); });
    // Enter in the new-item row writes the new record, and the row is ready for the next one.
    if (hint == QAbstractItemDelegate::SubmitModelCache && editing() && newItemRowFocused() &&
        dataSet()->state() == DataSetState::Insert && dataSet()->modified())
        guarded([this] { dataSet()->post(); });
}

void EditingGridView::reopenRefused() {
    const std::optional<GridCellDelegate::Refusal> refusal = m_delegate->takeRefusal();
    if (!refusal || !refusal->index.isValid())
        return;
    const QModelIndex index = refusal->index;
    focus(index);
    {
        const QScopedValueRollback moving(m_moving, true);
        // The editor opens with m_moving set, so edit() takes the plain path and does not start
        // the record again; the flag is restored before the text is put back.
        if (!QTreeView::edit(index, AllEditTriggers, nullptr))
            return;
    }
    // Only a line-edit editor gets the refused text back, all of it selected.
    if (auto* box = qobject_cast<QLineEdit*>(indexWidget(index))) {
        box->setText(refusal->text);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void EditingGridView::writePendingEditor() {
    if (state() != EditingState || !m_model)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        m_delegate->writeEditor(editor, *m_model, currentIndex());
}

void EditingGridView::deleteFocusedRecord() {
    data::DataSet* ds = dataSet();
    const Place place = placeOf(currentIndex());
    if (!ds || !place.valid)
        return;
    if (place.newItem) {
        if (ds->state() == DataSetState::Insert)
            ds->cancel(); // the server never saw it
        return;
    }
    // A record in edit is not written before the question, since it may be about to go; any other
    // pending record is settled first.
    const bool editingIt = samePlaceRow(editedPlace(place.column), place);
    if (!editingIt)
        ds->checkBrowseMode();
    MessageRequest question;
    question.icon = QMessageBox::Question;
    question.caption = QStringLiteral("Confirm");
    question.text = QStringLiteral("Delete record?");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    if (dialogs().message(this, question) != QMessageBox::Yes)
        return;
    // The edit is dropped first; the record is then found again by key and removed only if it is
    // still there.
    if (editingIt)
        ds->cancel();
    if (ds->locate(m_keyFieldName, {place.key}))
        ds->remove();
}

void EditingGridView::keyPressEvent(QKeyEvent* event) {
    // Keypad keys still count as plain; any other modifier leaves the key to the view.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && state() != EditingState && m_model) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // Escape with no editor open drops the pending record; with nothing pending the key
            // goes on to the view.
            if (editing()) {
                guarded([this] { dataSet()->cancel(); });
                return;
            }
            break;
        case Qt::Key_Insert: {
            // The new-item place keeps the focused column, so the focus lands on the new-item row
            // in the same column.
            Place newItem = placeOf(currentIndex());
            newItem.valid = true;
            newItem.newItem = true;
            newItem.key.clear();
            if (guarded([&] { startEditing(newItem); }))
                focusPlace(newItem);
            return;
        }
        case Qt::Key_Delete:
            guarded([this] { deleteFocusedRecord(); });
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

void EditingGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    // After the view paints a row, the grid's horizontal line is drawn for it.
    drawHorizontalGridLine(*painter, option, *this);
}

} // namespace hb::widgets
