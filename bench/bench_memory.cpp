#include "bench_memory.h"

#include <QFile>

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
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
