/*
 * Finds, in a tree model, the data row whose chosen column's display text starts with the typed
 * text, ignoring case, searching from the current row and wrapping around to the top. type() keeps
 * the longer text only when it matches something, and backspace() shortens the text and searches
 * again. Each search collects the data rows anew.
 */
#include "widgets/incrementalsearch.h"

#include <QAbstractItemModel>
#include <vector>

namespace hb::widgets {

namespace {

// The data rows (items without children) in the order a tree view shows them, expanded.
void collectDataRows(const QAbstractItemModel& model, const QModelIndex& parent,
                     std::vector<QModelIndex>& rows) {
    const int count = model.rowCount(parent);
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Rows with children are only descended into, so group rows are never matched.
        if (model.hasChildren(index))
            collectDataRows(model, index, rows);
        else
            rows.push_back(index);
    }
}

// Where the search starts for `from`: its own data row, or the first data row below a group.
std::size_t startOf(const QAbstractItemModel& model, const std::vector<QModelIndex>& rows,
                    QModelIndex from) {
    // Collected rows are column-0 indexes, so `from` must be too for the equality test to find it.
    from = from.siblingAtColumn(0);
    while (from.isValid() && model.hasChildren(from))
        from = model.index(0, 0, from);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == from)
            return i;
    // An invalid or unlisted `from` starts the search at the first row.
    return 0;
}

} // namespace

QModelIndex IncrementalSearch::type(const QAbstractItemModel& model, const QModelIndex& from,
                                    const QString& typed) {
    // A keystroke that matches nothing is dropped, so the next one extends the last matching text.
    const QModelIndex found = find(model, from, m_text + typed);
    if (found.isValid())
        m_text += typed;
    return found;
}

QModelIndex IncrementalSearch::backspace(const QAbstractItemModel& model, const QModelIndex& from) {
    m_text.chop(1);
    return m_text.isEmpty() ? QModelIndex() : find(model, from, m_text);
}

QModelIndex IncrementalSearch::find(const QAbstractItemModel& model, const QModelIndex& from,
                                    const QString& text) const {
    if (!enabled() || text.isEmpty())
        return {};
    std::vector<QModelIndex> rows;
    collectDataRows(model, {}, rows);
    const std::size_t start = startOf(model, rows, from);
    // The first candidate is the start row itself, so typing "ab" after "a" stays on the row if it
    // still matches. With no rows the loop never runs, so the modulo never divides by zero.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QModelIndex row = rows[(start + i) % rows.size()];
        const QString value = row.siblingAtColumn(m_column).data(Qt::DisplayRole).toString();
        if (value.startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return {};
}

} // namespace hb::widgets
