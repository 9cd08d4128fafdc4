/*
 * Builds and paints a printed report of a GridTableView. print first snapshots the view into
 * m_columns and m_rows through rebuild, then paint splits the columns into bands as wide as the
 * page and the rows into runs as high as it, drawing one page per run and band. The constructor
 * sets letter paper, landscape, in the locale's units; that layout is held until printer() makes
 * the printer on first use and passes the layout to it. preview only makes this link the
 * ComponentPrinter's current one and asks that component for the preview.
 */
#include "widgets/gridreportlink.h"

#include "widgets/componentprinter.h"
#include "widgets/gridcolumn.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <cmath>

namespace hb::widgets {
namespace {

// Pixels per inch assumed for the grid's column widths; paint scales them by the printer's
// resolution over this.
constexpr double GridDpi = 96.0;

// The page is designed in thousandths of an inch; a metric locale gets thousandths of a
// millimetre, rounded to tens as the stored figures are converted.
struct PageUnits {
    // The page layout unit the figures below are given in.
    QPageLayout::Unit unit;
    double per; // thousandths of the unit per thousandth of an inch
    // Example: 8500 thousandths of an inch in millimetres is 8500 × 25.4 = 215900, rounded to tens
    // and divided by 1000 gives 215.9; in inches it gives 8.5.
    double value(int thousandthsOfInch) const {
        return std::round(thousandthsOfInch * per / 10.0) * 10.0 / 1000.0;
    }
};

PageUnits localeUnits() {
    // Read from the default QLocale when the link is made, so later locale changes do not alter
    // the page.
    if (QLocale().measurementSystem() == QLocale::MetricSystem)
        return {QPageLayout::Millimeter, 25.4};
    return {QPageLayout::Inch, 1.0};
}

QFont reportFont(int points, bool bold = false) {
    QFont font(QStringLiteral("Times New Roman"), points);
    font.setBold(bold);
    return font;
}

// Keeps the hourglass up while the report is built and drawn.
class HourGlass {
public:
    // Made on the stack in print; the destructor puts the cursor back however print leaves,
    // including by an exception.
    HourGlass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QGuiApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

} // namespace

GridReportLink::GridReportLink(const QString& name, ComponentPrinter& component,
                               GridTableView& grid, QObject* parent)
    : QObject(parent), reportTitleFont(reportFont(14, true)), font(reportFont(8)),
      pageHeaderFont(QStringLiteral("Tahoma"), 8), pageFooterFont(QStringLiteral("Tahoma"), 8),
      m_component(component), m_grid(grid) {
    setObjectName(name);
    // Letter paper, half-inch margins and 0.2-inch header and footer distances, each given in the
    // locale's unit.
    const PageUnits units = localeUnits();
    headerDistance = units.value(200);
    footerDistance = units.value(200);
    const double margin = units.value(500);
    // FuzzyMatch lets the custom size be matched to a named standard size that is close to it.
    const QPageSize letter(QSizeF(units.value(8500), units.value(11000)),
                           units.unit == QPageLayout::Inch ? QPageSize::Inch
                                                           : QPageSize::Millimeter,
                           QString(), QPageSize::FuzzyMatch);
    // Kept only until printer() makes the printer and hands the layout to it.
    m_pageLayout = QPageLayout(letter, QPageLayout::Landscape,
                               QMarginsF(margin, margin, margin, margin), units.unit);
}

GridReportLink::~GridReportLink() = default;

// Made when first asked for: a printer loads the print system and asks it for its printers,
// which the program's start-up should not wait for.
QPrinter& GridReportLink::printer() {
    // The printer is made once; later calls return the same one with whatever page changes were
    // made on it.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageLayout(m_pageLayout);
    }
    return *m_printer;
}

void GridReportLink::preview(bool modal, QWidget* parent) {
    m_component.setCurrentLink(this);
    // Without a parent the preview belongs to the grid's window.
    m_component.preview(modal, parent ? parent : m_grid.window());
}

void GridReportLink::print(QPrinter* target) {
    // rebuild runs before every paint, so each print reflects the grid at that moment.
    HourGlass busy;
    rebuild();
    paint(target);
}

void GridReportLink::rebuild() {
    m_columns.clear();
    m_rows.clear();
    // Without a grouping model there is no source; the columns are still listed and the rows stay
    // empty.
    const QAbstractItemModel* source =
        m_grid.gridModel() ? m_grid.gridModel()->sourceModel() : nullptr;
    QList<int> logical;
    for (GridColumn* column : m_grid.visibleColumns()) {
        // A column's place in columns() is its logical section, used both for the header width and
        // for the source column.
        const int index = int(m_grid.columns().indexOf(column));
        // The header's current width is used; a width of 0 falls back to the column's preset
        // width.
        const int width = m_grid.header()->sectionSize(index);
        const QModelIndex first =
            source && source->rowCount() > 0 ? source->index(0, index) : QModelIndex();
        // Whether a column prints as check boxes is judged from the first source row alone: it
        // does when that cell answers CheckStateRole.
        const bool check = first.isValid() && first.data(Qt::CheckStateRole).isValid();
        // Alignment is also taken from the first row, defaulting to left and vertically centred.
        const QVariant align = first.isValid() ? first.data(Qt::TextAlignmentRole) : QVariant();
        m_columns << Column{column->caption(), double(width > 0 ? width : column->width()), check,
                            align.isValid() ? Qt::Alignment(align.toInt())
                                            : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)};
        logical << index;
    }
    if (!source)
        return;
    // Rows come in the order shownSourceRows gives them, including children of collapsed groups;
    // group rows themselves do not print.
    for (const int row : m_grid.shownSourceRows()) {
        QList<Cell> cells;
        for (qsizetype c = 0; c < logical.size(); ++c) {
            const QModelIndex index = source->index(row, logical[c]);
            // Each row gets one cell per column in m_columns' order, which drawCell relies on when
            // it indexes both by c.
            if (m_columns[c].check)
                cells << Cell{{}, index.data(Qt::CheckStateRole).toInt() == Qt::Checked};
            else
                cells << Cell{index.data(Qt::DisplayRole).toString()};
        }
        m_rows << cells;
    }
}

