#pragma once

#include "widgets/griditemdelegate.h"
#include <QPersistentModelIndex>

#include <optional>

class QLineEdit;

namespace hb::widgets {

class NewItemRowModel;

// The in-place editors of an editing grid and the way its cells are drawn: only the focused
// cell is highlighted, the rest of its row is not. A date column gets a date box with a
// calendar, a text column a text box that takes no more characters than the field holds.
// What the user typed is written only when it differs from what the cell showed. A value its
// field refuses gives one message and keeps the editor, with the keyboard and the text selected,
// whether the user pressed Tab or Enter or clicked elsewhere; Escape gives the value up.
class GridCellDelegate : public GridItemDelegate {
    Q_OBJECT
public:
    // A value the field refused when the editor was closed without the user leaving it by key
    // or click (the grid moved its focus itself): the grid reopens the editor with it.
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
    // What the field says against the editor's changed text; nothing when it takes it.
    std::optional<QString> refusalOf(const QLineEdit& box) const;
    void refuse(QLineEdit& box, const QString& text);
    void report(const QString& text) const;

    QAbstractItemView* m_view;
    mutable std::optional<Refusal> m_refusal;
    mutable bool m_reporting = false; // the error box is up
};

} // namespace hb::widgets
