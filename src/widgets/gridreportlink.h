#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QString>
#include <QVariant>
#include <memory>

class QPainter;
class QPrinter;

namespace hb::widgets {

class ComponentPrinter;
class GridTableView;

// A printed report of a grid view as the user has arranged it: a title, the visible columns in
// their order and widths with their headers on every page, and the rows the view shows. Columns
// wider than the page continue on pages to the right, rows on pages below; pages are numbered
// across first, then down. The link keeps its page (and any Page Setup change) for its lifetime.
class GridReportLink : public QObject {
    Q_OBJECT
public:
    GridReportLink(const QString& name, ComponentPrinter& component, GridTableView& grid,
                   QObject* parent = nullptr);
    ~GridReportLink() override;

    QString reportTitleText;
    QFont reportTitleFont;
    QFont font;           // the body: headers and cells
    QFont pageHeaderFont; // the page header and footer carry no text
    QFont pageFooterFont;
    double headerDistance; // from the paper's edge, in the page's units
    double footerDistance;

    QPrinter& printer();
    GridTableView& grid() const { return m_grid; }

    // Makes this link the component's current one and shows its preview.
    void preview(bool modal, QWidget* parent = nullptr);

    // Takes the grid's current state and draws the report on `target`.
    void print(QPrinter* target);

    // How many pages the last built report had.
    int pageCount() const { return m_pageCount; }

private:
    struct Column {
        QString caption;
        double width; // pixels at 96 per inch
        bool check;
        Qt::Alignment alignment;
    };
    struct Cell {
        QString text;
        bool checked = false;
    };

    void rebuild();
    void paint(QPrinter* target);
    void drawCell(QPainter& p, const QRectF& box, const Column& column, const Cell& cell) const;

    ComponentPrinter& m_component;
    GridTableView& m_grid;
    QPageLayout m_pageLayout; // the page until the printer is made
    std::unique_ptr<QPrinter> m_printer;
    QList<Column> m_columns;
    QList<QList<Cell>> m_rows;
    int m_pageCount = 0;
};

} // namespace hb::widgets
