#pragma once

#include "widgets/incrementalsearch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTreeView>
#include <functional>

namespace hb::widgets {

// The line below a grid row, in the style's grid-line colour.
void drawHorizontalGridLine(QPainter& painter, const QStyleOptionViewItem& row,
                            const QWidget& view);

class GridColumn;
class GroupingProxyModel;

// A read-only table view of a grid: whole rows are focused and stay marked when the view loses
// the focus, horizontal grid lines, group rows spanning the width, groups expanded unless the
// user collapsed them. The focused record is followed across reloads by its key
// (RecordKeyRole); rows merged in place keep the view's state as it is. Typing searches one
// column incrementally.
class GridTableView : public QTreeView {
    Q_OBJECT
public:
    explicit GridTableView(const QString& name, QWidget* parent = nullptr);

    // Shows `model`, whose source has one column per entry of `columns`.
    void setGridModel(GroupingProxyModel* model, const QList<GridColumn*>& columns);
    GroupingProxyModel* gridModel() const { return m_model; }
    const QList<GridColumn*>& columns() const { return m_columns; }

    // Lets the user arrange the rows and columns: a header click sorts, a header drag moves a
    // column, a filterable column's header drop-down filters (GridHeader).
    void enableUserArrangement();
    // The focused row is marked only while the view has the focus.
    void setHideSelection(bool hide);

    // The arrangement as the user sees it, for those who print or export it: the visible
    // columns from left to right, and the source rows of the data rows from top to bottom.
    QList<GridColumn*> visibleColumns() const;
    QList<int> shownSourceRows() const;

    // A cell the user sees some of is not scrolled sideways: a wide description brought to its
    // left edge would push the first columns and the group arrows out of sight.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    void setIncrementalSearchColumn(int column) { m_search.setColumn(column); }
    QString incrementalSearchText() const { return m_search.text(); }

    // The source row of the focused data row; for a focused group row, that of its first data
    // row; -1 when nothing is focused.
    int focusedSourceRow() const;

    // Names the record (by key) that takes the focus when the focused record is gone after a
    // reload; when it names none that is shown, the first data row does.
    void setFallbackRecord(std::function<QVariant()> key) { m_fallback = std::move(key); }
    // Focuses the record with `key` without reporting a change of focus: the view follows a
    // move made elsewhere. False when no such record is shown.
    bool showRecord(const QVariant& key);

signals:
    // The focus moved to another record, or to its first one when the rows were loaded.
    void focusedRecordChanged();
    // The rows were re-read and the focus stays on the record it was on.
    void focusedRecordReloaded();
    // A double-click anywhere in the rows' area, on a row or not.
    void dblClick();
    void filtersChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    // What the focus stands on: a group (by its value) or a data row (by its key).
    struct Focus {
        bool valid = false;
        bool group = false;
        QVariant key;
        int sourceRow = -1; // where it was last seen
        bool operator==(const Focus& other) const;
    };

    Focus focusOf(const QModelIndex& index) const;
    static Focus recordFocus(const QVariant& key);
    QModelIndex indexOf(const Focus& focus) const;
    QModelIndex firstDataRow() const;
    void rowsReloaded();
    void rowsMerged();
    void settleFocus(); // on the record focused before, or another as a reload leaves it
    void focus(const QModelIndex& index);
    void showGroups();
    void showGroup(const QModelIndex& group); // spanning the width; expanded unless collapsed
    QString groupName(const QModelIndex& group) const;

    GroupingProxyModel* m_model = nullptr;
    QList<GridColumn*> m_columns;
    IncrementalSearch m_search;
    Focus m_focus;
    QSet<QString> m_collapsedGroups;
    std::function<QVariant()> m_fallback;
    bool m_restoring = false;
    bool m_searching = false;
    bool m_merging = false; // the rows are being merged: the focus settles once at the end
};

} // namespace hb::widgets
