#pragma once

// The one result line of every olva-bench command:
//   {"job", "input_bytes", "items", "seconds", "cpu_seconds", "peak_rss_mb", then the command's own}
// or, when it fails, {"job", "error"}. A command measures its work with a BenchMeter and returns a
// BenchResult; BenchFigures come only from a meter, so a result cannot leave a figure out.

#include <QElapsedTimer>
#include <QJsonValue>
#include <QString>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// Milliseconds on a timer, with its nanosecond resolution.
inline double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// What a meter saw: wall time, processor time of the whole process (every thread) and the process's
// peak resident memory while it ran.
class BenchFigures {
public:
    double seconds() const { return seconds_; }
    double cpuSeconds() const { return cpuSeconds_; }
    double peakRssMb() const { return peakRssMb_; }

private:
    friend class BenchMeter;
    BenchFigures(double seconds, double cpuSeconds, double peakRssMb)
        : seconds_(seconds), cpuSeconds_(cpuSeconds), peakRssMb_(peakRssMb)
    {
    }
    double seconds_;
    double cpuSeconds_;
    double peakRssMb_;
};

// Starts measuring when made: the peak resident memory starts again from the current size.
class BenchMeter {
public:
    BenchMeter();
    BenchFigures stop() const;

private:
    QElapsedTimer wall_;
    double cpuStart_;
};

// Processor time of the whole process and of the calling thread.
double processCpuSeconds();
double threadCpuSeconds();
// Bytes as megabytes (MiB) to one decimal; seconds to a tenth of a millisecond.
double megabytes(qint64 bytes);
double roundedSeconds(double seconds);

// A command's own fields, printed in the order they are added after the contract's.
class BenchExtras {
public:
    BenchExtras() = default;
    BenchExtras(std::initializer_list<std::pair<QString, QJsonValue>> fields);
    BenchExtras& add(const QString& key, const QJsonValue& value);
    const std::vector<std::pair<QString, QJsonValue>>& fields() const { return fields_; }

private:
    std::vector<std::pair<QString, QJsonValue>> fields_;
};

struct BenchResult {
    // Bytes read (or, for the generators, written); 0 when the work has no input.
    qint64 inputBytes;
    // What the command counts: entries, titles, programmes, rows, sessions, characters.
    qint64 items;
    BenchFigures figures;
    BenchExtras extras = {};
};

// Bad arguments: the line names the command's usage.
class BenchUsageError {};

// A failure of the benchmark itself (a file that cannot be read, a result that came out wrong).
class BenchFailure : public std::runtime_error {
public:
    explicit BenchFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

namespace BenchReport {
void printResult(const QString& job, const BenchResult& result);
void printFailure(const QString& job, const QString& message);
// Never printed: the text is masked wherever it would appear, Qt's own messages included.
void keepSecret(const QString& secret);
}

// The message a viewer would read for the failure in flight (typed failures of the project), or a
// plain one for anything else.
QString viewerMessage(std::exception_ptr failure);
