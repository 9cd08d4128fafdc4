/*
 * A QTreeView over a GroupingProxyModel that shows group rows spanning the whole row with their
 * data rows as children, and follows the focused record across reloads and merges. A Focus value
 * holds a row as a group name or as a record key, with its source row as a hint; settleFocus and
 * rowsMerged use it to find the same record again and emit focusedRecordChanged or
 * focusedRecordReloaded. m_restoring, m_merging and m_searching tell currentChanged which focus
 * moves the view makes itself. Collapsed groups are remembered by case-folded name, and typed keys
 * go to the grid's own search while it is enabled.
 */
#include "widgets/gridtableview.h"

#include "widgets/gridcolumn.h"
#include "widgets/gridheader.h"
#include "widgets/griditemdelegate.h"
#include "widgets/gridroles.h"
#include "widgets/groupingproxymodel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace hb::widgets {

// Compares kind and key only; sourceRow is a hint for finding the row again and plays no part.
bool GridTableView::Focus::operator==(const Focus& other) const {
    return valid == other.valid && group == other.group && key == other.key;
}

GridTableView::GridTableView(const QString& name, QWidget* parent) : QTreeView(parent) {
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view itself never opens an editor from a click or a key.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemDelegate(new GridItemDelegate(this));
    // The focused row keeps its marking when another control has the focus.
    setHideSelection(false);

    // Collapsed state is kept by group name, not by index, so it outlives the model rebuilding its
    // group rows.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (m_model && m_model->isGroupRow(index))
            m_collapsedGroups.insert(groupName(index));
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (m_model && m_model->isGroupRow(index))
            m_collapsedGroups.remove(groupName(index));
    });
}

void GridTableView::setGridModel(GroupingProxyModel* model, const QList<GridColumn*>& columns) {
    setModel(model);
    m_model = model;
    m_columns = columns;
    // The data rows' indentation (the root decoration, and the group level when grouped) lies
    // beside the first column's width, not inside it, so that the column has the room it was
    // given for its text.
    const int indented =
        indentation() * ((rootIsDecorated() ? 1 : 0) + (model->groupColumn() >= 0 ? 1 : 0));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        setColumnHidden(int(i), !columns[i]->visible());
        if (columns[i]->width() > 0)
            setColumnWidth(int(i), columns[i]->width() + (i == 0 ? indented : 0));
    }
    // After the view's own handling of a reset, which forgets the focus and the expanded groups.
    connect(model, &QAbstractItemModel::modelReset, this, &GridTableView::rowsReloaded);
    // Until rowsMerged, currentChanged ignores the focus moves the merge causes.
    connect(model, &GroupingProxyModel::rowsAboutToBeMerged, this, [this] { m_merging = true; });
    connect(model, &GroupingProxyModel::rowsMerged, this, &GridTableView::rowsMerged);
    connect(model, &GroupingProxyModel::filtersChanged, this, &GridTableView::filtersChanged);
    // Applies groups and focus for the rows the model already holds.
    rowsReloaded();
}

// A new header is installed, so the preset widths are set again, this time without the first
// column's indentation.
void GridTableView::enableUserArrangement() {
    setHeader(new GridHeader(this));
    setSortingEnabled(true);
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->width() > 0)
            setColumnWidth(int(i), m_columns[i]->width());
}

// Copies the active highlight colours into the inactive group, or, when hiding, the active base
// and text colours, so an unfocused view shows no marking.
void GridTableView::setHideSelection(bool hide) {
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QPalette::ColorRole unmarked =
            role == QPalette::Highlight ? QPalette::Base : QPalette::Text;
        colours.setColor(QPalette::Inactive, role,
                         colours.color(QPalette::Active, hide ? unmarked : role));
    }
    setPalette(colours);
}

QList<GridColumn*> GridTableView::visibleColumns() const {
    QList<GridColumn*> shown;
    // Walks the header in visual order so the list follows the user's column moves; sections
    // beyond the column list are skipped.
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!header()->isSectionHidden(logical) && logical < m_columns.size())
            shown << m_columns[logical];
    }
    return shown;
}

// Walks two levels only: top rows, and the children of group rows, including those of collapsed
// groups; group rows have no source row and are left out.
QList<int> GridTableView::shownSourceRows() const {
    QList<int> rows;
    if (!m_model)
        return rows;
    const auto add = [&](const QModelIndex& index) {
        const QModelIndex source = m_model->mapToSource(index);
        if (source.isValid())
            rows << source.row();
    };
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex top = m_model->index(row, 0);
        if (!m_model->isGroupRow(top)) {
            add(top);
            continue;
        }
        for (int child = 0; child < m_model->rowCount(top); ++child)
            add(m_model->index(child, 0, top));
    }
    return rows;
}

// Case-folded, so groups whose values differ only in letter case share one remembered collapsed
// state.
QString GridTableView::groupName(const QModelIndex& group) const {
    return group.data(GroupValueRole).toString().toCaseFolded();
}

