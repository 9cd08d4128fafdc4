#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace hb::bench {

// What a benchmark reports: its figures, each against a baseline measured in the same run, so
// that the ratio does not depend on the machine.
class Report {
public:
    explicit Report(const QString& benchmark) : m_benchmark(benchmark) {}

    // A time or size with the baseline it is held against and the ratio it should stay within
    // (0: none set).
    void ratio(const QString& what, double value, const QString& baselineName, double baseline,
               const QString& unit, double targetRatio);
    // A figure with an absolute target (below `limit`).
    void figure(const QString& what, double value, const QString& unit, double limit);

    // Something that should hold.
    void condition(const QString& what, bool holds);

    bool allWithinTarget() const { return m_withinTarget; }

private:
    QString m_benchmark;
    bool m_withinTarget = true;
};

using Benchmark = std::function<void(Report&)>;

// Registers a benchmark under `name`; used by HB_BENCHMARK at start-up.
bool registerBenchmark(const char* name, Benchmark benchmark);

// Milliseconds `work` takes, the best of `runs`.
double bestMilliseconds(int runs, const std::function<void()>& work);
// Milliseconds `work` takes, once.
double milliseconds(const std::function<void()>& work);

// Repeated measurements of one figure; the median stands for them, since the machine is
// shared and single runs stray.
class Samples {
public:
    Samples& operator<<(double value) {
        m_values.push_back(value);
        return *this;
    }
    double median() const;

private:
    std::vector<double> m_values;
};

} // namespace hb::bench

#define HB_BENCHMARK(name, function)                                                               \
    static const bool registered_##function = hb::bench::registerBenchmark(name, function)
