// The printed property list: "Print" on the search page previews the result grid as it is
// arranged, through the dialog seam; the pages are read back from PDF with poppler's tools.
#include "searchfixture.h"
#include "widgets/componentprinter.h"
#include "widgets/gridreportlink.h"
#include "widgets/groupingproxymodel.h"
#include "widgets/windowsfonts.h"

#include <QPrinter>
#include <QAction>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// Waits with no time limit. A tool that fails to finish or exits non-zero aborts the run with its
// error output; otherwise its standard output is returned as UTF-8.
QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A PDF as poppler reads it.
struct Pdf {
    QString path;
    int pages() const {
        static const QRegularExpression line(QStringLiteral("Pages:\\s+(\\d+)"));
        // Reads the "Pages:" line of pdfinfo; a missing line yields 0, because an empty capture
        // converts to 0.
        return line.match(run("pdfinfo", {path})).captured(1).toInt();
    }
    QString pageSize() const {
        static const QRegularExpression line(QStringLiteral("Page size:\\s+([^\\n]+)"));
        // For example, "792 x 612 pts (letter)" for a landscape Letter page.
        return line.match(run("pdfinfo", {path})).captured(1).trimmed();
    }
    QString text(int page) const {
        const QString n = QString::number(page);
        // -layout keeps each printed row on one text line, so the tests can compare column order
        // by position within a line.
        return run("pdftotext", {"-layout", "-f", n, "-l", n, path, "-"});
    }
    // The left and top edges of the text on a page, in points.
    QPointF textOrigin(int page) const {
        const QString n = QString::number(page);
        const QString html = run("pdftotext", {"-bbox", "-f", n, "-l", n, path, "-"});
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""));
        // Starts far beyond any page, so every word lowers it. A page without words returns (1e9,
        // 1e9).
        QPointF origin(1e9, 1e9);
        for (const auto& m : word.globalMatch(html)) {
            origin.setX(std::min(origin.x(), m.captured(1).toDouble()));
            origin.setY(std::min(origin.y(), m.captured(2).toDouble()));
        }
        return origin;
    }
};

struct ReportStation : Workstation {
    // Presses "Print" and returns the pages the preview showed.
    Pdf print() {
        // Only dialogs asked after this count belong to this press of "Print".
        const qsizetype before = dialogs.asked().size();
        QTest::mouseClick(page->cxButton5, Qt::LeftButton);
        for (qsizetype i = before; i < dialogs.asked().size(); ++i)
            if (dialogs.asked()[i].kind == widgets::ScriptedDialogs::Kind::PrintPreview)
                return {dialogs.asked()[i].previewFile};
        // A press that raises no preview aborts the run.
        qFatal("no preview");
    }
};

QStringList commandsOf(QDialog& preview) {
    QStringList commands;
    // Lists the visible, non-separator toolbar actions. A widget action is listed by its widget's
    // class name, for example "QComboBox"; any other action by its text.
    for (QAction* action : preview.findChild<QToolBar*>()->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (auto* holder = qobject_cast<QWidgetAction*>(action))
            commands << QString::fromLatin1(holder->defaultWidget()->metaObject()->className());
        else
            commands << action->text();
    }
    return commands;
}

QAction* command(QDialog& preview, const QString& text) {
    for (QAction* action : preview.findChild<QToolBar*>()->actions())
        if (action->text() == text)
            return action;
    // Matches on text alone, hidden actions included; returns nullptr when no action matches.
    return nullptr;
}

} // namespace

class TestPropertyReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Sets the locale and fonts for the whole class. pageIsLetterLandscapeInTheLocaleUnits
        // changes the locale only briefly and restores it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        widgets::loadWindowsFonts();
    }

    void emptyGridGivesTitleAndHeaders();
    void wideAndLongListsSpreadOverPages();
    void reportFollowsTheGridArrangement();
    void pageIsLetterLandscapeInTheLocaleUnits_data();
    void pageIsLetterLandscapeInTheLocaleUnits();
    void previewOffersItsCommandsOnly();
    void pageSetupStaysForTheNextPreview();
    void printWritesTheCurrentGrid();
    void fontsHaveMetricCompatibleFaces();
};

// The grid's 35 columns (2831 px) need more than one page across 10 printable inches, even
// with no rows.
void TestPropertyReport::emptyGridGivesTitleAndHeaders() {
    ReportStation ws;
    const Pdf pdf = ws.print();
    const auto& asked = ws.dialogs.asked().last();
    QCOMPARE(asked.caption, QStringLiteral("Print Preview"));
    QVERIFY(asked.wasModal);
    // With no rows the report is a single band of pages across, so every page must carry the
    // title.
    QVERIFY(pdf.pages() >= 3);
    QString headers;
    for (int page = 1; page <= pdf.pages(); ++page) {
        const QString text = pdf.text(page);
        QVERIFY(text.contains("Property List"));
        headers += text;
    }
    for (const char* caption : {"Description", "List Price", "Compactor/Trash", "Seller"})
        QVERIFY2(headers.contains(caption), caption);
    QVERIFY(!headers.contains("Harbour View"));
    // No busy cursor may be left behind after the preview.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(ws.page->dxComponentPrinter1->currentLink(), ws.page->dxComponentPrinter1Link1);
}

