#pragma once

#include <QList>
#include <QTreeView>
#include <QVariant>

namespace hb::data {
class DataSet;
}

namespace hb::widgets {

class GridCellDelegate;
class GridColumn;
class NewItemRowModel;

// A grid's table view in which the records are edited in place: the new-item row on top starts
// a new record, typing into a cell or double-clicking it edits the record, and the record is
// written when the user leaves its row (or presses Enter in the new-item row); a new record
// left without a change is dropped. Insert
// starts a new record, Delete asks "Delete record?" and deletes the focused one, Escape drops
// the pending changes. Only the focused cell is highlighted; rows are parted by horizontal
// lines. A refused write is shown in the error box and the row stays being edited.
class EditingGridView : public QTreeView {
    Q_OBJECT
public:
    explicit EditingGridView(const QString& name, QWidget* parent = nullptr);

    // Shows `model`, whose rows are named by the field `keyFieldName`.
    void setGridModel(NewItemRowModel* model, const QList<GridColumn*>& columns,
                      const QString& keyFieldName);
    NewItemRowModel* gridModel() const { return m_model; }

    // Where the focus stands: the new-item row or a record (by key), and a column.
    bool newItemRowFocused() const;
    QVariant focusedKey() const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Tab and Backtab go from cell to cell along the row, then on to the next row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    struct Place {
        bool valid = false;
        bool newItem = false;
        QVariant key;
        int column = 0;
    };

    data::DataSet* dataSet() const;
    bool editing() const; // the dataset edits or inserts a record
    Place placeOf(const QModelIndex& index) const;
    Place editedPlace(int column) const; // the record being edited or inserted
    QModelIndex indexOf(const Place& place) const;
    bool samePlaceRow(const Place& a, const Place& b) const;
    void focus(const QModelIndex& index);
    void focusPlace(const Place& place);
    // Puts the dataset on the record of `place`, editing it or inserting a new one.
    void startEditing(const Place& place);
    void deleteFocusedRecord();
    void writePendingEditor();
    void reopenRefused();
    void rowsAboutToReload();
    void rowsReloaded();

    NewItemRowModel* m_model = nullptr;
    GridCellDelegate* m_delegate;
    QString m_keyFieldName;
    Place m_kept;          // the focus across a reload
    bool m_moving = false; // the focus is being set by the view itself
};

} // namespace hb::widgets
