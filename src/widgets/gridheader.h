#pragma once

#include <QHeaderView>

class QMenu;

namespace hb::widgets {

class GridTableView;

// The header of a grid the user arranges: a click on a caption sorts by that column (again:
// the other way round), a drag moves the column, and each filterable column has a drop-down
// button listing "(All)", "(Blanks)", "(NonBlanks)" and the texts the column shows.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(GridTableView* view);

    QRect filterButtonRect(int logicalIndex) const; // empty for a column without a filter
    void showFilterMenu(int logicalIndex);
    QMenu* filterMenu() const { return m_menu; } // the drop-down shown last, or nullptr

    static QString allText() { return QStringLiteral("(All)"); }
    static QString blanksText() { return QStringLiteral("(Blanks)"); }
    static QString nonBlanksText() { return QStringLiteral("(NonBlanks)"); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool filterable(int logicalIndex) const;

    GridTableView* m_view;
    QMenu* m_menu = nullptr;
};

} // namespace hb::widgets
