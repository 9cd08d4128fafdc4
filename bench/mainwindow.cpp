// What a user of the main window waits for, with HB_BENCH_PROPERTIES properties (a hundred
// thousand by default), against the list statement run raw through the engine's C API (SQLite's,
// or libpq with HB_BENCH_ENGINE=postgres) in the same run:
// - start-up of the real program, from process start to the window shown with its list
//   painted, against an empty Qt widgets window's start-up plus the raw statement; and whether
//   the list is painted before the sponsor window's page starts loading;
// - the program's peak resident size (VmHWM, the browser's own processes not counted) against
//   an empty Qt widgets window with one browser page plus twice the UTF-8 size of the values of
//   the fields the list keeps;
// - in the real main window (offscreen), the list's load and regroup, a click on another
//   property after an edit until the list is repainted, the same without an edit, and one key
//   of the incremental search.
// Medians of rounds taken in turns.
#include "about/advertisingform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "app/startupsteps.h"
#include "benchmark.h"
#include "listoffice.h"
#include "property/schema.h"
#include "rawstatement.h"
#include "widgets/gridtableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

using namespace hb;

namespace {

constexpr int SettleMs = 2000; // after the window is painted, before the peak is read

struct Started {
    double ms = 0;            // to the line the program writes when painted
    double peakMb = 0;        // VmHWM once settled
    bool paintedFirst = true; // the painted line came before any "sponsor loading"
};

double peakMegabytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Starts `program`, times it to the line `painted` on its standard output, lets it settle and
// reads its peak resident size.
Started start(const QString& program, const QStringList& arguments, const QByteArray& painted) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOLLENBY_REPORT_PAINTED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Started started;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray seen;
    while (!seen.contains(painted)) {
        if (!process.waitForReadyRead(60000))
            qFatal("%s did not report its window painted", qPrintable(program));
        seen += process.readAllStandardOutput();
    }
    started.ms = double(timer.nsecsElapsed()) / 1e6;
    started.paintedFirst = seen.indexOf(painted) < seen.indexOf("sponsor loading") ||
                           !seen.contains("sponsor loading");
    QThread::msleep(SettleMs);
    started.peakMb = peakMegabytes(process.processId());
    process.kill();
    process.waitForFinished();
    return started;
}

// The UTF-8 size of the values of the fields the list keeps, from a raw run of its statement.
double listValueMegabytes(const bench::RawResult& result) {
    QStringList wanted;
    for (const auto& field : property::schema::listQueryFields())
        wanted << field.name.toLower();
    qint64 bytes = 0;
    for (qsizetype c = 0; c < result.names.size(); ++c)
        if (wanted.removeOne(result.names[c].toLower()))
            bytes += result.columnBytes[std::size_t(c)];
    return double(bytes) / (1024.0 * 1024.0);
}

void mainWindow(bench::Report& report) {
    bench::ListOffice office;
    const QString rows = office.label();
    const bench::RawConnection raw(office.database.sqlDatabase());
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = dir + QStringLiteral("/hollenby");
    const QString self = dir + QStringLiteral("/hollenby-bench");

    bench::Samples bare, startup, empty, peak, emptyWebPeak;
    bool paintedFirst = true;
    bench::RawResult listed;
    for (int round = 0; round < 3; ++round) {
        bare << bench::milliseconds([&] { listed = raw.run(bench::listStatement()); });
        const Started started = start(program, {}, "list painted");
        startup << started.ms;
        peak << started.peakMb;
        paintedFirst = paintedFirst && started.paintedFirst;
        empty << start(self, {QStringLiteral("--empty-window")}, "painted").ms;
        emptyWebPeak << start(self, {QStringLiteral("--empty-window"), QStringLiteral("--web")},
                              "painted")
                            .peakMb;
    }

    // The real main window in this process, on the same office.
    const std::unique_ptr<app::TREMainForm> form = app::startUp(app::programSteps());
    auto* list = form->findChild<widgets::GridTableView*>(QStringLiteral("cxGridDBTableView6"));
    property::PropertyData& data = *form->PropertyData;
    QApplication::processEvents();
    const auto repainted = [&] {
        list->viewport()->repaint();
        QApplication::processEvents();
    };
    // Two data rows of the first group, clicked in turn on their description.
    const QModelIndex group = list->model()->index(0, 0);
    const auto cell = [&](int row) { return list->model()->index(row, 2, group); };
    const auto clickRow = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(cell(row)).center());
        repainted();
    };
    int price = 1000, row = 0;
    bench::Samples load, clickEdited, click, key;
    for (int round = 0; round < 5; ++round) {
        bare << bench::milliseconds([&] { raw.run(bench::listStatement()); });
        load << bench::milliseconds([&] {
            data.PropertyListQuery->close();
            data.PropertyListQuery->open();
            repainted();
        });
        list->scrollTo(cell(0));
        clickRow(row = 1 - row);
        data.PropertyTable->edit();
        data.PropertyTable->fieldByName(QStringLiteral("ListPrice"))->setValue(++price);
        clickEdited << bench::milliseconds([&] { clickRow(row = 1 - row); });
        click << bench::milliseconds([&] { clickRow(row = 1 - row); });
        if (list->currentIndex() != cell(row) ||
            data.PropertyTable->state() != data::DataSetState::Browse)
            qFatal("the click did not reach the list");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
        key << bench::milliseconds([&] {
            QTest::keyClick(list, '3');
            repainted();
        });
    }
    if (list->incrementalSearchText() != QLatin1String("3"))
        qFatal("the incremental search did not take the key");

    const double bareMs = bare.median();
    const QString rawName = office.baseline(QStringLiteral("raw statement"));
    report.ratio(QStringLiteral("start-up to the list painted") + rows, startup.median(),
                 QStringLiteral("empty window %1 ms + %2")
                     .arg(QString::number(empty.median(), 'f', 1), rawName),
                 empty.median() + bareMs, QStringLiteral("ms"), 2.0);
    report.condition(QStringLiteral("list painted before the sponsor page starts loading"),
                     paintedFirst);
    const double allowed = emptyWebPeak.median() + 2 * listValueMegabytes(listed);
    report.ratio(QStringLiteral("peak resident size") + rows, peak.median(),
                 QStringLiteral("empty window with a browser page %1 MB + 2 x list values")
                     .arg(QString::number(emptyWebPeak.median(), 'f', 1)),
                 allowed, QStringLiteral("MB"), 1.0);
    report.ratio(QStringLiteral("list load and regroup in the main window") + rows, load.median(),
                 rawName, bareMs, QStringLiteral("ms"), 2.0);
    report.ratio(QStringLiteral("click on another property after an edit") + rows,
                 clickEdited.median(), rawName, bareMs, QStringLiteral("ms"), 1.5);
    report.ratio(QStringLiteral("click on another property without an edit") + rows, click.median(),
                 rawName, bareMs, QStringLiteral("ms"), 1.5);
    report.ratio(QStringLiteral("one key of the incremental search") + rows, key.median(), rawName,
                 bareMs, QStringLiteral("ms"), 0);
}

} // namespace

HB_BENCHMARK("mainwindow", mainWindow);
