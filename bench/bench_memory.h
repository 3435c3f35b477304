#pragma once

#include <QtGlobal>

// Resident memory of this process in bytes, from /proc/self/status.
namespace BenchMemory {
qint64 resident();
// The peak since the last reset.
qint64 peakResident();
// Starts a new peak measurement from the current resident size (Linux clear_refs).
void resetPeak();
// The highest peak since restartPeaks, across any resets in between.
qint64 highestPeak();
void restartPeaks();
}
