/*
 * Reads the process's resident and peak resident memory from /proc/self/status and restarts the
 * peak through /proc/self/clear_refs. A reset loses the old peak, so resetPeak first folds it into
 * earlierPeaks; highestPeak then spans every reset until restartPeaks sets it back to zero.
 */
#include "bench_memory.h"

#include <QFile>
#include <algorithm>

namespace {
qint64 statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The peak of the measurements that resets ended.
qint64 earlierPeaks = 0;

void clearPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
}

qint64 BenchMemory::resident()
{
    return statusField("VmRSS:");
}

qint64 BenchMemory::peakResident()
{
    return statusField("VmHWM:");
}

void BenchMemory::resetPeak()
{
    earlierPeaks = std::max(earlierPeaks, peakResident());
    clearPeak();
}

qint64 BenchMemory::highestPeak()
{
    return std::max(earlierPeaks, peakResident());
}

void BenchMemory::restartPeaks()
{
    earlierPeaks = 0;
    clearPeak();
}