void GridReportLink::paint(QPrinter* target) {
    QPainter p(target);
    // Example: a 600 dpi printer gives scale 6.25, so a 100-pixel column prints 625 device pixels
    // wide.
    const double dpi = target->resolution();
    const double scale = dpi / GridDpi;
    // Only the size of the page's paint rectangle is used; drawing starts at the painter's origin.
    const QRectF area(QPointF(0, 0), target->pageLayout().paintRectPixels(int(dpi)).size());
    const double pad = 2 * scale;
    const double rowHeight = QFontMetricsF(font, target).height() + 2 * pad;
    const double titleHeight = QFontMetricsF(reportTitleFont, target).height() * 1.6;

    // Bands of columns, each as wide as fits the page; a column wider than the page alone.
    QList<QPair<qsizetype, qsizetype>> bands; // first column, count
    // Example: on a 1000-wide page, columns 400, 500 and 300 wide form bands {400, 500} and {300},
    // since 900 + 300 passes 1000.
    double used = 0;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        const double w = m_columns[c].width * scale;
        // A first column wider than the page still opens its own band; it is clipped to the page
        // width when drawn.
        if (bands.isEmpty() || used + w > area.width()) {
            bands.append({c, 0});
            used = 0;
        }
        ++bands.last().second;
        used += w;
    }
    // No visible columns still give one empty band, so each run still prints a page with its
    // title.
    if (bands.isEmpty())
        bands.append({0, 0});

    // Runs of rows, each as many as fit below the headers (and the title on the top row).
    QList<QPair<qsizetype, qsizetype>> runs;
    // The do loop makes at least one run, so a report without rows still prints one page with
    // title and headers.
    qsizetype next = 0;
    do {
        // Every run loses one row's height to the column headers, the first also the title's
        // height.
        const double room = area.height() - rowHeight - (runs.isEmpty() ? titleHeight : 0);
        // At least one row per page even when none fits, so the loop always advances. Example:
        // room 700 and row height 30 give 23 rows.
        const qsizetype fit = std::max<qsizetype>(1, qsizetype(room / rowHeight));
        const qsizetype count = std::min(fit, m_rows.size() - next);
        runs.append({next, count});
        next += count;
    } while (next < m_rows.size());

    // Pages are counted as drawn; newPage comes before every page but the first.
    m_pageCount = 0;
    // The pen is half a grid pixel at printer scale, but never thinner than one device pixel.
    QPen line(Qt::black, std::max(1.0, scale / 2));
    for (qsizetype r = 0; r < runs.size(); ++r) {
        // For each run of rows a page is drawn per band.
        for (const auto& band : bands) {
            if (m_pageCount++ > 0)
                target->newPage();
            double y = 0;
            // Only pages of the first run carry the title, matching the room kept for it when the
            // runs were split.
            if (r == 0) {
                p.setFont(reportTitleFont);
                p.setPen(QApplication::palette().color(QPalette::WindowText));
                p.drawText(QRectF(0, 0, area.width(), titleHeight), Qt::AlignCenter,
                           reportTitleText);
                y = titleHeight;
            }
            p.setFont(font);
            double x = 0;
            for (qsizetype c = band.first; c < band.first + band.second; ++c) {
                // The width is capped at the page, so an over-wide column ends at the page's edge;
                // the same cap applies to its cells below.
                const QRectF box(x, y, std::min(m_columns[c].width * scale, area.width()),
                                 rowHeight);
                // Header cells are filled grey and outlined; captions too long for the cell end in
                // an ellipsis.
                p.fillRect(box, QColor(0xd4, 0xd0, 0xc8));
                p.setPen(line);
                p.drawRect(box);
                p.drawText(
                    box.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(font, target)
                        .elidedText(m_columns[c].caption, Qt::ElideRight, box.width() - 2 * pad));
                x += box.width();
            }
            y += rowHeight;
            for (qsizetype row = runs[r].first; row < runs[r].first + runs[r].second; ++row) {
                x = 0;
                for (qsizetype c = band.first; c < band.first + band.second; ++c) {
                    const QRectF box(x, y, std::min(m_columns[c].width * scale, area.width()),
                                     rowHeight);
                    p.setPen(line);
                    p.drawRect(box);
                    // The padding is taken off the cell box so text and check marks keep clear of
                    // the lines.
                    drawCell(p, box.adjusted(pad, 0, -pad, 0), m_columns[c], m_rows[row][c]);
                    x += box.width();
                }
                y += rowHeight;
            }
        }
    }
}

void GridReportLink::drawCell(QPainter& p, const QRectF& box, const Column& column,
                              const Cell& cell) const {
    // A text cell is drawn in the column's alignment, cut to the box width with an ellipsis.
    if (!column.check) {
        p.drawText(
            box, column.alignment,
            QFontMetricsF(p.font(), p.device()).elidedText(cell.text, Qt::ElideRight, box.width()));
        return;
    }
    // The check box is 70% of the row height, or the cell width if that is less, centred in the
    // cell; an unchecked cell shows the empty box.
    const double side = std::min(box.height() * 0.7, box.width());
    const QRectF mark(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    p.drawRect(mark);
    if (!cell.checked)
        return;
    // The tick's points are fractions of the box side, and its pen is an eighth of the side, so
    // the mark scales with the box.
    QPainterPath tick;
    tick.moveTo(mark.left() + side * 0.2, mark.top() + side * 0.5);
    tick.lineTo(mark.left() + side * 0.42, mark.top() + side * 0.75);
    tick.lineTo(mark.left() + side * 0.8, mark.top() + side * 0.25);
    p.strokePath(tick, QPen(Qt::black, side / 8));
}

} // namespace hb::widgets