int GridTableView::focusedSourceRow() const {
    QModelIndex index = currentIndex();
    if (!m_model || !index.isValid())
        return -1;
    // A group row stands for its first child, so the source row returned is that record's.
    if (m_model->isGroupRow(index))
        index = m_model->index(0, 0, index.siblingAtColumn(0));
    const QModelIndex source = m_model->mapToSource(index);
    return source.isValid() ? source.row() : -1;
}

GridTableView::Focus GridTableView::focusOf(const QModelIndex& index) const {
    Focus focus;
    if (!m_model || !index.isValid())
        return focus;
    focus.valid = true;
    if (m_model->isGroupRow(index)) {
        focus.group = true;
        focus.key = groupName(index);
        return focus;
    }
    // sourceRow is stored as a hint for indexOf to try first.
    focus.sourceRow = m_model->mapToSource(index).row();
    focus.key = index.data(RecordKeyRole);
    if (focus.key.isNull()) // rows without a key are told apart by their place
        focus.key = focus.sourceRow;
    return focus;
}

QModelIndex GridTableView::indexOf(const Focus& focus) const {
    if (!focus.valid)
        return {};
    // Groups are looked up by name among the top rows only.
    if (focus.group) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex group = m_model->index(row, 0);
            if (groupName(group) == focus.key.toString())
                return group;
        }
        return {};
    }
    const QAbstractItemModel* source = m_model->sourceModel();
    // A row matches by its key or, when it has none, by its row number, as focusOf stored it.
    const auto holdsKey = [&](int row) {
        const QVariant key = source->index(row, 0).data(RecordKeyRole);
        return key.isNull() ? QVariant(row) == focus.key : key == focus.key;
    };
    const int rows = source->rowCount();
    // A reload mostly leaves the rows where they were.
    int found = focus.sourceRow >= 0 && focus.sourceRow < rows && holdsKey(focus.sourceRow)
                    ? focus.sourceRow
                    : -1;
    // Failing the hint, the first row holding the key is taken, scanning from the top.
    for (int row = 0; found < 0 && row < rows; ++row)
        if (holdsKey(row))
            found = row;
    return found < 0 ? QModelIndex() : m_model->mapFromSource(source->index(found, 0));
}

// Expects at least one top row; when that row has children, its first child is the first data row.
QModelIndex GridTableView::firstDataRow() const {
    const QModelIndex top = m_model->index(0, 0);
    return m_model->hasChildren(top) ? m_model->index(0, 0, top) : top;
}

// The group row spans all columns, and is expanded unless the user collapsed a group of that name.
void GridTableView::showGroup(const QModelIndex& group) {
    setFirstColumnSpanned(group.row(), {}, true);
    if (!m_collapsedGroups.contains(groupName(group)))
        expand(group);
}

// The walk stops at the first top row that is not a group; later top rows are not visited.
void GridTableView::showGroups() {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex group = m_model->index(row, 0);
        if (!m_model->isGroupRow(group))
            return;
        showGroup(group);
    }
}

// Group rows inserted at the top level get the same spanning and expansion as after a reload.
void GridTableView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTreeView::rowsInserted(parent, start, end);
    if (!m_model || parent.isValid())
        return;
    for (int row = start; row <= end; ++row)
        if (const QModelIndex group = m_model->index(row, 0); m_model->isGroupRow(group))
            showGroup(group);
}

void GridTableView::rowsReloaded() {
    if (!m_model)
        return;
    showGroups();
    // During a merge the focus is left for rowsMerged to settle.
    if (!m_merging)
        settleFocus();
}

// Runs after the model's merge: m_merging was set at rowsAboutToBeMerged and is cleared first so
// focus moves below count again.
void GridTableView::rowsMerged() {
    m_merging = false;
    const QModelIndex current = currentIndex();
    const Focus now = focusOf(current);
    // An invalid focus or another record at the current row means the remembered record was not
    // kept in place.
    if (!now.valid || !(now == m_focus)) {
        settleFocus(); // the focused record went
        return;
    }
    // The same record, wherever it is now: the view kept its state, the record is kept in sight.
    m_focus = now;
    // The override keeps the sideways scroll position when the column is already in sight.
    scrollTo(current);
    emit focusedRecordReloaded();
}

void GridTableView::settleFocus() {
    // An empty list keeps the focus in mind for the rows that come back.
    if (m_model->rowCount() == 0)
        return;
    // First the remembered record, then the record the fallback names, and last the first data
    // row.
    QModelIndex kept = indexOf(m_focus);
    // The fallback is asked only when a focus had been held, not when there was none.
    if (!kept.isValid() && m_focus.valid && m_fallback)
        kept = indexOf(recordFocus(m_fallback()));
    // m_restoring stops currentChanged from taking this move as the user's and emitting twice.
    m_restoring = true;
    focus(kept.isValid() ? kept : firstDataRow());
    m_restoring = false;
    const Focus now = focusOf(currentIndex());
    // Landing on the same record emits focusedRecordReloaded; another record clears the search
    // text and emits focusedRecordChanged.
    const bool changed = !(now == m_focus);
    m_focus = now;
    if (changed) {
        m_search.clear();
        emit focusedRecordChanged();
    } else {
        emit focusedRecordReloaded();
    }
}