void TestPropertyReport::wideAndLongListsSpreadOverPages() {
    ReportStation ws;
    const int across = ws.print().pages();
    for (int i = 0; i < 60; ++i)
        ws.add({qPrintable(QStringLiteral("Lot %1").arg(i, 2, 10, QLatin1Char('0'))), "", "Kim",
                "Lu", "", 1000, 1, i % 2 == 0});
    ws.search({});
    // An empty search lists all 65 properties, inactive ones included.
    QCOMPARE(ws.view().shownSourceRows().size(), 65);
    // 65 rows take two pages down; pages go across first, then down.
    const Pdf pdf = ws.print();
    QCOMPARE(pdf.pages(), 2 * across);
    QStringList descriptions;
    for (int page = 1; page <= pdf.pages(); ++page) {
        const QString text = pdf.text(page);
        // Worked example: with across = 3 the report has six pages. The title appears on pages 1
        // to 3, Description on pages 1 and 4, and Active, the last column, on pages 3 and 6.
        QCOMPARE(text.contains("Property List"), page <= across);
        const bool firstBand = page == 1 || page == across + 1;
        QCOMPARE(text.contains("Description"), firstBand);
        QCOMPARE(text.contains("Active"), page == across || page == 2 * across);
        if (firstBand) {
            // Lots are collected only from the first page of each band, where the Description
            // column is printed.
            static const QRegularExpression lot(QStringLiteral("Lot \\d\\d"));
            for (const auto& m : lot.globalMatch(text))
                descriptions << m.captured(0);
        }
    }
    // Every row once, in the grid's order, down the first column of pages.
    QCOMPARE(descriptions.size(), 60);
    QCOMPARE(descriptions.first(), QStringLiteral("Lot 00"));
    QCOMPARE(descriptions.last(), QStringLiteral("Lot 59"));
    // Removing duplicates must not shrink the list, so no row is printed in both bands.
    descriptions.removeDuplicates();
    QCOMPARE(descriptions.size(), 60);
}

void TestPropertyReport::reportFollowsTheGridArrangement() {
    ReportStation ws;
    ws.search({});
    QHeaderView* header = ws.view().header();
    // The seller moved to the front, only Ann Lee's properties left in the grid.
    header->moveSection(header->visualIndex(ws.column("SellerTitle")), 0);
    ws.view().gridModel()->setColumnFilter(
        ws.column("AgentTitle"), {widgets::ColumnFilter::Kind::Value, QStringLiteral("Ann Lee")});
    const QString text = ws.print().text(1);
    QVERIFY(text.contains("Harbour View"));
    QVERIFY(text.contains("Barbour Hall"));
    QVERIFY(!text.contains("Maple Court"));
    const QStringList lines = text.split('\n');
    const auto headerLine = std::find_if(
        lines.begin(), lines.end(), [](const QString& l) { return l.contains("Description"); });
    QVERIFY(headerLine != lines.end());
    QVERIFY2(headerLine->indexOf("Seller") < headerLine->indexOf("Date"), qPrintable(*headerLine));
    QVERIFY(headerLine->contains("Seller"));
    // Yes/no columns are drawn as check boxes, not as words.
    QVERIFY(!text.contains("true") && !text.contains("false"));
}

void TestPropertyReport::pageIsLetterLandscapeInTheLocaleUnits_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("margin");
    QTest::addColumn<double>("headerFooter");
    QTest::addColumn<QSizeF>("paper");
    QTest::newRow("inches") << QLocale(QLocale::English, QLocale::UnitedStates)
                            << int(QPageLayout::Inch) << 0.5 << 0.2 << QSizeF(8.5, 11);
    // Letter size and the margins in millimetres: 0.5 in = 12.7 mm, 0.2 in = 5.08 mm, and 8.5 × 11
    // in = 215.9 × 279.4 mm.
    QTest::newRow("millimetres") << QLocale(QLocale::German, QLocale::Germany)
                                 << int(QPageLayout::Millimeter) << 12.7 << 5.08
                                 << QSizeF(215.9, 279.4);
}

