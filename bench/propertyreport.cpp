// The printed property list of 10,000 result rows (one property in ten) built into a PDF,
// against the same rows written as plain text lines with QPainter into the same kind of PDF.
#include "benchmark.h"
#include "browse/searchpage.h"
#include "searchpageoffice.h"
#include "widgets/gridreportlink.h"
#include "widgets/gridtableview.h"
#include "widgets/groupingproxymodel.h"

#include <QPrinter>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <limits>

using namespace hb;

namespace {

const QString Keyword = QStringLiteral("bay window");

// Both PDFs get the report link's page layout, so the plain-lines baseline fills pages of the same
// size and margins.
void preparePdf(QPrinter& printer, const QPageLayout& layout, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(layout);
}

// Every shown row as one line of its cells' texts, page after page.
void writeLines(widgets::GridTableView& grid, QPrinter& printer) {
    QPainter p(&printer);
    p.setFont(QFont(QStringLiteral("Times New Roman"), 8));
    // The line height comes from the printer's metrics, so y and height are both in printer pixels
    // at its resolution.
    const double line = QFontMetricsF(p.font(), &printer).height();
    const double height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    const QAbstractItemModel* source = grid.gridModel()->sourceModel();
    double y = line;
    // shownSourceRows gives source-model rows, so the cells are read from the grid model's source
    // model rather than from the grouping model.
    for (const int row : grid.shownSourceRows()) {
        QStringList cells;
        for (int c = 0; c < source->columnCount(); ++c)
            cells << source->index(row, c).data().toString();
        // The page break is checked before drawing, so a line whose baseline would fall below the
        // paint rect moves to a new page. The first line sits one line height down because
        // drawText's point is the text baseline.
        if (y > height) {
            printer.newPage();
            y = line;
        }
        p.drawText(QPointF(0, y), cells.join(QStringLiteral("  ")));
        y += line;
    }
}

void propertyReport(bench::Report& report) {
    bench::SearchPageOffice searchOffice(Keyword, 10);
    browse::TSearchPage* page = searchOffice.page;
    // rows is counted only after cxButton2's click, on what the grid then shows.
    page->cxButton2->click();
    widgets::GridTableView& grid = *page->DBGrid14DBTableView1;
    const qsizetype rows = grid.shownSourceRows().size();

    QTemporaryDir folder;
    widgets::GridReportLink& link = *page->dxComponentPrinter1Link1;
    const QPageLayout layout = link.printer().pageLayout();
    int reportPages = 0;
    double built = 1e9, lines = 1e9;
    // Each of three rounds times one print of each kind, alternating the two; the minimum of each
    // is kept. built and lines start high so the first round sets them.
    for (int round = 0; round < 3; ++round) {
        built = std::min(built, bench::bestMilliseconds(1, [&] {
                             QPrinter pdf(QPrinter::HighResolution);
                             preparePdf(pdf, layout, folder.filePath(QStringLiteral("report.pdf")));
                             link.print(&pdf);
                             // The page count is taken after printing, so it reflects the last
                             // round's report.
                             reportPages = link.pageCount();
                         }));
        lines = std::min(lines, bench::bestMilliseconds(1, [&] {
                             QPrinter pdf(QPrinter::HighResolution);
                             preparePdf(pdf, layout, folder.filePath(QStringLiteral("lines.pdf")));
                             writeLines(grid, pdf);
                         }));
    }
    // With an infinite target, this ratio is reported but can never miss.
    report.ratio(
        QStringLiteral("property list of %1 rows to PDF (%2 pages)").arg(rows).arg(reportPages),
        built, QStringLiteral("same rows as plain text lines"), lines, QStringLiteral("ms"),
        std::numeric_limits<double>::infinity());
}

} // namespace

// Registered as "propertyreport", the name given on the command line.
HB_BENCHMARK("propertyreport", propertyReport);
