#pragma once

#include <QModelIndex>
#include <QString>

class QAbstractItemModel;

namespace hb::widgets {

// Finds a grid's data row by the first letters of one column as the user types them. The
// search runs from the given row down, in the order the rows are shown, and wraps to the top;
// letter case does not matter. Group rows (rows with children) are passed over.
class IncrementalSearch {
public:
    void setColumn(int column) { m_column = column; }
    int column() const { return m_column; }
    bool enabled() const { return m_column >= 0; }

    QString text() const { return m_text; }
    void clear() { m_text.clear(); }

    // Adds `typed` to the search text and returns the row it finds from `from` on. When no
    // row begins with the longer text, the text stays as it was and the result is invalid.
    QModelIndex type(const QAbstractItemModel& model, const QModelIndex& from,
                     const QString& typed);
    // Takes the last letter back and returns the row the shorter text finds from `from` on.
    QModelIndex backspace(const QAbstractItemModel& model, const QModelIndex& from);

private:
    QModelIndex find(const QAbstractItemModel& model, const QModelIndex& from,
                     const QString& text) const;

    int m_column = -1;
    QString m_text;
};

} // namespace hb::widgets
