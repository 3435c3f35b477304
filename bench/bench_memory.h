#pragma once

#include <QtGlobal>

// Resident memory of this process in bytes, from /proc/self/status.
namespace BenchMemory {
qint64 resident();
qint64 peakResident();
// Starts a new peak measurement from the current resident size (Linux clear_refs).
void resetPeak();
}
