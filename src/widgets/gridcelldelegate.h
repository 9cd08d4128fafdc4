#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <optional>

namespace hb::widgets {

class NewItemRowModel;

// The in-place editors of an editing grid and the way its cells are drawn: only the focused
// cell is highlighted, the rest of its row is not. A date column gets a date box with a
// calendar, a text column a text box that takes no more characters than the field holds.
// What the user typed is written only when it differs from what the cell showed.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A value the field refused when the editor was left without Tab or Enter (a click
    // elsewhere): the grid reopens the editor with it.
    struct Refusal {
        QPersistentModelIndex index;
        QString text;
    };

    explicit GridCellDelegate(QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Writes the editor's text into the record when it was changed; throws what the field
    // refuses.
    void writeEditor(QWidget* editor, NewItemRowModel& model, const QModelIndex& index) const;
    std::optional<Refusal> takeRefusal();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    mutable std::optional<Refusal> m_refusal;
};

} // namespace hb::widgets
