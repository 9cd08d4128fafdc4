// Runs the named benchmarks (all without names) and prints each figure against its baseline.
// The exit code is 1 when a figure misses its target.
#include "benchmark.h"
#include "emptywindow.h"
#include "web/browserenvironment.h"
#include "widgets/windowsfonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>

namespace hb::bench {
namespace {

// A function-local static, so registrations made by HB_BENCHMARK initialisers in other translation
// units find the map constructed, whatever the order of static initialisation.
std::map<QString, Benchmark>& benchmarks() {
    static std::map<QString, Benchmark> all;
    return all;
}

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

bool registerBenchmark(const char* name, Benchmark benchmark) {
    // A second registration under the same name replaces the first. The map keeps names sorted,
    // which sets the order of --list and of a run without names.
    benchmarks()[QString::fromLatin1(name)] = std::move(benchmark);
    return true;
}

double bestMilliseconds(int runs, const std::function<void()>& work) {
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The first run seeds best, so the result is never the initial 0 unless runs is 0 or less,
        // in which case work never runs and 0 is returned.
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Samples::median() const {
    if (m_values.empty())
        return 0;
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    // For an even count the two middle values are averaged: {4, 1, 3, 2} sorts to 1 2 3 4 and
    // gives (2 + 3) / 2 = 2.5. An empty set gives 0.
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

void Report::ratio(const QString& what, double value, const QString& baselineName, double baseline,
                   const QString& unit, double targetRatio) {
    // A baseline of 0 or less gives ratio 0, which passes any target. A targetRatio of 0 or less,
    // or an infinite one, never misses.
    const double ratio = baseline > 0 ? value / baseline : 0;
    const bool ok = targetRatio <= 0 || ratio <= targetRatio;
    m_withinTarget = m_withinTarget && ok;
    out() << m_benchmark << ": " << what << ' ' << QString::number(value, 'f', 1) << ' ' << unit
          << "; " << baselineName << ' ' << QString::number(baseline, 'f', 1) << ' ' << unit
          << "; ratio " << QString::number(ratio, 'f', 2);
    // Example: 300 ms against a 200 ms baseline prints ratio 1.50, and with target 2 it adds
    // "(target <= 2)".
    if (targetRatio > 0)
        out() << " (target <= " << targetRatio << (ok ? ")" : ", MISSED)");
    out() << Qt::endl;
}

void Report::condition(const QString& what, bool holds) {
    m_withinTarget = m_withinTarget && holds;
    out() << m_benchmark << ": " << what << ": " << (holds ? "yes" : "no, MISSED") << Qt::endl;
}

void Report::figure(const QString& what, double value, const QString& unit, double limit) {
    // Strictly below: a value equal to the limit misses.
    const bool ok = value < limit;
    m_withinTarget = m_withinTarget && ok;
    out() << m_benchmark << ": " << what << ' ' << QString::number(value, 'f', 1) << ' ' << unit
          << " (target < " << limit << ' ' << unit << (ok ? ")" : ", MISSED)") << Qt::endl;
}

} // namespace hb::bench

int main(int argc, char** argv) {
    // Runs offscreen unless the caller picked a platform, so the benchmarks need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    hb::web::prepareWebBrowser();
    QApplication app(argc, argv);
    hb::widgets::loadWindowsFonts();
    QStringList names = app.arguments().mid(1);
    // --empty-window is recognised only as the first argument; it runs the baseline window instead
    // of any benchmark.
    if (names.value(0) == QLatin1String("--empty-window"))
        return hb::bench::runEmptyWindow(names.contains(QStringLiteral("--web")));
    // --list anywhere prints the registered names and runs nothing.
    if (names.contains(QStringLiteral("--list"))) {
        for (const auto& [name, benchmark] : hb::bench::benchmarks())
            hb::bench::out() << name << Qt::endl;
        return 0;
    }
    if (names.isEmpty())
        for (const auto& [name, benchmark] : hb::bench::benchmarks())
            names << name;
    bool ok = true;
    for (const QString& name : names) {
        const auto found = hb::bench::benchmarks().find(name);
        // An unknown name stops the run at once with exit code 2, after any benchmarks named
        // before it have already run and printed.
        if (found == hb::bench::benchmarks().end()) {
            std::fprintf(stderr, "There is no benchmark named '%s'.\n", qPrintable(name));
            return 2;
        }
        hb::bench::Report report(name);
        found->second(report);
        // Every named benchmark runs even after one misses its target; ok only records the miss
        // for the exit code.
        ok = ok && report.allWithinTarget();
    }
    return ok ? 0 : 1;
}