// A null key gives an invalid focus, which indexOf maps to no row.
GridTableView::Focus GridTableView::recordFocus(const QVariant& key) {
    Focus focus;
    focus.valid = !key.isNull();
    focus.key = key;
    return focus;
}

// Returns false and leaves the focus as it was when the key is not found; otherwise moves there
// without emitting focusedRecordChanged.
bool GridTableView::showRecord(const QVariant& key) {
    const QModelIndex index = m_model ? indexOf(recordFocus(key)) : QModelIndex();
    if (!index.isValid())
        return false;
    m_restoring = true;
    focus(index);
    m_restoring = false;
    m_focus = focusOf(currentIndex());
    return true;
}

// Example: when focusing a cell whose column is already partly visible, the horizontal scroll
// value is restored after the base scroll, so only vertical movement shows.
void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int left = columnViewportPosition(index.column());
    const bool inSight =
        index.isValid() && left < viewport()->width() && left + columnWidth(index.column()) > 0;
    const int sideways = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    if (inSight)
        horizontalScrollBar()->setValue(sideways);
}

// The parent group is expanded first, so a child row can be shown; the whole row is selected.
void GridTableView::focus(const QModelIndex& index) {
    if (index.parent().isValid())
        expand(index.parent());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (m_restoring || m_merging)
        return;
    const Focus now = focusOf(current);
    // A move within the same record, such as to another column, or to no row only updates the
    // source row hint and emits nothing.
    if (!now.valid || now == m_focus) {
        m_focus.sourceRow = now.valid ? now.sourceRow : m_focus.sourceRow;
        return;
    }
    m_focus = now;
    // A move made by the grid's own search keeps its typed text; any other move clears it.
    if (!m_searching)
        m_search.clear();
    emit focusedRecordChanged();
}

void GridTableView::keyPressEvent(QKeyEvent* event) {
    // Without the grid's search or a model, keys go to the tree view unchanged.
    if (!m_search.enabled() || !model()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // Backspace and Escape act on the search only while it holds text; otherwise they reach the
    // tree view.
    if (event->key() == Qt::Key_Backspace && !m_search.text().isEmpty()) {
        const QModelIndex found = m_search.backspace(*model(), currentIndex());
        if (found.isValid()) {
            m_searching = true;
            focus(found);
            m_searching = false;
        }
        return;
    }
    if (event->key() == Qt::Key_Escape && !m_search.text().isEmpty()) {
        m_search.clear();
        return;
    }
    const QString text = event->text();
    // Printable text without Control, Alt or Meta counts as typing; shortcuts and navigation keys
    // fall through to the tree view.
    const bool typed =
        !text.isEmpty() && text.front().isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        keyboardSearch(text);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void GridTableView::keyboardSearch(const QString& search) {
    // Falls back to the tree view's own search when the grid's is disabled.
    if (!m_search.enabled() || !model()) {
        QTreeView::keyboardSearch(search);
        return;
    }
    const QModelIndex found = m_search.type(*model(), currentIndex(), search);
    // A search that finds nothing leaves the focus where it was.
    if (!found.isValid())
        return;
    m_searching = true;
    focus(found);
    m_searching = false;
}

void GridTableView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    // A click that reloaded the rows may have marked whatever row now lies under the mouse;
    // the marking follows the focused record.
    const QModelIndex current = currentIndex();
    if (current.isValid() && !selectionModel()->isRowSelected(current.row(), current.parent()))
        selectionModel()->select(current,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    // dblClick is emitted after the view's own handling of the double click.
    emit dblClick();
}

void GridTableView::focusOutEvent(QFocusEvent* event) {
    // Leaving the grid ends the typed search.
    m_search.clear();
    QTreeView::focusOutEvent(event);
}

void GridTableView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Each row gets a grid line along its bottom after the tree view draws it.
    QTreeView::drawRow(painter, option, index);
    drawHorizontalGridLine(*painter, option, *this);
}

// Draws one line across the bottom of the row's rectangle in the style's table grid-line colour;
// save and restore leave the caller's pen as it was.
void drawHorizontalGridLine(QPainter& painter, const QStyleOptionViewItem& row,
                            const QWidget& view) {
    const QColor line = QColor::fromRgba(
        QRgb(view.style()->styleHint(QStyle::SH_Table_GridLineColor, &row, &view)));
    painter.save();
    painter.setPen(line);
    painter.drawLine(row.rect.bottomLeft(), row.rect.bottomRight());
    painter.restore();
}

} // namespace hb::widgets