void TestPropertyReport::pageIsLetterLandscapeInTheLocaleUnits() {
    QFETCH(QLocale, locale);
    QFETCH(int, unit);
    QFETCH(double, margin);
    QFETCH(double, headerFooter);
    QFETCH(QSizeF, paper);
    QLocale::setDefault(locale);
    // The locale is in force only while the station is built. The layout checks below show what
    // the printer took from it then, and US English is restored for later tests.
    ReportStation ws;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    widgets::GridReportLink& link = *ws.page->dxComponentPrinter1Link1;
    const QPageLayout layout = link.printer().pageLayout();
    QCOMPARE(int(layout.units()), unit);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
    QCOMPARE(layout.pageSize().size(QPageSize::Unit(unit)), paper);
    QCOMPARE(layout.margins(), QMarginsF(margin, margin, margin, margin));
    QCOMPARE(link.headerDistance, headerFooter);
    QCOMPARE(link.footerDistance, headerFooter);

    ws.search({});
    const Pdf pdf = ws.print();
    // Landscape Letter is 11 × 8.5 in, which is 792 × 612 points.
    QCOMPARE(pdf.pageSize(), QStringLiteral("792 x 612 pts (letter)"));
    // Nothing is drawn in the half-inch margins.
    const QPointF origin = pdf.textOrigin(1);
    // Half an inch is 36 points, so no word may start above or left of that.
    QVERIFY2(origin.x() >= 36 && origin.y() >= 36,
             qPrintable(QString("%1 %2").arg(origin.x()).arg(origin.y())));
}

void TestPropertyReport::previewOffersItsCommandsOnly() {
    ReportStation ws;
    QStringList commands;
    // The callback runs while the preview is open, before the station's print() returns.
    ws.dialogs.answerModal([&](QDialog& preview) { commands = commandsOf(preview); });
    ws.print();
    QCOMPARE(commands, (QStringList{"Fit width", "Fit page", "QComboBox", "Zoom out", "Zoom in",
                                    "First page", "Previous page", "QWidget", "Next page",
                                    "Last page", "Page Setup", "Print", "Close"}));
}

void TestPropertyReport::pageSetupStaysForTheNextPreview() {
    ReportStation ws;
    bool setupOpened = false;
    // The first answer opens Page Setup from inside the preview, and the second answers the setup
    // dialog that this opens.
    ws.dialogs.answerModal([](QDialog& preview) {
        QAction* setup = command(preview, QStringLiteral("Page Setup"));
        QVERIFY(setup);
        setup->trigger();
    });
    ws.dialogs.answerModal([&](QDialog& setup) {
        setupOpened = qobject_cast<QPageSetupDialog*>(&setup) != nullptr;
        auto* portrait = setup.findChild<QRadioButton*>(QStringLiteral("portrait"));
        QVERIFY(portrait);
        portrait->click();
        setup.accept();
    });
    // The preview shown at this print is still landscape; the portrait choice is kept on the
    // link's printer for the next print.
    QCOMPARE(ws.print().pageSize(), QStringLiteral("792 x 612 pts (letter)"));
    QVERIFY(setupOpened);
    QCOMPARE(ws.page->dxComponentPrinter1Link1->printer().pageLayout().orientation(),
             QPageLayout::Portrait);
    QCOMPARE(ws.print().pageSize(), QStringLiteral("612 x 792 pts (letter)"));
}

// "Print" in the preview goes through the print dialog and draws the grid as it is then.
void TestPropertyReport::printWritesTheCurrentGrid() {
    ReportStation ws;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.pdf"));
    widgets::GridReportLink& link = *ws.page->dxComponentPrinter1Link1;
    link.printer().setOutputFormat(QPrinter::PdfFormat);
    // Directs the link's printer to a PDF file in the temporary folder, which the print command
    // inside the preview writes.
    link.printer().setOutputFileName(file);
    ws.search({});
    bool chosen = false;
    ws.dialogs.answerModal([&](QDialog& preview) {
        // Rows read after the preview opened are in the print.
        ws.search(QStringLiteral("Maple"));
        command(preview, QStringLiteral("Print"))->trigger();
    });
    ws.dialogs.answerModal([&](QDialog& choose) {
        chosen = qobject_cast<QPrintDialog*>(&choose) != nullptr;
        choose.accept();
    });
    ws.print();
    QVERIFY(chosen);
    // Reads the printed file itself, not the preview.
    const QString text = Pdf{file}.text(1);
    QVERIFY(text.contains("Maple Court"));
    QVERIFY(!text.contains("Harbour View"));
}

void TestPropertyReport::fontsHaveMetricCompatibleFaces() {
    const QFont times(QStringLiteral("Times New Roman"), 8);
    // After loadWindowsFonts in initTestCase, Times New Roman resolves to Liberation Serif, while
    // Tahoma resolves to itself.
    QCOMPARE(QFontInfo(times).family(), QStringLiteral("Liberation Serif"));
    const QFont tahoma(QStringLiteral("Tahoma"), 8);
    QCOMPARE(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));
}

QTEST_MAIN(TestPropertyReport)
#include "test_propertyreport.moc"
